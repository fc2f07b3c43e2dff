#pragma once
// The application's assets, named as the screens name them
// ("assets/images/icon.png"), resolved under the assets folder the engine
// hands over (data/corvel_assets), and the tinted interface icons
// (assets/icons/<name>.svg, drawn in one colour).

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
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
// A null pixmap when the file is missing or not an image. Small pictures are
// kept in a bounded shared cache; larger ones belong to the caller and go
// with it (prefer the sized forms below for those).
QPixmap pixmap(const QString& assetName);

// The picture's size in pixels, read from its header without decoding it;
// invalid when the file is missing or not an image.
QSize pixelSize(const QString& assetName);
// The picture decoded at the size it is drawn: scaled down (never up) so
// that it fits into pixels (Qt::KeepAspectRatio) or covers it
// (Qt::KeepAspectRatioByExpanding), in a drawing format. Read through the
// decoder of its own format only. Not kept anywhere.
QImage image(const QString& assetName, const QSize& pixels, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
// The part of the picture that covers pixels, cut around its centre, decoded
// at most at pixels: only that part is ever held in memory, never the whole
// picture (a wide placeholder behind a narrower box). Not kept anywhere.
QImage coverImage(const QString& assetName, const QSize& pixels);
// The picture covering a box of logicalSize at devicePixelRatio, exactly the
// box's pixels (the part shown, scaled up only when the file is smaller than
// the box) and carrying that ratio: a page's full-size picture, decoded as
// shown. Not kept anywhere; null when the file cannot be read.
QPixmap coverPixmap(const QString& assetName, const QSizeF& logicalSize, qreal devicePixelRatio);
// The same as a pixmap for a box of logicalSize at devicePixelRatio (the
// pixmap carries that ratio). Small results are kept in a bounded shared
// cache, since logos are asked for on every paint.
QPixmap pixmap(const QString& assetName, const QSizeF& logicalSize, qreal devicePixelRatio,
               Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// An interface icon in one colour; a null icon for an unknown name.
QIcon icon(const QString& name, const QColor& color);
QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// image in the format the painter draws fastest: premultiplied ARGB with
// alpha, RGB32 without.
QImage toDrawingFormat(QImage image);

} // namespace assets
