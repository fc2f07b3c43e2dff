/*
 * Lists the plans of one template as cards with their progress, and opens from a card either the
 * print screen or the form for the teacher's own section. The constructor builds the widgets and
 * then starts load, in that order, because load at once calls showList, which works on those
 * widgets. An answer ends in m_plans or m_loadError, and showList then redraws cards, banner and
 * list state from these two and m_loading. A generation number makes sure that only the latest
 * load counts. Cards hold an index into m_plans, not a plan, so they must be rebuilt whenever that
 * list is replaced.
 */
#include "Admin/Ridedidi/Print/SelectPlanToPrintScreen.h"

#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Model/SessionValues.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/FlowLayout.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace plan_print_list {

using plan_list_parts::kBlueGrey;
using plan_list_parts::kGreen;
using plan_list_parts::kGrey;
using plan_list_parts::kOrange;
using plan_list_parts::kRed;

const QString kPlansPath = QStringLiteral("API/Ridedidi/get_plans.php");
const QColor kBlue{0x19, 0x76, 0xD2};
const QColor kDarkGrey{0x61, 0x61, 0x61};

// The colour is taken by value, so shared constants such as kGrey keep their own alpha.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

using plan_list_parts::textLabel;

// A rounded shape in a colour's tint with a border of the same colour: the
// status pill and the section chips. The faint ground reads on both themes.
class TintedShape : public QWidget {
public:
    TintedShape(const QColor& colour, qreal groundAlpha, qreal borderAlpha, QWidget* parent)
        : QWidget(parent), m_colour(colour), m_ground(groundAlpha), m_border(borderAlpha)
    {
        // The property mirrors the colour's name; painting reads m_colour, so changing the
        // property alone changes nothing on screen.
        setProperty("colour", colour.name());
        // Fixed in both directions, so a layout with room to spare does not stretch the shape
        // beyond its content.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(withAlpha(m_colour, m_ground));
        painter.setPen(QPen(withAlpha(m_colour, m_border), 1));
        // Half a pixel in on each side puts the 1 wide border on whole pixels and keeps it inside
        // the widget.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A low shape gets fully round ends and a tall one stops at 12: 20 high gives 19 / 2 =
        // 9.5, while 40 high would give 19.5 and is held at 12.
        const qreal radius = std::min(area.height() / 2.0, 12.0);
        painter.drawRoundedRect(area, radius, radius);
    }

private:
    QColor m_colour;
    qreal m_ground;
    qreal m_border;
};

// The empty circle of a section that is not filled yet.
class EmptyCircle : public QWidget {
public:
    EmptyCircle(const QColor& colour, int side, QWidget* parent) : QWidget(parent), m_colour(colour)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, 1.6));
        painter.setBrush(Qt::NoBrush);
        // For a side of 14 the inset is 1.75, more than the 0.8 by which the 1.6 wide pen reaches
        // outside the ellipse, so the ring is not cut off.
        const qreal inset = width() / 8.0;
        painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }

private:
    QColor m_colour;
};

// The plan's progress: 6 high with rounded ends, filled from the reading
// side in the state colour over a grey track.
class ProgressBar : public QWidget {
public:
    ProgressBar(double fraction, const QColor& colour, QWidget* parent)
        : QWidget(parent), m_fraction(fraction), m_colour(colour)
    {
        setObjectName(QStringLiteral("planProgressBar"));
        setProperty("fraction", fraction);
        setProperty("colour", colour.name());
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(rect());
        const qreal radius = track.height() / 2.0;
        painter.setBrush(withAlpha(kGrey, 0.15));
        painter.drawRoundedRect(track, radius, radius);
        // Without progress only the track is drawn.
        if (m_fraction <= 0.0)
            return;
        QRectF done = track;
        // The fraction is a share of the full track: 0.25 of 200 is a filled part 50 wide.
        done.setWidth(track.width() * m_fraction);
        // The filled part starts at the left edge, so in a right-to-left layout it is moved to end
        // at the right one: the 50 of 200 then cover 150 to 200.
        if (layoutDirection() == Qt::RightToLeft)
            done.moveRight(track.right());
        painter.setBrush(m_colour);
        painter.drawRoundedRect(done, radius, radius);
    }

private:
    double m_fraction;
    QColor m_colour;
};

// The deadline strip: the colour at 8 % behind an icon and a text in it.
class BannerStrip : public QWidget {
public:
    using QWidget::QWidget;

    void setColour(const QColor& colour)
    {
        // Unlike the other painted shapes here, the strip outlives a load and changes colour, so
        // it must ask for a repaint itself.
        m_colour = colour;
        setProperty("colour", colour.name());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), withAlpha(m_colour, 0.08));
    }

private:
    QColor m_colour = kBlueGrey;
};

// A card whose taps outside its buttons print the plan.
class PlanCard : public Card {
public:
    PlanCard(std::function<void()> tapped, QWidget* parent) : Card(parent), m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Noted only for a press that reaches the card itself; one that a button inside handles
        // does not set it, so the button's click is not also a tap on the card.
        if (event->button() == Qt::LeftButton)
            m_pressed = true;
        // Accepting ends the event here, so the press does not travel on to the widgets behind the
        // card.
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A tap needs the left button pressed on this card and released within it; dragging off
        // the card before letting go cancels it.
        const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        // Cleared on any release, and before the callback, so a press counts for one tap at most.
        m_pressed = false;
        event->accept();
        // The callback comes last, so the card does not touch its own members after it.
        if (tap && m_tapped)
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
    bool m_pressed = false;
};

QWidget* statusPill(const PlanListItem& plan, const QColor& colour, QWidget* parent)
{
    auto* pill = new TintedShape(colour, 0.10, 0.40, parent);
    pill->setObjectName(QStringLiteral("planStatusPill"));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 3, 10, 3);
    // Three filled sections of five give "3/5".
    const QString text = QString::number(plan.sectionsFilled) + QLatin1Char('/') + QString::number(plan.sectionsTotal);
    // Left to right whatever the layout: "filled/total".
    row->addWidget(textLabel(bidi::isolate(text), QStringLiteral("planStatusText"), 12, QFont::Bold, colour, pill));
    return pill;
}

QWidget* sectionChip(const SectionProgress& section, QWidget* parent)
{
    // The one flag decides colour and sign together: green with a check mark, or grey with an
    // empty circle of the same size 14, so the texts of both kinds line up.
    const QColor colour = section.filled ? kGreen : kGrey;
    auto* chip = new TintedShape(colour, 0.08, 0.35, parent);
    chip->setObjectName(QStringLiteral("sectionChip"));
    chip->setProperty("filled", section.filled);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    if (section.filled)
        row->addWidget(plan_list_parts::iconLabel(QStringLiteral("check_circle"), colour, 14, chip));
    else
        row->addWidget(new EmptyCircle(colour, 14, chip));
    const QString text = SelectPlanToPrintScreen::chipText(section);
    row->addWidget(textLabel(bidi::inDirection(text, true), QStringLiteral("sectionChipText"), 11, QFont::Normal,
                             colour, chip));
    return chip;
}

AppButton* halfButton(const QString& text, const QString& iconName, const QString& objectName, const QColor& accent,
                      QWidget* parent)
{
    auto* button = new AppButton(AppButton::Text, text, parent);
    button->setObjectName(objectName);
    button->setIconName(iconName);
    button->setKeepsCase(true);
    button->setAccent(accent);
    return button;
}

// What an answer made, beside its parse: the plans, or why there are none.
struct PlansRead {
    // Without a value the answer could not be read; an empty list is a valid answer and means that
    // the template has no plans. The struct travels in a std::any, so it must stay copyable.
    std::optional<QList<PlanListItem>> plans;
    QString why;
};

} // namespace plan_print_list

// These names are looked up through screens::make, so they must equal the names the target screens
// are registered under.
const QString SelectPlanToPrintScreen::kPlanFormScreen = QStringLiteral("DynamicPlanFormScreen");
const QString SelectPlanToPrintScreen::kReportScreen = QStringLiteral("PrintReportScreen");
const QString SelectPlanToPrintScreen::kBuzzScreen = QStringLiteral("PrintWeeklyBuzzScreen");

// The template name is isolated so that a Latin name or its punctuation does not get reordered
// with the Arabic words before it.
SelectPlanToPrintScreen::SelectPlanToPrintScreen(int templateId, const QString& templateName, QWidget* parent)
    : PageFrame(QStringLiteral("طباعة: ") + bidi::isolate(templateName), parent), m_templateId(templateId)
{
    setObjectName(QStringLiteral("selectPlanToPrintScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // Must come before load, which already shows the waiting state in the widgets made here.
    buildBody();
    load();
}

// Depends only on its arguments, with the time passed in, so the same list and moment give the
// same banner.
std::optional<SelectPlanToPrintScreen::Banner> SelectPlanToPrintScreen::banner(const QList<PlanListItem>& plans,
                                                                               const QDateTime& now)
{
    using namespace plan_print_list;
    // The first plan's deadline stands for the whole list; if that plan has none there is no
    // banner, whatever the later plans hold.
    if (plans.isEmpty() || !plans.first().deadline)
        return std::nullopt;
    const QDateTime& deadline = *plans.first().deadline;
    Banner strip;
    // Strictly earlier: at the very moment of the deadline the strip still shows the remaining
    // time, which is then zero.
    if (deadline < now) {
        strip.state = Banner::State::Passed;
        strip.text = QStringLiteral("انتهى الموعد النهائي لتعبئة هذه الاستمارة");
        strip.colour = kRed;
        strip.iconName = QStringLiteral("event_busy");
        return strip;
    }
    // Reached only when the deadline is not before now, so the passed state needs no handling in
    // the text below.
    const std::chrono::milliseconds left = plan_records::between(now, deadline);
    strip.state = Banner::State::Remaining;
    strip.text = QStringLiteral("الوقت المتبقي لإغلاق الاستمارة: ") + plan_list_parts::remainingTime(left);
    strip.colour = plan_list_parts::isUrgent(left) ? kOrange : kBlueGrey;
    strip.iconName = QStringLiteral("schedule");
    return strip;
}

std::optional<int> SelectPlanToPrintScreen::myTeacherId(const QString& userLoginId)
{
    // The result is optional, so a login id that is no number stays apart from a real teacher id;
    // it is handed to canEditFor as it is.
    return plan_json::parseDecimal(userLoginId);
}

QString SelectPlanToPrintScreen::planTitle(const PlanListItem& plan)
{
    // A missing and an empty name are treated alike: the plan with id 7 is then titled by its
    // number 7, so no card is left without a title.
    if (plan.studName && !plan.studName->isEmpty())
        return *plan.studName;
    return QStringLiteral("خطة رقم ") + QString::number(plan.id);
}

QString SelectPlanToPrintScreen::chipText(const SectionProgress& section)
{
    // The assigned teacher is shown in place of the section; the section's name appears only when
    // no teacher name is there.
    if (section.assignedTeacherName && !section.assignedTeacherName->isEmpty())
        return *section.assignedTeacherName;
    return section.sectionName;
}

QString SelectPlanToPrintScreen::printScreenFor(const PlanListItem& plan)
{
    // A plan without a template type goes to the report screen, as does any type that isBuzzType
    // turns down.
    return plan.templateType && PlanTemplate::isBuzzType(*plan.templateType) ? kBuzzScreen : kReportScreen;
}

void SelectPlanToPrintScreen::buildBody()
{
    using namespace plan_print_list;
    auto* strip = new BannerStrip(bodyWidget());
    strip->setObjectName(QStringLiteral("deadlineBanner"));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(16, 8, 16, 8);
    stripRow->setSpacing(8);
    m_bannerIcon = new QLabel(strip);
    m_bannerIcon->setObjectName(QStringLiteral("deadlineBannerIcon"));
    m_bannerIcon->setFixedSize(plan_list_parts::kSmallIcon, plan_list_parts::kSmallIcon);
    stripRow->addWidget(m_bannerIcon);
    // 12.5 points of the design, rounded to whole pixels.
    m_bannerText = textLabel(QString(), QStringLiteral("deadlineBannerText"), 13, QFont::DemiBold, kBlueGrey, strip);
    m_bannerText->setWordWrap(true);
    stripRow->addWidget(m_bannerText, 1);
    // Starts hidden; refreshBanner decides after each change whether there is a deadline to show.
    strip->hide();
    // Kept in the member as the base widget and cast back to BannerStrip in refreshBanner, so
    // nothing but a BannerStrip may be stored here.
    m_banner = strip;
    body()->addWidget(strip);

    m_list = plan_list_parts::buildListPages(
        bodyWidget(), QStringLiteral("planList"), QStringLiteral("planPrintList"), 16, [this] { load(); });

    // The pull's done callback is kept until an answer counts. If another load overtakes the one
    // the pull began, the callback waits for that later answer.
    m_pull = new PullToRefresh(m_list.area, [this](std::function<void()> done) {
        m_refreshDone = std::move(done);
        load();
    });
    body()->addWidget(m_list.states, 1);
}

void SelectPlanToPrintScreen::reload()
{
    load();
}

void SelectPlanToPrintScreen::load()
{
    // Each load takes a new number. If load 2 starts while load 1 is under way, the answer to 1
    // finds 1 != 2 and is dropped without touching m_loading or the list.
    const quint64 generation = ++m_generation;
    m_loading = true;
    // An earlier error must go now, or it would still be set when the new answer succeeds and
    // would keep the cards hidden.
    m_loadError.reset();
    // Called before the request so that the waiting state shows at once; m_plans still holds the
    // old list, but buildCards shows no cards while m_loading is set.
    showList();
    const QString url =
        plan_requests::withQuery(plan_print_list::kPlansPath, {{"template_id", QString::number(m_templateId)}});
    // The plans are made beside the parse (off the window's thread for a
    // large answer).
    const auto prepare = [](const Json& value) -> std::any {
        // Captures nothing and returns its result by value, as it may run on another thread; it
        // must not touch the screen or its members.
        plan_print_list::PlansRead made;
        made.plans = PlanListItem::listFromAnswer(value, &made.why);
        return made;
    };
    plan_requests::readPrepared(url, QStringLiteral("تعذر جلب الخطط"), this, prepare,
                                [this, generation, url](net::ReadAnswer& answer, plans::Outcome<Json>* failed) {
                            // A pull during a load: only the latest answer counts.
                            if (generation != m_generation)
                                return;
                            // Must precede showList below, which would otherwise go on showing the
                            // waiting state.
                            m_loading = false;
                            auto* made = answer.preparedAs<plan_print_list::PlansRead>();
                            // There are three outcomes: the request failed, the plans were read,
                            // or an answer came that could not be turned into plans.
                            if (failed) {
                                m_loadError = failed->error.userText();
                            } else if (made && made->plans) {
                                // The new list takes its place in m_plans and the old one is
                                // handed to freeAside in the same step. After a failed load the
                                // old list stays, hidden by m_loadError.
                                net::freeAside(std::exchange(m_plans, std::move(*made->plans)));
                            } else {
                                // The request itself went through, so this is logged with status
                                // 200 and the reason the parse gave, while the user sees the
                                // general text for an unreadable answer.
                                net::logFailure(QStringLiteral("GET"), url, 200, made ? made->why : QString());
                                m_loadError = plans::PlanError{plans::PlanError::Kind::Unreadable,
                                                               plan_requests::unreadableText()}
                                                  .userText();
                            }
                            showList();
                            // The member is emptied before the call, so each pull is ended once
                            // and a callback set during the call is not wiped out.
                            if (m_refreshDone)
                                std::exchange(m_refreshDone, nullptr)();
                            // Emitted after the widgets have been updated, so a listener finds the
                            // new list already on screen. A dropped answer emits nothing.
                            emit loadFinished();
                        });
}

void SelectPlanToPrintScreen::refreshBanner()
{
    // While loading there is no banner, since m_plans may still be the list from before. The
    // remaining time is worked out at this moment only and is not counted down afterwards.
    const std::optional<Banner> strip = m_loading ? std::nullopt : banner(m_plans, plan_records::now());
    m_banner->setVisible(strip.has_value());
    if (!strip)
        return;
    static_cast<plan_print_list::BannerStrip*>(m_banner)->setColour(strip->colour);
    m_banner->setProperty("state", strip->state == Banner::State::Passed ? QStringLiteral("passed")
                                                                          : QStringLiteral("remaining"));
    m_bannerIcon->setPixmap(assets::icon(strip->iconName, strip->colour)
                                .pixmap(plan_list_parts::kSmallIcon, plan_list_parts::kSmallIcon));
    // The label keeps its colour readable on the strip (see textLabel).
    m_bannerText->setProperty("colour", strip->colour.name());
    // The palette is changed on a copy and set back, which leaves the label's other colours as
    // they were; WindowText is the role a QLabel draws its text with.
    QPalette palette = m_bannerText->palette();
    palette.setColor(QPalette::WindowText, strip->colour);
    m_bannerText->setPalette(palette);
    m_bannerText->setText(strip->text);
}

// The one place that brings the widgets in line with m_plans, m_loading and m_loadError; call it
// after changing any of them.
void SelectPlanToPrintScreen::showList()
{
    buildCards();
    refreshBanner();
    plan_list_parts::showListState(m_list, m_loading, m_loadError, m_plans.isEmpty(),
                                   QStringLiteral("لا توجد خطط لهذا القالب بعد"));
}

void SelectPlanToPrintScreen::buildCards()
{
    // No cards are shown during a load or after an error, even if m_plans still holds an older
    // list. The index each card gets is its place in m_plans.
    plan_list_parts::fillCards(m_list, !m_loading && !m_loadError, int(m_plans.size()),
                               [this](int index) { return buildPlanCard(m_plans.at(index), index); });
}

QWidget* SelectPlanToPrintScreen::buildPlanCard(const PlanListItem& plan, int index)
{
    using namespace plan_print_list;
    const ThemeData& theme = AppScope::themeOf(this);
    // The theme may have no scheme, so a fixed grey stands in; the line between the buttons does
    // the same below.
    const QColor secondary = theme.scheme ? theme.scheme->onSurfaceVariant : kDarkGrey;
    // The tap passes on the index, and openPrint looks the plan up again and checks the range.
    auto* card = new PlanCard([this, index] { openPrint(index); }, m_list.column);
    card->setObjectName(QStringLiteral("planCard"));
    card->setProperty("planId", plan.id);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 4);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* title = textLabel(bidi::inDirection(planTitle(plan), true), QStringLiteral("planTitle"), 16, QFont::Bold,
                              QColor(), card);
    title->setWordWrap(true);
    names->addWidget(title);
    if (plan.periodLabel && !plan.periodLabel->isEmpty())
        names->addWidget(textLabel(bidi::inDirection(*plan.periodLabel, true), QStringLiteral("planPeriod"), 13,
                                   QFont::Normal, kGrey, card));
    if (plan.teacherName && !plan.teacherName->isEmpty()) {
        auto* teacher = new QHBoxLayout;
        teacher->setSpacing(4);
        teacher->addWidget(design::themedIconLabel(QStringLiteral("person"), design::mutedInk, 14, card));
        teacher->addWidget(textLabel(bidi::inDirection(*plan.teacherName, true), QStringLiteral("planTeacher"), 12,
                                     QFont::Normal, secondary, card),
                           1);
        names->addLayout(teacher);
    }
    top->addLayout(names, 1);
    // One colour for both the pill and the progress bar, so the two agree on whether the plan is
    // complete.
    const QColor state = plan.isComplete ? kGreen : kOrange;
    // A plan with no sections gets no pill, which would only read "0/0".
    if (plan.sectionsTotal != 0)
        top->addWidget(statusPill(plan, state, card), 0, Qt::AlignTop);
    column->addLayout(top);

    // The bar needs a positive total to be a share of something, and the chips appear only beneath
    // a bar.
    if (plan.sectionsTotal > 0) {
        column->addWidget(new ProgressBar(plan.progress(), state, card));
        if (!plan.sectionsProgress.isEmpty()) {
            auto* chips = new QWidget(card);
            chips->setObjectName(QStringLiteral("sectionChips"));
            auto* flow = new FlowLayout(chips, 6);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const SectionProgress& section : plan.sectionsProgress)
                flow->addWidget(sectionChip(section, chips));
            column->addWidget(chips);
        }
    }

    column->addWidget(plan_list_parts::divider(card));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    // Decides the edit button's text, colour and enabled state together, so a teacher without a
    // section here sees the reason on the button itself.
    const bool mine = plan.canEditFor(myTeacherId(session().userLoginId));
    AppButton* edit = halfButton(mine ? QStringLiteral("تعديل قسمي") : QStringLiteral("لا يوجد قسم لك هنا"),
                                 QStringLiteral("edit"), QStringLiteral("editMySectionButton"), mine ? kBlue : kGrey,
                                 card);
    edit->setEnabled(mine);
    // Only the index is captured; openEdit checks the right to edit once more when the click
    // comes.
    connect(edit, &QAbstractButton::clicked, this, [this, index] { openEdit(index); });
    AppButton* print = halfButton(QStringLiteral("طباعة"), QStringLiteral("print"), QStringLiteral("printPlanButton"),
                                  kBlueGrey, card);
    connect(print, &QAbstractButton::clicked, this, [this, index] { openPrint(index); });
    auto* split = new QWidget(card);
    split->setObjectName(QStringLiteral("actionSplit"));
    split->setFixedWidth(1);
    // A plain QWidget does not paint its palette's Window colour by itself; without this the 1
    // wide line would be invisible.
    split->setAutoFillBackground(true);
    QPalette splitPalette = split->palette();
    splitPalette.setColor(QPalette::Window, theme.scheme ? theme.scheme->outlineVariant : kGrey);
    split->setPalette(splitPalette);
    // Reading order: the edit half first (the right in Arabic), then print.
    actions->addWidget(edit, 1);
    actions->addWidget(split);
    actions->addWidget(print, 1);
    column->addLayout(actions);
    return card;
}

void SelectPlanToPrintScreen::openPrint(int index)
{
    // The index was fixed when the card was built, so it is checked against the list as it is now.
    if (index < 0 || index >= m_plans.size())
        return;
    // A copy, so the plan stays valid below even if m_plans is replaced in the meantime.
    const PlanListItem plan = m_plans.at(index);
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    const QString name = printScreenFor(plan);
    QVariantMap arguments{{QStringLiteral("planId"), plan.id}};
    // Only the buzz screen is given the template type. printScreenFor picks that screen only when
    // the type is set, so the empty fallback is not used here.
    if (name == kBuzzScreen)
        arguments.insert(QStringLiteral("templateType"), plan.templateType.value_or(QString()));
    QWidget* screen = screens::make(name, arguments);
    // Without a screen the list simply stays open and the missing name goes to the log; nothing
    // may be pushed in that case.
    if (!screen) {
        qWarning().noquote() << QStringLiteral("print screen not available: ") + name;
        return;
    }
    // The list stays as it is when the printout closes.
    navigator->push(SlideRightRoute(screen));
}

void SelectPlanToPrintScreen::openEdit(int index)
{
    if (index < 0 || index >= m_plans.size())
        return;
    const PlanListItem plan = m_plans.at(index);
    // Repeated from buildPlanCard with the session as it is now, because the button shows the
    // right to edit as it was when the card was built.
    if (!plan.canEditFor(myTeacherId(session().userLoginId)))
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The form needs both ids, the template's from this screen and the plan's from the card.
    QWidget* form = screens::make(kPlanFormScreen,
                                  {{QStringLiteral("templateId"), m_templateId}, {QStringLiteral("planId"), plan.id}});
    if (!form) {
        qWarning().noquote() << QStringLiteral("plan form not available");
        return;
    }
    // The form may close after this screen has been destroyed; the QPointer is then null and the
    // reload is left out, where a bare this would dangle.
    QPointer<SelectPlanToPrintScreen> self(this);
    // The teacher's section may now be filled, whatever the form closed with.
    navigator->push(SlideRightRoute(form), [self](const QVariant&) {
        if (self)
            self->load();
    });
}

void registerSelectPlanToPrintScreen()
{
    // Must have run before this screen is asked for by name. A missing templateId becomes 0 and a
    // missing templateName an empty text, since both are read from an invalid QVariant.
    screens::registerScreen(QStringLiteral("SelectPlanToPrintScreen"), [](const QVariantMap& arguments) -> QWidget* {
        return new SelectPlanToPrintScreen(arguments.value(QStringLiteral("templateId")).toInt(),
                                           arguments.value(QStringLiteral("templateName")).toString());
    });
}
