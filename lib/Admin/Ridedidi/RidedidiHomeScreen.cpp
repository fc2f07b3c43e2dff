/*
 * Shows the plan templates open to a teacher as cards, with filters by class and status above
 * them. Filter changes, a pull, reload and the return from a form all go through load, which
 * starts a numbered read and keeps its outcome in m_templates, m_loading, m_loadError and m_stale.
 * showList then rebuilds the cards and picks the page to show from that state. The buttons of a
 * card hold only an index into m_templates and look the template up when clicked.
 */
#include "Admin/Ridedidi/RidedidiHomeScreen.h"

#include "Admin/Ridedidi/PlanFormController.h"
#include "Admin/Ridedidi/PlanListParts.h"
#include "Model/SessionValues.h"
#include "Services/TimeDate/convertToAgo.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/RelativeTime.h"
#include "utils/lookup_lists.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ridedidi_home {

using plan_list_parts::kBlueGrey;
using plan_list_parts::kGreen;
using plan_list_parts::kGrey;
using plan_list_parts::kOrange;
using plan_list_parts::kRed;

using plan_list_parts::kListPage;
using plan_list_parts::kLoadingPage;
using plan_list_parts::kMaxListWidth;
using plan_list_parts::kMessagePage;
using plan_list_parts::kSmallIcon;

using plan_list_parts::iconLabel;

using plan_list_parts::textLabel;

// The most characters a card lays out of a template's name and description.
constexpr qsizetype kCardTitleLimit = 300;
constexpr qsizetype kCardDescriptionLimit = 600;

// The plan count: an icon and a text in colour on a faint ground of the same
// colour with a border. The sign and the words are as deep (or as light) as
// that tint over the card needs in the theme they are shown in; the sign is
// held a little above the shape rule and the words above the text rule, so
// that anti-aliased edges still reach them.
constexpr qreal kCountTint = 0.12;
constexpr double kCountSignContrast = 3.2;
constexpr double kCountWordsContrast = 5.0;

// A pill painted behind its own icon and text. The hue is chosen once from the count, so a changed
// count needs a new badge, which it gets because the cards are rebuilt on each load.
class CountBadge : public QWidget {
public:
    CountBadge(int planCount, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("planCountBadge"));
        m_colour = planCount > 0 ? kGreen : kOrange;
        // Publishes the plain hue as a "#rrggbb" text; the icon and the words use inks derived
        // from it, not this exact colour.
        setProperty("colour", m_colour.name());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 4, 10, 4);
        row->setSpacing(4);
        row->addWidget(design::themedIconLabel(planCount > 0 ? QStringLiteral("check_circle") : QStringLiteral("timer"),
                                               design::hueInkOnTint(m_colour, kCountTint, kCountSignContrast), 14,
                                               this));
        // No colour is passed here because the themed ink is set right after.
        m_text = textLabel(RidedidiHomeScreen::badgeText(planCount), QStringLiteral("planCountText"), 12,
                           QFont::DemiBold, QColor(), this);
        design::setThemedTextColour(m_text, design::hueInkOnTint(m_colour, kCountTint, kCountWordsContrast));
        row->addWidget(m_text);
        // Keeps the pill at the size its content needs, so the title beside it takes the spare
        // width.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString text() const { return m_text->text(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(design::tintOf(m_colour, kCountTint));
        painter.setPen(QPen(m_colour, 1));
        // A pen one pixel wide is centred on the outline, so half a pixel is taken off each side
        // to keep the border sharp and inside the widget. A badge 24 high leaves 23, with a corner
        // radius of 11.5.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(area, area.height() / 2.0, area.height() / 2.0);
    }

private:
    QColor m_colour;
    QLabel* m_text = nullptr;
};

} // namespace ridedidi_home

// These names are keys into the screen registry and must match what the screens register under. If
// the form's name is not found, openTemplate does nothing for an open template.
const QString RidedidiHomeScreen::kPlanFormScreen = QStringLiteral("DynamicPlanFormScreen");
const QString RidedidiHomeScreen::kPlansScreen = QStringLiteral("SelectPlanToPrintScreen");

RidedidiHomeScreen::RidedidiHomeScreen(QWidget* parent) : PageFrame(QStringLiteral("الخطط الدراسية"), parent)
{
    setObjectName(QStringLiteral("ridedidiHomeScreen"));
    setLayoutDirection(Qt::RightToLeft);
    buildFilters();
    buildBody();
    // Must come last: load calls showList at once, which works on the list pages made by
    // buildBody.
    load();
}

// The name is a key, not a text for display: load sends it with the request, filterKey stores it
// and refreshSegments finds the segment by it. The text on the segment comes from
// statusFilterLabel.
QString RidedidiHomeScreen::statusFilterName(StatusFilter filter)
{
    return plan_list_parts::statusFilterName(filter);
}

QString RidedidiHomeScreen::statusFilterLabel(StatusFilter filter)
{
    return plan_list_parts::statusFilterLabel(filter);
}

QString RidedidiHomeScreen::formatDuration(std::chrono::milliseconds duration)
{
    return plan_list_parts::remainingTime(duration);
}

bool RidedidiHomeScreen::isUrgent(std::chrono::milliseconds left)
{
    return plan_list_parts::isUrgent(left);
}

// Picks text, colour and icon for one of three cases: no deadline, passed, or time left. The time
// is a parameter, so a card can use the same moment for all its parts.
RidedidiHomeScreen::DeadlineLine RidedidiHomeScreen::deadlineLine(const AvailableTemplate& item, const QDateTime& now)
{
    DeadlineLine line;
    if (!item.deadline) {
        line.text = QStringLiteral("بلا موعد نهائي");
        line.colour = ridedidi_home::kGrey;
        line.iconName = QStringLiteral("schedule");
        return line;
    }
    const std::optional<std::chrono::milliseconds> left = item.timeRemaining(now);
    // The second test also covers a template for which no remaining time is given, so the
    // dereference below has a value.
    if (item.isExpired(now) || !left) {
        line.state = DeadlineLine::State::Passed;
        line.text = QStringLiteral("انتهى الموعد — الاستمارة مغلقة");
        line.colour = ridedidi_home::kRed;
        line.iconName = QStringLiteral("event_busy");
        return line;
    }
    line.state = DeadlineLine::State::Remaining;
    line.text = QStringLiteral("متبقٍ: ") + formatDuration(*left);
    line.colour = isUrgent(*left) ? ridedidi_home::kOrange : ridedidi_home::kBlueGrey;
    line.iconName = QStringLiteral("timer");
    return line;
}

// The number is isolated as left-to-right text so that its digits keep their place within the
// Arabic line.
QString RidedidiHomeScreen::badgeText(int planCount)
{
    return planCount > 0 ? QStringLiteral("عدد الخطط: ") + bidi::isolateLtr(QString::number(planCount)) : QStringLiteral("لا توجد خطط");
}

// The deadline wins over the count: an expired template with 3 plans still reads as closed.
// Otherwise the count decides between managing plans and entering the first data.
QString RidedidiHomeScreen::mainButtonText(const AvailableTemplate& item, const QDateTime& now)
{
    if (item.isExpired(now))
        return QStringLiteral("مغلقة");
    return item.stats.total > 0 ? QStringLiteral("إدارة الخطط") : QStringLiteral("إدخال بيانات");
}

bool RidedidiHomeScreen::planFormAvailable()
{
    return screens::has(kPlanFormScreen);
}

void RidedidiHomeScreen::buildFilters()
{
    auto* filters = new QWidget(bodyWidget());
    filters->setObjectName(QStringLiteral("homeFilters"));
    auto* column = new QVBoxLayout(filters);
    column->setContentsMargins(16, 8, 16, 4);
    column->setSpacing(8);

    m_classPicker = plan_list_parts::addClassFilterRow(column, filters, this,
                                                       [this](std::optional<int> classId) { setClassFilter(classId); });

    // This one list sets the order of the segments and also translates the clicked index back, so
    // the two cannot drift apart. Index 1, for example, means completed. The callback keeps its
    // own copy, as it outlives this method.
    const QList<StatusFilter> order{StatusFilter::incomplete, StatusFilter::completed, StatusFilter::all};
    QList<plan_list_parts::StatusChoice> choices;
    for (const StatusFilter filter : order)
        choices.append({statusFilterName(filter), statusFilterLabel(filter)});
    m_segments = plan_list_parts::addStatusSegments(column, filters, this, choices,
                                                    [this, order](int index) { setStatusFilter(order.at(index)); });
    refreshSegments();
    body()->addWidget(filters);
}

void RidedidiHomeScreen::buildBody()
{
    m_list = plan_list_parts::buildListPages(
        bodyWidget(), QStringLiteral("homeList"), QStringLiteral("availableTemplateList"), 16, [this] { load(); });

    // Load does not clear m_stale when it starts, so the test of m_loading is what hides the
    // notice while a new read is running.
    m_list.notice->setShownWhen([this] { return m_stale && !m_loading && !m_templates.isEmpty(); });
    // The end of the pull is kept in m_refreshDone until the read is answered, so the indicator
    // stays for as long as the load really takes.
    m_pull = new PullToRefresh(m_list.area, [this](std::function<void()> done) {
        m_refreshDone = std::move(done);
        load();
    });
    body()->addWidget(m_list.states, 1);
}

void RidedidiHomeScreen::refreshSegments()
{
    plan_list_parts::checkSegment(m_segments, statusFilterName(m_status));
}

// The status is stored first, since both calls below read it.
void RidedidiHomeScreen::setStatusFilter(StatusFilter filter)
{
    m_status = filter;
    refreshSegments();
    load();
}

void RidedidiHomeScreen::setClassFilter(std::optional<int> classId)
{
    m_classFilter = classId;
    // The index is -1 for a class the picker does not list; the next line raises that to 0, the
    // same entry used for no class, so the picker is not left without a current entry.
    const int index = classId ? m_classPicker->findData(*classId) : 0;
    m_classPicker->setCurrentIndex(std::max(index, 0));
    load();
}

void RidedidiHomeScreen::reload()
{
    load();
}

// Identifies the filters a list was read for. With class 7 the key ends in "|7", without a class
// it ends in "|", so the two never compare equal.
QString RidedidiHomeScreen::filterKey() const
{
    return statusFilterName(m_status) + QLatin1Char('|') + (m_classFilter ? QString::number(*m_classFilter) : QString());
}

// Starts a read for the current filters and shows the loading state meanwhile. The counter goes up
// before anything else, so even a load that stops early for want of a teacher makes older answers
// void.
void RidedidiHomeScreen::load()
{
    const quint64 generation = ++m_generation;
    const QString teacher = session().userLoginId;
    // The session carries the text "null" when there is no teacher number. No request is sent
    // then, but a waiting pull and the listeners of loadFinished still get their end.
    if (teacher == QLatin1String("null")) {
        m_loading = false;
        m_loadError = QStringLiteral("لم يتم تحديد رقم الأستاذ");
        showList();
        // The member is emptied before the callback runs, so it is called once only, even if it
        // leads to another load.
        if (m_refreshDone)
            std::exchange(m_refreshDone, nullptr)();
        emit loadFinished();
        return;
    }
    // The earlier templates stay in m_templates although their cards are not shown while loading;
    // a failed reload may need them again.
    m_loading = true;
    m_loadError.reset();
    showList();
    PlanFormController::fetchAvailableTemplates(
        m_classFilter, statusFilterName(m_status), teacher, this,
        [this, generation, readKey = filterKey()](const plans::Outcome<QList<AvailableTemplate>>& result) {
            // Quick filter changes overlap: only the answer to the latest load counts.
            if (generation != m_generation)
                return;
            // Reached only by the latest load, so an older answer can neither end the loading
            // state nor finish a pull that waits for the newer one.
            m_loading = false;
            // Cards of the same filters read before stay when a reload
            // fails, marked as not refreshed.
            m_stale = !result.ok() && !m_templates.isEmpty() && m_readFor == readKey;
            // A failure leaves m_templates and m_readFor alone. If filters A were read and B then
            // fails, the keys differ and the error is shown; if A is chosen again and fails too,
            // the keys match and the old cards of A come back as stale.
            if (result.ok()) {
                m_templates = *result.value;
                m_readFor = readKey;
            } else {
                qWarning().noquote() << QStringLiteral("e(home)=") + result.error.kindName();
                // The error stays empty in the stale case, because buildCards shows cards only
                // when there is none.
                if (!m_stale)
                    m_loadError = result.error.userText();
            }
            showList();
            if (m_refreshDone)
                std::exchange(m_refreshDone, nullptr)();
            // Sent last, so listeners find the new cards already in place.
            emit loadFinished();
        });
}

void RidedidiHomeScreen::showList()
{
    // The cards come first, because the call below asks whether any were made to tell an empty
    // list from a filled one.
    buildCards();
    plan_list_parts::showListState(m_list, m_loading, m_loadError, m_list.rows->cards().isEmpty(),
                                   QStringLiteral("لا توجد قوالب في هذا التصنيف"));
}

void RidedidiHomeScreen::buildCards()
{
    // The flag keeps cards off the page while loading or after an error. Stale templates pass it,
    // since a stale result sets no error.
    plan_list_parts::fillCards(m_list, !m_loading && !m_loadError, int(m_templates.size()),
                               [this](int index) { return buildTemplateCard(m_templates.at(index), index); });
}

QWidget* RidedidiHomeScreen::buildTemplateCard(const AvailableTemplate& item, int index)
{
    using namespace ridedidi_home;
    // Taken once for the deadline line, the button text and the lock, so they agree even if the
    // deadline passes while the card is built.
    const QDateTime now = plan_records::now();
    auto* card = new Card(m_list.column);
    card->setObjectName(QStringLiteral("availableTemplateCard"));
    card->setProperty("templateId", item.templateId);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // A card shows a few lines of a name and of a description; the form
    // opened from it shows them whole.
    QLabel* title = textLabel(bidi::inDirection(shownText(item.nameEn, kCardTitleLimit), true),
                              QStringLiteral("templateName"), 17, QFont::Bold, QColor(), card);
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    // Aligned to the top so that the badge stays beside the first line when a long name wraps.
    titleRow->addWidget(new CountBadge(item.stats.total, card), 0, Qt::AlignTop);
    column->addLayout(titleRow);

    // A missing description and an empty one both leave the row out, so the card has no blank gap.
    if (item.description && !item.description->isEmpty()) {
        QLabel* description = textLabel(bidi::inDirection(shownText(*item.description, kCardDescriptionLimit), true),
                                        QStringLiteral("templateDescription"), 13, QFont::Normal, kGrey, card);
        description->setWordWrap(true);
        column->addWidget(description);
    }

    auto* dates = new QHBoxLayout;
    dates->setSpacing(4);
    if (item.createdAt) {
        dates->addWidget(iconLabel(QStringLiteral("add"), kGrey, kSmallIcon, card));
        QLabel* added = textLabel(QString(), QStringLiteral("templateCreated"), 12, QFont::Normal, kGrey, card);
        // The function takes its own copy of the date, since the label lives on after this call
        // and the next load replaces the templates.
        relative_time::follow(added, [at = *item.createdAt]() -> QString {
            return QStringLiteral("أُضيف: ") + convertToAgo(at);
        });
        dates->addWidget(added);
        dates->addSpacing(16);
    }
    // Unlike the age above, this text is fixed when the card is built and changes only with the
    // next rebuild.
    const DeadlineLine line = deadlineLine(item, now);
    dates->addWidget(iconLabel(line.iconName, line.colour, kSmallIcon, card));
    QLabel* deadline = textLabel(line.text, QStringLiteral("templateDeadline"), 12,
                                 line.state == DeadlineLine::State::None ? QFont::Normal : QFont::DemiBold,
                                 line.colour, card);
    deadline->setWordWrap(true);
    dates->addWidget(deadline, 1);
    column->addLayout(dates);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // An expired card gets a lock and a grey accent but stays clickable, so that a click can
    // explain why the form is closed.
    const bool expired = item.isExpired(now);
    auto* open = new AppButton(AppButton::Filled, mainButtonText(item, now), card);
    open->setObjectName(QStringLiteral("openPlanFormButton"));
    open->setKeepsCase(true);
    open->setIconName(expired ? QStringLiteral("lock") : QStringLiteral("edit"));
    if (expired)
        open->setAccent(kGrey);
    connect(open, &QAbstractButton::clicked, this, [this, index] { openTemplate(index); });
    auto* print = new AppButton(AppButton::Outlined, QStringLiteral("طباعة"), card);
    print->setObjectName(QStringLiteral("printPlansButton"));
    print->setKeepsCase(true);
    print->setIconName(QStringLiteral("print"));
    // Not tied to the deadline: the plans of a closed template can still be opened for printing.
    connect(print, &QAbstractButton::clicked, this, [this, index] { openPlans(index); });
    buttons->addWidget(open, 1);
    buttons->addWidget(print, 1);
    column->addLayout(buttons);
    return card;
}

// Returns the dialog only when the template is closed. Null means either that the form was opened
// or that nothing could be opened.
OverlayDialog* RidedidiHomeScreen::openTemplate(int index)
{
    if (index < 0 || index >= m_templates.size())
        return nullptr;
    const AvailableTemplate item = m_templates.at(index);
    // Checked again at the click, because the card may have been built before the deadline passed.
    if (item.isExpired())
        return showClosedDialog();
    Navigator* navigator = Navigator::of(this);
    // Tested before the form is made, so no form is created without a navigator to hand it to.
    if (!navigator || !planFormAvailable())
        return nullptr;
    QWidget* form = screens::make(kPlanFormScreen, {{QStringLiteral("templateId"), item.templateId}});
    if (!form)
        return nullptr;
    // The form may close after this screen is gone; the guarded pointer then reads as null and the
    // reload is skipped.
    QPointer<RidedidiHomeScreen> self(this);
    // Plan counts may have changed, whatever the form closed with.
    navigator->push(SlideRightRoute(form), [self](const QVariant&) {
        if (self)
            self->load();
    });
    return nullptr;
}

void RidedidiHomeScreen::openPlans(int index)
{
    Navigator* navigator = Navigator::of(this);
    // An index can outlive the list it was made for, so it is checked against the current one
    // before use.
    if (index < 0 || index >= m_templates.size() || !navigator)
        return;
    const AvailableTemplate& item = m_templates.at(index);
    QWidget* page = screens::make(kPlansScreen, {{QStringLiteral("templateId"), item.templateId},
                                                 {QStringLiteral("templateName"), item.nameEn}});
    if (!page)
        return;
    // Printing changes no plan count: no reload afterwards.
    navigator->push(SlideRightRoute(page));
}

// The dialog is a child of this screen and goes away with it at the latest. The result lets a
// caller reach the dialog that was opened.
OverlayDialog* RidedidiHomeScreen::showClosedDialog()
{
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("templateClosedDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setTitle(QStringLiteral("الاستمارة مغلقة"), true);
    dialog->setText(QStringLiteral("تم الإغلاق، تواصل مع الإدارة لفتح الاستمارة."));
    AppButton* ok = dialog->addAction(QStringLiteral("حسناً"), QStringLiteral("templateClosedOk"));
    connect(ok, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    dialog->open();
    return dialog;
}

void registerRidedidiHomeScreen()
{
    // The factory ignores its arguments and makes the screen without a parent, so whoever asks the
    // registry for it must take it over. This has to run before the name is looked up.
    screens::registerScreen(QStringLiteral("RidedidiHomeScreen"),
                            [](const QVariantMap&) -> QWidget* { return new RidedidiHomeScreen; });
}
