/*
 * Builds one page of the short-video feed and keeps its like and dislike buttons in step with the
 * provider's row. The video sits in a two-page stack, loading look first, with the info text,
 * action column, progress bar and paused icon laid over it as siblings; the surface's state
 * signals switch the stack, and place() then shows, sizes and orders those overlays. A student's
 * tap reads the row's current status, sends a request and shows the toggled state at once, and
 * syncFromProvider() later puts the row's own state in its place. The screens opened from here
 * come from factories shared by the players and looked up at the moment of the tap.
 */
#include "Services/Video/TikTokPlayer.h"

#include "Providers/Video_Tiktok_Provider.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Data/ShownCount.h"
#include "Services/Download/FileCache.h"
#include "Services/Network/Network.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/SnackBar_Message.h"
#include "Services/Text/ExpandableText.h"
#include "Services/Video/BestVideoPlayer.h"
#include "Services/Video/LikeButton.h"
#include "Services/Video/ShortVideoRules.h"
#include "Services/Video/VideoProgressBar.h"
#include "Services/Video/VideoSurface.h"
#include "Services/Viewer/ViewerChrome.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Design/RoundedBox.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"
#include "UI/Theme/DesignTokens.h"
#include "UI/Theme/color_scheme.h"
#include "localization/Languages.h"
#include "Widget/PlainLabel.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QToolButton>

namespace {

// The most characters a one-line button over the video lays out of a name
// or a tag: more than the page's width shows.
constexpr qsizetype kShownNameLimit = 200;

// How far above the first line of the info text its scrim fades in.
constexpr int kInfoFade = 28;
// The scrim's opacity where text lies: white on it over a white frame is
// 6.2:1, so the overlay text stays readable over any frame.
constexpr int kScrimAlpha = 158;

// A dark backing under the white info text, fading in at its top so that
// the frame shows through above the text rather than ending at an edge.
class InfoScrim final : public QWidget {
public:
    explicit InfoScrim(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient scrim(0, 0, 0, height());
        scrim.setColorAt(0, QColor(0, 0, 0, 0));
        // The fade is a fixed 28 pixels turned into a share of the height: at 280 pixels high the
        // full opacity starts at 0.1. A scrim lower than 28 pixels is held at 1.0, as gradient
        // stops must lie between 0 and 1, and the inner max keeps a height of 0 from dividing by
        // zero.
        scrim.setColorAt(std::min(1.0, double(kInfoFade) / std::max(1, height())), QColor(0, 0, 0, kScrimAlpha));
        scrim.setColorAt(1, QColor(0, 0, 0, kScrimAlpha));
        painter.fillRect(rect(), scrim);
    }
};

// The one set of screen factories, made on first use and handed out by reference, so that
// assigning to the result replaces it for every player.
ShortVideoScreens& shortVideoScreens()
{
    static ShortVideoScreens installed;
    return installed;
}

// The title from the settings, or a fixed name when that is empty, so that the loading look and
// the caption are not left blank.
QString schoolTitle()
{
    const QString title = appSettings().displayTitle;
    return title.isEmpty() ? QStringLiteral("velmora") : title;
}

// The page while its video gets ready: the logo and the school's title on
// white, with a light sweeping across them.
class ShimmerLogo : public QWidget {
public:
    explicit ShimmerLogo(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("videoLoadingLook"));
        // Runs m_t from 0 to 1 every 1.5 seconds without end; each step only stores the value and
        // asks for a repaint, and paintEvent works out the light's place from it.
        m_sweep = new QVariantAnimation(this);
        m_sweep->setStartValue(0.0);
        m_sweep->setEndValue(1.0);
        m_sweep->setDuration(1500);
        m_sweep->setLoopCount(-1);
        connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_t = v.toReal();
            update();
        });
    }

protected:
    // The sweep runs only while the look is on screen: the stack hides it once the video is ready,
    // and hideEvent then stops the repaints. With animations switched off m_t stays 0, which puts
    // the band just left of the widget, so the logo and title show without any light.
    void showEvent(QShowEvent*) override
    {
        if (animation::enabled())
            m_sweep->start();
    }
    void hideEvent(QHideEvent*) override { m_sweep->stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::white);
        // The logo is a third of the shorter side and sits 30 pixels above the middle to leave
        // room for the title under it: a page of 360 by 720 gets a 120 pixel logo at x 120, y 270.
        const int side = std::min(width(), height()) / 3;
        const QRect logoRect((width() - side) / 2, (height() - side) / 2 - 30, side, side);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawSchoolLogo(painter, logoRect, devicePixelRatioF());
        QFont font = painter.font();
        font.setPointSize(33);
        painter.setFont(font);
        const QRect titleRect(0, logoRect.bottom() + 10, width(), 60);
        // Opaque: at 80 % the title read under 3:1 on the white.
        painter.setPen(QColor(0x00, 0x96, 0x88));
        painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop, schoolTitle());
        // The moving light: white at 80 % sweeping from the reading start.
        QLinearGradient light(QPointF(width() * (m_t - 0.3), 0), QPointF(width() * m_t, 0));
        // The band is 0.3 of the width, and m_t is where its right edge lies: at a width of 400
        // and m_t 0.5 it spans 80 to 200 and is brightest at 140. Both ends are fully transparent
        // because a gradient carries its end colours on beyond them, which would otherwise whiten
        // the rest of the logo and title.
        light.setColorAt(0.0, QColor(255, 255, 255, 0));
        light.setColorAt(0.5, QColor(255, 255, 255, 204));
        light.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.fillRect(logoRect.united(titleRect), light);
    }

private:
    QVariantAnimation* m_sweep;
    // The right edge of the light as a share of the width, 0 to 1.
    qreal m_t = 0.0;
};

// Cuts a picture to a circle on a transparent square. The picture is scaled until it covers the
// square, so no gap shows at the rim, and is drawn from the top left corner: 200 by 100 at size 80
// becomes 160 by 80, of which the left 80 columns are seen. The source must not be null; the
// caller checks that.
QPixmap circular(const QImage& source, int size)
{
    QPixmap result(size, size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(0, 0, size, size);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, source.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    return result;
}

QPushButton* whiteTextButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 2px 4px; text-align: left; }"));
    return button;
}

} // namespace

// Replaces the whole set, so a factory left empty in the new one is gone. Pages already built
// follow it too, as their handlers look the factory up when tapped.
void setShortVideoScreens(ShortVideoScreens installed)
{
    shortVideoScreens() = std::move(installed);
}

ShortVideoItem ShortVideoItem::fromRow(const Json& row, int index)
{
    // The statuses are a student's own, so anyone else gets "false", which isOn() reads as off
    // since only "1" is on. The counts are taken for everybody.
    const bool student = session().loginState;
    ShortVideoItem item;
    item.id = json::field(row, "id");
    // The id and the index belong together: the index finds the row in the provider again later,
    // and the id shows whether it is still the same video.
    item.index = index;
    item.videoUrl = shortvideo::videoUrl(json::field(row, "video"));
    item.description = json::field(row, "description");
    item.hashtag = json::field(row, "hashtag");
    item.dislikeStatus = student ? json::field(row, "user_dislike_status") : QStringLiteral("false");
    item.dislikeCount = json::field(row, "total_dislikes");
    item.likeStatus = student ? json::field(row, "user_like_status") : QStringLiteral("false");
    item.likeCount = json::field(row, "total_likes");
    item.commentCount = json::field(row, "total_comments");
    item.fullName = json::field(row, "fullname", QString());
    item.userName = json::field(row, "username", QString());
    item.user = json::field(row, "user");
    item.image = json::field(row, "image1");
    return item;
}

// One second longer than the network's own time-out, so that a request that times out normally
// reports its end first and this timer is only the last resort.
int TikTokPlayer::inFlightTimeoutMs()
{
    return net::kTimeoutMs + 1000;
}

// The stack and the overlays are built before the video is loaded, because the surface's signals
// lead to place(), which uses nearly all of these members, and they hold no valid pointer until
// they are assigned here. A new overlay that place() touches has to be created before load() as
// well.
TikTokPlayer::TikTokPlayer(const ShortVideoItem& item, Video_Tiktok_Provider* provider, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
    , m_provider(provider)
{
    setObjectName(QStringLiteral("tikTokPlayer"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tikTokPlayer { background: black; }"));
    const Languages& texts = AppScope::textsOf(parent ? parent : this);

    m_stack = new QStackedWidget(this);
    // The order of the two pages matters: index 0 is the loading look and index 1 the video, and
    // isLoading() tells the state from the index alone.
    m_stack->addWidget(new ShimmerLogo(m_stack));
    auto* ready = new QWidget(m_stack);
    auto* readyColumn = new QVBoxLayout(ready);
    readyColumn->setContentsMargins(0, 0, 0, 0);
    m_surface = new VideoSurface(ready);
    readyColumn->addWidget(m_surface);
    m_stack->addWidget(ready);
    // Mouse events go to the video widget rather than to this page, so the tap that plays or
    // pauses is picked up in eventFilter().
    m_surface->videoWidget()->installEventFilter(this);
    connect(m_surface, &VideoSurface::stateChanged, this, [this](VideoSurface::State state) {
        // A video that cannot be played leaves the loading look.
        m_stack->setCurrentIndex(state == VideoSurface::State::Ready ? 1 : 0);
        // Has to follow the switch of the stack, since place() shows or hides the overlays by what
        // isLoading() says at that moment.
        place();
    });
    connect(m_surface, &VideoSurface::playbackStateChanged, this, &TikTokPlayer::updatePlayIcon);

    m_progress = new VideoProgressBar(m_surface, this);
    connect(m_progress, &VideoProgressBar::seekRequested, m_surface, &VideoSurface::seek);

    m_playIcon = new QLabel(this);
    m_playIcon->setObjectName(QStringLiteral("pausedIcon"));
    m_playIcon->setPixmap(assets::iconPixmap(QStringLiteral("play_arrow"), QColor(255, 255, 255, 128), 80, devicePixelRatioF()));
    // The icon lies over the middle of the video; without this a tap on it would not reach the
    // video widget and playback could not be resumed there.
    m_playIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playIcon->hide();

    // Author, description, hashtags and caption, at the bottom on the reading-start side.
    // The white text sits on a scrim that fades in above it, so it stays
    // readable over a light frame.
    m_info = new InfoScrim(this);
    m_info->setObjectName(QStringLiteral("videoInfo"));
    auto* info = new QVBoxLayout(m_info);
    // The top margin is the fade plus 4, 32 pixels in all, so the first line of text starts where
    // the scrim has already reached its full opacity at 28.
    info->setContentsMargins(12, kInfoFade + 4, 12, 16);
    info->setSpacing(6);
    auto* author = new QPushButton(buttonText(shownText(m_item.fullName, kShownNameLimit)), m_info);
    author->setObjectName(QStringLiteral("authorButton"));
    author->setFlat(true);
    author->setCursor(Qt::PointingHandCursor);
    author->setIconSize(QSize(40, 40));
    author->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; border: none; text-align: left; }"));
    fileCache().getFile(avatarUrl(), author, [author](const QString& path, const QString&) {
        // Read as an image: a pixmap read from a file stays in Qt's pixmap
        // cache after the player goes.
        const QImage picture(path);
        // A missing or unreadable picture leaves the button with the name alone. The circle is
        // made at 80 pixels for a 40 pixel icon, which keeps it sharp on a screen with two pixels
        // to the point.
        if (!picture.isNull())
            author->setIcon(QIcon(circular(picture, 80)));
    });
    connect(author, &QPushButton::clicked, this, &TikTokPlayer::openProfile);
    info->addWidget(author, 0, Qt::AlignLeading);

    // Both branches leave their widget in m_description, so the object name, the layout and
    // descriptionWidget() work the same for a long and a short text.
    if (shortvideo::isLongDescription(m_item.description)) {
        auto* text = new ExpandableText(m_item.description, false, {}, m_info);
        text->label()->setStyleSheet(QStringLiteral("color: white;"));
        // Over the video, whatever the theme: the dark scheme's link colour.
        QPalette onVideo = text->palette();
        onVideo.setColor(QPalette::Link, design::readableOn(darkColorScheme().primary, Qt::black));
        text->setPalette(onVideo);
        m_description = text;
    } else {
        auto* text = new QLabel(m_item.description, m_info);
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        text->setStyleSheet(QStringLiteral("color: white;"));
        // The direction follows the script of the description itself and not the page's language,
        // so an Arabic text reads from the right on an English page and the other way round.
        const bool rtl = isArabic(m_item.description);
        text->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        text->setAlignment(Qt::AlignJustify | (rtl ? Qt::AlignRight : Qt::AlignLeft));
        m_description = text;
    }
    m_description->setObjectName(QStringLiteral("descriptionText"));
    info->addWidget(m_description);

    const QStringList tags = hashtags();
    if (!tags.isEmpty()) {
        auto* tagRow = new QHBoxLayout;
        for (const QString& tag : tags) {
            QPushButton* button = whiteTextButton(buttonText(shownText(QLatin1Char('#') + tag, kShownNameLimit)),
                                                  QStringLiteral("hashtagButton"), m_info);
            // The tag is captured by value, without the "#" and at full length; the button's own
            // text may be shortened and cannot be used for the search.
            connect(button, &QPushButton::clicked, this, [this, tag] {
                if (shortVideoScreens().hashtag)
                    pushScreen(shortVideoScreens().hashtag(tag, QStringLiteral("Video")));
            });
            tagRow->addWidget(button);
        }
        tagRow->addStretch(1);
        info->addLayout(tagRow);
    }
    auto* caption = new QHBoxLayout;
    auto* note = new QLabel(m_info);
    note->setPixmap(assets::iconPixmap(QStringLiteral("music_note"), Qt::white, 18, devicePixelRatioF()));
    caption->addWidget(note);
    auto* captionText = new QLabel(schoolTitle(), m_info);
    captionText->setObjectName(QStringLiteral("captionLabel"));
    captionText->setStyleSheet(QStringLiteral("color: white;"));
    caption->addWidget(captionText);
    caption->addStretch(1);
    info->addLayout(caption);

    // The action column: like, dislike, comments, the site's gallery.
    m_actions = new design::RoundedBox(QColor(0, 0, 0, kScrimAlpha), 18, this);
    m_actions->setObjectName(QStringLiteral("videoActions"));
    // The column keeps to the left edge in every language; its icons and
    // counts read the same way there.
    m_actions->setLayoutDirection(Qt::LeftToRight);
    auto* actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(4, 8, 4, 8);
    m_like = new LikeButton(QStringLiteral("favorite"), QStringLiteral("favorite_border"), 30, m_actions);
    m_like->setObjectName(QStringLiteral("likeButton"));
    // A count that is not a number, such as "null", becomes 0 here, as toInt() gives 0 on failure.
    m_like->setState(shortvideo::isOn(m_item.likeStatus), m_item.likeCount.toInt());
    // The button passes in the state it shows and takes the returned one as the state to show
    // next: returning the same value means that the tap changed nothing.
    m_like->setOnTap([this](bool liked) { return onLikeTap(liked); });
    connect(m_like, &LikeButton::longPressed, this, [this] {
        if (shortVideoScreens().likers)
            pushScreen(shortVideoScreens().likers(m_item.id, QStringLiteral("Video"), QStringLiteral("like")));
    });
    actions->addWidget(m_like);
    m_dislike = new LikeButton(QStringLiteral("block_filled"), QStringLiteral("block"), 30, m_actions);
    m_dislike->setObjectName(QStringLiteral("dislikeButton"));
    m_dislike->setState(shortvideo::isOn(m_item.dislikeStatus), m_item.dislikeCount.toInt());
    m_dislike->setOnTap([this](bool disliked) { return onDislikeTap(disliked); });
    connect(m_dislike, &LikeButton::longPressed, this, [this] {
        if (shortVideoScreens().likers)
            pushScreen(shortVideoScreens().likers(m_item.id, QStringLiteral("Video"), QStringLiteral("dislike")));
    });
    actions->addWidget(m_dislike);
    m_comments = new QPushButton(assets::icon(QStringLiteral("comment"), Qt::white),
                                 count_text::shownCount(m_item.commentCount), m_actions);
    m_comments->setObjectName(QStringLiteral("commentsButton"));
    m_comments->setIconSize(QSize(28, 28));
    m_comments->setFlat(true);
    m_comments->setCursor(Qt::PointingHandCursor);
    m_comments->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; text-align: left; }"));
    connect(m_comments, &QPushButton::clicked, this, [this] {
        if (shortVideoScreens().comments)
            pushScreen(shortVideoScreens().comments(m_item.id, QStringLiteral("Video"), m_item.user));
    });
    actions->addWidget(m_comments);
    QToolButton* site = viewers::iconButton(QStringLiteral("reply"), Qt::white, 28,
                                            texts.choose(QStringLiteral("School gallery"), QStringLiteral("معرض المدرسة")),
                                            QStringLiteral("siteButton"), m_actions);
    connect(site, &QToolButton::clicked, this, &TikTokPlayer::openSite);
    actions->addWidget(site, 0, Qt::AlignLeft);

    // Each action has its own wait, so a like in flight does not block a dislike. The timer ends a
    // wait whose request never reported back and then shows what the row says. The captured
    // pointer leads to a member of this page, and the connection ends with the page.
    for (auto* pending : {&m_likePending, &m_dislikePending}) {
        pending->timeout = new QTimer(this);
        pending->timeout->setSingleShot(true);
        connect(pending->timeout, &QTimer::timeout, this, [this, pending] {
            pending->active = false;
            syncFromProvider();
        });
    }
    // Without a provider the page still plays and shows the values of its item, but taps on like
    // and dislike leave things as they are.
    if (m_provider)
        connect(m_provider, &JsonListModel::changed, this, &TikTokPlayer::syncFromProvider);
    // Comes after the connections above, so that a state reported while the source is still being
    // set is not missed.
    m_surface->load(m_item.videoUrl);
    place();
}

TikTokPlayer::~TikTokPlayer() = default;

// True whenever the stack shows its first page, which is the case in every surface state other
// than Ready.
bool TikTokPlayer::isLoading() const
{
    return m_stack->currentIndex() == 0;
}

QStringList TikTokPlayer::hashtags() const
{
    return shortvideo::hashtags(m_item.hashtag, shortvideo::kShownHashtags);
}

QString TikTokPlayer::avatarUrl() const
{
    return shortvideo::avatarUrl(m_item.image);
}

bool TikTokPlayer::onLikeTap(bool liked)
{
    return onTap(liked, QStringLiteral("like"), m_likePending);
}

bool TikTokPlayer::onDislikeTap(bool disliked)
{
    return onTap(disliked, QStringLiteral("dislike"), m_dislikePending);
}

// Shared by like and dislike, which differ only in the row's key and the type sent. Returns the
// state the button shall show: the current one when nothing was sent, otherwise its opposite,
// ahead of the answer. With a row status of "1" the request removes the like and a button that was
// on goes off.
bool TikTokPlayer::onTap(bool current, const QString& likeType, Pending& pending)
{
    if (!session().loginState) {
        // Guests (and staff) are asked to sign in; nothing is sent or changed.
        showMessage(AppScope::textsOf(this).loginFirst(), this);
        return current;
    }
    // A second tap during the wait would be decided from a status that the first request is about
    // to change, so it is dropped.
    if (pending.active || !m_provider)
        return current;
    const bool like = likeType == QLatin1String("like");
    const char* statusKey = like ? "user_like_status" : "user_dislike_status";
    // Read from the provider's row and not from m_item, which keeps the values from when the page
    // was built and would be out of date after the first tap.
    const QString status = json::field(m_provider->itemAt(m_item.index), statusKey);
    qDebug().noquote() << QStringLiteral("data[index]['%1']=").arg(QLatin1String(statusKey)) + status;
    // The wait ends when the request does, refused or failed included; the
    // provider has updated the row by then.
    auto ended = [self = QPointer<TikTokPlayer>(this), pending = &pending] {
        // The request may outlive the page. The pending pointer leads into the page, so it must
        // not be touched before this check.
        if (!self)
            return;
        pending->active = false;
        pending->timeout->stop();
        self->syncFromProvider();
    };
    // Guests have already been turned away above, so true is passed and the last case is there
    // only to cover the enum.
    switch (shortvideo::tapRequest(true, status)) {
    case shortvideo::TapRequest::Add:
        m_provider->add_comment_like(m_item.id, likeType, ended);
        break;
    case shortvideo::TapRequest::Remove:
        m_provider->remove_comment_like(m_item.id, likeType, ended);
        break;
    case shortvideo::TapRequest::AskToSignIn:
        return current;
    }
    pending.active = true;
    // Kept so that syncFromProvider() can tell a row that has taken in this tap from one that has
    // changed for some other reason.
    pending.statusAtTap = status;
    pending.timeout->start(inFlightTimeoutMs());
    return !current;
}

// Brings the buttons and the comment count in line with the provider's row. It runs on each change
// of the list, when a request ends and when a wait runs out, so it has to give the same result
// when called again with nothing new.
void TikTokPlayer::syncFromProvider()
{
    if (!m_provider)
        return;
    const Json row = m_provider->itemAt(m_item.index);
    // The list may have been reloaded or reordered since the page was made, and the index may now
    // lead to another video or to none. Such a row is ignored, and the page keeps what it shows.
    if (!row.is_object() || json::field(row, "id") != m_item.id)
        return;
    const auto sync = [&row](LikeButton* button, Pending& pending, const char* statusKey, const char* countKey) {
        const QString status = json::field(row, statusKey);
        // A changed status means that the request has taken effect, even before its callback. For
        // a tap made at "0": while the row still says "0" the wait goes on, and once it says "1"
        // the wait ends and the button is set from the row.
        if (pending.active && status != pending.statusAtTap) {
            pending.active = false;
            pending.timeout->stop();
        }
        // During a wait the button is left alone, as any other change in the list would otherwise
        // set it back to the state before the tap.
        if (!pending.active)
            button->setState(shortvideo::isOn(status), json::field(row, countKey, QStringLiteral("0")).toInt());
    };
    // Only a student has a status of their own; for others the buttons stay off, whatever the row
    // holds.
    if (session().loginState) {
        sync(m_like, m_likePending, "user_like_status", "total_likes");
        sync(m_dislike, m_dislikePending, "user_dislike_status", "total_dislikes");
    }
    // A row without the count keeps the one shown.
    if (json::member(row, "total_comments"))
        m_comments->setText(count_text::shownCount(row, "total_comments"));
}

// Updates the icon right away, without waiting for the surface to report the new playback state.
void TikTokPlayer::togglePlay()
{
    m_surface->togglePlay();
    updatePlayIcon();
}

// The icon shows only when a video is ready and not playing, so it does not cover the loading
// look.
void TikTokPlayer::updatePlayIcon()
{
    m_playIcon->setVisible(!isLoading() && !m_surface->isPlaying());
    place();
}

void TikTokPlayer::openProfile()
{
    if (!shortVideoScreens().profile)
        return;
    // Paused so that it does not play on behind the profile, and started again on the way back.
    // The surface is held by a guarded pointer because this page may be gone by then.
    m_surface->pause();
    QPointer<VideoSurface> surface(m_surface);
    pushScreen(shortVideoScreens().profile(m_item.user, m_item.fullName, m_item.image, m_item.userName, QStringLiteral("other")),
               [surface] {
                   if (surface)
                       surface->play();
               });
}

void TikTokPlayer::openSite()
{
    openExternalLink(net::apiAddress(QStringLiteral("Gallery.php?id=2")));
}

// Takes over the page it is given: the navigator gets it, or it is deleted here when there is
// none. In that second case whenBack runs at once, as nothing was opened that one could come back
// from, and a video paused for it plays again. A factory may return null, and then nothing
// happens.
void TikTokPlayer::pushScreen(QWidget* page, std::function<void()> whenBack)
{
    if (!page)
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete page;
        if (whenBack)
            whenBack();
        return;
    }
    navigator->push(SlideRightRoute(page), [whenBack = std::move(whenBack)](const QVariant&) {
        if (whenBack)
            whenBack();
    });
}

// Acts on the release of the left button over the video and consumes it; other buttons and events
// go on to the usual handling.
bool TikTokPlayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_surface->videoWidget() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            togglePlay();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TikTokPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// Lays out everything by hand, since the overlays are siblings over the stack and in no layout. It
// is called again after a resize, a change of the surface's state and a change of playback, so it
// must depend only on the current sizes and state.
void TikTokPlayer::place()
{
    m_stack->setGeometry(rect());
    const bool ready = !isLoading();
    m_progress->setVisible(ready);
    m_info->setVisible(ready);
    m_actions->setVisible(ready);
    m_progress->setGeometry(0, height() - VideoProgressBar::kHeight, width(), VideoProgressBar::kHeight);
    // The text leaves at least 80 pixels of width free, is at most 420 wide and takes up to half
    // the height. On a page 400 wide it gets 320 and starts at x 0, or at x 80 when reading from
    // the right; at 1000 wide it gets 420 and starts at 580 from the right.
    const int infoWidth = std::min(width() - 80, 420);
    const int infoHeight = std::min(m_info->sizeHint().height(), height() / 2);
    const int infoX = isRightToLeft() ? width() - infoWidth : 0;
    m_info->setGeometry(infoX, height() - VideoProgressBar::kHeight - infoHeight, infoWidth, infoHeight);
    // 10 pixels from the left edge, 90 from the top, 225 high.
    m_actions->setGeometry(10, 90, std::max(80, m_actions->sizeHint().width()), std::max(225, m_actions->sizeHint().height()));
    const QSize icon = m_playIcon->sizeHint();
    m_playIcon->setGeometry((width() - icon.width()) / 2, (height() - icon.height()) / 2, icon.width(), icon.height());
    // The order of these calls is the stacking order: where overlays overlap, the later one lies
    // on top, so the action column stays tappable over the info text, and the paused icon comes
    // last.
    m_progress->raise();
    m_info->raise();
    m_actions->raise();
    m_playIcon->raise();
}
