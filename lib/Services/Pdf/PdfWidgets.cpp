#include "Services/Pdf/PdfWidgets.h"

#include "Services/Pdf/PdfPlugin.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QVBoxLayout>

namespace pdfwidgets {

namespace {

// Stands in for the plug-in's document: nothing can be read.
class MissingDocument final : public QObject, public pdf::Document {
public:
    using QObject::QObject;

    bool load(const QString&) override { return fail(); }
    bool load(QIODevice*) override { return fail(); }
    void close() override { setStatus(Status::Null); }
    Status status() const override { return m_status; }
    int pageCount() const override { return 0; }
    QSizeF pagePointSize(int) const override { return {}; }
    void setStatusListener(std::function<void(Status)> listener) override { m_listener = std::move(listener); }
    // Null here, so a caller must test it before binding the reference that printDocument takes.
    QPdfDocument* qtDocument() override { return nullptr; }

private:
    bool fail()
    {
        setStatus(Status::Error);
        return false;
    }
    void setStatus(Status status)
    {
        // Only changes are announced: a first failed load goes Null to Error and calls the
        // listener, a second one still returns false but calls nothing until close() has reset the
        // status.
        if (m_status == status)
            return;
        // Stored before the listener runs, so a listener that reads status() sees the new value.
        m_status = status;
        if (m_listener)
            m_listener(status);
    }

    Status m_status = Status::Null;
    std::function<void(Status)> m_listener;
};

// Stands in for the plug-in's view: the reason, centred.
class MissingView final : public QAbstractScrollArea, public pdf::View {
public:
    explicit MissingView(QWidget* parent) : QAbstractScrollArea(parent)
    {
        auto* column = new QVBoxLayout(viewport());
        auto* reason = new QLabel(missingText(AppScope::textsOf(parent ? parent : this)), viewport());
        reason->setObjectName(QStringLiteral("pdfMissing"));
        reason->setTextFormat(Qt::PlainText);
        reason->setAlignment(Qt::AlignCenter);
        reason->setWordWrap(true);
        column->addWidget(reason);
    }

    QAbstractScrollArea* widget() override { return this; }
    void setDocument(pdf::Document*) override {}
    // Zoom settings are kept only so that they read back as set; nothing is scaled, and setting a
    // factor leaves the mode alone.
    void setZoomMode(Zoom zoom) override { m_zoom = zoom; }
    Zoom zoomMode() const override { return m_zoom; }
    void setZoomFactor(qreal factor) override { m_factor = factor; }
    qreal zoomFactor() const override { return m_factor; }
    void setPageSpacing(int) override {}
    void setDocumentMargins(const QMargins&) override {}
    QPdfView* qtView() override { return nullptr; }

private:
    Zoom m_zoom = Zoom::Custom;
    qreal m_factor = 1.0;
};

} // namespace

pdf::Document* createDocument(QObject* parent)
{
    if (pdf::Backend* backend = pdfplugin::backend())
        return backend->createDocument(parent);
    return new MissingDocument(parent);
}

pdf::View* createView(QWidget* parent)
{
    if (pdf::Backend* backend = pdfplugin::backend())
        return backend->createView(parent);
    return new MissingView(parent);
}

bool available()
{
    // Not a passive check: the first call may load the plug-in.
    return pdfplugin::backend() != nullptr;
}

QString missingText(const Languages& texts)
{
    return texts.choose(QStringLiteral("PDF documents cannot be shown or printed: this installation lacks its PDF part."),
                        QStringLiteral("لا يمكن عرض ملفات PDF أو طباعتها: هذا التثبيت ينقصه جزء PDF."));
}

} // namespace pdfwidgets
