/*
 * Builds the page that plays one video above cards with the school's name, the video's age, its
 * description and its tags. The constructor lays out everything from the texts it is given;
 * event() then renews the frame's title once the page has a place in the window, and followAge()
 * takes over the age label. A tag button leads through openTag() to the screen registered as
 * "Hashtag", pushed on the navigator around this page. registerMediaScreens() has to run before
 * the page can be opened by name, and it turns the argument map into a finished player.
 */
#include "Home/VideosRunPlayer.h"

#include "Home/HomeRecords.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/TimeDate/convertToAgo.h"
#include "Services/Video/BestVideoPlayer.h"
#include "Services/Video/ShortVideoRules.h"
#include "UI/AppScope.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/FlowLayout.h"
#include "Widget/RelativeTime.h"
#include "localization/Languages.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace video_player_page {

// The player's height is fixed while its width follows the column, which stops growing at the
// maximum below.
constexpr int kPlayerHeight = 500;
constexpr int kMaxColumnWidth = 900;

// The fallback name covers settings without a display title. The page reads this once, while it is
// built.
QString schoolTitle()
{
    const QString title = appSettings().displayTitle;
    return title.isEmpty() ? QStringLiteral("velmora") : title;
}

// Sizes are in pixels, so the point size of the base font is replaced; family and other traits
// stay.
QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A tag in the text-button colour of the theme it is shown in: a button
// with a style sheet of its own is not told of its parents' palette changes.
void followTagInk(QPushButton* button)
{
    design::followTheme(button, [button](const ThemeData& theme) {
        const QString sheet = QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 10px;"
                                             " border-radius: 14px; background: transparent; }"
                                             "QPushButton:hover { background: rgba(255, 87, 34, 30); }"
                                             "QPushButton:focus { background: rgba(255, 87, 34, 45); }")
                                  .arg(theme.textButtonForeground.name());
        // Setting a style sheet makes Qt polish the button again even when the text is the same,
        // so an unchanged colour is left alone.
        if (button->styleSheet() != sheet)
            button->setStyleSheet(sheet);
    });
}

} // namespace video_player_page


QStringList VideosRunPlayer::splitTags(const QString& hashtag)
{
    return shortvideo::hashtags(hashtag);
}

VideosRunPlayer::VideosRunPlayer(const QString& videoUrl, const QString& hashtag, const QString& description,
                                 const QString& date, QWidget* parent)
    : QWidget(parent), m_videoUrl(videoUrl), m_hashtag(hashtag), m_description(description), m_date(date)
{
    setObjectName(QStringLiteral("videosRunPlayer"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Without a parent the title comes from the page itself; event() sets it again when the page
    // is placed or shown.
    m_frame = new PageFrame(AppScope::textsOf(parent ? parent : this).videosPlayer(), this);
    m_frame->setObjectName(QStringLiteral("videosPlayerFrame"));
    outer->addWidget(m_frame);

    QScrollArea* area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("videosPlayerArea"));
    m_frame->body()->addWidget(area);
    auto* content = new QWidget(area);
    content->setObjectName(QStringLiteral("videosPlayerContent"));
    area->setWidget(content);
    // The holder is the row's only item, so width beyond its maximum is shared by both sides: in a
    // content 1200 wide, 1176 remain inside the margins, the column takes 900 and starts at 150.
    auto* centred = new QHBoxLayout(content);
    centred->setContentsMargins(12, 0, 12, 0);
    auto* holder = new QWidget(content);
    holder->setMaximumWidth(video_player_page::kMaxColumnWidth);
    centred->addWidget(holder);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_player = new BestVideoPlayer(videoUrl, holder);
    m_player->setObjectName(QStringLiteral("videosPlayerVideo"));
    m_player->setFixedHeight(video_player_page::kPlayerHeight);
    column->addWidget(m_player);
    column->addSpacing(20);

    // The school at the start, the video's age at the end.
    auto* dateCard = new Card(holder);
    dateCard->setObjectName(QStringLiteral("videosPlayerDateCard"));
    auto* dateRow = new QHBoxLayout(dateCard);
    dateRow->setContentsMargins(16, 12, 16, 12);
    auto* school = new QLabel(video_player_page::schoolTitle(), dateCard);
    school->setObjectName(QStringLiteral("videosPlayerSchool"));
    school->setFont(video_player_page::pixelFont(font(), 15, QFont::Bold));
    // Shows the date text as given until followAge() is called with a valid time.
    m_age = plainLabel(date, dateCard);
    m_age->setObjectName(QStringLiteral("videosPlayerDate"));
    m_age->setFont(video_player_page::pixelFont(font(), 13));
    dateRow->addWidget(school);
    dateRow->addStretch(1);
    dateRow->addWidget(m_age);
    column->addWidget(dateCard);
    column->addSpacing(10);

    auto* textCard = new Card(holder);
    textCard->setObjectName(QStringLiteral("videosPlayerTextCard"));
    auto* textColumn = new QVBoxLayout(textCard);
    textColumn->setContentsMargins(18, 18, 18, 18);
    auto* text = plainLabel(description, textCard, kPageTextLimit);
    text->setObjectName(QStringLiteral("videosPlayerDescription"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    // The direction follows the description's own language, not that of the app's layout.
    text->setLayoutDirection(isArabic(description) ? Qt::RightToLeft : Qt::LeftToRight);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(video_player_page::pixelFont(font(), 15));
    textColumn->addWidget(text);
    column->addWidget(textCard);
    column->addSpacing(5);

    const QStringList tags = splitTags(hashtag);
    // Without tags no row is added, so no empty strip is left under the text card.
    if (!tags.isEmpty()) {
        auto* tagRow = new QWidget(holder);
        tagRow->setObjectName(QStringLiteral("videosPlayerTags"));
        auto* flow = new FlowLayout(tagRow, 4);
        flow->setContentsMargins(4, 0, 4, 0);
        // In the theme's text-button colour, which follows the theme the
        // page is shown in (the page is built before it joins the window).
        for (const QString& tag : tags) {
            auto* button = new QPushButton(buttonText(QLatin1Char('#') + tag), tagRow);
            button->setObjectName(QStringLiteral("videoTagButton"));
            // The property holds the bare tag; the '#' is only part of the shown text.
            button->setProperty("tag", tag);
            button->setCursor(Qt::PointingHandCursor);
            button->setFont(video_player_page::pixelFont(font(), 14, QFont::DemiBold));
            video_player_page::followTagInk(button);
            // The tag is captured by value because the loop's reference is gone by the time of a
            // click.
            connect(button, &QPushButton::clicked, this, [this, tag] { openTag(tag); });
            flow->addWidget(button);
        }
        column->addWidget(tagRow);
    }
    column->addSpacing(5);
    // Takes up spare height, so the cards stay at the top in a tall window.
    column->addStretch(1);
}

void VideosRunPlayer::openTag(const QString& tag)
{
    // The new page has no owner until the navigator takes it: a null page ends here, and one that
    // finds no navigator is deleted.
    QWidget* page = screens::make(QStringLiteral("Hashtag"), {{QStringLiteral("tag"), tag},
                                                             {QStringLiteral("type"), QStringLiteral("Video")}});
    if (!page)
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute(page));
    else
        delete page;
}

bool VideosRunPlayer::event(QEvent* event)
{
    // The base class handles the event first. A page made by the registered factory has no parent
    // while it is constructed, so the scope is looked up when it gains one or is shown.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { m_frame->setTitle(AppScope::textsOf(this).videosPlayer()); });
    return handled;
}

void VideosRunPlayer::followAge(const QDateTime& created)
{
    if (!created.isValid())
        return;
    // Each new age is also stored in m_date, so date() returns what the label shows.
    relative_time::follow(m_age, [this, created]() -> QString {
        m_date = convertToAgo(created);
        return m_date;
    });
}

void registerMediaScreens()
{
    // Arguments left out of the map become empty strings. The player is made without a parent, so
    // whoever asked for it must place or delete it.
    screens::registerScreen(QStringLiteral("VideosRunPlayer"), [](const QVariantMap& arguments) -> QWidget* {
        auto* player = new VideosRunPlayer(arguments.value(QStringLiteral("video")).toString(),
                                           arguments.value(QStringLiteral("hashtag")).toString(),
                                           arguments.value(QStringLiteral("description")).toString(),
                                           arguments.value(QStringLiteral("date")).toString());
        // A creation time that can't be parsed becomes an invalid QDateTime, which followAge()
        // ignores, so the "date" argument stays on the label.
        player->followAge(home::parseDate(arguments.value(QStringLiteral("created")).toString()).value_or(QDateTime()));
        return player;
    });
}
