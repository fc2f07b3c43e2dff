/*
 * Paints a checkable label by hand, looking up colours and spacing in the theme at each call,
 * while the font size is taken once, at construction. The checked state selects the colour pair,
 * makes sizeHint reserve room for a check mark, and has paintEvent draw that mark instead of the
 * outline. sizeHint and paintEvent must use the same text, font and spacings, or the label no
 * longer fits.
 */
#include "UI/Design/Chip.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextOption>

namespace {
constexpr int kChipCheckSize = 18;
}

Chip::Chip(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(AppScope::themeOf(parent).tokens.textBody);
    f.setWeight(QFont::Medium);
    setFont(f);
}

QColor Chip::backgroundColor() const
{
    const ThemeData& theme = AppScope::themeOf(this);
    return isChecked() ? theme.scheme->secondaryContainer : design::over(theme.cardColor, theme.pageBackground);
}

QColor Chip::foregroundColor() const
{
    const ThemeData& theme = AppScope::themeOf(this);
    return isChecked() ? theme.scheme->onSecondaryContainer : theme.scheme->onSurfaceVariant;
}

QSize Chip::sizeHint() const
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    const QFontMetrics metrics(font());
    // The mark widens a checked chip, so the hint changes with the state.
    const int check = isChecked() ? kChipCheckSize + tokens.spaceXs : 0;
    return {metrics.horizontalAdvance(shownButtonText(text())) + 2 * tokens.spaceM + check + 2,
            qMax(32, metrics.height() + tokens.spaceS)};
}

void Chip::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1-pixel outline covers whole pixels at scale 1: its left edge spans 0
    // to 1.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(area, tokens.radiusSmall, tokens.radiusSmall);
    painter.fillPath(path, backgroundColor());
    if (!isChecked()) {
        painter.setPen(QPen(theme.scheme->outline, 1));
        painter.drawPath(path);
    }
    QRect textArea = rect().adjusted(tokens.spaceM, 0, -tokens.spaceM, 0);
    if (isChecked()) {
        QRect check(tokens.spaceS, (height() - kChipCheckSize) / 2, kChipCheckSize, kChipCheckSize);
        // Placed as for left-to-right, then mirrored: in a chip 100 wide, a mark at x = 8 moves to
        // 100 - 8 - 18 = 74.
        check = QStyle::visualRect(layoutDirection(), rect(), check);
        painter.drawPixmap(check, assets::iconPixmap(QStringLiteral("check"), foregroundColor(), kChipCheckSize,
                                                     devicePixelRatioF()));
        // At the hinted width this leaves the text its own width plus spaceM - spaceS + 2.
        textArea = QStyle::visualRect(layoutDirection(), rect(),
                                      rect().adjusted(tokens.spaceS + kChipCheckSize + tokens.spaceXs, 0, -tokens.spaceM, 0));
    }
    painter.setPen(foregroundColor());
    // The text runs in the chip's direction: a leading "#" of an Arabic tag stays at its start.
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(layoutDirection());
    painter.drawText(QRectF(textArea), shownButtonText(text()), option);
}
