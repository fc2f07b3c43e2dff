#include "Services/Pdf/PdfPrinting.h"

#include "Services/Pdf/PageFormats.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <algorithm>

namespace pdfprinting {

bool printDocument(QPdfDocument& document, QPrinter& printer)
{
    const int pages = document.pageCount();
    if (document.status() != QPdfDocument::Status::Ready || pages <= 0)
        return false;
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
    return painter.end();
}

} // namespace pdfprinting
