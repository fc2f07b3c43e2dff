/*
 * Paints the backdrop behind a photo and holds the choice that decides how it looks. A
 * BackgroundChoice goes through showChoice into the widget's colour and blur flag, and setPhoto
 * supplies the picture; each setter schedules a repaint. The blurred picture is made in paintEvent
 * when first needed and kept in m_cache until the photo or the size changes.
 */
#include "Services/Viewer/PhotoBackground.h"

#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal kBlurSigma = 10.0;
// Black at about 12 % over the blur.
const QColor kVeil(0, 0, 0, 31);
const QColor kBlack87(0, 0, 0, 222);

QString blurKey()
{
    return QStringLiteral("backgroundTran");
}

} // namespace

QStringList BackgroundChoice::labels()
{
    return {QStringLiteral("ابيض"), QStringLiteral("اسود"), QStringLiteral("شفاف")};
}

// Only the flag comes back; colour and label keep the struct's defaults.
BackgroundChoice BackgroundChoice::stored()
{
    BackgroundChoice choice;
    choice.blurred = services().preferences().flag(blurKey(), true);
    return choice;
}

// Matches by position in labels(), so the order there must stay white, black, blurred.
void BackgroundChoice::choose(const QString& chosen)
{
    label = chosen;
    const QStringList choices = labels();
    if (chosen == choices.at(0)) {
        color = Qt::white;
        blurred = false;
    } else if (chosen == choices.at(1)) {
        color = kBlack87;
        blurred = false;
    } else {
        blurred = true;
    }
    services().preferences().setValue(blurKey(), blurred);
}

PhotoBackground::PhotoBackground(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("photoBackground"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PhotoBackground::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void PhotoBackground::setBlurred(bool blurred)
{
    m_blurred = blurred;
    update();
}

void PhotoBackground::showChoice(const BackgroundChoice& choice)
{
    setColor(choice.color);
    setBlurred(choice.blurred);
}

void PhotoBackground::setPhoto(const QPixmap& photo)
{
    m_photo = photo;
    // paintEvent compares sizes only and would otherwise go on showing the previous photo's blur.
    m_cache = QImage();
    update();
}

QImage PhotoBackground::blurredCover(const QPixmap& photo, const QSize& size, qreal sigma)
{
    if (photo.isNull() || size.isEmpty())
        return {};
    // A 4000x3000 photo for a 400x600 widget becomes 800x600, and the copy at the end takes the
    // middle 400 columns from x = 200.
    const QSize cover = photo.size().scaled(size, Qt::KeepAspectRatioByExpanding);
    // Shrinking by about the blur's size and stretching back smoothly, twice,
    // comes close to a Gaussian blur at a fraction of the cost.
    const qreal factor = std::max(2.0, sigma);
    QImage image = photo.toImage().scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int pass = 0; pass < 2; ++pass) {
        // At sigma 10 an 800x600 image shrinks to 80x60. The floor of 1 keeps a side from becoming
        // 0, which would give a null image.
        const QSize small(std::max(1, int(image.width() / factor)), std::max(1, int(image.height() / factor)));
        image = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image.copy((cover.width() - size.width()) / 2, (cover.height() - size.height()) / 2, size.width(), size.height());
}

void PhotoBackground::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_cache = QImage();
}

void PhotoBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    if (!m_blurred)
        return;
    if (!m_photo.isNull()) {
        // An emptied cache has size 0x0, so it does not match a widget that has an area.
        if (m_cache.size() != size())
            m_cache = blurredCover(m_photo, size(), kBlurSigma);
        painter.drawImage(0, 0, m_cache);
    }
    painter.fillRect(rect(), kVeil);
}
