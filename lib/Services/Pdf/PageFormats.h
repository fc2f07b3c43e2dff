#pragma once
// The page formats the print preview offers, and where a finished page goes
// on the printer's paper. A finished document is never laid out again: the
// chosen format and orientation only set the paper, and each page keeps its
// own size on it (scaled down only when it would not fit).

#include <QLocale>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace pageformats {

enum class PageFormat { A4, Letter };

// Letter in the United States, Canada and Mexico (and when no region is
// set), A4 elsewhere.
PageFormat defaultFor(QLocale::Territory territory);
PageFormat systemDefault();

QString label(PageFormat format);  // "A4", "Letter"

// A4 (595.28 x 841.89 pt) with 2 cm margins, Letter (612 x 792 pt) with
// 1 inch margins, in the given orientation.
QPageLayout layout(PageFormat format, QPageLayout::Orientation orientation);

// The rectangle, in points of the paper, that a page of pageSize points
// takes on paper of paperSize points: its own size when it fits, otherwise
// scaled down to fit, keeping its proportions; centred across, at the top.
QRectF placeOnPaper(const QSizeF& pageSize, const QSizeF& paperSize);

} // namespace pageformats
