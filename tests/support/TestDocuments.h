#pragma once
// Documents the viewer and printing tests open: made here, never read from
// a file, so each test states only what it needs of one.

#include <QBuffer>
#include <QByteArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace testdocs {

// A PDF of one page of size, with text written near its top left corner.
inline QByteArray onePagePdf(QPageSize::PageSizeId size = QPageSize::A4, const QString& text = QStringLiteral("page"))
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(size));
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), text);
    painter.end();
    return bytes;
}

} // namespace testdocs
