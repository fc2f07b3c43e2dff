/*
 * Shows a heading and numbered paragraphs on one centred card inside a scroll area. The whole page
 * is built in the constructor: texts and direction are read once from the scope, the labels are
 * stacked in the card's column, and the finished content goes to the scroll area last. No pointers
 * to the labels are kept, so nothing here rewrites them later.
 */
#include "Forms/Policies.h"

#include "Home/EventText.h"
#include "UI/AppScope.h"
#include "UI/Design/Card.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace policies_page {

constexpr int kCardPadding = 22;
constexpr int kGapAfterFirstPoints = 10;
// The card keeps a readable measure on wide windows.
constexpr int kCardMaxWidth = 720;

class PolicyDivider final : public QWidget {
public:
    // Seventeen pixels high: one line at 17 / 2 = 8 with eight clear pixels on either side.
    explicit PolicyDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(17); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() / 2, width(), 1), AppScope::themeOf(this).scheme->outlineVariant);
    }
};

} // namespace policies_page

Policies::Policies(QWidget* parent) : PageFrame(AppScope::textsOf(parent).policyAndPrivacy(), parent)
{
    setObjectName(QStringLiteral("Policies"));
    const Languages& texts = AppScope::textsOf(parent);
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    const Qt::LayoutDirection direction = texts.isEnglish() ? Qt::LeftToRight : Qt::RightToLeft;

    body()->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = design::contentScrollArea(bodyWidget(), QStringLiteral("policiesScroll"));
    body()->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    // The card takes nearly all the stretch, so it grows to its maximum
    // width before the sides around it do, and then stays centred.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);

    auto* card = new Card(content);
    card->setObjectName(QStringLiteral("policiesCard"));
    card->setMaximumWidth(policies_page::kCardMaxWidth);
    // The labels inherit this direction, so in Arabic the numbers and texts start from the right.
    card->setLayoutDirection(direction);
    auto* column = new QVBoxLayout(card);
    const int padding = policies_page::kCardPadding + 3;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(tokens.spaceXs);

    auto* heading = new QLabel(texts.policyAndPrivacy(), card);
    heading->setObjectName(QStringLiteral("policiesHeading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(withPixelSize(font(), tokens.textTitle + 2, QFont::ExtraBold));
    column->addWidget(heading);
    column->addWidget(new policies_page::PolicyDivider(card));

    // The order here is the order on the page. More texts than kPointCount would not compile,
    // while a larger count without new texts would leave empty points at the end.
    const QString points[kPointCount] = {texts.privacyDataOwnership(), texts.privacyPasswordEncrypted(),
                                         texts.privacyNoAds(), texts.privacyStudentsOnly(), texts.privacyDataUse()};
    const QFont numberFont = withPixelSize(font(), tokens.textLabel, QFont::Bold);
    const QFont textFont = withPixelSize(font(), tokens.textBody + 1);
    for (int i = 0; i < kPointCount; ++i) {
        auto* number = new QLabel(QStringLiteral("#") + QString::number(i + 1), card);
        number->setObjectName(QStringLiteral("policyPointNumber"));
        number->setTextFormat(Qt::PlainText);
        number->setFont(numberFont);
        // The theme's accent, following the window's theme.
        number->setForegroundRole(QPalette::Link);
        column->addWidget(number);
        if (i == 0) {
            // The first point is justified.
            auto* text = new JustifiedText(points[i], direction, card);
            text->setObjectName(QStringLiteral("policyPointText"));
            text->setFont(textFont);
            column->addWidget(text);
        } else {
            auto* text = new QLabel(points[i], card);
            text->setObjectName(QStringLiteral("policyPointText"));
            // Plain text keeps markup characters in a translation from being interpreted.
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            text->setFont(textFont);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            column->addWidget(text);
        }
        // The wider gap follows #1 and #2, where i is 0 and 1; the later points get spaceS alone.
        column->addSpacing(i < 2 ? policies_page::kGapAfterFirstPoints + tokens.spaceS : tokens.spaceS);
    }
    // In a row 1020 wide the card stops at its limit of 720, and the two sides share the other
    // 300, 150 each.
    row->addWidget(card, 1000);
    row->addStretch(1);
    outer->addLayout(row);
    // Keeps the card at its own height at the top when the window is taller.
    outer->addStretch(1);
    // Handed over last, because QScrollArea needs the content's layout to be in place.
    scroll->setWidget(content);
}
