/*
 * Shows a right-to-left row of introduction pages that turn by themselves until the last one. The
 * first time the screen is shown it starts a 0-to-1 entrance clock and a chain of scheduled ticks.
 * Ticks, dot taps and arrow keys go through turnTo(), which records the target page and then
 * animates the pager; the pager's own page reports end in the same setCurrentPage(), so both paths
 * share one current page. Entrance values shift only what is drawn or placed, so the pages' layout
 * functions can be called at any moment. skip() stores the preference, emits its signal and then
 * navigates away.
 */
#include "Screen/Onboarding/OnboardingScreen.h"

#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/Scheduler.h"
#include "UI/AnimationTiming.h"
#include "UI/AppRouter.h"
#include "UI/Assets.h"
#include "UI/Theme/FontFamilies.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace onboarding_screen {

const QString kPageViewKey = QStringLiteral("page_view");
const QString kHomeLocation = QStringLiteral("/home");
// The text column never grows wider than this, so long lines stay readable
// on a wide window.
constexpr qreal kMaxTextWidth = 720;
constexpr qreal kSideMargin = 24;
// From the indicator's centre line up to where a page's column may end.
constexpr qreal kIndicatorClearance = 24;

// The cubic Bezier through (0.25, 0.1) and (0.25, 1.0): it gains speed quickly and slows down over
// a long tail. The segment has to end at (1, 1), or an animation using it would not arrive at its
// end value.
QEasingCurve ease()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Starts slowly and is fastest at the end, because the second control point lies on the end point.
// The automatic turns use it; turns asked for by the user take ease() instead.
QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// A 0-to-1 clock that reports every value and lands on 1 when animations
// are off.
QVariantAnimation* entranceClock(QObject* owner, std::function<void(qreal)> onValue)
{
    auto* clock = new QVariantAnimation(owner);
    clock->setStartValue(0.0);
    clock->setEndValue(1.0);
    clock->setEasingCurve(ease());
    // The owner is both the clock's parent and the context of this connection, so onValue, which
    // captures the owner, cannot run once the owner is destroyed.
    QObject::connect(clock, &QVariantAnimation::valueChanged, owner,
                     [onValue = std::move(onValue)](const QVariant& value) { onValue(value.toReal()); });
    return clock;
}

void runEntrance(QVariantAnimation* clock, const std::function<void(qreal)>& land)
{
    // Read when the entrance starts, not when the clock is made, so the animation setting in force
    // at the first show decides. With 0 or less the clock is not started and land(1.0) runs before
    // this function returns, leaving the owner in its final state.
    const int duration = animation::scaled(OnboardingScreen::kEntranceMs);
    if (duration <= 0) {
        land(1.0);
        return;
    }
    clock->setDuration(duration);
    clock->start();
}

} // namespace onboarding_screen

namespace onboarding {

namespace os = onboarding_screen;

QList<Data> introductionPages(const QString& title)
{
    // The icon set has one school icon; it stands for both the plain and the
    // sharp style.
    const QString icon = QStringLiteral("school");
    // The order here is the page index: the views are made in this order, and the dots, the ticks
    // and turnTo() count by it.
    return {
        {title, QStringLiteral("مرحباً بكم  في تطبيقنا الرسمي"), QStringLiteral("assets/images/q1.jpg"), icon},
        {title, QStringLiteral("يوفر التطبيق تواصل بين المدرسة والطالب"), QStringLiteral("assets/images/q2.jpg"), icon},
        {title, QStringLiteral("اطلع على درجات الطالب من اي مكان"), QStringLiteral("assets/images/q3.jpg"), icon},
        {title, QStringLiteral("تابع مستوى ابنائك من منزلك"), QStringLiteral("assets/images/q4.jpg"), icon},
        {title, QStringLiteral("اقرأ تقرير مفصل عن الطالب"), QStringLiteral("assets/images/q5.jpg"), icon},
        {title, QStringLiteral("اطلع على كافة الاخبار و وسائط المدرسة"), QStringLiteral("assets/images/q6.jpg"), icon},
    };
}

// ---- PageView ----------------------------------------------------------------

PageView::PageView(const Data& data, const QString& fontFamily, QWidget* parent)
    : QWidget(parent), m_data(data), m_fontFamily(fontFamily),
      m_hasPicture(assets::pixelSize(data.image).isValid())
{
    setObjectName(QStringLiteral("onboardingPage"));
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // page first, with the picture or with the gradient.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(data.title);
    setAccessibleDescription(data.text);
    // A new value only stores t and asks for a repaint. The rectangles of the column do not depend
    // on m_entrance; paintEvent() adds the offsets itself.
    m_entranceAnimation = os::entranceClock(this, [this](qreal t) {
        m_entrance = t;
        update();
    });
}

QFont PageView::titleFont() const
{
    QFont f = font();
    if (!m_fontFamily.isEmpty())
        f.setFamily(m_fontFamily);
    f.setPixelSize(kTitlePixels);
    f.setBold(true);
    return f;
}

QFont PageView::textFont() const
{
    // Built on the title's font, so the text is bold too and differs from the title only in size.
    QFont f = titleFont();
    f.setPixelSize(kTextPixels);
    return f;
}

qreal PageView::textWidth() const
{
    // The margins come off both sides before the limit applies: a 1000 px page gives min(952, 720)
    // = 720, a 400 px page gives 352. The lower bound of 1 keeps the wrapping width positive on a
    // page narrower than its margins.
    return std::max<qreal>(1, std::min<qreal>(width() - 2 * os::kSideMargin, os::kMaxTextWidth));
}

QRectF PageView::textRect() const
{
    // The 10000 px height is only room for wrapping; the measured height, rounded up, is what
    // counts. The rectangles build on one another from the top down: text below title, title below
    // icon, icon at columnTop().
    const QFontMetricsF metrics(textFont());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, textWidth(), 10000),
                                               Qt::AlignHCenter | Qt::TextWordWrap, m_data.text);
    const qreal top = titleRect().bottom() + kTitleGap;
    return {(width() - textWidth()) / 2.0, top, textWidth(), std::ceil(bounds.height())};
}

QRectF PageView::titleRect() const
{
    const QFontMetricsF metrics(titleFont());
    return {os::kSideMargin, iconRect().bottom() + kIconGap, std::max<qreal>(1, width() - 2 * os::kSideMargin),
            std::ceil(metrics.height())};
}

// The text is measured here again instead of through textRect(), because textRect() leads by way
// of titleRect() and iconRect() back to this method and would recurse without end. Width, font and
// flags must stay the same as in textRect(), or the column is no longer centred on what is drawn.
qreal PageView::columnTop() const
{
    const qreal titleHeight = std::ceil(QFontMetricsF(titleFont()).height());
    const qreal textHeight =
        std::ceil(QFontMetricsF(textFont())
                      .boundingRect(QRectF(0, 0, textWidth(), 10000), Qt::AlignHCenter | Qt::TextWordWrap, m_data.text)
                      .height());
    const qreal column = kIconSize + kIconGap + titleHeight + kTitleGap + textHeight;
    // Centred, unless that would run into the page indicator of a low
    // window: then the column ends above it.
    const qreal clear = height() * OnboardingScreen::kIndicatorLine - os::kIndicatorClearance;
    // With a column of 400: a page 800 high gives min(200, 656 - 400) = 200, so it is centred; one
    // 500 high gives min(50, 401 - 400) = 1, so it moves up; one 400 high gives -84, which becomes
    // 0, and the column starts at the top edge.
    return std::max(0.0, std::min((height() - column) / 2.0, clear - column));
}

QRectF PageView::iconRect() const
{
    return {(width() - kIconSize) / 2.0, columnTop(), qreal(kIconSize), qreal(kIconSize)};
}

void PageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_entered)
        return;
    // Set before the entrance runs and not cleared again, so returning to a page shows its column
    // in place.
    m_entered = true;
    os::runEntrance(m_entranceAnimation, [this](qreal t) {
        m_entrance = t;
        update();
    });
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The picture covers the page, cropped around its centre; only that part
    // is decoded, at the page's size.
    const qreal ratio = devicePixelRatioF();
    // The picture is kept with the device pixels it was made for, such as 800 x 1600 for a 400 x
    // 800 page at ratio 2. The entrance repaints many times and reuses it; a resize makes a new
    // one.
    if (m_hasPicture && !size().isEmpty() && m_coverFor != QSizeF(size()) * ratio) {
        m_cover = assets::coverPixmap(m_data.image, size(), ratio);
        m_coverFor = QSizeF(size()) * ratio;
        m_hasPicture = !m_cover.isNull();  // a broken file is not read again on every frame
    }
    // Null when the image's size could not be read or its decoding failed. In the second case
    // m_hasPicture has just turned false, so the page stays with the gradient.
    if (m_cover.isNull()) {
        QLinearGradient fallback(0, 0, 0, height());
        fallback.setColorAt(0, QColor(0x1A, 0x23, 0x7E));
        fallback.setColorAt(1, QColor(0x31, 0x1B, 0x92));
        painter.fillRect(rect(), fallback);
    } else {
        painter.drawPixmap(0, 0, m_cover);
    }

    // The remaining distance: 300 px at entrance 0, 120 px at 0.6 and none at 1.
    const qreal away = (1.0 - m_entrance) * OnboardingScreen::kEntranceDistance;

    // The icon drops in from above.
    const QRectF icon = iconRect().translated(0, -away);
    painter.drawPixmap(icon.topLeft(), assets::iconPixmap(m_data.icon, Qt::white, kIconSize, devicePixelRatioF()));

    // The title, black with an orange and a white glow, slides in from the
    // left.
    const QRectF title = titleRect().translated(-away, 0);
    const QFont titleFace = titleFont();
    const QFontMetricsF titleMetrics(titleFace);
    QPainterPath titlePath;
    // addText() wants the left end of the baseline, hence half the advance back from the centre
    // and the ascent down from the top. The title is not wrapped; one wider than its rectangle
    // runs over evenly at both sides.
    const qreal advance = titleMetrics.horizontalAdvance(m_data.title);
    titlePath.addText(title.center().x() - advance / 2.0, title.top() + titleMetrics.ascent(), titleFace,
                      m_data.title);
    const QColor orange(0xFF, 0x98, 0x00);
    // The widest and faintest stroke comes first. The translucent strokes add up where they
    // overlap, so the glow grows stronger towards the letters; half of each width lies outside the
    // outline, so 22 reaches 11 px out.
    for (const auto& [penWidth, alpha] : {std::pair{22.0, 0.10}, std::pair{15.0, 0.16}, std::pair{9.0, 0.28}}) {
        painter.strokePath(titlePath, QPen(os::withAlpha(orange, alpha), penWidth, Qt::SolidLine, Qt::RoundCap,
                                           Qt::RoundJoin));
    }
    painter.strokePath(titlePath, QPen(os::withAlpha(Qt::white, 0.85), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Filled last, because a stroke is centred on the outline and its inner half would otherwise
    // cover the letters.
    painter.fillPath(titlePath, Qt::black);

    // The text, white on dark shadows, follows the title in.
    const QRectF text = textRect().translated(-away, 0);
    painter.setFont(textFont());
    // The same wrapping and centring as in textRect(), so the lines drawn are the lines measured.
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // Three faint copies make a soft shadow and one stronger copy at (1, 1) a crisp edge. The
    // white text has to come after them, as later drawing covers earlier.
    painter.setPen(os::withAlpha(Qt::black, 0.35));
    for (const QPointF offset : {QPointF(0, 3), QPointF(2, 2), QPointF(-2, 2)})
        painter.drawText(text.translated(offset), flags, m_data.text);
    painter.setPen(os::withAlpha(Qt::black, 0.6));
    painter.drawText(text.translated(1, 1), flags, m_data.text);
    painter.setPen(Qt::white);
    painter.drawText(text, flags, m_data.text);
}

// ---- PageIndicator -------------------------------------------------------------

PageIndicator::PageIndicator(int count, QWidget* parent)
    : DotIndicator(kDotSize, QColor(0x9E, 0x9E, 0x9E), QColor(Qt::white), parent)
{
    setObjectName(QStringLiteral("pageIndicator"));
    setCount(count);
}

// ---- SkipButton --------------------------------------------------------------

SkipButton::SkipButton(const QString& text, const QString& fontFamily, QWidget* parent) : QPushButton(text, parent)
{
    setObjectName(QStringLiteral("skipButton"));
    setCursor(Qt::PointingHandCursor);
    // Has Qt repaint the button when the mouse enters or leaves, which the hover fill in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    QFont f = font();
    if (!fontFamily.isEmpty())
        f.setFamily(fontFamily);
    f.setPixelSize(16);
    f.setBold(true);
    // Stored as the widget's font so that sizeHint() measures with the same font that paintEvent()
    // draws with.
    setFont(f);
}

QSize SkipButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Tall enough for Arabic ascenders and descenders.
    return {metrics.horizontalAdvance(text()) + 48, std::max(40, metrics.height() + 16)};
}

void SkipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is drawn centred on this edge, so the 1 px inset leaves room for the outer half
    // of the 2 px focus pen, which the widget would otherwise clip.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = std::min<qreal>(12, area.height() / 2);
    // A press wins over hovering: 0.22 while down, 0.12 under the mouse, and no fill otherwise.
    if (isDown() || underMouse())
        painter.setBrush(os::withAlpha(Qt::white, isDown() ? 0.22 : 0.12));
    else
        painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(os::withAlpha(Qt::white, hasFocus() ? 1.0 : 0.75), hasFocus() ? 2 : 1));
    painter.drawRoundedRect(area, radius, radius);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace onboarding

// ---- OnboardingScreen ----------------------------------------------------------

OnboardingScreen::OnboardingScreen(Scheduler* scheduler, QWidget* parent)
    : QWidget(parent),
      m_scheduler(scheduler ? scheduler : &qtScheduler()),
      m_pages(onboarding::introductionPages(appSettings().displayTitle))
{
    setObjectName(QStringLiteral("onboardingScreen"));
    // Every text of the pages is Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // Without a focus policy the screen would get no key presses, and the arrow keys would not
    // turn the pages.
    setFocusPolicy(Qt::StrongFocus);

    const QString family = fontfamilies::resolveInstalled(QStringLiteral("Tajawal"));
    m_pager = new HorizontalPager(this);
    m_pager->setObjectName(QStringLiteral("onboardingPager"));
    QList<QWidget*> views;
    for (const Data& page : m_pages)
        views.append(new onboarding::PageView(page, family));
    m_pager->setPages(views);

    m_indicator = new onboarding::PageIndicator(int(m_pages.size()), this);
    m_skip = new onboarding::SkipButton(QStringLiteral("تخطي"), family, this);

    connect(m_pager, &HorizontalPager::positionChanged, m_indicator, &onboarding::PageIndicator::setPosition);
    // A page the pager changes by itself reaches m_currentPage here, so the next tick goes on from
    // it. A report of a page turnTo() has already set is dropped in setCurrentPage().
    connect(m_pager, &HorizontalPager::pageChanged, this, &OnboardingScreen::setCurrentPage);
    connect(m_indicator, &onboarding::PageIndicator::dotTapped, this,
            [this](int page) { turnTo(page, kDotTurnMs, onboarding_screen::ease()); });
    connect(m_skip, &QPushButton::clicked, this, &OnboardingScreen::skip);

    m_entranceAnimation = onboarding_screen::entranceClock(this, [this](qreal t) {
        m_chromeEntrance = t;
        placeChrome();
    });
}

OnboardingScreen::~OnboardingScreen() = default;

void OnboardingScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag of the tick chain guards the entrance as well. Without it, showing the screen again
    // would start a second chain beside the first, and the pages would turn twice as often.
    if (m_autoScrollStarted)
        return;
    onboarding_screen::runEntrance(m_entranceAnimation, [this](qreal t) {
        m_chromeEntrance = t;
        placeChrome();
    });
    startAutoPageScroll();
}

void OnboardingScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pager->setGeometry(rect());
    placeChrome();
}

// Works out both places from the current size and m_chromeEntrance alone, so a resize in the
// middle of the entrance and a step of its clock can use the same code.
void OnboardingScreen::placeChrome()
{
    const qreal away = (1.0 - m_chromeEntrance) * kEntranceDistance;

    // The indicator, centred on its line, comes in from the right.
    const QSize dots = m_indicator->sizeHint();
    // For dots 100 px wide on a 400 px screen, x runs from 450, beyond the right edge, to 150,
    // which is centred.
    m_indicator->setGeometry(int(std::lround((width() - dots.width()) / 2.0 + away)),
                             int(std::lround(height() * kIndicatorLine - dots.height() / 2.0)), dots.width(),
                             dots.height());

    // The skip button spans the width but for its margins and comes in from
    // the left; a low window keeps it whole above the bottom edge.
    const int buttonHeight = m_skip->sizeHint().height();
    // With a button 40 high, a window of 800 gives min(752, 760) = 752; one of 400 gives min(366,
    // 360) = 360, so the button ends at the bottom edge. A window lower than the button puts it at
    // 0 below.
    const int top = std::min(int(std::lround(height() * kSkipLine - buttonHeight / 2.0)), height() - buttonHeight);
    m_skip->setGeometry(int(std::lround(kSkipMargin - away)), std::max(0, top),
                        std::max(0, width() - 2 * kSkipMargin), buttonHeight);
    // Both are siblings of the pager, which fills the screen; raised, they stay visible and can be
    // tapped.
    m_indicator->raise();
    m_skip->raise();
}

void OnboardingScreen::startAutoPageScroll()
{
    m_autoScrollStarted = true;
    scheduleTick();
}

void OnboardingScreen::scheduleTick()
{
    // The scheduler runs a task once; every tick books the next. The screen
    // is the task's context, so the ticks end when it goes.
    m_scheduler->singleShot(kTickMs, this, [this] { tick(); });
}

void OnboardingScreen::tick()
{
    // Booked before the checks, so a tick that returns early does not end the chain. The chain
    // also goes on at the last page, where its ticks do nothing, and a turn by the user does not
    // restart the 6 s.
    scheduleTick();
    // Covered, hidden or held by the user's drag: this tick passes.
    if (!isVisible() || m_pager->isDragging())
        return;
    if (m_currentPage < m_pages.size() - 1)
        turnTo(m_currentPage + 1, kTickTurnMs, onboarding_screen::easeIn());
}

void OnboardingScreen::turnTo(int page, int durationMs, const QEasingCurve& curve)
{
    // Lets callers step past either end: 6 becomes 5 and -1 becomes 0 with six pages. The list
    // must not be empty, since clamp() needs its upper bound at or above the lower.
    const int target = std::clamp(page, 0, int(m_pages.size()) - 1);
    // Set before the animation, so a second key press during a turn counts from the target page
    // and not from the one still moving out.
    setCurrentPage(target);
    m_pager->animateToPage(target, durationMs, curve);
}

void OnboardingScreen::setCurrentPage(int page)
{
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    emit currentPageChanged(page);
}

void OnboardingScreen::keyPressEvent(QKeyEvent* event)
{
    // The arrows move the way the pages lie: in right to left the next page
    // is to the left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int step = 0;
    if (event->key() == Qt::Key_Left)
        step = rtl ? 1 : -1;
    else if (event->key() == Qt::Key_Right)
        step = rtl ? -1 : 1;
    // Other keys go to the base class, which leaves them unaccepted, so the parent widget can
    // still handle them.
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    turnTo(m_currentPage + step, kDotTurnMs, onboarding_screen::ease());
    event->accept();
}

void OnboardingScreen::skip()
{
    // The order matters: listeners of skipped() find the preference stored, and go() comes last
    // because the router may then replace this screen.
    services().preferences().setValue(onboarding_screen::kPageViewKey, true);
    emit skipped();
    // The router this screen lives in, else the run's router.
    AppRouter* router = nullptr;
    for (QWidget* up = parentWidget(); up && !router; up = up->parentWidget())
        router = qobject_cast<AppRouter*>(up);
    if (!router)
        router = AppRouter::current();
    // With no router at all, the preference is still stored and the signal sent; the screen just
    // stays.
    if (router)
        router->go(onboarding_screen::kHomeLocation);
}
