#include "Admin/AdminAvatar.h"

#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"

#include <QPainter>

QString AdminAvatar::urlFor(const QString& image, const QString& folder)
{
    if (image.isEmpty() || image == QLatin1String("null"))
        return net::apiAddress(QString::fromLatin1(kDefaultPath));
    // Without a folder, image is an address already built by its list.
    return folder.isEmpty() ? net::apiAddress(image) : net::fileAddress(net::apiAddress(folder), image);
}

AdminAvatar::AdminAvatar(const QString& image, const QString& folder, int radius, QWidget* parent)
    : CachedNetworkImage(urlFor(image, folder), parent), m_radius(radius)
{
    setObjectName(QStringLiteral("adminAvatar"));
    setPlaceholderAsset(QString());
    setFailureLook(Failure::Nothing);
    setCornerRadius(radius);
    setFixedSize(2 * radius, 2 * radius);
}

void AdminAvatar::paintEvent(QPaintEvent* event)
{
    {
        // The disc under the picture: all there is until it arrives, and
        // after a failure.
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.scheme->surfaceVariant);
        painter.drawEllipse(QRectF(rect()));
    }
    CachedNetworkImage::paintEvent(event);
}
