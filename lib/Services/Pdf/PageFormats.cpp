/*
 * Chooses, recognises and names paper sizes, and builds the Qt page layouts for them. The
 * functions keep no state, and sizes are in points, 72 to the inch.
 */
#include "Services/Pdf/PageFormats.h"

#include <QMarginsF>
#include <QPageSize>

#include <algorithm>
#include <cmath>

namespace pageformats {

PageFormat defaultFor(QLocale::Territory territory)
{
    switch (territory) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    // A locale without a known territory counts as Letter, not as the A4 of the default branch.
    case QLocale::AnyTerritory:
        return PageFormat::Letter;
    default:
        return PageFormat::A4;
    }
}

PageFormat systemDefault()
{
    return defaultFor(QLocale::system().territory());
}

QString label(PageFormat format)
{
    // Whatever is not A4 is taken as Letter, here and in layout(); a further format needs its own
    // branch in both.
    return format == PageFormat::A4 ? QStringLiteral("A4") : QStringLiteral("Letter");
}

std::optional<PageFormat> standardFormatOf(const QSizeF& pagePoints)
{
    const auto near = [&pagePoints](const QSizeF& paper) {
        // Qt gives these sizes in whole points, A4 as 595 × 842, so an exact page of 595.28 ×
        // 841.89 needs the tolerance. Both orientations match.
        const auto close = [](qreal a, qreal b) { return std::abs(a - b) < 1.0; };
        return (close(pagePoints.width(), paper.width()) && close(pagePoints.height(), paper.height()))
            || (close(pagePoints.width(), paper.height()) && close(pagePoints.height(), paper.width()));
    };
    if (near(QPageSize(QPageSize::A4).size(QPageSize::Point)))
        return PageFormat::A4;
    if (near(QPageSize(QPageSize::Letter).size(QPageSize::Point)))
        return PageFormat::Letter;
    return std::nullopt;
}

QString paperLabel(const QSizeF& pagePoints)
{
    const auto millimetres = [](qreal points) { return QString::number(std::lround(points * 25.4 / 72.0)); };
    // A strip more than twice as tall as wide is named by its width alone: 226.8 × 800 points
    // gives "80 mm", while 595 × 842 gives "210 × 297 mm".
    if (pagePoints.height() > 2 * pagePoints.width())
        return millimetres(pagePoints.width()) + QStringLiteral(" mm");
    return millimetres(pagePoints.width()) + QStringLiteral(" × ") + millimetres(pagePoints.height())
        + QStringLiteral(" mm");
}

QPageLayout documentLayout(const QSizeF& pagePoints)
{
    const bool landscape = pagePoints.width() > pagePoints.height();
    // QPageLayout turns the size itself for Landscape, so it must be given upright: 842 × 595 goes
    // in as 595 × 842 and comes out as 842 × 595.
    const QSizeF portrait = landscape ? pagePoints.transposed() : pagePoints;
    return QPageLayout(QPageSize(portrait, QPageSize::Point, paperLabel(portrait), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

QPageLayout layout(PageFormat format, QPageLayout::Orientation orientation)
{
    if (format == PageFormat::A4) {
        // 2 cm in points, about 56.7; Letter gets 72 points, one inch.
        const qreal cm2 = 2.0 * 72.0 / 2.54;
        return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(cm2, cm2, cm2, cm2), QPageLayout::Point);
    }
    return QPageLayout(QPageSize(QPageSize::Letter), orientation, QMarginsF(72, 72, 72, 72), QPageLayout::Point);
}

QRectF placeOnPaper(const QSizeF& pageSize, const QSizeF& paperSize)
{
    if (pageSize.isEmpty() || paperSize.isEmpty())
        return {};
    // The limit of 1.0 means a page is shrunk but never enlarged. A page of 842 × 595 on 595 × 842
    // paper is scaled by about 0.707 to 595 × 420; one of 400 × 600 keeps its size and starts at x
    // = 97.5, at the top edge.
    const qreal scale = std::min({1.0, paperSize.width() / pageSize.width(), paperSize.height() / pageSize.height()});
    const QSizeF size = pageSize * scale;
    return QRectF(QPointF((paperSize.width() - size.width()) / 2.0, 0.0), size);
}

} // namespace pageformats
