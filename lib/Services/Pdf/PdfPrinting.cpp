#include "Services/Pdf/PdfPrinting.h"

#include "Services/Pdf/PageFormats.h"
#include "Services/WorkPool.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QDebug>

#include <algorithm>

namespace pdfprinting {

namespace pdf_printing {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A file the print dialog prints to is the user's own (0600), as a saved
// copy is: printouts carry passwords and students' names. Made so before the
// printer writes a byte into it (an existing file narrowed first).
bool ownerOnlyOutput(const QPrinter& printer)
{
    const QString path = printer.outputFileName();
    if (path.isEmpty())
        return true;
    QFile file(path);
    if (file.exists())
        return file.setPermissions(kOwnerOnly);
    if (!file.open(QIODevice::WriteOnly, kOwnerOnly))
        return false;
    file.close();
    return true;
}

} // namespace pdf_printing

bool printDocument(QPdfDocument& document, QPrinter& printer)
{
    const int pages = document.pageCount();
    if (document.status() != QPdfDocument::Status::Ready || pages <= 0)
        return false;
    if (!pdf_printing::ownerOnlyOutput(printer)) {
        qWarning() << "Printing to a file refused: the file could not be made private";
        return false;
    }
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const qreal deviceDpi = printer.resolution();
    const qreal renderDpi = std::min<qreal>(deviceDpi, kMaxRenderDpi);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        const QSizeF pagePoints = document.pagePointSize(page);
        const QSizeF paperPoints = printer.pageLayout().fullRect(QPageLayout::Point).size();
        const QRectF placed = pageformats::placeOnPaper(pagePoints, paperPoints);
        if (placed.isEmpty())
            continue;
        const QSize pixels = (placed.size() * renderDpi / 72.0).toSize();
        const QImage image = document.render(page, pixels);
        const qreal toDevice = deviceDpi / 72.0;
        painter.drawImage(QRectF(placed.topLeft() * toDevice, placed.size() * toDevice), image);
    }
    if (!painter.end())
        return false;
    // The writer may have made the file anew.
    return pdf_printing::ownerOnlyOutput(printer);
}

void printAside(QObject* context, const QByteArray& pdf, std::shared_ptr<QPrinter> printer,
                std::function<void(bool printed)> done)
{
    // The watcher goes with context: once it is gone the outcome is dropped.
    auto* watcher = new QFutureWatcher<bool>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const bool printed = watcher->future().result();
        if (!printed)
            qWarning() << "Printing failed: the document could not be drawn on the printer";
        if (done)
            done(printed);
    });
    watcher->setFuture(QtConcurrent::run(workpool::pool(), [pdf, printer = std::move(printer)] {
        // The document lives and dies on the thread that draws it.
        QBuffer buffer;
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        return printDocument(document, *printer);
    }));
}

} // namespace pdfprinting
