/*
 * Builds the scrolling start page as one column: slider, line, ticker, school card, four data
 * sections and a footer. Data comes from Explore_Provider and Notifications_Provider; their change
 * callbacks end in fill(), which hands a section its data at once or marks it in m_pending. Before
 * the page's first frame just the sections estimated to be near the visible part are built, during
 * that frame none are, and afterwards the waiting ones follow one per event loop turn or as
 * scrolling nears them. Colours and texts are set apart from construction, by restyle() and
 * retranslate(), which need the widgets to exist already.
 */
#include "Home/Explore.h"

#include "Home/Event.h"
#include "Home/News.h"
#include "Home/buildAds.h"
#include "Home/buildEvent.h"
#include "Home/buildNews.h"
#include "Home/buildNewsPanal.h"
#include "Home/buildNotification.h"
#include "Home/buildStack_Slider.h"
#include "NotificationController.h"
#include "Providers/Explore_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Services/AppServices.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Platform/NotificationService.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Platform/UrlOpener.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/MyCustomScrollBehavior.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ShellBranding.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/ElidedLabel.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace explore_page {

namespace {

constexpr int kSideMargin = 12;
constexpr int kAnimationSize = 40;
constexpr int kLineHeight = 5;
// Milliseconds before animation::scaled() is applied; a scaled result of 0 means no animation
// runs.
constexpr int kLineMs = 575;
const QColor kLineColour(0xF2, 0x9F, 0x63);
// How far, in pixels, a section header starts from its resting place: sideways for FromStart,
// upwards for FromAbove.
constexpr int kFromStartDistance = 200;
constexpr int kFromAboveDistance = 60;
constexpr int kSchoolIconSize = 30;

// Takes the colour by value, so the caller's theme colour keeps its own alpha.
QColor alphaed(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Sets both text roles, so the ink holds whether the widget draws with WindowText or with Text.
// The rest of the palette is kept.
void setInk(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// Sizes in pixels rather than points, so the text keeps its proportion to the pixel margins used
// around it. Family and style come from the base font.
QFont sizedFont(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// "More>": the label in the primary colour inside a rounded outline of the
// primary colour at 40 %.
class MoreButton : public QPushButton {
public:
    explicit MoreButton(QWidget* parent) : QPushButton(parent)
    {
        setObjectName(QStringLiteral("moreButton"));
        setCursor(Qt::PointingHandCursor);
        // Hover tracking makes Qt repaint on enter and leave; paintEvent reads underMouse() and
        // would otherwise show a stale fill.
        setAttribute(Qt::WA_Hover);
        setFont(sizedFont(font(), 12, QFont::Bold));
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Padding of 12 at each side and 6 above and below: a label 40 wide and 15 high gives 64
        // by 27.
        return {metrics.horizontalAdvance(text()) + 2 * 12, metrics.height() + 2 * 6};
    }
    // The same as the hint, so a narrow row cannot squeeze the label; the title beside it gives
    // way instead.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor primary = AppScope::themeOf(this).scheme->primary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = primary;
        // Pressed wins over hovered; at rest the fill is fully transparent and just the outline
        // shows.
        fill.setAlphaF(isDown() ? 0.16f : underMouse() ? 0.08f : 0.0f);
        painter.setBrush(fill);
        painter.setPen(QPen(alphaed(primary, hasFocus() ? 1.0 : 0.4), 1));
        // Moved in by half a pixel so the 1 pixel pen falls on whole pixels and is not cut off at
        // the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.setPen(primary);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The line under the slider.
class GrowingLine : public QWidget {
public:
    explicit GrowingLine(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("lineAnimation"));
        setFixedHeight(kLineHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_enter = new QVariantAnimation(this);
        m_enter->setStartValue(0.0);
        m_enter->setEndValue(1.0);
        m_enter->setEasingCurve(QEasingCurve::OutCubic);
        // One progress value drives both the opacity and the slide in paintEvent, so the two stay
        // in step.
        connect(m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_progress = value.toReal();
            update();
        });
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // The entrance plays on the first show only; coming back to the page leaves the line at
        // rest.
        if (m_started)
            return;
        m_started = true;
        const int duration = animation::scaled(kLineMs);
        // With a scaled duration of 0 m_progress keeps its initial 1, so the line is simply drawn
        // whole.
        if (duration > 0) {
            m_progress = 0;
            m_enter->setDuration(duration);
            m_enter->start();
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_progress);
        // Slides in from the start edge.
        const qreal shift = (1 - m_progress) * width();
        // The shift shrinks to 0 as progress reaches 1. At 400 wide and progress 0.25 it is 300:
        // left to right the line is drawn at -300 and its last 100 pixels show at the left; right
        // to left it is drawn at +300 and shows at the right.
        const qreal x = layoutDirection() == Qt::RightToLeft ? shift : -shift;
        painter.fillRect(QRectF(x, 0, width(), height()), alphaed(kLineColour, 0.8));
    }

private:
    QVariantAnimation* m_enter = nullptr;
    // Starts at the finished state, so the line is complete even when no animation ever runs.
    qreal m_progress = 1;
    bool m_started = false;
};

// A rounded box in the primary colour (the school card).
class PrimaryCard : public QWidget {
public:
    explicit PrimaryCard(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The theme is looked up at each paint, so a new theme needs a repaint and no stored
        // colour.
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.scheme->primary);
        const qreal radius = theme.tokens.radiusLarge;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

// The web site chip of the school card: a globe and webSite ("الموقع").
class WebsiteChip : public QAbstractButton {
public:
    explicit WebsiteChip(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("websiteChip"));
        setText(AppScope::textsOf(parent).webSite());
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setFont(sizedFont(font(), 12, QFont::DemiBold));
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Icon, a gap of 6, the text and 12 at each side; the taller of icon and text plus 7 above
        // and below. A text 40 wide and 15 high gives 86 by 30. paintEvent uses the same figures,
        // so change them together.
        return {kIcon + 6 + metrics.horizontalAdvance(text()) + 2 * 12, std::max(kIcon, metrics.height()) + 2 * 7};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const QColor ink = theme.scheme->onPrimary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(ink, 1.5) : Qt::NoPen);
        painter.setBrush(alphaed(ink, isDown() ? 0.28 : underMouse() ? 0.22 : 0.16));
        // The inset leaves room for the 1.5 pixel focus pen; half the height as radius makes the
        // ends fully round.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The painter does not mirror by itself, so the icon's side is worked out from the layout
        // direction.
        const int iconX = rtl ? width() - 12 - kIcon : 12;
        painter.drawPixmap(iconX, (height() - kIcon) / 2,
                           assets::iconPixmap(QStringLiteral("public"), ink, kIcon, devicePixelRatioF()));
        // Both boxes end up as wide as the text. At a width of 86, left to right puts the icon at
        // 12 and the text at 34, 40 wide (18 is the gap of 6 plus the end padding of 12); right to
        // left puts the icon at 58 and the text at 12, again 40 wide.
        const QRect textBox = rtl ? QRect(12, 0, iconX - 6 - 12, height()) : QRect(iconX + kIcon + 6, 0, width() - iconX - kIcon - 18, height());
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(textBox, Qt::AlignCenter, text());
    }

private:
    static constexpr int kIcon = 16;
};

// A picture across the page, as high as its shape asks for that width.
// Its shape comes from the file's header; the picture is decoded at the
// drawn size when first painted and let go while the page is hidden.
class WidePicture : public QWidget {
public:
    WidePicture(const QString& asset, QWidget* parent)
        : QWidget(parent), m_asset(asset), m_natural(assets::pixelSize(asset))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // A picture whose size cannot be read is hidden, so the layout gives it no room; the empty
        // size also guards the division in heightForWidth().
        setVisible(!m_natural.isEmpty());
    }

    bool hasHeightForWidth() const override { return !m_natural.isEmpty(); }
    int heightForWidth(int width) const override
    {
        if (m_natural.isEmpty())
            return 0;
        // Multiplies as qreal before dividing, so nothing is truncated on the way: an 800 by 600
        // picture at width 400 asks for 300.
        return int(std::lround(qreal(width) * m_natural.height() / m_natural.width()));
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        // Compared in device pixels, so a resize or a move to a screen with another ratio decodes
        // again while plain repaints reuse the pixmap. A failed decode is remembered too and is
        // not tried again at each paint.
        if (m_pictureFor != pixels) {
            // The widget's height already follows the picture's shape, so ignoring the ratio fills
            // the box to the last pixel, where keeping it could leave a thin gap from rounding.
            m_picture = assets::pixmap(m_asset, size(), ratio, Qt::IgnoreAspectRatio);
            m_pictureFor = pixels;
        }
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(rect()), m_picture, QRectF(m_picture.rect()));
    }

    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        m_picture = QPixmap();
        // Must be cleared along with the pixmap: with the old size kept, the next paint would see
        // a match, skip the decode and draw nothing.
        m_pictureFor = QSize();
    }

private:
    QString m_asset;
    QSize m_natural;
    QPixmap m_picture;
    QSize m_pictureFor;  // the device size m_picture was decoded for
};

} // namespace

// ---- SectionHeaderRow ------------------------------------------------------

SectionHeaderRow::SectionHeaderRow(const QString& title, const QString& animationAsset, const QString& buttonLabel,
                                   std::function<void()> action, QWidget* parent)
    : QWidget(parent)
{
    // The row has no layout of its own: everything sits in m_body, which placeBody() positions by
    // hand. That lets the entrance move the content while the row keeps its place in the page's
    // column.
    setObjectName(QStringLiteral("sectionHeaderRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_body = new QWidget(this);
    auto* row = new QHBoxLayout(m_body);
    row->setContentsMargins(kSideMargin, 14, kSideMargin, 6);
    row->setSpacing(0);
    m_animation = new LottieWidget(animationAsset, m_body);
    m_animation->setObjectName(QStringLiteral("sectionAnimation"));
    m_animation->setFixedSize(kAnimationSize, kAnimationSize);
    row->addWidget(m_animation);
    row->addSpacing(10);
    m_title = plainLabel(title, m_body);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setFont(sizedFont(m_title->font(), 15, QFont::Bold));
    // Ignoring the title's own width keeps a long title from widening the row; it takes what the
    // animation and the button leave.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    m_button = new MoreButton(m_body);
    m_button->setText(buttonLabel);
    row->addWidget(m_button);
    // An empty action is allowed and makes the button do nothing; calling an empty std::function
    // would throw.
    connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });

    m_enter = new QVariantAnimation(this);
    m_enter->setStartValue(0.0);
    m_enter->setEndValue(1.0);
    m_enter->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        placeBody();
    });
    connect(m_enter, &QVariantAnimation::finished, this, [this] {
        // Drawing through an effect costs; the row rests without one.
        m_body->setGraphicsEffect(nullptr);
        // Removing the effect deletes it, so the pointer is cleared before a later placeBody()
        // could use it.
        m_fade = nullptr;
    });
    restyle();
}

void SectionHeaderRow::setTexts(const QString& title, const QString& buttonLabel)
{
    m_title->setText(title);
    m_button->setText(buttonLabel);
    // The button's size hint depends on its text, so the layout is told to ask for it again.
    m_button->updateGeometry();
}

QSize SectionHeaderRow::sizeHint() const
{
    return m_body->sizeHint();
}

QSize SectionHeaderRow::minimumSizeHint() const
{
    // No minimum width, so the header never stops the page from narrowing; the height is kept in
    // full.
    return {0, m_body->sizeHint().height()};
}

// Derives the body's position and opacity from m_progress alone. Resizes, changes of direction and
// animation steps can therefore call it in whatever order they come.
void SectionHeaderRow::placeBody()
{
    QPointF shift;
    // The part of the way still to go. At progress 0.75 a FromStart header stands 50 pixels
    // towards its start edge, and a FromAbove header 15 pixels above its place.
    const qreal rest = 1 - m_progress;
    if (m_entrance == Entrance::FromStart)
        shift.setX((layoutDirection() == Qt::RightToLeft ? 1 : -1) * kFromStartDistance * rest);
    else
        shift.setY(-kFromAboveDistance * rest);
    m_body->setGeometry(rect().translated(shift.toPoint()));
    if (m_fade)
        m_fade->setOpacity(m_entrance == Entrance::FromAbove ? m_progress : 1.0);
}

void SectionHeaderRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBody();
}

void SectionHeaderRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Like the line under the slider, the header enters once, at its first show; setEntrance() has
    // to be called before that to have its effect.
    if (m_entered)
        return;
    m_entered = true;
    const int duration = animation::scaled(kEntranceMs);
    if (duration <= 0)
        return;
    // Only the entrance from above fades, so only that one pays for an effect; the finished
    // handler takes it off again.
    if (m_entrance == Entrance::FromAbove) {
        m_fade = new QGraphicsOpacityEffect(m_body);
        m_fade->setOpacity(0);
        m_body->setGraphicsEffect(m_fade);
    }
    m_progress = 0;
    // Places the body at its starting point now, so the first paint cannot show it at rest before
    // the animation's first step.
    placeBody();
    m_enter->setDuration(duration);
    m_enter->start();
}

void SectionHeaderRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // restyle() changes the title's palette and not the row's own, so answering PaletteChange here
    // does not set off another one.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        restyle();
    else if (event->type() == QEvent::LayoutDirectionChange)
        placeBody();
}

void SectionHeaderRow::restyle()
{
    setInk(m_title, AppScope::themeOf(this).scheme->onSurface);
}

} // namespace explore_page

QWidget* buildLinePreferredSizeAnimation(QWidget* parent)
{
    // GrowingLine is local to this source file; callers get it as a plain QWidget owned by the
    // parent they pass.
    return new explore_page::GrowingLine(parent);
}

// ---- Explore -----------------------------------------------------------------

Explore::Explore(QWidget* parent) : QWidget(parent)
{
    // The order matters: widgets first, then the listeners, then the loads, and last the updates
    // that push the providers' state into the widgets. The update and restyle methods use the
    // member widgets without null checks, so none may run before the column is complete.
    setObjectName(QStringLiteral("explore"));
    Explore_Provider& explore = ProviderList::get<Explore_Provider>();
    Notifications_Provider& notifications = ProviderList::get<Notifications_Provider>();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("exploreScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MyCustomScrollBehavior::apply(m_scroll);
    design::useThinScrollBars(m_scroll);
    outer->addWidget(m_scroll);
    // Scrolling builds waiting sections one viewport height ahead, so they have their data before
    // they come into view. Once nothing waits, the handler costs a single check.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (hasPendingSections())
            fillNear(m_scroll->viewport()->height());
    });

    // Has no parent until setWidget() below hands it to the scroll area, which owns it from then
    // on.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("exploreContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // 1, 2: the slider and the line under it.
    m_slider = buildStack_Slider(m_content);
    column->addWidget(m_slider);
    column->addWidget(buildLinePreferredSizeAnimation(m_content));
    // 3, 4: the ticker and a gap.
    m_newsPanel = buildNewsPanal(explore.isTickerLoading(), shownTicker(), m_content);
    column->addWidget(m_newsPanel);
    column->addSpacing(5);
    // 5: the school card.
    column->addWidget(_buildUniversityCard());
    // 6: the announcements.
    m_ads = buildAds(explore.isAdsLoading(), explore.ads(), m_content);
    column->addWidget(m_ads);
    // getData() follows setNeedsLoad(true), the same pair a pull to refresh uses.
    connect(m_ads, &AdsBlocks::retryRequested, this, [] {
        Explore_Provider& provider = ProviderList::get<Explore_Provider>();
        provider.setNeedsLoad(true);
        provider.getData();
    });
    // 7: a signed-in student's latest notifications.
    m_notificationsSection = new QWidget(m_content);
    m_notificationsSection->setObjectName(QStringLiteral("notificationsSection"));
    auto* section = new QVBoxLayout(m_notificationsSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(0);
    // The title is passed as a pointer to a Languages method, not as text, so that retranslate()
    // can ask for it again in another language.
    m_notificationsHeader = _buildSectionHeader(QStringLiteral("assets/images/Animation/notification-bell.json"),
                                                [this] { openNotifications(); }, &Languages::latestNotifications);
    m_notificationsHeader->setEntrance(explore_page::SectionHeaderRow::Entrance::FromAbove);
    section->addWidget(m_notificationsHeader);
    m_notifications = buildNotification(notifications.isLoading(), notifications.items(), m_notificationsSection);
    section->addWidget(m_notifications);
    connect(m_notifications, &NotificationsStrip::retryRequested, this, [] {
        // Notifications belong to a signed-in session, so a retry tapped after signing out does
        // nothing.
        if (session().loginState)
            ProviderList::get<Notifications_Provider>().Notifications_Show_Data(QStringLiteral("school"));
    });
    column->addWidget(m_notificationsSection);
    // 8, 9: the latest news.
    m_newsHeader = _buildSectionHeader(QStringLiteral("assets/images/Animation/carousel-swipe-animation.json"), [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->push(SlideRightRoute([]() -> QWidget* { return new News(QStringLiteral("explore")); }));
    }, &Languages::latestNews);
    column->addWidget(m_newsHeader);
    // Created in its loading state with height 0; the real height and list arrive through apply(),
    // since the height depends on the window.
    m_news = buildNews(true, 0, {}, m_content);
    column->addWidget(m_news);
    // 10, 11: the latest events.
    m_eventsHeader = _buildSectionHeader(QStringLiteral("assets/images/Animation/blue-loading.json"), [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->push(SlideRightRoute([]() -> QWidget* { return new Event(QStringLiteral("explore")); }));
    }, &Languages::latestEvents);
    column->addWidget(m_eventsHeader);
    m_events = buildEvent(explore.isEventsLoading(), explore.exploreEvents(), m_content);
    column->addWidget(m_events);
    // 12: the programme footer.
    column->addWidget(_buildFooter());
    column->addStretch(1);
    m_scroll->setWidget(m_content);

    m_refresh = new PullToRefresh(m_scroll, [this](std::function<void()> done) { _onRefresh(std::move(done)); });

    ProviderList::listen<Explore_Provider>(this, [this] { updateExploreBlocks(); });
    ProviderList::listen<Notifications_Provider>(this, [this] { updateNotificationBlocks(); });
    if (ShellContext* shell = ShellContext::current())
        connect(shell, &ShellContext::sessionChanged, this, [this] { updateNotificationBlocks(); });
    // Another person: their notifications are read (the provider dropped the
    // earlier person's), the blocks follow.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] {
        if (session().loginState) {
            Notifications_Provider& notifications = ProviderList::get<Notifications_Provider>();
            // Set before the reads start, so the update below shows the loading state and not an
            // empty list.
            notifications.setLoading(true);
            notifications.GetTotalNotifi_School(QStringLiteral("school"));
            notifications.Notifications_Show_Data(QStringLiteral("school"));
        }
        updateNotificationBlocks();
    });

    // The loads are started before the first updates, so the blocks take the state the providers
    // are in after that.
    _initNotifications();
    _initExploreData();
    updateExploreBlocks();
    updateNotificationBlocks();
    retranslate();
    restyle();
}

Explore::~Explore() = default;

QString Explore::shownTicker()
{
    // Each title isolated: an override at the end of one cannot reverse the
    // next ones, and Latin titles keep their order in the line.
    const Explore_Provider& explore = ProviderList::get<Explore_Provider>();
    if (explore.tickerText().isEmpty())
        return {};
    // Each line cut as a label cuts it, and no more of them than the ticker
    // shows: it cuts its text as a label does (thousands of lines joined
    // whole would be laid out at every frame).
    const QStringList titles = shownLines(explore.tickerTitles(), Explore_Provider::tickerSeparator().size(),
                                          [](const QString& title) { return shownText(title); });
    return bidi::joinIsolated(titles, Explore_Provider::tickerSeparator());
}

// As high as the window is wide, up to kMaxCarouselHeight.
qreal Explore::carouselHeightFor(int windowWidth)
{
    return qMin<qreal>(windowWidth, kMaxCarouselHeight);
}

qreal Explore::carouselHeight() const
{
    // Until the first show fixes m_carouselHeight, the height is estimated from the present
    // window.
    return m_carouselHeight > 0 ? m_carouselHeight : carouselHeightFor(window()->width());
}

// Starts the notification reads and then the permission step. done is called once that step has
// ended, not when the notifications have arrived; signed out, it is called at once. If the page is
// destroyed meanwhile, done is not called.
void Explore::_initNotifications(std::function<void()> done)
{
    if (!session().loginState) {
        if (done)
            done();
        return;
    }
    Notifications_Provider& notifications = ProviderList::get<Notifications_Provider>();
    notifications.setLoading(true);
    notifications.GetTotalNotifi_School(QStringLiteral("school"));
    notifications.Notifications_Show_Data(QStringLiteral("school"));
    updateNotificationBlocks();
    // The permission step; its failures are not reported.
    QPointer<Explore> self(this);
    platform().notifications().isNotificationAllowed([self, done = std::move(done)](bool allowed) {
        if (!self)
            return;
        if (allowed) {
            if (done)
                done();
            return;
        }
        // The explanation's own answer is ignored: whichever it is, the caller may go on.
        NotificationController::displayNotificationRationale([self, done](bool) {
            if (self && done)
                done();
        });
    });
}

void Explore::_initExploreData()
{
    ProviderList::get<Explore_Provider>().getData();
}

// Reads the notifications first, then the rest of the page, and calls done when Explore_Provider
// has no read running. done is called without a check, so it must not be empty.
void Explore::_onRefresh(std::function<void()> done)
{
    QPointer<Explore> self(this);
    _initNotifications([self, done = std::move(done)] {
        if (!self)
            return;
        Explore_Provider& explore = ProviderList::get<Explore_Provider>();
        explore.setNeedsLoad(true);
        explore.getData();
        // With no read under way there may be no readsFinished to wait for, and the refresh
        // indicator would stay; it is ended here instead.
        if (!explore.isReading()) {
            done();
            return;
        }
        // The handler must disconnect itself, yet the connection exists only after connect()
        // returns; the shared holder lets it reach the value later. Without the disconnect, every
        // later readsFinished would call this done again. The page is the context object, so the
        // connection ends with it.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&explore, &Explore_Provider::readsFinished, self.data(), [connection, done] {
            QObject::disconnect(*connection);
            done();
        });
    });
}

// Runs on each provider change but refills only sections whose state differs from the m_shown
// values. Those are recorded before fill(), even when fill() makes the section wait, so a section
// built later gets the newest data and not that of the moment it was put off.
void Explore::updateExploreBlocks()
{
    const Explore_Provider& explore = ProviderList::get<Explore_Provider>();
    m_newsPanel->setData(explore.isTickerLoading(), shownTicker());
    // The first run fills every section, even where the provider's state happens to equal the
    // members' initial values.
    const bool first = !m_blocksFilled;
    m_blocksFilled = true;
    if (first || explore.isAdsLoading() != m_shownAdsLoading || explore.adsRevision() != m_shownAdsRevision
        || explore.hasAdsFailed() != m_shownAdsFailed) {
        m_shownAdsLoading = explore.isAdsLoading();
        m_shownAdsFailed = explore.hasAdsFailed();
        m_shownAdsRevision = explore.adsRevision();
        fill(Section::Ads);
    }
    // Shared with the provider, never copied: the same list compares at once.
    if (first || explore.isNewsLoading() != m_shownNewsLoading || explore.exploreNews() != m_shownNews) {
        m_shownNewsLoading = explore.isNewsLoading();
        m_shownNews = explore.exploreNews();
        fill(Section::News);
    }
    if (first || explore.isEventsLoading() != m_shownEventsLoading || explore.exploreEvents() != m_shownEvents) {
        m_shownEventsLoading = explore.isEventsLoading();
        m_shownEvents = explore.exploreEvents();
        fill(Section::Events);
    }
}

void Explore::updateNotificationBlocks()
{
    // Visibility is set first because isNear() counts no height for hidden widgets: without this
    // section, the news and events below move up and may be near.
    m_notificationsSection->setVisible(session().loginState);
    fill(Section::Notifications);
}

bool Explore::hasPendingSections() const
{
    return std::find(m_pending.cbegin(), m_pending.cend(), true) != m_pending.cend();
}

// Decides when a section gets its data. Before the first frame it is built if near and not hidden
// behind the splash's picture; from the start of that frame until the turn after it, it waits;
// once m_painted is set, it is built at once. Calling it again for a waiting section is harmless,
// as the flag simply stays set.
void Explore::fill(Section section)
{
    bool& pending = m_pending[std::size_t(section)];
    // Behind the splash's picture of the page nothing built now would show
    // before the next frame.
    const ShellContext* shell = ShellContext::current();
    const bool pictured = shell && shell->handOverPictured();
    if (!m_painted && (m_frameStarted || pictured || !isNear(section, 0))) {
        pending = true;
        return;
    }
    // Remembered before the flag is cleared, so sectionsBuilt is sent when the last waiting
    // section is done and not at each ordinary update.
    const bool waited = pending;
    pending = false;
    apply(section);
    if (!m_painted && hasPendingSections()) {
        // A section above that shrank may have brought a waiting one into view.
        fillNear(0);
    } else if (waited && !hasPendingSections()) {
        emit sectionsBuilt();
    }
}

// Hands over the recorded state without looking at m_pending; callers clear the flag first.
void Explore::apply(Section section)
{
    switch (section) {
    case Section::Ads:
        // The provider's announcements are the ones of m_shownAdsRevision.
        m_ads->setData(m_shownAdsLoading, ProviderList::get<Explore_Provider>().ads(), m_shownAdsFailed);
        break;
    case Section::Notifications: {
        const Notifications_Provider& notifications = ProviderList::get<Notifications_Provider>();
        m_notifications->setData(notifications.isLoading(), notifications.items(), notifications.hasLoadFailed());
        break;
    }
    case Section::News:
        // The latest news first, as the list reversed.
        m_news->setServerOrderData(m_shownNewsLoading, carouselHeight(), m_shownNews);
        break;
    case Section::Events:
        m_events->setData(m_shownEventsLoading, m_shownEvents);
        break;
    }
}

// For notifications this is the whole section with its header, since both are hidden together; for
// news and events it is the block below the header.
QWidget* Explore::sectionWidget(Section section) const
{
    switch (section) {
    case Section::Ads:
        return m_ads;
    case Section::Notifications:
        return m_notificationsSection;
    case Section::News:
        return m_news;
    case Section::Events:
        return m_events;
    }
    return nullptr;
}

// Walks down the column adding heights and answers whether the section's top lies above the lower
// edge of the visible part plus reach. In a view 800 high, unscrolled and with reach 0, a section
// starting at 500 is near and one at 820 is not. Sections already scrolled past count as near too.
bool Explore::isNear(Section section, int reach) const
{
    // Summed from the widgets' own heights: the column may not be laid out
    // yet, and a section above that just took its data has a new height the
    // column has not read yet.
    const QWidget* target = sectionWidget(section);
    // Before the scroll area is visible its viewport may not have its real size, so the window's
    // size stands in.
    const bool laidOut = m_scroll->isVisible();
    const QWidget* viewport = m_scroll->viewport();
    const int width = laidOut ? viewport->width() : window()->width();
    const int shown = laidOut ? viewport->height() : window()->height();
    const int bottom = m_scroll->verticalScrollBar()->value() + shown + reach;
    const QLayout* column = m_content->layout();
    int top = 0;
    for (int i = 0; i < column->count() && top < bottom; ++i) {
        QLayoutItem* item = column->itemAt(i);
        const QWidget* widget = item->widget();
        if (widget == target)
            return true;
        if (!widget) {
            // Items without a widget are the fixed gap and the final stretch; their hint is their
            // height.
            top += item->sizeHint().height();
            continue;
        }
        if (widget->isHidden())
            continue;
        const int wanted = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
        // Applies the limits a layout would. The line under the slider has no layout, so its hint
        // is -1, and its fixed height raises that to 5. The upper limit is never below the lower
        // one, as std::clamp requires.
        top += std::clamp(wanted, widget->minimumHeight(), std::max(widget->minimumHeight(), widget->maximumHeight()));
    }
    return false;
}

// Builds the waiting sections within reach, whether or not the first frame has been painted.
// Nearness is worked out anew for each one, because a section just filled may have changed height
// and moved those below it.
void Explore::fillNear(int reach)
{
    const bool waited = hasPendingSections();
    for (int i = 0; i < kSectionCount; ++i) {
        const auto section = Section(i);
        if (m_pending[std::size_t(i)] && isNear(section, reach)) {
            m_pending[std::size_t(i)] = false;
            apply(section);
        }
    }
    if (waited && !hasPendingSections())
        emit sectionsBuilt();
}

void Explore::buildNextPendingSoon()
{
    // Several calls in one turn share a single timer, so no more than one section is built per
    // turn by this path.
    if (m_passQueued)
        return;
    m_passQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before building, since buildNextPending() queues the next pass through this same
        // guard.
        m_passQueued = false;
        buildNextPending();
    });
}

// Does nothing if scrolling or a provider update has meanwhile built what was waiting; that path
// has then sent sectionsBuilt itself.
void Explore::buildNextPending()
{
    // One section a turn, in the page's order: the window keeps answering.
    for (int i = 0; i < kSectionCount; ++i) {
        if (m_pending[std::size_t(i)]) {
            m_pending[std::size_t(i)] = false;
            apply(Section(i));
            if (hasPendingSections())
                buildNextPendingSoon();
            else
                emit sectionsBuilt();
            return;
        }
    }
}

void Explore::watchFirstFrame()
{
    QWidget* frameWindow = window();
    // Nothing to do once the frame has begun or while the same window is watched. If the page was
    // moved to another window before its first frame, the filter moves along.
    if (m_frameStarted || m_frameWindow == frameWindow)
        return;
    if (m_frameWindow)
        m_frameWindow->removeEventFilter(this);
    m_frameWindow = frameWindow;
    m_frameWindow->installEventFilter(this);
}

bool Explore::eventFilter(QObject* watched, QEvent* event)
{
    // The window's repaint: the page's first frame is painted in it. What
    // arrives until the turn after it (answers already on their way) waits too.
    if (!m_frameStarted && watched == m_frameWindow && event->type() == QEvent::UpdateRequest && isVisible()) {
        // The filter sees the request before the window handles it, so from here fill() puts
        // sections off and the frame is not held up by building them.
        m_frameStarted = true;
        m_frameWindow->removeEventFilter(this);
        // Runs in a later event loop turn, after the window has handled this request; only then
        // may the sections that waited be built.
        QTimer::singleShot(0, this, [this] {
            m_painted = true;
            if (hasPendingSections())
                buildNextPendingSoon();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void Explore::openNotifications()
{
    ShellContext* shell = ShellContext::current();
    Navigator* navigator = Navigator::of(this);
    if (!shell || !navigator)
        return;
    // The route holds a guarded pointer, so a shell destroyed before the page is made yields no
    // page instead of a dangling call.
    navigator->push(SlideRightRoute([shell = QPointer<ShellContext>(shell)]() -> QWidget* {
        return shell ? shell->makeNotificationsPage(QStringLiteral("school")) : nullptr;
    }));
}

explore_page::SectionHeaderRow* Explore::_buildSectionHeader(const QString& animationAsset, std::function<void()> action,
                                               Languages::Accessor title)
{
    const Languages& texts = AppScope::textsOf(this);
    auto* row = new explore_page::SectionHeaderRow((texts.*title)(), animationAsset, texts.more(), std::move(action), m_content);
    // Remembered with its accessor so retranslate() can renew the title; the caller still has to
    // add the row to the column.
    m_headers.append({row, title});
    return row;
}

QLabel* Explore::translatedLabel(Languages::Accessor text, QWidget* parent)
{
    QLabel* label = plainLabel((AppScope::textsOf(this).*text)(), parent);
    // Being in this list also means restyle() inks the label in onSurface. Labels on the
    // primary-coloured school card are therefore kept out of it and coloured separately.
    m_translated.append({label, text});
    return label;
}

QWidget* Explore::_buildUniversityCard()
{
    auto* holder = new QWidget(m_content);
    holder->setObjectName(QStringLiteral("universityCard"));
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(explore_page::kSideMargin, 8, explore_page::kSideMargin, 8);
    auto* card = new explore_page::PrimaryCard(holder);
    margins->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // Left without a picture here: its colour comes from the theme, so restyle() draws it.
    m_schoolIcon = new QLabel(card);
    m_schoolIcon->setObjectName(QStringLiteral("schoolIcon"));
    m_schoolIcon->setFixedSize(explore_page::kSchoolIconSize, explore_page::kSchoolIconSize);
    row->addWidget(m_schoolIcon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_schoolTitle = plainLabel(ShellBranding::fromSettings(appSettings()).fullNameEn, card);
    m_schoolTitle->setObjectName(QStringLiteral("schoolTitle"));
    m_schoolTitle->setFont(explore_page::sizedFont(m_schoolTitle->font(), 13, QFont::Bold));
    m_schoolTitle->setWordWrap(true);
    texts->addWidget(m_schoolTitle);
    m_slogan = new ElidedLabel(AppScope::textsOf(this).schoolSlogan(), card);
    m_slogan->setObjectName(QStringLiteral("schoolSlogan"));
    m_slogan->setFont(explore_page::sizedFont(m_slogan->font(), 12, QFont::Normal));
    texts->addWidget(m_slogan);
    // The texts take all the width left between the icon and the chip, so the chip stays at the
    // far end.
    row->addLayout(texts, 1);
    auto* chip = new explore_page::WebsiteChip(card);
    connect(chip, &QAbstractButton::clicked, this, [this] { _launchWebsite(); });
    row->addWidget(chip, 0, Qt::AlignVCenter);
    return holder;
}

void Explore::_launchWebsite()
{
    // The outcome is not examined.
    openExternalLink(appSettings().schoolWebsiteUrl);
}

QWidget* Explore::_buildFooter()
{
    auto* footer = new QWidget(m_content);
    footer->setObjectName(QStringLiteral("exploreFooter"));
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);
    column->addWidget(new explore_page::WidePicture(QStringLiteral("assets/images/post2.jpg"), footer));

    auto* holder = new QWidget(footer);
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(explore_page::kSideMargin, 10, explore_page::kSideMargin, 10);
    auto* card = new Card(holder);
    card->setObjectName(QStringLiteral("programmeCard"));
    margins->addWidget(card);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(16, 14, 16, 16);
    inside->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    QLabel* title = translatedLabel(&Languages::ibProgramme, card);
    title->setObjectName(QStringLiteral("programmeTitle"));
    title->setFont(explore_page::sizedFont(title->font(), 13, QFont::ExtraBold));
    title->setWordWrap(true);
    top->addWidget(title, 1);
    // Decoded at the 56 high it is shown, never at the file's size.
    const QPixmap logo = assets::pixmap(QStringLiteral("assets/images/pyp.png"), QSizeF(QWIDGETSIZE_MAX, 56),
                                        card->devicePixelRatioF());
    // If the logo cannot be loaded its label is left out, and the title takes the whole row.
    if (!logo.isNull()) {
        auto* picture = new QLabel(card);
        picture->setObjectName(QStringLiteral("programmeLogo"));
        picture->setPixmap(logo);
        top->addWidget(picture, 0, Qt::AlignVCenter);
    }
    inside->addLayout(top);
    m_divider = new QWidget(card);
    m_divider->setObjectName(QStringLiteral("programmeDivider"));
    m_divider->setFixedHeight(1);
    // The rule is just a 1 pixel widget filled with its Window colour, which restyle() sets to
    // outlineVariant.
    m_divider->setAutoFillBackground(true);
    inside->addWidget(m_divider);
    QLabel* paragraph = translatedLabel(&Languages::ibProgrammeText, card);
    paragraph->setObjectName(QStringLiteral("programmeText"));
    paragraph->setFont(explore_page::sizedFont(paragraph->font(), 13, QFont::Normal));
    paragraph->setWordWrap(true);
    paragraph->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    inside->addWidget(paragraph);
    column->addWidget(holder);
    column->addWidget(new explore_page::WidePicture(QStringLiteral("assets/images/post.jpg"), footer));
    return footer;
}

// Called at each show and at each change of parent, both of which can put the page under another
// scope; the callback then renews texts and colours together.
void Explore::followScope()
{
    AppScope::follow(this, m_scope, [this] {
        retranslate();
        restyle();
    });
}

void Explore::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchFirstFrame();
    followScope();
    retranslate();
    restyle();
    // The carousel takes the window's width once, when the page is first
    // shown in its window.
    if (m_carouselHeight <= 0 && window() != this) {
        // A page without a parent is its own window, and its width says nothing about the final
        // one, so that case is skipped. Once set, the height stays through later resizes; the news
        // is filled again because apply() passes the height along.
        m_carouselHeight = carouselHeightFor(window()->width());
        fill(Section::News);
    }
    // The signed-in state may have changed while the page was hidden.
    updateNotificationBlocks();
    // Laid out now: what the estimate left waiting may lie within the first screenful.
    if (!m_painted && hasPendingSections())
        fillNear(0);
}

void Explore::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        followScope();
}

// Renews the texts of the registered headers and labels, and the slogan, which is kept apart
// because it is an ElidedLabel with its own colour call.
void Explore::retranslate()
{
    const Languages& texts = AppScope::textsOf(this);
    for (const auto& [row, title] : m_headers)
        row->setTexts((texts.*title)(), texts.more());
    for (const Translated& entry : m_translated) {
        if (entry.label)
            entry.label->setText((texts.*entry.text)());
    }
    m_slogan->setText(texts.schoolSlogan());
}

void Explore::restyle()
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPalette page = m_scroll->palette();
    // The background is painted by the viewport, so it also covers the area below a page shorter
    // than the window.
    page.setColor(QPalette::Window, theme.pageBackground);
    m_scroll->setPalette(page);
    m_scroll->viewport()->setPalette(page);
    m_scroll->viewport()->setAutoFillBackground(true);
    // QScrollArea::setWidget() turns this on for its widget; it is turned off again so the
    // viewport's background shows through.
    m_content->setAutoFillBackground(false);
    const QColor onPrimary = theme.scheme->onPrimary;
    explore_page::setInk(m_schoolTitle, onPrimary);
    m_slogan->setColor(explore_page::alphaed(onPrimary, 0.85));
    // The icon's colour is part of the pixmap, so a new theme needs a new pixmap and not just a
    // new palette.
    m_schoolIcon->setPixmap(
        assets::iconPixmap(QStringLiteral("school"), onPrimary, explore_page::kSchoolIconSize, m_schoolIcon->devicePixelRatioF()));
    for (const Translated& entry : m_translated) {
        if (entry.label)
            explore_page::setInk(entry.label, theme.scheme->onSurface);
    }
    QPalette rule = m_divider->palette();
    rule.setColor(QPalette::Window, theme.scheme->outlineVariant);
    m_divider->setPalette(rule);
}
