#pragma once
// The application's assets, named as the screens name them
// ("assets/images/icon.png"), resolved under the assets folder the engine
// hands over (data/corvel_assets), and the tinted interface icons
// (assets/icons/<name>.svg, drawn in one colour).

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace assets {

void setRoot(const QString& folder);
QString root();

// "assets/images/icon.png" -> <root>/images/icon.png.
QString path(const QString& assetName);
// The file's bytes; empty when it is missing.
QByteArray read(const QString& assetName);
// The family of the font in the asset, registered with the application once
// per run (the font database keeps it); empty when it cannot be read.
QString registerFont(const QString& assetName);
// A null pixmap when the file is missing or not an image.
QPixmap pixmap(const QString& assetName);

// An interface icon in one colour; a null icon for an unknown name.
QIcon icon(const QString& name, const QColor& color);
QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);

} // namespace assets
