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

#include <optional>

namespace pageformats {

// Document: the paper of the document's own first page (an 80 mm roll for
// a receipt), offered when it is neither A4 nor Letter.
enum class PageFormat { A4, Letter, Document };

// Letter in the United States, Canada and Mexico (and when no region is
// set), A4 elsewhere.
PageFormat defaultFor(QLocale::Territory territory);
PageFormat systemDefault();

QString label(PageFormat format);  // "A4", "Letter"; Document: see paperLabel

// The standard format of a page of pagePoints in either orientation (within
// a point), or nullopt.
std::optional<PageFormat> standardFormatOf(const QSizeF& pagePoints);
// A page's paper in millimetres: "80 mm" for a roll of that width (a page
// taller than twice its width), otherwise "W × H mm".
QString paperLabel(const QSizeF& pagePoints);
// Paper exactly of pagePoints, without margins, in the page's orientation.
QPageLayout documentLayout(const QSizeF& pagePoints);

// A4 (595.28 x 841.89 pt) with 2 cm margins, Letter (612 x 792 pt) with
// 1 inch margins, in the given orientation.
QPageLayout layout(PageFormat format, QPageLayout::Orientation orientation);

// The rectangle, in points of the paper, that a page of pageSize points
// takes on paper of paperSize points: its own size when it fits, otherwise
// scaled down to fit, keeping its proportions; centred across, at the top.
QRectF placeOnPaper(const QSizeF& pageSize, const QSizeF& paperSize);

} // namespace pageformats
