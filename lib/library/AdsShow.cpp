/*
 * Builds a three-tab screen from a strip of self-drawn buttons and a TabPages that makes pages
 * through a callback. A tap travels from the strip to the pages, and the strip moves its mark when
 * the pages report the change, so the current index has its home in the pages. The sign-in state
 * is read once for the padlocks and asked again whenever a guarded page is made. Texts and colours
 * are refreshed by callbacks handed to AppScope on a parent change or show. The strip and the
 * pages must both exist before their signals are connected.
 */
#include "library/AdsShow.h"

#include "library/StudentAreaLook.h"

#include "Providers/Library/AdsShowAll_Provider.h"
#include "Providers/Library/AdsShowClass_Provider.h"
#include "Providers/Library/AdsShowStudent_Provider.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/PageTransition.h"
#include "UI/ProviderList.h"
#include "Widget/TabPages.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ads_show {

// The Arabic title, the same in both interface languages.

using studentarea::kTeal;
using studentarea::kTealLight;

// Looked up at every call, so a paintEvent that uses it draws with the theme in force at that
// moment.
studentarea::Colours colours(const QWidget* widget)
{
    return studentarea::coloursOf(AppScope::themeOf(widget));
}

constexpr int kTitleBarHeight = 56;
constexpr int kTitlePixels = 17;
// Two more than kTabHeight: the tabs take the upper 52 pixels and the shadow is drawn in the 2
// left below them.
constexpr int kStripHeight = 54;
constexpr int kTabHeight = 52;
constexpr int kIconSize = 17;
constexpr int kIconGap = 5;
constexpr int kSelectedPixels = 13;
constexpr int kLabelPixels = 12;
constexpr qreal kPillHeight = 3.5;
constexpr qreal kPillRadius = 3;
constexpr int kPillInset = 12;
constexpr int kPillMs = 300;
constexpr int kPadlockSize = 52;
constexpr int kPromptGap = 12;
constexpr int kPromptPixels = 14;

// `_AdsTab`: one tab's icon, label and locked flag.
struct AdsTab {
    QString icon;
    QString label;
    bool locked = false;
};

// The order must match AdsShow::Tab, because a button's position in this list is passed on as the
// page index. The first tab ignores the locked argument and stays open to everybody.
QList<AdsTab> tabsFor(const Languages& texts, bool locked)
{
    return {
        {QStringLiteral("campaign"), texts.all(), false},
        {QStringLiteral("class"), texts.classLabel(), locked},
        {QStringLiteral("person"), texts.student(), locked},
    };
}

// Size and weight both change with selection, so text must be measured and elided with the font of
// the tab's present state.
QFont labelFont(const QWidget* widget, bool selected)
{
    QFont font = widget->font();
    font.setPixelSize(selected ? kSelectedPixels : kLabelPixels);
    font.setWeight(selected ? QFont::Bold : QFont::Normal);
    return font;
}

// `_GradientPillPainter`: a bar with rounded corners, teal to light teal from
// left to right whatever the language.
class GradientPillPainter {
public:
    void paint(QPainter& painter, const QRectF& bar) const
    {
        // A tab narrower than twice the inset gives a negative width (20 wide: 20 - 24 = -4), and
        // a pill that was never placed has no size. Neither is drawn.
        if (bar.isEmpty())
            return;
        // The gradient is tied to the bar's own corners, so the whole colour range travels with
        // the pill while it slides.
        QLinearGradient fill(bar.topLeft(), bar.topRight());
        fill.setColorAt(0, kTeal);
        fill.setColorAt(1, kTealLight);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(bar, kPillRadius, kPillRadius);
        painter.restore();
    }
};

// `_GradientPillIndicator`: the mark under the selected tab, along the tab's
// bottom edge and 12 in from each of its sides.
class GradientPillIndicator {
public:
    static QRectF barFor(const QRect& tab)
    {
        // QRect::bottom() is the last row inside the tab, hence the + 1. A tab at x 100, 120 wide
        // and 52 high from 0 gives a bar at x 112, y 51 + 1 - 3.5 = 48.5, width 96, height 3.5.
        return {tab.left() + qreal(kPillInset), tab.bottom() + 1 - kPillHeight, tab.width() - 2.0 * kPillInset,
                kPillHeight};
    }
    GradientPillPainter createPainter() const { return {}; }
};

// One tab: the icon (a padlock when locked) above its label.
class TabButton : public QAbstractButton {
    Q_OBJECT
public:
    TabButton(AdsTab tab, QWidget* parent) : QAbstractButton(parent), m_tab(std::move(tab))
    {
        setObjectName(QStringLiteral("adsTab"));
        // Focus comes by keyboard and not by click, so the dotted ring drawn in paintEvent does
        // not appear after a tap.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kTabHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setText(m_tab.label);
        setProperty("locked", m_tab.locked);
        // Set once: the locked flag and the icon name do not change after construction, and
        // setLabel replaces the label alone.
        setProperty("iconName", shownIcon());
        setAccessibleName(m_tab.label);
    }

    bool isLocked() const { return m_tab.locked; }
    // The icon drawn: the tab's own, or the padlock.
    QString shownIcon() const { return m_tab.locked ? QStringLiteral("lock") : m_tab.icon; }

    // Records the look for the next paint and mirrors it in a property; the strip is what keeps a
    // single tab selected.
    void setSelected(bool selected)
    {
        m_selected = selected;
        setProperty("selected", selected);
        update();
    }
    bool isSelected() const { return m_selected; }

    void setLabel(const QString& label)
    {
        m_tab.label = label;
        setText(label);
        setAccessibleName(label);
        update();
    }

    QSize sizeHint() const override { return {96, kTabHeight}; }
    // A zero minimum width lets the three tabs shrink below their hint of 96 on a narrow window;
    // the label is then elided.
    QSize minimumSizeHint() const override { return {0, kTabHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const studentarea::Colours look = colours(this);
        const QColor colour = m_selected ? look.selected : look.unselected;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = labelFont(this, m_selected);
        const QFontMetrics metrics(font);
        // Centred over the band above the pill by the label's letters; the
        // descenders of Arabic letters may hang into the lower margin.
        const int contentHeight = kIconSize + kIconGap + metrics.ascent();
        // With an ascent of 12 the content is 17 + 5 + 12 = 34 high, the pill takes 4 after
        // rounding up, and top is (52 - 4 - 34) / 2 = 7. The lower bound of 0 keeps the icon
        // inside the button when a tall font makes the difference negative.
        const int top = std::max(0, (height() - int(std::ceil(kPillHeight)) - contentHeight) / 2);
        painter.drawPixmap(QRect((width() - kIconSize) / 2, top, kIconSize, kIconSize),
                           assets::iconPixmap(shownIcon(), colour, kIconSize, devicePixelRatioF()));
        painter.setFont(font);
        painter.setPen(colour);
        // Leaves 4 pixels free on both sides, and the same reduced width is the limit for eliding,
        // so neighbouring labels cannot touch.
        const QRect labelRect(4, top + kIconSize + kIconGap, width() - 8, metrics.height());
        painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         metrics.elidedText(text(), Qt::ElideRight, labelRect.width()));
        if (hasFocus()) {
            painter.setPen(QPen(kTeal, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(6, 4, -6, -6), 8, 8);
        }
    }

private:
    AdsTab m_tab;
    bool m_selected = false;
};

// `_buildTabBar`'s strip: a white band with a faint shadow below, the three
// tabs filling its width, and the gradient pill under the selected one.
class TabStrip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QRectF pillRect READ pillRect)
public:
    TabStrip(const QList<AdsTab>& tabs, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("adsTabStrip"));
        setFixedHeight(kStripHeight);
        auto* row = new QHBoxLayout(this);
        // The bottom margin of 2 keeps the buttons out of the shadow band, so their lower edge is
        // where the pill has to end.
        row->setContentsMargins(0, 0, 0, kStripHeight - kTabHeight);
        row->setSpacing(0);
        for (int i = 0; i < tabs.size(); ++i) {
            auto* tab = new TabButton(tabs[i], this);
            // A click is just reported. The strip does not select the tab itself; that happens
            // when its owner calls setCurrentIndex.
            connect(tab, &QAbstractButton::clicked, this, [this, i] { emit tabClicked(i); });
            // Equal stretch shares the width evenly between the tabs, whatever the length of their
            // labels.
            row->addWidget(tab, 1);
            m_tabs.append(tab);
        }
        m_slide = new QVariantAnimation(this);
        m_slide->setEasingCurve(pagetransition::ease());
        // The animation writes straight into m_pill, so a slide stopped halfway leaves the pill
        // where it was last drawn and the next one can start from there.
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_pill = value.toRectF();
            update();
        });
    }

    // Null for an index outside the list, since QList::value returns a default value there.
    TabButton* tab(int index) const { return m_tabs.value(index); }
    int count() const { return int(m_tabs.size()); }
    int currentIndex() const { return m_current; }
    // The pill's place now, in the strip's coordinates.
    QRectF pillRect() const { return m_pill; }

    // Stops at the shorter of the two lists; tabs without a new label keep the old one.
    void setLabels(const QStringList& labels)
    {
        for (int i = 0; i < m_tabs.size() && i < labels.size(); ++i)
            m_tabs[i]->setLabel(labels[i]);
    }

    // Marks the tab and brings the pill under it, sliding or at once. An index outside the tabs
    // changes nothing. The selected look switches immediately in both cases; the animation moves
    // the pill alone.
    void setCurrentIndex(int index, bool animate)
    {
        if (index < 0 || index >= count())
            return;
        m_current = index;
        for (int i = 0; i < m_tabs.size(); ++i)
            m_tabs[i]->setSelected(i == index);
        const QRectF target = GradientPillIndicator::barFor(m_tabs[index]->geometry());
        // A strip that is not on screen gets duration 0, so nothing slides unseen.
        const int duration = animate && isVisible() ? animation::scaled(kPillMs) : 0;
        // The old slide has to stop before m_pill is set or read, or its next step would overwrite
        // the new place.
        m_slide->stop();
        // An empty pill has no place to slide from, as on the first call, so it jumps to the
        // target.
        if (duration <= 0 || m_pill.isEmpty()) {
            m_pill = target;
            update();
            return;
        }
        m_slide->setDuration(duration);
        m_slide->setStartValue(m_pill);
        m_slide->setEndValue(target);
        m_slide->start();
    }

signals:
    void tabClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        syncPill();
    }

    // The base class handles the event first; then the pill is measured again from the tabs'
    // geometry, which may have changed without a resize of the strip.
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        // The tabs swap sides with the language.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LayoutDirectionChange)
            syncPill();
        return handled;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const studentarea::Colours look = colours(this);
        painter.fillRect(QRect(0, 0, width(), kTabHeight), look.strip);
        // The faint shadow over the page below.
        QLinearGradient shadow(0, kTabHeight, 0, height());
        shadow.setColorAt(0, look.shadow);
        // The end stop keeps the shadow's own colour with alpha 0, so along the band the opacity
        // fades and the hue stays.
        QColor clear = look.shadow;
        clear.setAlpha(0);
        shadow.setColorAt(1, clear);
        // The page colour goes down first because the shadow is translucent and needs something to
        // fade into.
        painter.fillRect(QRect(0, kTabHeight, width(), height() - kTabHeight), look.page);
        painter.fillRect(QRect(0, kTabHeight, width(), height() - kTabHeight), shadow);
        // Children are painted after their parent, so the tabs come on top of the pill. It stays
        // visible because TabButton paints no background; a tab that filled its area would hide
        // it.
        GradientPillIndicator().createPainter().paint(painter, m_pill);
    }

private:
    // Puts the pill under the current tab without animation. A running slide is left alone, since
    // its next value would replace whatever is set here.
    void syncPill()
    {
        if (m_current < 0 || m_current >= count() || m_slide->state() == QAbstractAnimation::Running)
            return;
        m_pill = GradientPillIndicator::barFor(m_tabs[m_current]->geometry());
        update();
    }

    QList<TabButton*> m_tabs;
    int m_current = 0;
    QRectF m_pill;
    QVariantAnimation* m_slide = nullptr;
};

// The sign-in prompt in place of a guarded page: a padlock above the sign-in
// text, in the middle of the page.
class SignInPrompt : public QWidget {
    Q_OBJECT
public:
    explicit SignInPrompt(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("adsSignInPrompt"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 0, 24, 0);
        column->setSpacing(kPromptGap);
        // This stretch and the equal one after the text hold the padlock and the text in the
        // vertical middle at any height.
        column->addStretch(1);
        m_padlock = new QLabel(this);
        m_padlock->setObjectName(QStringLiteral("adsSignInPadlock"));
        m_padlock->setFixedSize(kPadlockSize, kPadlockSize);
        column->addWidget(m_padlock, 0, Qt::AlignHCenter);
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("adsSignInText"));
        m_text->setTextFormat(Qt::PlainText);
        m_text->setAlignment(Qt::AlignCenter);
        m_text->setWordWrap(true);
        QFont font = m_text->font();
        font.setPixelSize(kPromptPixels);
        font.setWeight(QFont::Medium);
        m_text->setFont(font);
        column->addWidget(m_text);
        column->addStretch(1);
        retext();
    }

    QLabel* text() const { return m_text; }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        // _guardedTab makes the prompt without a parent, so the constructor's texts and colours
        // were looked up outside any window. They are fetched again once it has its place or is
        // shown.
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
            AppScope::follow(this, m_scope, [this] { retext(); });
        return handled;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colours(this).page);
    }

private:
    void retext()
    {
        const studentarea::Colours look = colours(this);
        m_text->setText(AppScope::textsOf(this).loginFirst());
        QPalette palette = m_text->palette();
        palette.setColor(QPalette::WindowText, look.muted);
        m_text->setPalette(palette);
        // The colour is part of the pixmap, so a new theme needs a new pixmap; a palette change
        // would not reach it.
        m_padlock->setPixmap(
            assets::iconPixmap(QStringLiteral("lock"), look.padlock, kPadlockSize, devicePixelRatioF()));
    }

    QPointer<QObject> m_scope;
    QLabel* m_padlock = nullptr;
    QLabel* m_text = nullptr;
};

} // namespace ads_show


// Builds from top to bottom: the title bar unless embedded, the strip, then the pages. m_locked is
// fixed here and decides the padlocks for the life of the screen.
AdsShow::AdsShow(const QString& type, bool embedded, QWidget* parent)
    : QWidget(parent), m_embedded(embedded), m_locked(!AdsListPage::signedIn())
{
    using namespace ads_show;
    setObjectName(QStringLiteral("adsShow"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QVBoxLayout* column = outer;
    if (!embedded) {
        m_frame = new PageFrame(AppScope::textsOf(parent).flashMessages(), this);
        m_frame->setObjectName(QStringLiteral("adsShowFrame"));
        m_frame->appBar()->setFixedHeight(kTitleBarHeight);
        // As wide as the back button at the far end, so the title sits in the
        // middle of the bar.
        m_titleBalance = new QWidget;
        m_titleBalance->setObjectName(QStringLiteral("adsTitleBalance"));
        m_titleBalance->setFixedSize(m_frame->backButton()->size());
        m_frame->addAction(m_titleBalance);
        if (QLayout* barRow = m_frame->appBar()->layout()) {
            const QMargins margins = barRow->contentsMargins();
            // Both sides take the left margin, because uneven ones would move the middle: with 4
            // left and 12 right the title would sit 4 pixels left of centre.
            barRow->setContentsMargins(margins.left(), 0, margins.left(), 0);
        }
        m_frame->body()->setContentsMargins(0, 0, 0, 0);
        m_frame->body()->setSpacing(0);
        // A light hairline between the white bar and the white strip, over
        // the frame's own (which follows the theme).
        m_titleDivider = new QWidget(m_frame->appBar());
        m_titleDivider->setObjectName(QStringLiteral("adsTitleDivider"));
        m_titleDivider->setAutoFillBackground(true);
        // Two filters with different jobs: the bar's resizes place the hairline, and the frame's
        // own changes bring the fixed look back.
        m_frame->appBar()->installEventFilter(this);
        m_frame->installEventFilter(this);
        outer->addWidget(m_frame);
        column = m_frame->body();
        restyleFrame();
    }

    // Sets m_strip on the way, which retext and the connections below depend on.
    column->addWidget(_buildTabBar());
    const int first = _initialIndex(type);
    // The callback builds a page when TabPages asks for it. tabPage reads neither m_strip nor
    // m_pages, so it works even while this constructor is still running.
    m_pages = new TabPages(kTabCount, [this](int index) -> QWidget* { return tabPage(index); }, this, first);
    m_pages->setObjectName(QStringLiteral("adsTabPages"));
    m_pages->setAutoFillBackground(true);
    restylePages();
    column->addWidget(m_pages, 1);

    connect(m_strip, &TabStrip::tabClicked, this, &AdsShow::setCurrentIndex);
    // The strip follows the pages here, so a change of tab moves the pill the same way whether it
    // came from a tap or from a call to setCurrentIndex. Listeners hear of it after the strip has
    // its new index.
    connect(m_pages, &TabPages::currentChanged, this, [this](int index) {
        m_strip->setCurrentIndex(index, true);
        emit currentChanged(index);
    });

    // Done directly and without a slide. The tabs may not be laid out yet, in which case the place
    // is provisional and the strip corrects it on its first resize.
    m_strip->setCurrentIndex(first, false);
}

AdsShow::~AdsShow() = default;

int AdsShow::_initialIndex(const QString& type)
{
    if (type == QLatin1String("Class"))
        return Class;
    if (type == QLatin1String("Student"))
        return Student;
    return All;
}

// Asks for the sign-in state at each call instead of using m_locked, so a page made later goes by
// the state at that time. The prompt is returned without a parent, and the caller has to place it.
QWidget* AdsShow::_guardedTab(const std::function<QWidget*()>& makePage)
{
    if (AdsListPage::signedIn())
        return makePage();
    return new ads_show::SignInPrompt;
}

bool AdsShow::isLocked(int index) const
{
    return m_locked && (index == Class || index == Student);
}

int AdsShow::currentIndex() const
{
    return m_pages->currentIndex();
}

// Leaves the strip alone on purpose: the pill moves through the pages' currentChanged signal.
void AdsShow::setCurrentIndex(int index)
{
    m_pages->setCurrentIndex(index);
}

QWidget* AdsShow::currentPage() const
{
    return m_pages->currentPage();
}

QWidget* AdsShow::_buildTabBar()
{
    m_strip = new ads_show::TabStrip(ads_show::tabsFor(AppScope::textsOf(parentWidget() ? parentWidget() : this),
                                                       m_locked),
                                     this);
    return m_strip;
}

// Makes a new page at every call and keeps no pointer to it. An index other than Class or Student
// falls to the page for everybody, which needs no guard.
QWidget* AdsShow::tabPage(int index)
{
    switch (index) {
    case Class:
        return _guardedTab([] { return new AdsClass; });
    case Student:
        return _guardedTab([] { return new AdsStudent; });
    default:
        return new AdsAll;
    }
}

// Builds the tab list again just for its labels. m_locked has not changed, so the icons stay right
// without being touched.
void AdsShow::retext()
{
    QStringList labels;
    for (const ads_show::AdsTab& tab : ads_show::tabsFor(AppScope::textsOf(this), m_locked))
        labels.append(tab.label);
    m_strip->setLabels(labels);
    // The title in the tabs' language (it stayed Arabic on an English page).
    if (m_frame)
        m_frame->setTitle(AppScope::textsOf(this).flashMessages());
}

// Lays the strip's look over the frame's title bar and does nothing on an embedded screen. It can
// be called repeatedly, since it sets fixed values and adds nothing to what is there.
void AdsShow::restyleFrame()
{
    using namespace ads_show;
    if (!m_frame)
        return;
    // The strip's colours, so bar and strip read as one band.
    const studentarea::Colours look = colours(this);
    QWidget* bar = m_frame->appBar();
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, look.strip);
    palette.setColor(QPalette::WindowText, look.title);
    bar->setPalette(palette);
    m_frame->backButton()->setColor(look.title);
    QPalette dividerPalette = m_titleDivider->palette();
    dividerPalette.setColor(QPalette::Window, look.divider);
    // Shows as a line because the constructor turned on autoFillBackground, which fills the widget
    // with its Window colour.
    m_titleDivider->setPalette(dividerPalette);
    QLabel* title = m_frame->titleLabel();
    QFont font = title->font();
    font.setPixelSize(kTitlePixels);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    // Keeps the layout from squeezing the title below one line of its new font: a line height of
    // 20 gives a minimum of 24.
    title->setMinimumHeight(QFontMetrics(font).height() + 4);
    title->setAlignment(Qt::AlignCenter);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, look.title);
    title->setPalette(titlePalette);
}

void AdsShow::restylePages()
{
    QPalette pagePalette = m_pages->palette();
    pagePalette.setColor(QPalette::Window, ads_show::colours(this).page);
    m_pages->setPalette(pagePalette);
}

bool AdsShow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        AppScope::follow(this, m_scope, [this] {
            retext();
            restyleFrame();
            restylePages();
        });
    }
    return handled;
}

bool AdsShow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_frame && watched == m_frame->appBar() && event->type() == QEvent::Resize) {
        QWidget* bar = m_frame->appBar();
        // The last pixel row of the bar, y 55 at a height of 56. Raising it keeps it above the
        // bar's other children.
        m_titleDivider->setGeometry(0, bar->height() - 1, bar->width(), 1);
        m_titleDivider->raise();
    }
    // The frame puts the theme's bar colours and a leading title back on
    // these; the fixed look follows once it is done.
    if (m_frame && watched == m_frame
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange
            || event->type() == QEvent::LayoutDirectionChange)) {
        // A filter runs before the watched object handles the event, so styling at once would be
        // overwritten by the frame. The queued call comes after it, and Qt drops the call if this
        // screen is destroyed first. No loop arises, because restyleFrame sets palettes on the bar
        // and its children, not on the frame.
        QMetaObject::invokeMethod(this, [this] { restyleFrame(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

AdsAll::AdsAll(QWidget* parent)
    : AdsListPage(ProviderList::get<AdsShowAll_Provider>(), QStringLiteral("All"), true, Audience::Everybody, parent)
{
    setObjectName(QStringLiteral("adsAll"));
}

// Open to everybody at this level because _guardedTab has already decided who gets the page. Make
// it through tabPage, or the sign-in prompt will not appear in its place.
AdsClass::AdsClass(QWidget* parent)
    : AdsListPage(ProviderList::get<AdsShowClass_Provider>(), QStringLiteral("Class"), true, Audience::Everybody,
                  parent)
{
    setObjectName(QStringLiteral("adsClass"));
}

// Guarded before it is made, in the same way as the class page.
AdsStudent::AdsStudent(QWidget* parent)
    : AdsListPage(ProviderList::get<AdsShowStudent_Provider>(), QStringLiteral("Student"), true,
                  Audience::Everybody, parent)
{
    setObjectName(QStringLiteral("adsStudent"));
}

#include "AdsShow.moc"
