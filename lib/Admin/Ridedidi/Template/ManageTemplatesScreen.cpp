/*
 * Shows administrators the plan templates as a list of cards, and the statistics of one template
 * in a sheet that slides up from the bottom. The status filter goes to the server with each load,
 * while the class filter only narrows the templates last read. A card reports its clicks as
 * requests, and the screen finds the template again by its position in the narrowed list, so cards
 * must be rebuilt whenever that list changes. Nothing is altered locally after a write: the screen
 * loads again and shows what the server holds. Actions that lead to a change need editing rights,
 * tested when the buttons are made and again when an action starts.
 */
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"
#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Admin/Ridedidi/Template/TemplatePreviewBuilder.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/TimeDate/convertToAgo.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/FlowLayout.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/RelativeTime.h"
#include "utils/lookup_lists.h"

#include <QAbstractButton>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace manage_templates {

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
// Only the statistics use it.
const QColor kLightRed{0xE5, 0x73, 0x73};

// The button stands 16 from the bottom and is 52 high, so the list's free space works out at 52 +
// 2 * 16 = 84. Both the button and that space follow these two numbers.
constexpr int kNewMargin = 16;
constexpr int kNewHeight = 52;
// Room under the last card for the floating button.
constexpr int kRoomBelow = kNewHeight + 2 * kNewMargin;

// A refusal without a message of the server's, and the lead before the
// words of a request that failed.
const QString kFixedToggleFailure = QStringLiteral("فشل تحديث حالة القالب");
const QString kToggleLeadArabic = QStringLiteral("فشل تحديث حالة القالب: ");
const QString kToggleLeadEnglish = QStringLiteral("Could not change the template's status: ");
// The fixed sentences have no English twin here because they go through failure_words::wordsIn(),
// while a lead is handed to ledWords() in both languages.
const QString kFixedDeleteFailure = QStringLiteral("فشل الحذف");
const QString kDeleteLeadArabic = QStringLiteral("فشل الحذف: ");
const QString kDeleteLeadEnglish = QStringLiteral("Could not delete: ");

// What a write that did not change the template says, in the interface's
// language: the server's refusal, else the fixed sentence; a request that
// failed says why after the lead (a 401: that the session ended).
QString writeFailure(const plans::Outcome<Json>& result, const QString& fixed, const QString& leadArabic,
                     const QString& leadEnglish)
{
    // An ok result here still means a refusal: the callers come here only after isSuccess() said
    // no, so an answer arrived but the server declined the change.
    if (result.ok()) {
        const QString message = AdminTemplateController::messageOf(*result.value);
        return failure_words::wordsIn(message.isEmpty() ? fixed : message);
    }
    // Tested before the general case, which would put the lead in front: an ended session is told
    // by its own message alone.
    if (result.error.sessionEnded)
        return failure_words::wordsIn(result.error.message);
    return failure_words::ledWords(leadArabic, leadEnglish, result.error.userText());
}

using plan_list_parts::divider;
using plan_list_parts::iconLabel;

using plan_list_parts::textLabel;

// A small label in white on a rounded ground of colour.
class Pill : public QLabel {
public:
    Pill(const QString& text, const QColor& ground, const QColor& foreground, QWidget* parent)
        // A ground under white words is deepened as far as they need.
        : QLabel(parent), m_ground(foreground == QColor(Qt::white) ? design::fillFor(ground) : ground)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(withPixelSize(font(), 11, QFont::DemiBold));
        // QLabel counts these margins in its size hint, so the pill comes out 16 wider and 4
        // higher than its words, which leaves room for the round ends.
        setContentsMargins(8, 2, 8, 2);
        setAlignment(Qt::AlignCenter);
        // Only the text role changes, on a copy of the palette. The ground is no palette colour;
        // paintEvent() draws it from m_ground.
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, foreground);
        setPalette(palette);
        // Fixed both ways, the pill stays at its size hint; a layout with room to spare could
        // otherwise stretch the ground well past the words.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Holds the colour asked for, not the deepened one that is painted, so a check on it
        // compares with the plain constant.
        setProperty("colour", ground.name());
    }

protected:
    // The ground is drawn first so that the words lie on it. The painter lives in its own block
    // because it must have ended before QLabel opens another on the same widget; two active
    // painters on one widget are not allowed.
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_ground);
            // A radius of half the height gives full half circles at both ends whatever the font:
            // a pill 20 high gets 10.
            painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        QLabel::paintEvent(event);
    }

private:
    // The ground as painted. It differs from the colour given only when the foreground equals
    // Qt::white exactly; any other pair is used as it came.
    QColor m_ground;
};

// Makes one of the card's text actions. The caller keeps the pointer, adds the button to the flow
// and connects its click.
AppButton* actionButton(const QString& text, const QString& iconName, const QString& objectName, QWidget* parent)
{
    auto* button = new AppButton(AppButton::Text, text, parent);
    button->setObjectName(objectName);
    button->setIconName(iconName);
    button->setKeepsCase(true);
    return button;
}

// One template: its name and class with the status chip, the added time and
// the deadline, and the seven actions.
class TemplateCard : public Card {
    Q_OBJECT
public:
    // The summary is read while building and not kept, apart from the id in a property and the
    // creation time in a label's function. A changed template therefore needs a new card. The card
    // does no work of its own on a click; it emits a request and leaves the rest to the screen.
    TemplateCard(const TemplateSummary& summary, bool editable, QWidget* parent) : Card(parent)
    {
        setObjectName(QStringLiteral("templateCard"));
        setProperty("templateId", summary.id);
        const ThemeData& theme = AppScope::themeOf(parent);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 8);
        column->setSpacing(8);

        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        // Name and class are isolated separately before they are joined, so that a Latin name
        // beside an Arabic class cannot reorder the text around the slash.
        QLabel* title = textLabel(bidi::inDirection(bidi::isolate(summary.nameEn) + QStringLiteral(" / ")
                                                        + bidi::isolate(getClassTitle(qint64(summary.classId))),
                                                    true),
                                  QStringLiteral("templateTitle"), theme.tokens.textLabel, QFont::Bold, QColor(), this);
        title->setWordWrap(true);
        // The title takes the spare width and wraps, while the chip keeps its size and stays level
        // with the first line when the title needs several.
        titleRow->addWidget(title, 1);
        titleRow->addWidget(statusChip(summary), 0, Qt::AlignTop);
        column->addLayout(titleRow);

        column->addLayout(deadlineBanner(summary));
        column->addWidget(divider(this));

        auto* actions = new QWidget(this);
        actions->setObjectName(QStringLiteral("templateActions"));
        auto* flow = new FlowLayout(actions, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        const bool completed = summary.completionStatus == CompletionStatus::completed;
        m_edit = actionButton(QStringLiteral("تعديل"), QStringLiteral("edit"), QStringLiteral("editTemplateButton"),
                              actions);
        m_copy = actionButton(QStringLiteral("نسخ كقالب جديد"), QStringLiteral("content_copy"),
                              QStringLiteral("copyTemplateButton"), actions);
        m_preview = actionButton(QStringLiteral("معاينة"), QStringLiteral("visibility"),
                                 QStringLiteral("previewTemplateButton"), actions);
        m_data = actionButton(QStringLiteral("عرض البيانات"), QStringLiteral("view_list"),
                              QStringLiteral("viewDataButton"), actions);
        m_stats = actionButton(QStringLiteral("إحصائية"), QStringLiteral("bar_chart"), QStringLiteral("statsButton"),
                               actions);
        // Label and icon name what a click will do, not the present state: a completed template
        // offers reopening. This has to agree with toggleStatus(), which sends the opposite of the
        // stored status.
        m_toggle = actionButton(completed ? QStringLiteral("إعادة فتح") : QStringLiteral("وضع مكتمل"),
                                completed ? QStringLiteral("refresh") : QStringLiteral("check_circle"),
                                QStringLiteral("toggleStatusButton"), actions);
        m_delete = new QToolButton(actions);
        m_delete->setObjectName(QStringLiteral("deleteTemplateButton"));
        m_delete->setAutoRaise(true);
        m_delete->setIcon(assets::icon(QStringLiteral("delete_forever"), kRed));
        m_delete->setIconSize(QSize(22, 22));
        m_delete->setToolTip(QStringLiteral("حذف نهائي"));
        m_delete->setFixedSize(40, 40);
        // The casts give the braced list a single element type; with AppButton and QToolButton
        // pointers mixed, it could not be deduced. The order here is the order in which the
        // actions are laid out.
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_edit), static_cast<QAbstractButton*>(m_copy),
                                        static_cast<QAbstractButton*>(m_preview), static_cast<QAbstractButton*>(m_data),
                                        static_cast<QAbstractButton*>(m_stats), static_cast<QAbstractButton*>(m_toggle),
                                        static_cast<QAbstractButton*>(m_delete)})
            flow->addWidget(button);
        // Preview, data and statistics only read, so they stay enabled for everybody who sees the
        // list. The four that lead to a change are greyed rather than hidden, and the screen tests
        // the rights again when their request arrives.
        for (QAbstractButton* button :
             {static_cast<QAbstractButton*>(m_edit), static_cast<QAbstractButton*>(m_copy),
              static_cast<QAbstractButton*>(m_toggle), static_cast<QAbstractButton*>(m_delete)})
            button->setEnabled(editable);
        connect(m_edit, &QAbstractButton::clicked, this, &TemplateCard::editRequested);
        connect(m_copy, &QAbstractButton::clicked, this, &TemplateCard::copyRequested);
        connect(m_preview, &QAbstractButton::clicked, this, &TemplateCard::previewRequested);
        connect(m_data, &QAbstractButton::clicked, this, &TemplateCard::plansRequested);
        connect(m_stats, &QAbstractButton::clicked, this, &TemplateCard::statsRequested);
        connect(m_toggle, &QAbstractButton::clicked, this, &TemplateCard::toggleRequested);
        connect(m_delete, &QAbstractButton::clicked, this, &TemplateCard::deleteRequested);
        column->addWidget(actions);
    }

signals:
    // The requests carry no argument; buildCards() binds each card's signals to its position in
    // the shown list.
    void editRequested();
    void copyRequested();
    void previewRequested();
    void plansRequested();
    void statsRequested();
    void toggleRequested();
    void deleteRequested();

private:
    // Any status other than completed reads as not completed, in orange.
    QLabel* statusChip(const TemplateSummary& summary)
    {
        const bool completed = summary.completionStatus == CompletionStatus::completed;
        auto* chip = new Pill(completed ? QStringLiteral("مكتمل") : QStringLiteral("غير مكتمل"),
                              completed ? kGreen : kOrange, Qt::white, this);
        chip->setObjectName(QStringLiteral("templateStatusChip"));
        return chip;
    }

    // The labels are children of the card from the start, but the row itself has no owner until
    // the constructor adds it to the column.
    QHBoxLayout* deadlineBanner(const TemplateSummary& summary)
    {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(iconLabel(QStringLiteral("add"), kGrey, kSmallIcon, this));
        QLabel* added = textLabel(QString(), QStringLiteral("templateCreated"), 12, QFont::Normal, kGrey, this);
        // The label starts empty and gets its words from this function, which can run again as
        // time passes. It keeps its own copy of the creation time, because the summary is only a
        // reference valid during construction.
        relative_time::follow(added, [at = summary.createdAt]() -> QString {
            return QStringLiteral("أُضيف: ") + convertToAgo(at);
        });
        row->addWidget(added);
        row->addSpacing(16);
        // Worked out once, when the card is made. Unlike the added time, the remaining time
        // changes only when the cards are built again.
        const DeadlineBanner banner = ManageTemplatesScreen::deadlineBanner(summary);
        row->addWidget(iconLabel(banner.iconName, banner.colour, kSmallIcon, this));
        QLabel* deadline = textLabel(banner.text, QStringLiteral("templateDeadline"), 12,
                                     banner.state == DeadlineBanner::State::None ? QFont::Normal : QFont::DemiBold,
                                     banner.colour, this);
        deadline->setProperty("colour", banner.colour.name());
        row->addWidget(deadline);
        row->addStretch(1);
        return row;
    }

    AppButton* m_edit = nullptr;
    AppButton* m_copy = nullptr;
    AppButton* m_preview = nullptr;
    AppButton* m_data = nullptr;
    AppButton* m_stats = nullptr;
    AppButton* m_toggle = nullptr;
    QToolButton* m_delete = nullptr;
};

// A confirmation with a cancel action and a red confirming one.
OverlayDialog* confirmation(QWidget* context, const QString& objectName, const QString& title, const QString& text,
                            const QString& confirm, const QString& prefix)
{
    // Builds the dialog without opening it: the caller connects finished first and then opens it.
    // The prefix names the two actions, so "deleteTemplate" gives "deleteTemplateCancel" and
    // "deleteTemplateConfirm".
    auto* dialog = new OverlayDialog(context);
    dialog->setObjectName(objectName);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setTitle(title, true);
    dialog->setText(text);
    AppButton* no = dialog->addAction(QStringLiteral("إلغاء"), prefix + QStringLiteral("Cancel"));
    AppButton* yes = dialog->addAction(confirm, prefix + QStringLiteral("Confirm"), AppButton::Filled);
    yes->setAccent(kRed);
    // Both buttons end the dialog with a result of their own, so callers need only compare the
    // value that finished brings. The dialog is also the context of the connections, so the
    // captured pointer cannot outlive it.
    QObject::connect(no, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Rejected); });
    QObject::connect(yes, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    return dialog;
}

} // namespace manage_templates

// --- ManageTemplatesScreen ---------------------------------------------------

ManageTemplatesScreen::ManageTemplatesScreen(QWidget* parent) : PageFrame(QStringLiteral("إدارة القوالب"), parent)
{
    setObjectName(QStringLiteral("manageTemplatesScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // The filters are added to the page body first and so stand above the list. Both parts must
    // exist before load(), which turns to the loading page at once.
    buildFilters();
    buildBody();
    // The button is a child of the screen and in no layout, so that it can float over the list.
    // Without editing rights m_new stays null, which placeNewButton() allows for.
    if (canEdit()) {
        m_new = new AppButton(AppButton::Filled, QStringLiteral("قالب جديد"), this);
        m_new->setObjectName(QStringLiteral("newTemplateButton"));
        m_new->setIconName(QStringLiteral("add"));
        m_new->setKeepsCase(true);
        m_new->setFixedHeight(manage_templates::kNewHeight);
        connect(m_new, &QAbstractButton::clicked, this, [this] { openNew(); });
        placeNewButton();
    }
    load();
}

// This name is the status sent to fetchAllTemplates(), the key of the matching segment and the
// value of filterKey(). Changing it changes the request as well as the bar.
QString ManageTemplatesScreen::statusFilterName(StatusFilter filter)
{
    return plan_list_parts::statusFilterName(filter);
}

// The words on the segment, for the reader only; the code and the request go by the name.
QString ManageTemplatesScreen::statusFilterLabel(StatusFilter filter)
{
    return plan_list_parts::statusFilterLabel(filter);
}

// Meant for time still left: deadlineBanner() calls it only after the passed case has returned.
QString ManageTemplatesScreen::remainingText(std::chrono::milliseconds left)
{
    return plan_list_parts::remainingTime(left);
}

bool ManageTemplatesScreen::isUrgent(std::chrono::milliseconds left)
{
    return plan_list_parts::isUrgent(left);
}

// Takes the present time as an argument, so the result depends on nothing but its input; the
// version below supplies the clock. The cases are tested in order: no deadline, deadline passed,
// time remaining.
DeadlineBanner ManageTemplatesScreen::deadlineBanner(const TemplateSummary& summary, const QDateTime& now)
{
    DeadlineBanner banner;
    if (!summary.deadline) {
        banner.text = QStringLiteral("بلا موعد نهائي");
        banner.colour = manage_templates::kGrey;
        banner.iconName = QStringLiteral("schedule");
        return banner;
    }
    const std::optional<std::chrono::milliseconds> left = summary.timeRemaining(now);
    // A summary that cannot give a remaining time counts as passed. This test is also what makes
    // reading *left below valid.
    if (summary.isExpired(now) || !left) {
        banner.state = DeadlineBanner::State::Passed;
        banner.text = QStringLiteral("انتهى الموعد النهائي");
        banner.colour = manage_templates::kRed;
        banner.iconName = QStringLiteral("event_busy");
        return banner;
    }
    banner.state = DeadlineBanner::State::Remaining;
    banner.text = QStringLiteral("متبقٍ: ") + remainingText(*left);
    banner.colour = isUrgent(*left) ? manage_templates::kOrange : manage_templates::kBlueGrey;
    banner.iconName = QStringLiteral("timer");
    return banner;
}

DeadlineBanner ManageTemplatesScreen::deadlineBanner(const TemplateSummary& summary)
{
    return deadlineBanner(summary, plan_records::now());
}

// Either flag is enough. The session is read at each call rather than remembered, so an action
// sees the rights as they stand at the click.
bool ManageTemplatesScreen::canEdit()
{
    const SessionValues& values = session();
    return values.adminState || values.ownerState;
}

// Reads the sections leniently, for the preview only: a value that is missing or of the wrong type
// gets a default, and an entry that is not an object is skipped, so a bad entry costs only itself.
// An answer without a sections array gives an empty list, not a failure.
QList<SectionDraft> ManageTemplatesScreen::previewSections(const Json& answer)
{
    QList<SectionDraft> drafts;
    const Json* sections = json::member(answer, "sections");
    if (!sections || !sections->is_array())
        return drafts;
    for (const Json& section : *sections) {
        if (!section.is_object())
            continue;
        // For example, a section with name_en "Math", a null teacher and one field holding just
        // field_key "hw" becomes "Math" with teacher 0 and a field of key "hw", empty label and
        // type "text".
        SectionDraft draft;
        const Json* name = json::member(section, "name_en");
        draft.nameEn = name && name->is_string() ? json::fromStd(name->get<std::string>()) : QString();
        const Json* teacher = json::member(section, "assigned_teacher_id");
        // 0 stands for any teacher, so a null or textual id leaves the section open instead of
        // dropping it.
        draft.assignedTeacherId = teacher && teacher->is_number_integer() ? teacher->get<int>() : 0;
        const Json* fields = json::member(section, "fields");
        if (fields && fields->is_array()) {
            for (const Json& field : *fields) {
                if (!field.is_object())
                    continue;
                FieldDraft item;
                const Json* key = json::member(field, "field_key");
                item.fieldKey = key && key->is_string() ? json::fromStd(key->get<std::string>()) : QString();
                const Json* label = json::member(field, "label_en");
                item.labelEn = label && label->is_string() ? json::fromStd(label->get<std::string>()) : QString();
                const Json* type = json::member(field, "field_type");
                item.fieldType =
                    type && type->is_string() ? json::fromStd(type->get<std::string>()) : QStringLiteral("text");
                item.isRequired = plan_json::trueOnly(json::member(field, "is_required"));
                draft.fields.append(item);
            }
        }
        // A section whose fields are absent or not an array is still added, with no fields.
        drafts.append(draft);
    }
    return drafts;
}

// Positions passed around in this class count in this list, not in m_templates. With templates of
// classes 3, 5 and 3 and the filter set to 3, position 1 means the third template. The actions
// call this again on each click, so after a change of filter or templates the cards must be
// rebuilt before they are shown.
QList<TemplateSummary> ManageTemplatesScreen::filteredTemplates() const
{
    if (!m_classFilter)
        return m_templates;
    QList<TemplateSummary> kept;
    for (const TemplateSummary& summary : m_templates) {
        if (summary.classId == *m_classFilter)
            kept.append(summary);
    }
    return kept;
}

void ManageTemplatesScreen::buildFilters()
{
    auto* filters = new QWidget(bodyWidget());
    filters->setObjectName(QStringLiteral("templateFilters"));
    auto* column = new QVBoxLayout(filters);
    column->setContentsMargins(16, 8, 16, 4);
    column->setSpacing(8);

    m_classPicker = plan_list_parts::addClassFilterRow(column, filters, this,
                                                       [this](std::optional<int> classId) { setClassFilter(classId); });

    // The one place that sets the order of the segments. The function below keeps a copy, because
    // it runs long after this method has returned, and turns the clicked index back into a filter:
    // 0 incomplete, 1 completed, 2 all.
    const QList<StatusFilter> order{StatusFilter::incomplete, StatusFilter::completed, StatusFilter::all};
    QList<plan_list_parts::StatusChoice> choices;
    for (const StatusFilter filter : order)
        choices.append({statusFilterName(filter), statusFilterLabel(filter)});
    m_segments = plan_list_parts::addStatusSegments(column, filters, this, choices,
                                                    [this, order](int index) { setStatusFilter(order.at(index)); });
    // Marks the starting status on the bar, since addStatusSegments() is not told which one is
    // chosen.
    refreshSegments();
    body()->addWidget(filters);
}

void ManageTemplatesScreen::buildBody()
{
    m_list = plan_list_parts::buildListPages(
        bodyWidget(), QStringLiteral("templateList"), QStringLiteral("templateList"), manage_templates::kRoomBelow,
        [this] { load(); });

    // The loading test is needed because load() leaves m_stale as it was until the answer arrives;
    // without it the notice of an earlier failure would count as due during the new read.
    m_list.notice->setShownWhen([this] { return m_stale && !m_loading && !m_templates.isEmpty(); });
    // The pull's done function is kept until the answer has been shown; load() then calls it once.
    m_pull = new PullToRefresh(m_list.area, [this](std::function<void()> done) {
        m_refreshDone = std::move(done);
        load();
    });
    body()->addWidget(m_list.states, 1);
}

void ManageTemplatesScreen::refreshSegments()
{
    plan_list_parts::checkSegment(m_segments, statusFilterName(m_status));
}

// Asks the server again, because m_templates holds only what was read for the earlier status. The
// status is set first, as load() reads it for the request.
void ManageTemplatesScreen::setStatusFilter(StatusFilter filter)
{
    m_status = filter;
    refreshSegments();
    load();
}

// Needs no request: the templates already read are narrowed and the cards built again.
void ManageTemplatesScreen::setClassFilter(std::optional<int> classId)
{
    m_classFilter = classId;
    // Index 0 serves for no filter, and through std::max also for a class the picker does not
    // hold, where the lookup gives a negative index.
    const int index = classId ? m_classPicker->findData(*classId) : 0;
    m_classPicker->setCurrentIndex(std::max(index, 0));
    // During a load the answer calls showList() itself and picks up the new filter then; building
    // now would only clear the cards.
    if (!m_loading)
        showList();
}

void ManageTemplatesScreen::reload()
{
    load();
}

// Names what a read was asked for, to be compared with m_readFor when a later one fails. The class
// is left out because it is never part of the request.
QString ManageTemplatesScreen::filterKey() const
{
    return statusFilterName(m_status);
}

// Starts a read for the current status and shows the loading page at once. The old templates stay
// in m_templates meanwhile, so that a failed reload can fall back on them.
void ManageTemplatesScreen::load()
{
    m_loading = true;
    m_loadError.reset();
    m_list.states->setCurrentIndex(manage_templates::kLoadingPage);
    // Each call takes a new number, and an answer whose number is no longer the latest is dropped.
    // If read 1 is still under way when another status starts read 2, answer 1 changes nothing,
    // whichever arrives first.
    const quint64 generation = ++m_generation;
    AdminTemplateController::fetchAllTemplates(
        statusFilterName(m_status), this,
        [this, generation, readKey = filterKey()](const plans::Outcome<QList<TemplateSummary>>& result) {
            // Only the answer for the status chosen last counts.
            if (generation != m_generation)
                return;
            // Has to be cleared before showList(), since buildCards() makes no cards while it is
            // set.
            m_loading = false;
            // Cards of the same filters read before stay when a reload
            // fails, marked as not refreshed.
            m_stale = !result.ok() && !m_templates.isEmpty() && m_readFor == readKey;
            // If the completed templates were read and reloading them fails, the key still
            // matches: the cards stay, with the notice, and m_loadError remains empty. If the
            // failed read was for another status, or the last list was empty, there is nothing
            // fitting to keep and the error takes the list's place.
            if (result.ok()) {
                m_templates = *result.value;
                m_readFor = readKey;
            } else {
                qWarning().noquote() << QStringLiteral("e22=") + result.error.kindName();
                if (!m_stale)
                    m_loadError = result.error.userText();
            }
            showList();
            // Emptied before it is called, so that a pull begun from inside it is not lost. When a
            // newer load overtakes the one a pull started, the newer answer ends the pull here.
            if (m_refreshDone)
                std::exchange(m_refreshDone, nullptr)();
            emit loadFinished();
        });
}

// The cards are built first because their number decides on the empty message: a class without
// templates shows it even though others were read.
void ManageTemplatesScreen::showList()
{
    buildCards();
    plan_list_parts::showListState(m_list, m_loading, m_loadError, m_cardWidgets.isEmpty(),
                                   QStringLiteral("لا توجد قوالب في هذا التصنيف"));
}

void ManageTemplatesScreen::buildCards()
{
    plan_list_parts::clearCards(m_list.cards, m_cardWidgets);
    // After a failed reload that kept its old templates m_loadError is empty, so the cards are
    // built as usual.
    if (m_loading || m_loadError)
        return;
    const QList<TemplateSummary> shown = filteredTemplates();
    const bool editable = canEdit();
    for (int index = 0; index < shown.size(); ++index) {
        auto* card = new manage_templates::TemplateCard(shown.at(index), editable, m_list.column);
        // The handlers hold the position, not the template, and each method checks that position
        // against the list again before using it.
        connect(card, &manage_templates::TemplateCard::editRequested, this, [this, index] { openEdit(index); });
        connect(card, &manage_templates::TemplateCard::copyRequested, this, [this, index] { openCopy(index); });
        connect(card, &manage_templates::TemplateCard::previewRequested, this, [this, index] { openPreview(index); });
        connect(card, &manage_templates::TemplateCard::plansRequested, this, [this, index] { openPlans(index); });
        connect(card, &manage_templates::TemplateCard::statsRequested, this, [this, index] { openStats(index); });
        connect(card, &manage_templates::TemplateCard::toggleRequested, this, [this, index] { toggleStatus(index); });
        connect(card, &manage_templates::TemplateCard::deleteRequested, this, [this, index] { confirmDelete(index); });
        m_list.cards->addWidget(card);
        // Kept beside the layout because the layout also holds the stretch; this list alone tells
        // whether any card is shown.
        m_cardWidgets.append(card);
    }
    // Takes the height left over, so that a few cards stay at the top at their own size.
    m_list.cards->addStretch(1);
}

void ManageTemplatesScreen::openNew()
{
    if (canEdit())
        pushEditor(std::nullopt, false);
}

void ManageTemplatesScreen::openEdit(int index)
{
    const QList<TemplateSummary> shown = filteredTemplates();
    if (canEdit() && index >= 0 && index < shown.size())
        pushEditor(shown.at(index).id, false);
}

// Passes the same id as editing does, but with copy set the editor starts a new template from it
// and leaves the stored one as it is.
void ManageTemplatesScreen::openCopy(int index)
{
    const QList<TemplateSummary> shown = filteredTemplates();
    if (canEdit() && index >= 0 && index < shown.size())
        pushEditor(shown.at(index).id, true);
}

// All three ways into the editor meet here: no id for a blank template, an id to edit it, an id
// with copy set to start from it. Without a Navigator around the screen nothing happens.
void ManageTemplatesScreen::pushEditor(std::optional<int> templateId, bool copy)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The editor may close after this screen is gone; the guarded pointer is null then and the
    // reload is left out.
    QPointer<ManageTemplatesScreen> self(this);
    // Whatever the editor closes with, the list may have changed.
    navigator->push(SlideRightRoute([templateId, copy]() -> QWidget* { return new CreateTemplateScreen(templateId, copy); },
                                    QStringLiteral("CreateTemplateScreen")),
                    [self](const QVariant&) {
        if (self)
            self->load();
    });
}

// Fetches the whole template, since the summary has no sections, makes drafts of it and hands a
// sample to the matching printout. The dialog with the ring is returned while the request is still
// running; a failed fetch, a finished build and a refused start each close it, and previewFinished
// tells the outcome.
OverlayDialog* ManageTemplatesScreen::openPreview(int index)
{
    const QList<TemplateSummary> shown = filteredTemplates();
    if (index < 0 || index >= shown.size())
        return nullptr;
    // A copy, because the list here is local and the answer arrives after this method has
    // returned.
    const TemplateSummary summary = shown.at(index);
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("previewLoadingDialog"));
    // A click beside the ring must not take it away while work goes on; the answer's handler
    // closes it.
    dialog->setBarrierDismissible(false);
    auto* ring = new ProgressRing(36, dialog);
    ring->setIndeterminate();
    dialog->setContent(ring);
    dialog->open();
    // The dialog can be destroyed before the answer arrives, and then there is nothing left to
    // close.
    QPointer<OverlayDialog> loading(dialog);
    AdminTemplateController::fetchTemplateForEdit(
        summary.id, this, [this, summary, loading](const plans::Outcome<Json>& answer) {
            // The ring stays up while the sample is built.
            const auto close = [loading] {
                if (loading)
                    loading->done(OverlayDialog::Rejected);
            };
            if (!answer.ok()) {
                close();
                qWarning().noquote() << QStringLiteral("e(preview)=") + answer.error.kindName();
                attendance_ui::showSnack(this,
                                         failure_words::ledWords(QStringLiteral("فشل تحميل المعاينة: "),
                                                                 QStringLiteral("Could not load the preview: "),
                                                                 answer.error.userText()),
                                         false);
                emit previewFinished(false);
                return;
            }
            const QList<SectionDraft> sections = previewSections(*answer.value);
            // The writers save the sample in the temporary folder, then push the
            // preview; a printout that cannot be built shows its own red message.
            const pdfkit::Shown finished = [this, close](bool pushed, const QString&) {
                close();
                emit previewFinished(pushed);
            };
            // Only the rating report has its own writer. Every other type goes to the weekly
            // printout, where the flag tells the grouped form from the rest.
            const bool started =
                summary.templateType == TemplateType::ratingReport
                    ? report_pdf::showReport(this, TemplatePreviewBuilder::buildRatingPreview(summary.nameEn, sections),
                                             finished)
                    : weekly_buzz_pdf::showReport(
                          this,
                          TemplatePreviewBuilder::buildBuzzPreview(summary.templateType == TemplateType::buzzGrouped,
                                                                   summary.nameEn, sections),
                          finished);
            // Refused while an earlier sample is built: this ring goes too.
            if (!started && pdfkit::buildingFor(this))
                finished(false, {});
        });
    return dialog;
}

// Needs no editing rights. Position and navigator are checked before the page is made, because a
// page made without a navigator to take it would have no owner.
void ManageTemplatesScreen::openPlans(int index)
{
    const QList<TemplateSummary> shown = filteredTemplates();
    Navigator* navigator = Navigator::of(this);
    if (index < 0 || index >= shown.size() || !navigator)
        return;
    // The page is made from its registered name, with the id and the name of the template as
    // arguments. The result can be null, and then nothing opens.
    QWidget* page = screens::make(QStringLiteral("SelectPlanToPrintScreen"),
                                  {{QStringLiteral("templateId"), shown.at(index).id},
                                   {QStringLiteral("templateName"), shown.at(index).nameEn}});
    if (!page)
        return;
    // The plans change nothing on this list: no reload afterwards.
    navigator->push(SlideRightRoute(page));
}

// Returns the sheet already opened, or null for a position outside the list. The sheet starts its
// own request when made and deletes itself when dismissed, so the caller must not delete it.
TemplateStatsSheet* ManageTemplatesScreen::openStats(int index)
{
    const QList<TemplateSummary> shown = filteredTemplates();
    if (index < 0 || index >= shown.size())
        return nullptr;
    auto* sheet = new TemplateStatsSheet(this, shown.at(index));
    sheet->open();
    return sheet;
}

// Sends the opposite of the status last read. The card is not altered here: after a success the
// list is read again, and the server's answer decides whether the template still belongs under the
// chosen status.
void ManageTemplatesScreen::toggleStatus(int index)
{
    const QList<TemplateSummary> shown = filteredTemplates();
    if (!canEdit() || index < 0 || index >= shown.size())
        return;
    const TemplateSummary& summary = shown.at(index);
    const CompletionStatus next = summary.completionStatus == CompletionStatus::completed ? CompletionStatus::incomplete
                                                                                          : CompletionStatus::completed;
    AdminTemplateController::updateTemplateStatus(next, summary.id, this, [this](const plans::Outcome<Json>& result) {
        // An answer that arrived is not yet a success; isSuccess() looks into it, and a refusal
        // goes on to writeFailure() below.
        if (result.ok() && AdminTemplateController::isSuccess(*result.value)) {
            load();
            emit toggleFinished(true);
            return;
        }
        // The change may be stored: told apart from a failure.
        if (!result.ok() && result.error.kind == plans::PlanError::Kind::Unknown) {
            attendance_ui::showNotice(this, result.error.message);
            emit toggleFinished(false);
            return;
        }
        attendance_ui::showSnack(this,
                                 manage_templates::writeFailure(result, manage_templates::kFixedToggleFailure,
                                                                manage_templates::kToggleLeadArabic,
                                                                manage_templates::kToggleLeadEnglish),
                                 false);
        emit toggleFinished(false);
    });
}

// Asks twice: accepting the first dialog only opens the second, and accepting that one deletes.
// The first dialog is returned, or null without the rights or for a position outside the list, so
// nothing has been deleted yet when this returns.
OverlayDialog* ManageTemplatesScreen::confirmDelete(int index)
{
    const QList<TemplateSummary> shown = filteredTemplates();
    if (!canEdit() || index < 0 || index >= shown.size())
        return nullptr;
    // Both handlers carry this copy instead of the position. If the list is read again while a
    // dialog is open, the template named in the question is still the one deleted.
    const TemplateSummary summary = shown.at(index);
    OverlayDialog* first = manage_templates::confirmation(
        this, QStringLiteral("deleteTemplateDialog"), QStringLiteral("تأكيد الحذف النهائي"),
        QStringLiteral("سيتم حذف قالب \"") + bidi::isolate(summary.nameEn)
            + QStringLiteral(
                "\" نهائياً مع كل النسخ والأقسام وكل البيانات التي أدخلها المعلمون فيه. هذا الإجراء لا يمكن "
                "التراجع عنه.\n\nهل أنت متأكد؟"),
        QStringLiteral("حذف نهائياً"), QStringLiteral("deleteTemplate"));
    QPointer<ManageTemplatesScreen> self(this);
    connect(first, &OverlayDialog::finished, this, [self, summary](int result) {
        if (!self || result != OverlayDialog::Accepted)
            return;
        OverlayDialog* last = manage_templates::confirmation(
            self.data(), QStringLiteral("deleteTemplateFinalDialog"), QStringLiteral("تأكيد أخير"),
            QStringLiteral("لا يمكن التراجع عن هذا الإجراء. اضغط \"متابعة\" للحذف الفعلي."), QStringLiteral("متابعة"),
            QStringLiteral("deleteTemplateFinal"));
        connect(last, &OverlayDialog::finished, self.data(), [self, summary](int answer) {
            if (self && answer == OverlayDialog::Accepted)
                self->deleteNow(summary);
        });
        last->open();
    });
    first->open();
    return first;
}

// Sends the request without asking and without testing the rights; confirmDelete() does both
// beforehand, so a new caller has to do the same.
void ManageTemplatesScreen::deleteNow(const TemplateSummary& summary)
{
    AdminTemplateController::deleteTemplate(summary.id, this, [this](const plans::Outcome<Json>& result) {
        if (result.ok() && AdminTemplateController::isSuccess(*result.value)) {
            load();
            emit deleteFinished(true);
            return;
        }
        // The change may be stored: told apart from a failure.
        if (!result.ok() && result.error.kind == plans::PlanError::Kind::Unknown) {
            attendance_ui::showNotice(this, result.error.message);
            emit deleteFinished(false);
            return;
        }
        attendance_ui::showSnack(this,
                                 manage_templates::writeFailure(result, manage_templates::kFixedDeleteFailure,
                                                                manage_templates::kDeleteLeadArabic,
                                                                manage_templates::kDeleteLeadEnglish),
                                 false);
        emit deleteFinished(false);
    });
}

// Nothing is rebuilt during a load, as the answer builds the cards in the new colours anyway. The
// layout is tested because a palette change can arrive before buildBody() has made it.
void ManageTemplatesScreen::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // The cards take their colours when made: a new theme makes them again.
    if (event->type() == QEvent::PaletteChange && m_list.cards && !m_loading && !m_cardWidgets.isEmpty())
        buildCards();
}

// No layout holds the floating button, so its place is worked out again at each change of size.
void ManageTemplatesScreen::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    placeNewButton();
}

void ManageTemplatesScreen::placeNewButton()
{
    // Null without editing rights, and also during a resize that comes before the constructor has
    // made the button.
    if (!m_new)
        return;
    // At least 150 wide: a hint of 120 gives 136 and so 150, while a hint of 160 gives 176.
    const QSize size(qMax(m_new->sizeHint().width() + 16, 150), manage_templates::kNewHeight);
    const int margin = manage_templates::kNewMargin;
    // At the end of the reading direction: the left edge of an Arabic page.
    const int x = layoutDirection() == Qt::RightToLeft ? margin : width() - size.width() - margin;
    // On a page 600 high the top edge comes to 600 - 52 - 16 = 532, and in the right-to-left
    // layout this screen sets, x is 16.
    m_new->setGeometry(x, height() - size.height() - margin, size.width(), size.height());
    // Without this a sibling stacked above it could cover the button and take its clicks.
    m_new->raise();
}

// --- TemplateStatsSheet --------------------------------------------------------

namespace template_stats_sheet {

constexpr int kRadius = 24;
constexpr int kHandleWidth = 40;
// The handle fills 10 to 14 from the top, and the sheet's column begins at 10 + 4 + 14 = 28, so
// the contents never touch it.
constexpr int kHandleTop = 10;
constexpr int kHandleHeight = 4;
// The band along the top of the sheet that drags it.
constexpr int kDragBand = 36;
// Milliseconds before animation::scaled(), which may shorten them to nothing.
constexpr int kEnterMs = 250;
// Black at 138 of 255, about 54 percent, once the sheet is fully up; paintEvent() scales it down
// while the sheet slides in.
const QColor kScrim(0, 0, 0, 138);

// The visible part of the sheet: it paints its own rounded ground and handle and turns a drag on
// the top band into dragBy() calls. It never sets its own size; the sheet keeps the extent and
// places the panel.
class Panel : public QWidget {
public:
    Panel(TemplateStatsSheet* sheet) : QWidget(sheet), m_sheet(sheet)
    {
        setObjectName(QStringLiteral("templateStatsPanel"));
        // The corners outside the rounding stay unpainted, so the darkened list shows there
        // instead of a square background.
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        // Opaque: the list must not show through the sheet.
        const QColor fill = theme.isDark() ? design::over(theme.cardColor, theme.pageBackground).lighter(125)
                                           : theme.scheme->surface;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The shape is made 24 higher than the panel and clipped to it, which cuts off the lower
        // rounding: a panel 400 high draws a shape of 424, round only at the top.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kRadius), kRadius, kRadius);
        painter.setClipRect(rect());
        painter.fillPath(path, fill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.scheme->outline);
        painter.drawRoundedRect(QRectF((width() - kHandleWidth) / 2.0, kHandleTop, kHandleWidth, kHandleHeight),
                                kHandleHeight / 2.0, kHandleHeight / 2.0);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A press below the band stores -1, and moves are then ignored. Global positions are used
        // because the panel moves under the pointer during the drag, which would shift local ones.
        // Accepting the event keeps the press from going on to the sheet behind.
        m_pressY = event->position().y() <= kDragBand ? qRound(event->globalPosition().y()) : -1;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_pressY < 0)
            return;
        const int y = qRound(event->globalPosition().y());
        // Only the distance since the last move is passed on: from 500 through 490 to 470 the
        // sheet gets -10 and then -20. The call may dismiss the sheet, but its deletion is
        // deferred, so the member written next still exists.
        m_sheet->dragBy(y - m_pressY);
        m_pressY = y;
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_pressY = -1; }

private:
    // Also the parent widget, so it outlives the panel.
    TemplateStatsSheet* m_sheet;
    // Global y of the last point handled during a drag, -1 when there is none.
    int m_pressY = -1;
};

QLabel* heading(const QString& text, const QString& objectName, QWidget* parent)
{
    return manage_templates::textLabel(text, objectName, 15, QFont::DemiBold, QColor(), parent);
}

// A round badge: a check on green or a cross on red.
QLabel* badge(bool positive, QWidget* parent)
{
    const QColor colour = positive ? manage_templates::kGreen : manage_templates::kRed;
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("statsTeacherBadge"));
    label->setProperty("positive", positive);
    const int side = 36;
    // The pixmap is made in device pixels and marked with the ratio, while drawing goes on in
    // logical units. At a ratio of 2 it has 72 by 72 pixels for a circle of 36, which keeps the
    // edge sharp.
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is given to the label.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(0, 0, side, side));
        const QPixmap mark =
            assets::icon(positive ? QStringLiteral("check") : QStringLiteral("close"), Qt::white).pixmap(20, 20);
        // The mark is 20 wide in a circle of 36, hence the offset (36 - 20) / 2 = 8. Its whole
        // pixel area is the source, as the icon may deliver more than 20 pixels on a dense
        // display.
        painter.drawPixmap(QRectF(8, 8, 20, 20), mark, QRectF(mark.rect()));
    }
    label->setPixmap(pixmap);
    label->setFixedSize(side, side);
    return label;
}

} // namespace template_stats_sheet

// Builds all the pages and then starts the request; showing the sheet is left to open(). The load
// comes last because it switches pages at once and its answer fills the list.
TemplateStatsSheet::TemplateStatsSheet(QWidget* context, const TemplateSummary& summary)
    : OverlayLayer(context), m_summary(summary)
{
    setObjectName(QStringLiteral("templateStatsSheet"));
    setLayoutDirection(Qt::RightToLeft);
    m_panel = new template_stats_sheet::Panel(this);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(16, template_stats_sheet::kHandleTop + template_stats_sheet::kHandleHeight + 14, 16, 12);
    column->setSpacing(0);

    // The order in which pages are added matters, because load() picks them by number: 0 the ring,
    // 1 the failure, 2 the list.
    m_states = new QStackedWidget(m_panel);
    auto* loading = new QWidget(m_states);
    loading->setObjectName(QStringLiteral("statsLoading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* ring = new ProgressRing(36, loading);
    ring->setIndeterminate();
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    m_states->addWidget(loading);

    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("statsFailure"));
    connect(m_failure, &StateView::retryRequested, this, &TemplateStatsSheet::load);
    m_states->addWidget(m_failure);

    QScrollArea* area = design::contentScrollArea(m_states, QStringLiteral("statsList"));
    auto* list = new QWidget(area);
    list->setAutoFillBackground(false);
    m_lines = new QVBoxLayout(list);
    m_lines->setContentsMargins(0, 0, 0, 8);
    m_lines->setSpacing(8);
    area->setWidget(list);
    // Repeated because QScrollArea::setWidget() turns the background filling on; without this the
    // list would paint a plain block over the panel's own ground.
    list->setAutoFillBackground(false);
    m_states->addWidget(area);
    column->addWidget(m_states, 1);

    m_enter = new QVariantAnimation(this);
    m_enter->setStartValue(0.0);
    m_enter->setEndValue(1.0);
    m_enter->setEasingCurve(QEasingCurve::OutCubic);
    // m_shown is the share of the panel that has come up, from 0 to 1. Each step moves the panel
    // and repaints the sheet, as the scrim darkens by the same share.
    connect(m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toReal();
        layoutContent();
        update();
    });
    load();
}

void TemplateStatsSheet::open()
{
    if (isOpen() || !cover())
        return;
    const int duration = animation::scaled(template_stats_sheet::kEnterMs);
    // With animations scaled down to nothing no steps would come, and the panel would stay below
    // the edge, so it is put straight into its final place.
    if (duration <= 0) {
        m_shown = 1;
        layoutContent();
        return;
    }
    // Puts the panel below the lower edge before the first frame, so that it does not show at its
    // full height for a moment.
    m_shown = 0;
    layoutContent();
    m_enter->setDuration(duration);
    m_enter->start();
}

// Goes no further when uncover() reports nothing to take down, so closed is not emitted again for
// a sheet already gone. Deletion is deferred because the call can come from the panel's own mouse
// handler through dragBy().
void TemplateStatsSheet::dismiss()
{
    if (!uncover())
        return;
    m_enter->stop();
    emit closed();
    deleteLater();
}

// Takes pixels, positive downwards, and changes the share of the height the panel covers. In a
// sheet 800 high, 80 pixels down take 0.6 to 0.5, provided the limits allow it.
void TemplateStatsSheet::dragBy(int dy)
{
    // Without a height there is nothing to measure against, and the division below would fail.
    if (height() <= 0)
        return;
    const qreal wanted = m_extent - qreal(dy) / height();
    // Pulled well below the smallest size, the sheet goes.
    if (wanted < kMinExtent - 0.15) {
        dismiss();
        return;
    }
    m_extent = std::clamp(wanted, kMinExtent, kMaxExtent);
    layoutContent();
}

// Places the panel from the sheet's size, m_extent and m_shown. In a sheet of 1000 by 800 with an
// extent of 0.5, a quarter shown, the panel is 640 by 400 at x 180 and its top at 800 - 100 = 700.
// It keeps its full height while sliding, so the contents are not laid out anew at each step.
void TemplateStatsSheet::layoutContent()
{
    if (!m_panel)
        return;
    const int panelWidth = std::min(width(), 640);
    const int panelHeight = qRound(height() * m_extent);
    const int top = height() - qRound(panelHeight * m_shown);
    m_panel->setGeometry((width() - panelWidth) / 2, top, panelWidth, panelHeight);
}

void TemplateStatsSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = template_stats_sheet::kScrim;
    // Halfway through the entrance the alpha of 138 comes to about 69.
    scrim.setAlphaF(scrim.alphaF() * float(m_shown));
    painter.fillRect(rect(), scrim);
}

QList<TemplateStatsSheet*> TemplateStatsSheet::openSheets(const QWidget* context)
{
    return openLayers<TemplateStatsSheet>(context);
}

// Id 0 is tested first, so a name sent along with it is not shown. An id whose name is missing
// falls back on its number, ending in "#17" for 17.
QString TemplateStatsSheet::teacherLine(const SectionAssignment& section)
{
    if (section.assignedTeacherId == 0)
        return QStringLiteral("مفتوح لأي معلم");
    if (section.assignedTeacherName)
        return *section.assignedTeacherName;
    return QStringLiteral("معلم #") + QString::number(section.assignedTeacherId);
}

// Both lists are read before either is stored, so an answer readable only in part leaves the
// stored ones alone and shows the failure page with its retry. That page is also shown when the
// request itself failed.
void TemplateStatsSheet::load()
{
    m_loading = true;
    m_loadError.reset();
    m_states->setCurrentIndex(0);
    AdminTemplateController::fetchTemplateStats(m_summary.id, this, [this](const plans::Outcome<Json>& result) {
        m_loading = false;
        if (!result.ok()) {
            m_loadError = result.error.userText();
        } else {
            QString why;
            std::optional<QList<TeacherStat>> teachers = plan_json::readList<TeacherStat>(
                json::member(*result.value, "teacher_stats"), &why, false, "teacher_stats");
            // The sections are read only if the teachers were, so that the reason logged is the
            // one of the first list that failed.
            std::optional<QList<SectionAssignment>> sections = teachers
                ? plan_json::readList<SectionAssignment>(json::member(*result.value, "sections"), &why, false,
                                                         "sections")
                : std::nullopt;
            if (teachers && sections) {
                m_teachers = std::move(*teachers);
                m_sections = std::move(*sections);
            } else {
                qWarning().noquote() << QStringLiteral("Template statistics unreadable: ") + why;
                // Made into a PlanError so that its words come from userText(), as those of a
                // failed request do.
                m_loadError =
                    plans::PlanError{plans::PlanError::Kind::Unreadable, QStringLiteral("تعذر قراءة الإحصائية")}
                        .userText();
            }
        }
        if (m_loadError) {
            m_failure->showFailure(*m_loadError);
            m_states->setCurrentIndex(1);
        } else {
            // The rows are added while the ring still covers them, so the list appears complete.
            fill();
            m_states->setCurrentIndex(2);
        }
        emit loadFinished();
    });
}

// Only appends to m_lines and clears nothing, so it must run once per sheet. That holds because
// retrying is offered on the failure page, which is shown in place of a filled list.
void TemplateStatsSheet::fill()
{
    const ThemeData& theme = AppScope::themeOf(this);
    QWidget* list = m_lines->parentWidget();
    m_lines->addWidget(manage_templates::textLabel(QStringLiteral("إحصائية: ") + bidi::isolate(m_summary.nameEn),
                                                   QStringLiteral("statsTitle"), 18, QFont::Bold, QColor(), list));
    m_lines->addSpacing(4);
    m_lines->addWidget(template_stats_sheet::heading(QStringLiteral("توزيع الأقسام على الأساتذة"),
                                                     QStringLiteral("statsSectionsHeading"), list));
    if (m_sections.isEmpty())
        m_lines->addWidget(manage_templates::textLabel(QStringLiteral("لا توجد أقسام"),
                                                       QStringLiteral("statsNoSections"), 14, QFont::Normal,
                                                       manage_templates::kGrey, list));
    // std::as_const keeps the loop from detaching the list, which would copy it if its data were
    // shared.
    for (const SectionAssignment& section : std::as_const(m_sections)) {
        auto* row = new QWidget(list);
        row->setObjectName(QStringLiteral("statsSectionRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        line->addWidget(manage_templates::iconLabel(QStringLiteral("folder_copy"), theme.scheme->primary, 24, row), 0,
                        Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Names go through bidi::inDirection() because they may be in either script, while the
        // sheet reads from right to left.
        texts->addWidget(manage_templates::textLabel(bidi::inDirection(section.nameEn, true),
                                                     QStringLiteral("statsSectionName"), 15, QFont::Medium, QColor(),
                                                     row));
        texts->addWidget(manage_templates::textLabel(bidi::inDirection(teacherLine(section), true),
                                                     QStringLiteral("statsSectionTeacher"), 13, QFont::Normal,
                                                     theme.scheme->onSurfaceVariant, row));
        line->addLayout(texts, 1);
        m_lines->addWidget(row);
    }

    m_lines->addSpacing(4);
    m_lines->addWidget(manage_templates::divider(list));
    m_lines->addSpacing(4);
    m_lines->addWidget(template_stats_sheet::heading(QStringLiteral("عدد الخطط المدخلة لكل معلم"),
                                                     QStringLiteral("statsTeachersHeading"), list));
    if (m_teachers.isEmpty())
        m_lines->addWidget(manage_templates::textLabel(QStringLiteral("لا توجد بيانات مدخلة بعد"),
                                                       QStringLiteral("statsNoTeachers"), 14, QFont::Normal,
                                                       manage_templates::kGrey, list));
    for (const TeacherStat& teacher : std::as_const(m_teachers)) {
        // The number of plans alone decides the badge and the pill, so a teacher with 0 gets the
        // red cross and a red pill. The line about the last update goes by its own value.
        const bool positive = teacher.plansCount > 0;
        auto* row = new QWidget(list);
        row->setObjectName(QStringLiteral("statsTeacherRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        line->addWidget(template_stats_sheet::badge(positive, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(manage_templates::textLabel(bidi::inDirection(teacher.teacherName, true),
                                                     QStringLiteral("statsTeacherName"), 15, QFont::Medium, QColor(),
                                                     row));
        // The colour is fixed here, light red when no update is known; only the words are renewed
        // later.
        QLabel* updated = manage_templates::textLabel(
            QString(), QStringLiteral("statsTeacherUpdated"), 12, QFont::Normal,
            teacher.lastUpdated ? theme.scheme->onSurfaceVariant : manage_templates::kLightRed, row);
        // Keeps its own copy of the optional time, so it does not depend on the list of teachers.
        // Without a time it gives the same sentence at each run.
        relative_time::follow(updated, [at = teacher.lastUpdated]() -> QString {
            return at ? QStringLiteral("آخر تحديث: ") + convertToAgo(*at) : QStringLiteral("لم يرفع أي خطة بعد");
        });
        texts->addWidget(updated);
        line->addLayout(texts, 1);
        auto* pill =
            new manage_templates::Pill(QString::number(teacher.plansCount) + QStringLiteral(" خطة"),
                                       positive ? manage_templates::kGreen : manage_templates::kRed, Qt::white, row);
        pill->setObjectName(QStringLiteral("statsPlansPill"));
        line->addWidget(pill, 0, Qt::AlignVCenter);
        m_lines->addWidget(row);
    }
    // Keeps the rows together at the top when they do not fill the sheet.
    m_lines->addStretch(1);
}

// Has to run before this screen is asked for by name. The arguments are ignored, as the screen
// takes none, and the page is made without a parent, for the caller to place.
void registerTemplateScreens()
{
    screens::registerScreen(QStringLiteral("ManageTemplatesScreen"),
                            [](const QVariantMap&) -> QWidget* { return new ManageTemplatesScreen; });
}

#include "ManageTemplatesScreen.moc"
