#pragma once
// The print preview every printout of the administration ends on: the
// caller's finished PDF shown page under page at the pages' own size, with
// print (the system's print dialog) and, as this platform has no share
// sheet, "save a copy" under the caller's file name. The page format and
// orientation choices only set the paper for printing: the document is
// never laid out again, so an 80 mm receipt stays 80 mm wide. The paper
// offered first is the document's own.

#include "Services/Pdf/PageFormats.h"
#include "Services/Pdf/PdfKit.h"
#include "Services/Pdf/PdfBackend.h"

#include <QBuffer>
#include <QByteArray>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QPdfDocument;
class QPdfView;
class QToolButton;
class QPushButton;
class Navigator;

class ShowPDF : public QWidget {
    Q_OBJECT
public:
    // pdf: the document's bytes, as the caller's PDF writer produced them.
    ShowPDF(const QByteArray& pdf, const QString& fileName, QWidget* parent = nullptr);
    ~ShowPDF() override;

    // Opens the preview of a written printout on navigator; the file at
    // savedPath (if any) is removed when the preview goes.
    static void pushPrintout(Navigator& navigator, const QByteArray& pdf, const QString& fileName,
                             const QString& savedPath);

    // Builds recipe's printout for page off the window's thread
    // (pdfkit::buildAside) and hands it to done on the window's thread. The
    // page looks busy meanwhile (the busy cursor; pressed, the control that
    // asked, disabled); a second press builds nothing, and nothing runs once
    // the page is closed. false when nothing is built aside.
    static bool buildFor(QWidget* page, const pdfkit::Recipe& recipe,
                         std::function<void(const pdfkit::PdfResult&)> done, QWidget* pressed = nullptr);

    const QByteArray& pdf() const { return m_pdf; }
    const QString& fileName() const { return m_fileName; }
    // The Qt document and view (null without the PDF plug-in).
    QPdfDocument* document() const { return m_document->qtDocument(); }
    QPdfView* pdfView() const { return m_view->qtView(); }

    pageformats::PageFormat pageFormat() const;
    void setPageFormat(pageformats::PageFormat format);
    QPageLayout::Orientation orientation() const;
    void setOrientation(QPageLayout::Orientation orientation);
    // The paper of the next printout.
    QPageLayout printLayout() const;

    // A document that carries passwords (the login cards): every copy saved
    // from the preview is readable by its owner only (0600).
    void setHoldsSecrets(bool holds) { m_holdsSecrets = holds; }
    bool holdsSecrets() const { return m_holdsSecrets; }

    void print();
    void saveCopy();
    void zoomBy(qreal factor);

    QToolButton* printButton() const { return m_printButton; }
    QToolButton* saveButton() const { return m_saveButton; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Once the document is read: its own paper (A4, Letter, or its own size
    // such as an 80 mm roll) becomes the chosen one.
    void takePaperFromDocument();
    // The action bar in the theme of the window the preview is shown in (it
    // is built before it joins it).
    void restyle();

    QByteArray m_pdf;
    QString m_fileName;
    bool m_holdsSecrets = false;
    QBuffer m_buffer;
    pdf::Document* m_document;
    pdf::View* m_view;
    QToolButton* m_printButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QComboBox* m_format;
    QComboBox* m_orientation;
    QSizeF m_documentPage;
    QWidget* m_bar = nullptr;
    QPointer<QObject> m_scope;
};
