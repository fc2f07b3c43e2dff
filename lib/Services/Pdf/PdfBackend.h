#pragma once
// What the PDF plug-in (pdfsupport.so beside the application library)
// provides: reading a PDF, showing its pages, and printing it through the
// system's print dialog. The plug-in holds everything that needs Qt Pdf and
// Qt Print Support, so their libraries are loaded only when a document is
// first shown or printed. Documents and views belong to the Qt parent they
// are made with; the plug-in is never unloaded while they live.

#include <QByteArray>
#include <QMargins>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QtPlugin>

#include <functional>

class QAbstractScrollArea;
class QIODevice;
class QObject;
class QPdfDocument;
class QPdfView;
class QWidget;

namespace pdf {

// One PDF document, read from a file or from a device that stays open while
// the document is in use.
class Document {
public:
    enum class Status { Null, Loading, Ready, Unloading, Error };

    virtual ~Document() = default;
    // True when the document was read without error.
    virtual bool load(const QString& path) = 0;
    virtual bool load(QIODevice* device) = 0;
    virtual void close() = 0;
    virtual Status status() const = 0;
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    // Hears every change of status (an empty function hears nothing).
    virtual void setStatusListener(std::function<void(Status)> listener) = 0;
    // The Qt object behind it (null without the plug-in).
    virtual QPdfDocument* qtDocument() = 0;
};

// The pages of a document, one under the other, in a scrolling view.
class View {
public:
    enum class Zoom { Custom, FitToWidth, FitInView };

    virtual ~View() = default;
    // The view's widget (the object itself).
    virtual QAbstractScrollArea* widget() = 0;
    virtual void setDocument(Document* document) = 0;
    virtual void setZoomMode(Zoom zoom) = 0;
    virtual Zoom zoomMode() const = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    virtual qreal zoomFactor() const = 0;
    virtual void setPageSpacing(int spacing) = 0;
    virtual void setDocumentMargins(const QMargins& margins) = 0;
    // The Qt view behind it (null without the plug-in).
    virtual QPdfView* qtView() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Document* createDocument(QObject* parent) = 0;
    virtual View* createView(QWidget* parent) = 0;
    // Asks through the print dialog (over parent, titled dialogTitle) and
    // prints pdf as jobName, each page at its own size on paper that starts
    // as layout. The dialog does not block; done runs once: false when the
    // user cancelled or printing failed.
    virtual void printPdf(QWidget* parent, const QByteArray& pdf, const QString& jobName, const QString& dialogTitle,
                          const QPageLayout& layout, std::function<void(bool printed)> done) = 0;
};

} // namespace pdf

#define VELMORA_PDF_BACKEND_IID "org.velmora.PdfBackend/1.0"
Q_DECLARE_INTERFACE(pdf::Backend, VELMORA_PDF_BACKEND_IID)
