#include "Services/Pdf/PageFormats.h"

#include <QMarginsF>
#include <QPageSize>

#include <algorithm>

namespace pageformats {

PageFormat defaultFor(QLocale::Territory territory)
{
    switch (territory) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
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
    return format == PageFormat::A4 ? QStringLiteral("A4") : QStringLiteral("Letter");
}

QPageLayout layout(PageFormat format, QPageLayout::Orientation orientation)
{
    if (format == PageFormat::A4) {
        const qreal cm2 = 2.0 * 72.0 / 2.54;
        return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(cm2, cm2, cm2, cm2), QPageLayout::Point);
    }
    return QPageLayout(QPageSize(QPageSize::Letter), orientation, QMarginsF(72, 72, 72, 72), QPageLayout::Point);
}

QRectF placeOnPaper(const QSizeF& pageSize, const QSizeF& paperSize)
{
    if (pageSize.isEmpty() || paperSize.isEmpty())
        return {};
    const qreal scale = std::min({1.0, paperSize.width() / pageSize.width(), paperSize.height() / pageSize.height()});
    const QSizeF size = pageSize * scale;
    return QRectF(QPointF((paperSize.width() - size.width()) / 2.0, 0.0), size);
}

} // namespace pageformats
