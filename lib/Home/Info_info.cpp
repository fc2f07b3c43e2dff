/*
 * Builds the body of an event's details page: title with view count, three buttons, the Arabic and
 * the English description, and the time. The constructor lays everything out once and, when
 * animation is on, starts a timer that reveals the English text through typeNext. A click on that
 * text calls showEnglishInFull, which ends the typing early. The id, title and both descriptions
 * are kept as members because share and openWebsite need them after construction.
 */
#include "Home/Info_info.h"

#include "Home/EventText.h"
#include "Home/HomeRecords.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/SnackBar_Message.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace event_info {

constexpr int kSideInset = 32;
constexpr int kIconSize = 20;
constexpr int kButtonIconSize = 26;
const QColor kStarColour(0xFF, 0xB3, 0x00);

// A QFrame with no shape set draws no line of its own, so the one pixel shows only as a filled
// background in the Window colour. The fixed colour stands in when the theme has no scheme.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("eventDivider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    const ThemeData& theme = AppScope::themeOf(parent);
    palette.setColor(QPalette::Window, theme.scheme ? theme.scheme->outlineVariant : QColor(0xC4, 0xC6, 0xD0));
    line->setPalette(palette);
    return line;
}

} // namespace event_info

using namespace event_info;

Info_info::Info_info(const QString& id, const QString& title, const QString& descriptionAr,
                     const QString& descriptionEn, const QString& views, const QString& timeAgo, QWidget* parent)
    : QWidget(parent), m_id(id), m_title(title), m_descriptionAr(descriptionAr), m_descriptionEn(descriptionEn)
{
    setObjectName(QStringLiteral("eventInfo"));
    // The theme and texts are looked up from the parent when there is one, otherwise from this
    // widget.
    const ThemeData& theme = AppScope::themeOf(parent ? parent : this);
    const DesignTokens& tokens = theme.tokens;
    const Languages& texts = AppScope::textsOf(parent ? parent : this);

    auto* column = new QVBoxLayout(this);
    // Side margins are zero here and set on each row instead, so the dividers run the full width
    // while the texts are inset.
    column->setContentsMargins(0, tokens.spaceL, 0, tokens.spaceXl);
    column->setSpacing(tokens.spaceL);

    // The title, a star, the eye and the view count.
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(kSideInset, 0, kSideInset, 0);
    titleRow->setSpacing(0);
    QLabel* titleLabel = plainLabel(title, this, kPageTextLimit);
    titleLabel->setObjectName(QStringLiteral("eventTitle"));
    titleLabel->setWordWrap(true);
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(tokens.textLabel + 1);
    titleFont.setWeight(QFont::Bold);
    titleLabel->setFont(titleFont);
    // The only stretch in the row: the title takes the spare width and wraps, while the icons and
    // the count keep their own size.
    titleRow->addWidget(titleLabel, 1);
    titleRow->addSpacing(tokens.spaceS);
    titleRow->addWidget(design::themedIconLabel(QStringLiteral("star"), design::hueInk(kStarColour), kIconSize, this));
    titleRow->addSpacing(11);
    titleRow->addWidget(design::themedIconLabel(QStringLiteral("visibility"), design::mutedInk, kIconSize, this));
    titleRow->addSpacing(5);
    // The number is isolated as left to right so that its digits and separators keep their order
    // in an Arabic line.
    m_views = plainLabel(texts.views() + QStringLiteral(": ") + bidi::isolateLtr(home::viewsText(views)), this);
    m_views->setObjectName(QStringLiteral("eventViews"));
    titleRow->addWidget(m_views);
    column->addLayout(titleRow);

    // Three buttons spaced evenly.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(tokens.spaceS, 0, tokens.spaceS, 0);
    QToolButton* admin = buildButtonColumn(QStringLiteral("description"), texts.adminApplication());
    admin->setObjectName(QStringLiteral("eventAdminButton"));
    QToolButton* website = buildButtonColumn(QStringLiteral("mark_chat_read"), texts.fromWebsite());
    website->setObjectName(QStringLiteral("eventWebsiteButton"));
    connect(website, &QToolButton::clicked, this, &Info_info::openWebsite);
    QToolButton* shareButton = buildButtonColumn(QStringLiteral("share"), texts.share());
    shareButton->setObjectName(QStringLiteral("eventShareButton"));
    connect(shareButton, &QToolButton::clicked, this, &Info_info::share);
    // A stretch before the first button and one after each share the spare width equally, so the
    // gaps at the edges match those between the buttons.
    buttons->addStretch(1);
    for (QToolButton* button : {admin, website, shareButton}) {
        buttons->addWidget(button);
        buttons->addStretch(1);
    }
    column->addLayout(buttons);

    // Right to left, so that mixed Arabic and Latin words keep their order.
    auto* arabic = new JustifiedText(descriptionAr, Qt::RightToLeft, this);
    arabic->setObjectName(QStringLiteral("eventDescriptionAr"));
    auto* arabicRow = new QHBoxLayout;
    arabicRow->setContentsMargins(kSideInset, 0, kSideInset, 0);
    arabicRow->addWidget(arabic);
    column->addLayout(arabicRow);
    column->addWidget(divider(this));

    m_english = new JustifiedText(descriptionEn, Qt::LeftToRight, this);
    m_english->setObjectName(QStringLiteral("eventDescriptionEn"));
    m_english->setCursor(Qt::PointingHandCursor);
    connect(m_english, &JustifiedText::clicked, this, &Info_info::showEnglishInFull);
    auto* englishRow = new QHBoxLayout;
    englishRow->setContentsMargins(kSideInset, 0, kSideInset, 0);
    englishRow->addWidget(m_english);
    column->addLayout(englishRow);
    column->addWidget(divider(this));

    QLabel* time = plainLabel(timeAgo, this);
    time->setObjectName(QStringLiteral("eventTime"));
    time->setAlignment(Qt::AlignCenter);
    // Starts from the label's current palette and changes the text role alone, so the other
    // colours are kept.
    design::followTheme(time, [time](const ThemeData& theme) {
        QPalette palette = time->palette();
        palette.setColor(QPalette::WindowText, theme.scheme->onSurfaceVariant);
        time->setPalette(palette);
    });
    column->addWidget(time);
    // Takes the surplus height, so the rows stay together at the top of a tall page.
    column->addStretch(1);

    // Typed out once, one character at a time.
    const int step = animation::scaled(kTypingStepMs);
    if (step > 0 && !descriptionEn.isEmpty()) {
        m_english->setShownLength(0);
        // A child of this widget, so a page closed in mid-typing takes its timer along and
        // typeNext is not called on a deleted object.
        m_typing = new QTimer(this);
        m_typing->setInterval(step);
        connect(m_typing, &QTimer::timeout, this, &Info_info::typeNext);
        m_typing->start();
    }
}

// Makes the look shared by the three buttons; the caller sets the object name and connects the
// click. The minimum width keeps a short label from giving a narrower button than its neighbours.
QToolButton* Info_info::buildButtonColumn(const QString& icon, const QString& label)
{
    auto* button = new QToolButton(this);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    design::setThemedIcon(button, icon, design::primaryInk);
    button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    button->setText(label);
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    button->setMinimumWidth(96);
    return button;
}

// Reads the label itself, so the result holds the translated word and the grouped number as shown,
// not the raw count.
QString Info_info::viewsLine() const
{
    return m_views->text();
}

// Compares lengths only, in QString's 16-bit units, so an empty text with nothing shown counts as
// complete.
bool Info_info::englishShownInFull() const
{
    return m_english->shownLength() == m_english->text().size();
}

void Info_info::showEnglishInFull()
{
    // The timer must stop, or its next tick would ask for one character more than the text has. It
    // is tested first because typing may not have been set up; a second click just sets the same
    // length again.
    if (m_typing)
        m_typing->stop();
    m_english->setShownLength(int(m_english->text().size()));
}

void Info_info::typeNext()
{
    // Shows one more character per tick. For a text of 5 the fifth tick reaches the full length
    // and stops the timer in the same call, so no sixth follows.
    m_english->setShownLength(m_english->shownLength() + 1);
    if (englishShownInFull() && m_typing)
        m_typing->stop();
}

// The flag picks the language of the notice alone; the copied text holds both descriptions either
// way.
QString Info_info::sharedMessage(bool english)
{
    return english ? QStringLiteral("Share text copied") : QStringLiteral("تم نسخ نص المشاركة");
}

// Sharing here means copying to the clipboard. The text is built from the stored members, not from
// the label, so it holds the whole English description even while that is still being typed out.
void Info_info::share()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(home::eventShareText(m_id, m_title, m_descriptionEn, m_descriptionAr));
    showMessage(sharedMessage(AppScope::textsOf(this).isEnglish()), this);
}

// Opens the same address that heads the shared text, since both come from eventWebUrl with the
// stored id.
void Info_info::openWebsite()
{
    // A link that cannot be opened is not reported.
    openExternalLink(home::eventWebUrl(m_id));
}
