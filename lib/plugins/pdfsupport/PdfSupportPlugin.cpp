// The PDF back end on Qt Pdf and Qt Print Support (see PdfBackend.h).

#include "Services/Pdf/PdfBackend.h"
#include "Services/Pdf/PdfPrinting.h"

#include <QBuffer>
#include <QDebug>
#include <QCoreApplication>
#include <QDialog>
#include <QObject>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace {

// There is no default case, so a compiler that checks enum switches can point out a status Qt adds
// later. Error, and any value outside the list, reaches the return at the end.
pdf::Document::Status statusOf(QPdfDocument::Status status)
{
    switch (status) {
    case QPdfDocument::Status::Null: return pdf::Document::Status::Null;
    case QPdfDocument::Status::Loading: return pdf::Document::Status::Loading;
    case QPdfDocument::Status::Ready: return pdf::Document::Status::Ready;
    case QPdfDocument::Status::Unloading: return pdf::Document::Status::Unloading;
    case QPdfDocument::Status::Error: break;
    }
    return pdf::Document::Status::Error;
}

// One object is both Qt's document and the interface's, so a view can take it through qtDocument()
// without a cast. The two bases share method names: the overrides spell out QPdfDocument:: because
// an unqualified load, close or pageCount would call itself without end.
class QtDocument final : public QPdfDocument, public pdf::Document {
public:
    explicit QtDocument(QObject* parent) : QPdfDocument(parent)
    {
        // Connected once; the listener is looked up at each change, so setStatusListener can
        // replace or clear it without a new connection. Changes that come while none is set are
        // dropped, not repeated later.
        QObject::connect(this, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status status) {
            if (m_listener)
                m_listener(statusOf(status));
        });
    }

    bool load(const QString& path) override { return QPdfDocument::load(path) == QPdfDocument::Error::None; }
    bool load(QIODevice* device) override
    {
        // This overload returns nothing, so the outcome is read from error(). True means no error
        // so far: while data is still arriving, the status can still be Loading.
        QPdfDocument::load(device);
        return QPdfDocument::error() == QPdfDocument::Error::None;
    }
    void close() override { QPdfDocument::close(); }
    pdf::Document::Status status() const override { return statusOf(QPdfDocument::status()); }
    int pageCount() const override { return QPdfDocument::pageCount(); }
    QSizeF pagePointSize(int page) const override { return QPdfDocument::pagePointSize(page); }
    void setStatusListener(std::function<void(pdf::Document::Status)> listener) override
    {
        m_listener = std::move(listener);
    }
    QPdfDocument* qtDocument() override { return this; }

private:
    std::function<void(pdf::Document::Status)> m_listener;
};

class QtView final : public QPdfView, public pdf::View {
public:
    // Qt's view starts in single-page mode; this lets the reader scroll through the whole
    // document.
    explicit QtView(QWidget* parent) : QPdfView(parent) { QPdfView::setPageMode(QPdfView::PageMode::MultiPage); }

    QAbstractScrollArea* widget() override { return this; }
    void setDocument(pdf::Document* document) override
    {
        // Null detaches the view from its document.
        QPdfView::setDocument(document ? document->qtDocument() : nullptr);
    }
    void setZoomMode(Zoom zoom) override
    {
        // Any value other than the two fitting modes becomes Custom, and zoomMode() maps back the
        // same way.
        QPdfView::setZoomMode(zoom == Zoom::FitToWidth  ? QPdfView::ZoomMode::FitToWidth
                              : zoom == Zoom::FitInView ? QPdfView::ZoomMode::FitInView
                                                        : QPdfView::ZoomMode::Custom);
    }
    Zoom zoomMode() const override
    {
        switch (QPdfView::zoomMode()) {
        case QPdfView::ZoomMode::FitToWidth: return Zoom::FitToWidth;
        case QPdfView::ZoomMode::FitInView: return Zoom::FitInView;
        case QPdfView::ZoomMode::Custom: break;
        }
        return Zoom::Custom;
    }
    // The factor shows only in Custom mode: the fitting modes work out their own scale, and
    // setting a factor does not leave them.
    void setZoomFactor(qreal factor) override { QPdfView::setZoomFactor(factor); }
    qreal zoomFactor() const override { return QPdfView::zoomFactor(); }
    void setPageSpacing(int spacing) override { QPdfView::setPageSpacing(spacing); }
    void setDocumentMargins(const QMargins& margins) override { QPdfView::setDocumentMargins(margins); }
    QPdfView* qtView() override { return this; }
};

} // namespace

class PdfSupportPlugin : public QObject, public pdf::Backend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VELMORA_PDF_BACKEND_IID FILE "pdfsupport.json")
    Q_INTERFACES(pdf::Backend)
public:
    // The caller gets a plain pointer: a parent deletes the object with itself, and without one
    // the caller must.
    pdf::Document* createDocument(QObject* parent) override { return new QtDocument(parent); }
    pdf::View* createView(QWidget* parent) override { return new QtView(parent); }

    void printPdf(QWidget* parent, const QByteArray& pdf, const QString& jobName, const QString& dialogTitle,
                  const QPageLayout& layout, std::function<void(bool printed)> done) override
    {
        // Shared because the dialog keeps only a raw pointer: the copy in the finished handler
        // holds the printer while the dialog lives, and the copy given to printAside carries it on
        // after that.
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(jobName);
        printer->setPageLayout(layout);
        auto* dialog = new QPrintDialog(printer.get(), parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(dialogTitle);
        // A dialog is a window of its own: it takes the page's colours and
        // direction from the page that opens it.
        if (parent) {
            // Every role as the page shows it: the roles the page inherits
            // are not marked as set in its palette, and a palette given
            // as it is would let the dialog fall back to the default
            // (light) ones for them.
            QPalette palette = parent->palette();
            // Inverting 0 sets every bit, so a mask that marked only one role now marks every role
            // in every colour group.
            palette.setResolveMask(~QPalette::ResolveMask(0));
            dialog->setPalette(palette);
            dialog->setLayoutDirection(parent->layoutDirection());
        }
        // The outcome is told on the page that asked, or the application
        // when none did; the dialog is gone by then.
        QObject* context = parent ? static_cast<QObject*>(parent) : qApp;
        // The connection ends with the context object, so its raw pointer is valid whenever the
        // handler runs. Accepting hands done on to printAside; any other result reports false
        // here.
        QObject::connect(dialog, &QDialog::finished, context, [printer, pdf, done, context](int result) {
            if (result == QDialog::Accepted)
                pdfprinting::printAside(context, pdf, printer, done);
            else if (done)
                done(false);
        });
        // The handler must be connected before this call: the answer comes only through finished,
        // and a platform's native dialog may run to its end inside open().
        dialog->open();
    }
};

#include "PdfSupportPlugin.moc"
