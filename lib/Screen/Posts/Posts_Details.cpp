/*
 * Builds the page of one post: an optional header from the caller, the text with its relative
 * time, a row of actions, and the pictures in a grid. Everything is laid out once in the
 * constructor from the Args, which come either from argsFor with a JSON row or from the named
 * screen registered here; restyle then puts in colours, icons and the time wording, and runs again
 * when the scope changes. Likes are shown before the server has answered and taken back if it
 * refuses. Likers, comments and the gallery open as new pages through the Navigator.
 */
#include "Screen/Posts/Posts_Details.h"

#include "Home/HomeRecords.h"
#include "Screen/Posts/LikeRequest.h"
#include "Screen/Posts/PostItem.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Data/ShownCount.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/SnackBar_Message.h"
#include "Services/TimeDate/convertToAgo.h"
#include "Services/Video/LikeButton.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/EmptyPage.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPauseAnimation>
#include <QScrollArea>
#include <QSequentialAnimationGroup>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace posts_details {

// Both messages are held as UTF-8 bytes, so each use has to go through QString::fromUtf8.
const char* const kNoImages = "لم يتم رفع الصور بعد";
const char* const kLoginFirst = "سجل الدخول اولاً !";

// Unscaled, the three stages last 600 + 1000 + 900 ms, 2.5 seconds in all; play() passes each one
// through animation::scaled.
constexpr int kFadeMs = 600;
constexpr int kPauseMs = 1000;
constexpr int kWaveMs = 900;
// In logical pixels. sizeHint reserves this much above and below the text, so a raised slice is
// not cut off at the top edge.
constexpr qreal kWaveHeight = 4.0;
constexpr int kTileInset = 2;
const QColor kGrey(0x9E, 0x9E, 0x9E);

// The relative time under the text: it fades in, and a second later a wave
// runs once along it. The text is drawn whole and the wave moves narrow
// slices of it, so joined Arabic letters stay joined.
class AgoText : public QWidget {
    Q_OBJECT
public:
    AgoText(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("postDetailsTime"));
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(text);
        m_cache = QPixmap();
        // The width hint is measured from the text, so the layout has to ask for it again.
        updateGeometry();
        update();
    }
    qreal opacity() const { return m_opacity; }
    // Whether the animation has played to its end.
    bool hasPlayed() const { return m_played && !(m_group && m_group->state() == QAbstractAnimation::Running); }

    void setColor(const QColor& color)
    {
        m_color = color;
        m_cache = QPixmap();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Room for the wave on both sides keeps the text vertically centred: a font 16 pixels high
        // gives 16 + 2 * 4 = 24.
        return {metrics.horizontalAdvance(m_text) + 8, metrics.height() + 2 * int(std::ceil(kWaveHeight))};
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // The animation belongs to the first show only; coming back to the page later leaves the
        // text standing still.
        if (!m_played)
            play();
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
            m_cache = QPixmap();
    }

    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        // The cache is kept in device pixels to stay sharp on scaled screens: a widget of 100 x 24
        // at ratio 1.5 needs a pixmap of 150 x 36. A resize or a move to a screen with another
        // ratio fails this comparison and redraws the text.
        if (m_cache.isNull() || m_cache.size() != size() * ratio) {
            m_cache = QPixmap(size() * ratio);
            m_cache.setDevicePixelRatio(ratio);
            m_cache.fill(Qt::transparent);
            QPainter text(&m_cache);
            text.setPen(m_color);
            text.setFont(font());
            text.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, m_text);
        }
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        // The wave value rests at 0 during the fade and the pause, and at 1 after the end. In both
        // cases the whole pixmap is drawn at once, and slicing is needed only in between.
        if (m_wave <= 0.0 || m_wave >= 1.0) {
            painter.drawPixmap(0, 0, m_cache);
            return;
        }
        // A bump that travels along the reading direction.
        const qreal band = std::max<qreal>(12.0, width() / 6.0);
        // The centre starts one band before the text and ends one band after it. With a width of
        // 240 the band is 40 and the travel 320, so the centre runs from -40 to 280 and passes
        // 120, the middle, at half time.
        const qreal travel = width() + 2 * band;
        const qreal along = m_wave * travel - band;
        // Mirrored for right-to-left, so the wave enters where reading begins: an along of 0 is
        // then the right edge.
        const qreal centre = layoutDirection() == Qt::RightToLeft ? width() - along : along;
        constexpr int kSlice = 2;
        for (int x = 0; x < width(); x += kSlice) {
            const qreal distance = (x + kSlice / 2.0 - centre) / band;
            // A bell curve: the full 4 pixels at the centre, about 1.5 one band away and under 0.1
            // two bands away, so neighbouring slices differ too little for the letters to look
            // cut.
            const qreal lift = kWaveHeight * std::exp(-distance * distance);
            // The target point is in logical pixels but the source rectangle is in device pixels,
            // hence the factor: at ratio 1.5 the slice at x = 10 is read from 15, 3 pixels wide.
            painter.drawPixmap(QPointF(x, -lift), m_cache,
                               QRectF(x * ratio, 0, kSlice * ratio, m_cache.height()));
        }
    }

private:
    // Runs fade, pause and wave one after another. The played flag is set at the start, so a
    // second show during the animation does not start another group.
    void play()
    {
        m_played = true;
        const int fade = animation::scaled(kFadeMs);
        // A scaled time of zero means no animation: go straight to the end state, with no group
        // made. hasPlayed() is then true at once.
        if (fade <= 0) {
            m_opacity = 1.0;
            m_wave = 1.0;
            update();
            return;
        }
        // Set before the first paint, otherwise the text would flash at full strength before
        // fading in.
        m_opacity = 0.0;
        m_group = new QSequentialAnimationGroup(this);
        auto* fadeIn = new QVariantAnimation(m_group);
        fadeIn->setStartValue(0.0);
        fadeIn->setEndValue(1.0);
        fadeIn->setDuration(fade);
        connect(fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_opacity = value.toReal();
            update();
        });
        m_group->addAnimation(fadeIn);
        m_group->addPause(animation::scaled(kPauseMs));
        auto* wave = new QVariantAnimation(m_group);
        wave->setStartValue(0.0);
        wave->setEndValue(1.0);
        wave->setDuration(animation::scaled(kWaveMs));
        connect(wave, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_wave = value.toReal();
            update();
        });
        m_group->addAnimation(wave);
        // Started without a deletion policy, so the group stays alive after it finishes and
        // hasPlayed() can still ask for its state. It is freed with this widget, its parent.
        m_group->start();
    }

    QString m_text;
    QColor m_color = kGrey;
    // The text as drawn with the current colour, font and direction. Whatever changes one of these
    // must clear it, because paintEvent by itself notices only a new size or pixel ratio.
    QPixmap m_cache;
    qreal m_opacity = 1.0;
    qreal m_wave = 0.0;
    bool m_played = false;
    QSequentialAnimationGroup* m_group = nullptr;
};

// One picture of the grid, cropped to fill a small rounded card; a tap
// opens the gallery at it.
class ImageTile : public QWidget {
    Q_OBJECT
public:
    ImageTile(const QString& url, int index, QWidget* parent) : QWidget(parent), m_index(index)
    {
        setObjectName(QStringLiteral("postDetailsTile"));
        setProperty("tileIndex", index);
        setFixedHeight(Posts_Details::kTileHeight);
        setCursor(Qt::PointingHandCursor);
        m_picture = buildCachedNetworkImage(url, this);
        m_picture->setCornerRadius(6);
        // Lets presses on the picture reach the tile, which decides what counts as a tap.
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    CachedNetworkImage* picture() const { return m_picture; }

signals:
    void tapped(int index);

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The grid has no spacing, so this inset makes the visible gap: 2 pixels from each of two
        // neighbours, 4 together.
        m_picture->setGeometry(rect().adjusted(kTileInset, kTileInset, -kTileInset, -kTileInset));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Kept for the release, which measures the distance as |dx| + |dy|: a shift of 7 and 4 is
        // 11 and still a tap, while 8 and 4 is 12 and counts as a drag.
        m_pressAt = event->position();
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A tap, not the end of a drag.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && (event->position() - m_pressAt).manhattanLength() < 12)
            emit tapped(m_index);
        event->accept();
    }

private:
    // Position in the post's picture list, not in a grid row; openGallery uses it as the starting
    // picture.
    int m_index;
    CachedNetworkImage* m_picture = nullptr;
    QPointF m_pressAt;
};

// A date that cannot be parsed gives an empty string, so the time line stays blank instead of
// showing the raw value.
QString relativeTime(const QString& date)
{
    const std::optional<QDateTime> parsed = home::parseDate(date);
    return parsed ? convertToAgo(*parsed) : QString();
}

QToolButton* actionButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Other areas open post details by name: "images" (list), "id", "author",
// "totalLikes", "totalComments", "like", "text", "date"; no header.
[[maybe_unused]] const bool kRegistered = [] {
    // Runs during static initialisation, through the initialiser of kRegistered. Only the factory
    // is stored then; a page is made when the screen is opened by name.
    screens::registerScreen(QStringLiteral("Posts_Details"), [](const QVariantMap& arguments) -> QWidget* {
        Posts_Details::Args args;
        args.images = arguments.value(QStringLiteral("images")).toStringList();
        args.postId = arguments.value(QStringLiteral("id")).toString();
        args.author = arguments.value(QStringLiteral("author")).toString();
        args.totalLikes = arguments.value(QStringLiteral("totalLikes")).toString();
        args.totalComments = arguments.value(QStringLiteral("totalComments")).toString();
        // A missing "like" must become the word "null", since the constructor takes any other
        // value, even an empty one, as liked.
        args.like = arguments.value(QStringLiteral("like"), QStringLiteral("null")).toString();
        args.text = arguments.value(QStringLiteral("text")).toString();
        args.date = arguments.value(QStringLiteral("date")).toString();
        return new Posts_Details(std::move(args));
    });
    return true;
}();

} // namespace posts_details


// The Args are moved into m_args first, so the body reads only the member; the parameter is
// already emptied.
Posts_Details::Posts_Details(Args args, QWidget* parent) : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("postDetails"));
    // The page keeps its like state across a language switch: it changes
    // its time text itself (restyle) instead of being made again.
    Navigator::setFollowsLanguage(this);
    // A reader who is not logged in sees an empty heart even if the row carries a like.
    m_liked = session().loginState && m_args.like != QLatin1String("null");

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(AppScope::textsOf(parent).choose(QStringLiteral("Post Details"), QStringLiteral("تفاصيل المنشور")),
                            this);
    m_frame->setObjectName(QStringLiteral("postDetailsFrame"));
    outer->addWidget(m_frame);

    auto* area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("postDetailsArea"));
    m_frame->body()->addWidget(area);

    auto* content = new QWidget(area);
    content->setObjectName(QStringLiteral("postDetailsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    // The caller's header, as it built it.
    if (m_args.header) {
        // The header builder may return null, and the column then simply starts with the text box.
        if (QWidget* header = m_args.header(content)) {
            header->setParent(content);
            column->addWidget(header);
        }
    }

    // The text and its relative time in a rounded box.
    auto* box = new Card(content);
    box->setObjectName(QStringLiteral("postDetailsTextBox"));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 12, 14, 10);
    boxColumn->setSpacing(6);
    m_text = plainLabel(m_args.text, box, kPageTextLimit);
    m_text->setObjectName(QStringLiteral("postDetailsText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The direction follows the post's own text, not the language of the app, so an Arabic post
    // reads right to left in an English interface too.
    const bool rtl = isArabic(m_args.text);
    m_text->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    m_text->setAlignment(Qt::AlignJustify | Qt::AlignTop | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    boxColumn->addWidget(m_text);
    m_ago = new posts_details::AgoText(posts_details::relativeTime(m_args.date), box);
    boxColumn->addWidget(m_ago);
    // Each tick works the wording out again from the stored date. Most ticks cost little, because
    // setText returns early while the wording is the same.
    relative_time::onTick(m_ago, [this] { m_ago->setText(posts_details::relativeTime(m_args.date)); });
    column->addWidget(box);

    // The actions: like, comments, a share that does nothing yet.
    auto* actions = new QWidget(content);
    actions->setObjectName(QStringLiteral("postDetailsActions"));
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(4, 0, 4, 0);
    m_like = new LikeButton(QStringLiteral("favorite"), QStringLiteral("favorite_border"), 24, actions);
    m_like->setObjectName(QStringLiteral("postDetailsLike"));
    m_like->setCountText([](int count) { return post::likeCounterText(count); });
    // A total that is not a plain whole number, such as an empty text, counts as 0 here.
    m_like->setState(m_liked, m_args.totalLikes.toInt());
    m_like->setOnTap([this](bool liked) { return onLikeTap(liked); });
    connect(m_like, &LikeButton::longPressed, this, &Posts_Details::openLikers);
    actionRow->addWidget(m_like);
    actionRow->addStretch(1);
    m_comments = posts_details::actionButton(QStringLiteral("postDetailsComments"), actions);
    m_comments->setText(count_text::shownCount(m_args.totalComments));
    connect(m_comments, &QToolButton::clicked, this, &Posts_Details::openComments);
    actionRow->addWidget(m_comments);
    actionRow->addStretch(1);
    m_share = posts_details::actionButton(QStringLiteral("postDetailsShare"), actions);
    m_share->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_share->setEnabled(false);
    actionRow->addWidget(m_share);
    column->addWidget(actions);

    // Every picture, three to a row, without gaps.
    if (m_args.images.isEmpty()) {
        m_noImages = new QLabel(QString::fromUtf8(posts_details::kNoImages), content);
        m_noImages->setObjectName(QStringLiteral("postDetailsNoImages"));
        m_noImages->setAlignment(Qt::AlignCenter);
        m_noImages->setMinimumHeight(kTileHeight);
        column->addWidget(m_noImages);
    } else {
        auto* grid = new QWidget(content);
        grid->setObjectName(QStringLiteral("postDetailsGrid"));
        auto* cells = new QGridLayout(grid);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(0);
        // Equal stretch keeps each column at a third of the width, even when the last row, or the
        // only one, has fewer than three pictures.
        for (int cell = 0; cell < kGridColumns; ++cell)
            cells->setColumnStretch(cell, 1);
        // The address helpers take a whole post row; the page no longer has one, so a row with
        // just the author stands in for it.
        Json row = Json::object();
        row["user"] = json::toStd(m_args.author);
        for (int index = 0; index < m_args.images.size(); ++index) {
            auto* tile = new posts_details::ImageTile(post::imageUrl(row, m_args.images.at(index)), index, grid);
            connect(tile, &posts_details::ImageTile::tapped, this, &Posts_Details::openGallery);
            // Fills row by row: with three columns, index 4 lands in row 1, column 1.
            cells->addWidget(tile, index / kGridColumns, index % kGridColumns);
            m_tiles.append(tile);
        }
        column->addWidget(grid);
    }
    // Takes up the spare height, so a short post stays at the top instead of being spread over the
    // page.
    column->addStretch(1);
    area->setWidget(content);
    // Has to come after setWidget, which switches the background filling on for the widget it
    // receives.
    content->setAutoFillBackground(false);
    // Comes last because it touches the like, comment and share buttons and the time text, which
    // must all exist by now.
    restyle();
}

Posts_Details::~Posts_Details() = default;

// Turns a post row into the page's arguments. Fields missing from the row become empty strings,
// and the header builder is moved along, to be called once by the constructor.
Posts_Details::Args Posts_Details::argsFor(const Json& row, std::function<QWidget*(QWidget* parent)> header)
{
    Args args;
    args.images = post::images(row);
    args.postId = json::field(row, "post_id", QString());
    args.author = json::field(row, "user", QString());
    args.totalLikes = json::field(row, "total_likes", QString());
    args.totalComments = json::field(row, "total_comments", QString());
    args.like = post::likeValueForDetails(row);
    args.text = json::field(row, "post_title", QString());
    args.date = json::field(row, "post_date", QString());
    args.header = std::move(header);
    return args;
}

QString Posts_Details::imageBase() const
{
    Json row = Json::object();
    row["user"] = json::toStd(m_args.author);
    return post::imageBase(row);
}

// Receives the state before the tap and returns the state to show after it. Returning the same
// value means nothing changes, which happens while a request is running or when none could be
// sent.
bool Posts_Details::onLikeTap(bool liked)
{
    // One request at a time: the next tap decides from its outcome.
    if (m_likeRunning)
        return liked;
    // The answer may arrive after the page is closed. The guarded pointer is null by then, and the
    // callback stops before touching any member.
    QPointer<Posts_Details> self(this);
    const bool sent = post::sendPostLike(m_args.postId, m_args.author, liked, post::LikeSender::Details, this,
                                         [self, liked](bool accepted) {
                                             if (!self)
                                                 return;
                                             self->m_likeRunning = false;
                                             // A refused or lost like must not look done: heart
                                             // and counter go back, without a message.
                                             if (!accepted && self->m_liked != liked) {
                                                 // Undoes the early change. From 5 likes, a new like
                                                 // shows 6 and a refusal sets 6 - 1 = 5; a removed
                                                 // like shows 4 and goes back to 4 + 1 = 5.
                                                 self->m_liked = liked;
                                                 LikeButton* button = self->m_like;
                                                 button->setState(liked, button->count() + (liked ? 1 : -1));
                                             }
                                         },
                                         [self] {
                                             showMessage(net::unknownText(net::apiAddress(
                                                             LikeRequest::addPath())),
                                                         self);
                                         });
    // False means no request was started, so no answer is awaited and the like state stays
    // untouched.
    if (!sent) {
        showMessage(QString::fromUtf8(posts_details::kLoginFirst), this);
        return liked;
    }
    m_likeRunning = true;
    m_liked = !liked;
    return m_liked;
}

// Opened by a long press on the heart. The arguments are captured by value, so the page factory
// needs nothing from this object; if the screen cannot be made by name, an EmptyPage takes its
// place.
void Posts_Details::openLikers()
{
    const QVariantMap arguments{{QStringLiteral("id"), m_args.postId},
                                {QStringLiteral("type"), QStringLiteral("Post")},
                                {QStringLiteral("likeType"), QStringLiteral("like")}};
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->pushMade([arguments]() -> QWidget* {
            QWidget* page = screens::make(QStringLiteral("LikesShowUsers"), arguments);
            return page ? page : new EmptyPage(QStringLiteral("LikesShowUsers"), true);
        });
    }
}

// Works like openLikers, but passes the post's author along as well. Without a Navigator above the
// page, the tap does nothing.
void Posts_Details::openComments()
{
    const QVariantMap arguments{{QStringLiteral("id"), m_args.postId},
                                {QStringLiteral("type"), QStringLiteral("Post")},
                                {QStringLiteral("author"), m_args.author}};
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->pushMade([arguments]() -> QWidget* {
            QWidget* page = screens::make(QStringLiteral("Comments"), arguments);
            return page ? page : new EmptyPage(QStringLiteral("Comments"), true);
        });
    }
}

// Hands over the whole picture list with the tapped index. The names go as stored, so the base
// address is sent with them; it is worked out here, before the factory runs.
void Posts_Details::openGallery(int index)
{
    Json files = Json::array();
    for (const QString& image : std::as_const(m_args.images))
        files.push_back(json::toStd(image));
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushMade([files, index, base = imageBase()]() -> QWidget* {
            return new GalleryPhotosWidget(files, index, QStringLiteral("Post"), QStringLiteral("img"), base);
        });
}

void Posts_Details::restyle()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // Black stands in when the theme carries no colour scheme.
    const QColor text = theme.scheme ? theme.scheme->onSurface : QColor(Qt::black);
    m_like->setColors(posts_details::kGrey, text);
    m_comments->setIcon(assets::icon(QStringLiteral("comment"), posts_details::kGrey));
    m_share->setIcon(assets::icon(QStringLiteral("share"), posts_details::kGrey));
    m_ago->setColor(posts_details::kGrey);
    // Needed although the date has not changed, since the wording can depend on the language.
    m_ago->setText(posts_details::relativeTime(m_args.date));
}

bool Posts_Details::event(QEvent* event)
{
    // The base class goes first, so the new parent or the show is already dealt with when the
    // scope is looked up. The hook sits here and not in the constructor because a page opened by
    // name is built without a parent.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { restyle(); });
    return handled;
}

#include "Posts_Details.moc"
