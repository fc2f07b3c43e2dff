/*
 * Shows the form on which a teacher fills one section of a plan template, for a new plan or a
 * stored one, and sends it. Loading runs in steps: the template is fetched, then the stored plan
 * if an id was given, and finishLoad hands controller and sections to the screen; a new plan then
 * looks for a shared plan already stored, for a per-student template only once a student is
 * chosen. Widgets are built once and the refresh methods set them from the members, while the
 * field inputs are made anew by rebuildFields. Two counters, m_loadGeneration and
 * m_planGeneration, mark the newest request, so that late answers are dropped. Sending stays
 * blocked while a plan is being read, after a failure, and until a section and any required
 * student are chosen.
 */
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/PlanFieldInputs.h"
#include "Admin/Ridedidi/PlanFormController.h"
#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Model/SessionValues.h"
#include "Providers/ProviderQuery.h"
#include "Services/FailureWords.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FailureLabel.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"

#include <QAbstractButton>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace plan_form_screen {

// Positions in m_pages. buildPages inserts the pages in this ascending order; in another order an
// insert beyond the end would just append, and the numbers would point at the wrong pages.
constexpr int kLoadingPage = 0;
constexpr int kErrorPage = 1;
constexpr int kFormPage = 2;

constexpr int kMaxFormWidth = 760;
// The student list grows with its rows up to this height and scrolls beyond it; refreshRoster does
// the sum.
constexpr int kRosterMaxHeight = 220;
constexpr int kRosterRowHeight = 40;
constexpr int kSaveHeight = 50;
constexpr int kSmallRing = 22;

using plan_list_parts::kGrey;
using plan_list_parts::kRed;

// What the page says before a failure's words.
const QString kSavedPlanUnreadArabic = QStringLiteral("تعذر قراءة الخطة المحفوظة: ");
const QString kSavedPlanUnreadEnglish = QStringLiteral("The saved plan could not be read: ");
const QString kRosterUnreadArabic = QStringLiteral("تعذر تحميل قائمة الطلاب: ");
const QString kRosterUnreadEnglish = QStringLiteral("Could not load the students: ");
// Shown as a load failure when the template has sections but none, or no sections at all, that
// this user can fill.
const QString kNoSection = QStringLiteral("لا يوجد قسم مخصص لك ضمن هذا القالب حالياً");

// Wrapping is set here because server messages, section labels and names pass through these
// labels, and a long one should break over lines instead of widening the form.
QLabel* caption(const QString& text, const QString& objectName, int pixels, QFont::Weight weight, QWidget* parent)
{
    QLabel* label = styledLabel(text, objectName, pixels, weight, parent);
    label->setWordWrap(true);
    return label;
}

// A framed box in the outline colour, for the chosen student.
class FramedBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The theme is read again at each paint, so the frame takes a new outline colour without
        // keeping a copy.
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.scheme->outline, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen one pixel wide is centred on its path. Half a pixel inwards, a 200 by 40 box is
        // outlined from 0.5 to 199.5 and from 0.5 to 39.5, so the stroke fills the outermost
        // pixels instead of being cut in half at the edge.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(area, theme.tokens.radiusSmall, theme.tokens.radiusSmall);
    }
};

// A roster row's "stud_id": an integer as is, a text read as a decimal
// integer; none for anything else.
std::optional<int> studentIdOf(const Json& row)
{
    return PlanFormController::readId(json::member(row, "stud_id"));
}

// The text form of a roster row's "stud_name"; empty when missing.
QString studentNameOf(const Json& row)
{
    const Json* name = json::member(row, "stud_name");
    return name && !name->is_null() ? plan_json::printed(*name) : QString();
}

// A plan answer's key that must be of one kind or null (absent counts as null).
bool nullOr(const Json& answer, std::string_view key, bool (Json::*kind)() const noexcept)
{
    // The kind argument is one of Json's own type tests, called on the value found. A missing key
    // and a null both pass before the test is reached.
    const Json* value = json::member(answer, key);
    return !value || value->is_null() || (value->*kind)();
}

// Whether a plan answer's "student_id", "stud_name", "period_label" and "values" can be read.
bool planAnswerReadable(const Json& answer)
{
    // One wrong type makes the whole answer unreadable: a "student_id" of 12, null or absent
    // passes, the text "12" does not. Callers run this before they load any value, so a
    // half-understood plan never reaches the form.
    return nullOr(answer, "student_id", &Json::is_number_integer) && nullOr(answer, "stud_name", &Json::is_string)
        && nullOr(answer, "period_label", &Json::is_string) && PlanFormController::valuesReadable(answer);
}

// Gives none for a missing key, null or any other type, so that callers leave what they already
// hold untouched. An empty text is still a value and comes back as an empty string.
std::optional<QString> textOrNone(const Json& answer, std::string_view key)
{
    const Json* value = json::member(answer, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::fromStd(value->get<std::string>());
}

} // namespace plan_form_screen

// Without a plan id the form is for a new plan, with one it edits that plan; the choice holds for
// the life of the screen and decides titles, the deadline check and which plan is read.
DynamicPlanFormScreen::DynamicPlanFormScreen(int templateId, std::optional<int> planId, QWidget* parent)
    : PageFrame(planId ? QStringLiteral("تعديل خطة") : QStringLiteral("إضافة خطة"), parent),
      m_templateId(templateId),
      m_planId(planId)
{
    setObjectName(QStringLiteral("dynamicPlanFormScreen"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    setLayoutDirection(Qt::RightToLeft);
    // The pages must exist before loading starts, as loadTemplateAndPlan switches to the loading
    // page at once.
    buildPages();
    loadTemplateAndPlan();
}

// A roster read still running is cancelled with the form, whose list and labels its answer would
// fill. A template that needs no student never starts one, hence the check.
DynamicPlanFormScreen::~DynamicPlanFormScreen()
{
    if (m_roster)
        m_roster->cancel();
}

// --- Building ------------------------------------------------------------

void DynamicPlanFormScreen::buildPages()
{
    namespace pf = plan_form_screen;
    m_pages = new QStackedWidget(bodyWidget());
    m_pages->setObjectName(QStringLiteral("planFormStates"));
    body()->addWidget(m_pages, 1);

    auto* loading = new QWidget(m_pages);
    loading->setObjectName(QStringLiteral("planFormLoading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* ring = new ProgressRing(36, loading);
    ring->setObjectName(QStringLiteral("planFormRing"));
    ring->setIndeterminate();
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    m_pages->insertWidget(pf::kLoadingPage, loading);

    auto* failure = new QWidget(m_pages);
    failure->setObjectName(QStringLiteral("planFormError"));
    auto* failureColumn = new QVBoxLayout(failure);
    failureColumn->setContentsMargins(24, 24, 24, 24);
    failureColumn->setSpacing(16);
    // Server messages reach this text: shown as written.
    m_errorLabel = pf::caption(QString(), QStringLiteral("planFormErrorText"), AppScope::themeOf(this).tokens.textBody,
                               QFont::Normal, failure);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    auto* retryButton = new AppButton(AppButton::Filled, QStringLiteral("إعادة المحاولة"), failure);
    failure_label::wordRetry(retryButton);
    retryButton->setObjectName(QStringLiteral("planFormRetryButton"));
    retryButton->setKeepsCase(true);
    retryButton->setIconName(QStringLiteral("refresh"));
    // A reload ends in a new controller and new inputs, so typed values do not outlive it. That is
    // why the press goes through the guard and not straight to retry().
    UnsavedChangesGuard::reloadOnPress(retryButton, [this] { retry(); });
    failureColumn->addStretch(1);
    failureColumn->addWidget(m_errorLabel);
    failureColumn->addWidget(retryButton, 0, Qt::AlignCenter);
    failureColumn->addStretch(1);
    m_pages->insertWidget(pf::kErrorPage, failure);

    m_pages->insertWidget(pf::kFormPage, buildFormPage());
    // Comes last because the refresh methods touch widgets of all three pages. With no controller
    // and no sections yet, this first run hides the section, student and field parts.
    refreshAll();
}

// Lays out the parts from top to bottom: section, student, period, fields, with the save bar
// outside the scroll area so that it stays in view. Parts that do not apply are hidden by the
// refresh methods, not removed, so the member pointers set here stay usable.
QWidget* DynamicPlanFormScreen::buildFormPage()
{
    namespace pf = plan_form_screen;
    const ThemeData& theme = AppScope::themeOf(this);

    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("planFormPage"));
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);

    QScrollArea* area = design::contentScrollArea(page, QStringLiteral("planFormArea"));
    auto* holder = new QWidget(area);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(16, 16, 16, 16);
    auto* form = new QWidget(holder);
    form->setObjectName(QStringLiteral("planFormColumn"));
    // The form fills narrow windows and stops growing here. In a holder 1000 wide the margins
    // leave 968, the form takes 760 and the other 208 stay empty beside it.
    form->setMaximumWidth(pf::kMaxFormWidth);
    centre->addWidget(form, 1);
    area->setWidget(holder);
    pageColumn->addWidget(area, 1);

    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // 1. The section: one line for a single section, a picker for several.
    m_sectionLine = pf::caption(QString(), QStringLiteral("sectionLine"), 16, QFont::DemiBold, form);
    column->addWidget(m_sectionLine);
    m_sectionChoice = new QWidget(form);
    m_sectionChoice->setObjectName(QStringLiteral("sectionChoice"));
    auto* choiceColumn = new QVBoxLayout(m_sectionChoice);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    choiceColumn->setSpacing(6);
    choiceColumn->addWidget(pf::caption(QStringLiteral("القسم الذي تريد تعبئته"), QStringLiteral("sectionPickerLabel"),
                                        theme.tokens.textCaption, QFont::Normal, m_sectionChoice));
    m_sectionPicker = new DropDown(m_sectionChoice);
    m_sectionPicker->setObjectName(QStringLiteral("sectionPicker"));
    // The activated signal comes from the user's own choice only, not from clear() or
    // setCurrentIndex(), so refreshSection can refill the picker without choosing a section by
    // accident. Each entry carries its section's id as data.
    connect(m_sectionPicker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            selectSection(m_sectionPicker->itemData(index).toInt());
    });
    choiceColumn->addWidget(m_sectionPicker);
    column->addWidget(m_sectionChoice);

    // 2. The student of an evaluation report.
    m_studentBlock = new QWidget(form);
    m_studentBlock->setObjectName(QStringLiteral("studentBlock"));
    auto* studentColumn = new QVBoxLayout(m_studentBlock);
    studentColumn->setContentsMargins(0, 0, 0, 0);
    studentColumn->setSpacing(8);

    m_searchBlock = new QWidget(m_studentBlock);
    m_searchBlock->setObjectName(QStringLiteral("studentSearchBlock"));
    auto* searchColumn = new QVBoxLayout(m_searchBlock);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(8);
    m_searchField = new TextField(m_searchBlock);
    m_searchField->setObjectName(QStringLiteral("studentSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("ابحث عن الطالب..."));
    m_searchField->setLeadingIcon(QStringLiteral("search"));
    // Each change filters the rows already in memory; no request is sent while typing.
    connect(m_searchField->lineEdit(), &QLineEdit::textChanged, this, [this] { filterStudentResults(); });
    searchColumn->addWidget(m_searchField);
    m_rosterRing = new ProgressRing(28, m_searchBlock);
    m_rosterRing->setObjectName(QStringLiteral("rosterRing"));
    m_rosterRing->setIndeterminate();
    searchColumn->addWidget(m_rosterRing, 0, Qt::AlignCenter);
    m_studentList = new QListWidget(m_searchBlock);
    m_studentList->setObjectName(QStringLiteral("studentList"));
    m_studentList->setFrameShape(QFrame::NoFrame);
    // Holds because refreshRoster gives each row the same height; the list can then measure one
    // row for all of them.
    m_studentList->setUniformItemSizes(true);
    // A click acts through itemClicked, and the choice is shown by the box with the student's
    // name, so a highlighted row would have no meaning.
    m_studentList->setSelectionMode(QAbstractItemView::NoSelection);
    m_studentList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    design::useThinScrollBars(m_studentList);
    applyRosterStyle();
    connect(m_studentList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row's data is its index in m_filteredStudents. Whoever changes that list must call
        // refreshRoster afterwards, which numbers the rows anew; otherwise a click would pick a
        // different student.
        const int index = item ? item->data(Qt::UserRole).toInt() : -1;
        if (index >= 0 && index < m_filteredStudents.size())
            selectStudent(m_filteredStudents.at(index));
    });
    searchColumn->addWidget(m_studentList);
    m_noStudents = pf::caption(QStringLiteral("لا يوجد طلاب مطابقون"), QStringLiteral("noStudentsText"),
                               theme.tokens.textBody, QFont::Normal, m_searchBlock);
    setTextColour(m_noStudents, pf::kGrey);
    searchColumn->addWidget(m_noStudents);

    m_rosterFailure = new QWidget(m_searchBlock);
    m_rosterFailure->setObjectName(QStringLiteral("rosterFailure"));
    auto* failureRow = new QHBoxLayout(m_rosterFailure);
    failureRow->setContentsMargins(0, 0, 0, 0);
    failureRow->setSpacing(8);
    m_rosterFailureText = pf::caption(QString(), QStringLiteral("rosterFailureText"), theme.tokens.textBody,
                                      QFont::Normal, m_rosterFailure);
    setTextColour(m_rosterFailureText, pf::kRed);
    failureRow->addWidget(m_rosterFailureText, 1);
    auto* rosterRetry = new AppButton(AppButton::Text, QStringLiteral("إعادة المحاولة"), m_rosterFailure);
    failure_label::wordRetry(rosterRetry);
    rosterRetry->setObjectName(QStringLiteral("rosterRetryButton"));
    rosterRetry->setKeepsCase(true);
    connect(rosterRetry, &QAbstractButton::clicked, this, [this] {
        // Asks for the same class as finishLoad did, so rows kept for that class stay usable if
        // this read fails too.
        if (m_controller)
            getDataStudent(m_controller->planTemplate().classId);
    });
    failureRow->addWidget(rosterRetry);
    searchColumn->addWidget(m_rosterFailure);
    studentColumn->addWidget(m_searchBlock);

    m_chosenBox = new plan_form_screen::FramedBox(m_studentBlock);
    m_chosenBox->setObjectName(QStringLiteral("chosenStudentBox"));
    auto* chosenRow = new QHBoxLayout(m_chosenBox);
    chosenRow->setContentsMargins(12, 8, 12, 8);
    chosenRow->setSpacing(8);
    chosenRow->addWidget(design::themedIconLabel(QStringLiteral("person"), design::iconInk, 20, m_chosenBox));
    m_chosenName = pf::caption(QString(), QStringLiteral("chosenStudentName"), 15, QFont::DemiBold, m_chosenBox);
    chosenRow->addWidget(m_chosenName, 1);
    m_changeStudent = new AppButton(AppButton::Text, QStringLiteral("تغيير"), m_chosenBox);
    m_changeStudent->setObjectName(QStringLiteral("changeStudentButton"));
    m_changeStudent->setKeepsCase(true);
    // Another student empties the plan typed for this one: asked first.
    connect(m_changeStudent, &QAbstractButton::clicked, this,
            [this] { UnsavedChangesGuard::confirmChange(m_fieldsHost, [this] { clearStudent(); }); });
    chosenRow->addWidget(m_changeStudent);
    studentColumn->addWidget(m_chosenBox);
    column->addWidget(m_studentBlock);

    // 3. The period.
    column->addWidget(pf::caption(QStringLiteral("الفترة (مثال: الأسبوع 3 - فصل أول)"),
                                  QStringLiteral("periodLabel"), theme.tokens.textCaption, QFont::Normal, form));
    m_periodField = new TextField(form);
    m_periodField->setObjectName(QStringLiteral("periodField"));
    column->addWidget(m_periodField);

    // 4. The section's fields.
    m_chooseSectionHint = pf::caption(QStringLiteral("اختر القسم أولاً لعرض حقوله"),
                                      QStringLiteral("chooseSectionHint"), theme.tokens.textBody, QFont::Normal, form);
    m_chooseSectionHint->setAlignment(Qt::AlignCenter);
    setTextColour(m_chooseSectionHint, pf::kGrey);
    column->addWidget(m_chooseSectionHint);
    m_fieldsTitle = pf::caption(QString(), QStringLiteral("sectionTitle"), 18, QFont::Bold, form);
    column->addWidget(m_fieldsTitle);
    // Holds the field boxes and nothing else: rebuildFields empties this layout and deletes the
    // widgets it finds, so a fixed widget placed here would be lost at the first rebuild.
    m_fieldsHost = new QWidget(form);
    m_fieldsHost->setObjectName(QStringLiteral("planFields"));
    m_fieldsLayout = new QVBoxLayout(m_fieldsHost);
    m_fieldsLayout->setContentsMargins(0, 0, 0, 0);
    m_fieldsLayout->setSpacing(14);
    column->addWidget(m_fieldsHost);
    column->addStretch(1);

    // The save button under the scrolling column.
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("planSaveBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 8, 16, 12);
    m_saveButton = new AppButton(AppButton::Filled, QStringLiteral("إرسال للمراجعة"), bar);
    m_saveButton->setObjectName(QStringLiteral("submitPlanButton"));
    m_saveButton->setKeepsCase(true);
    m_saveButton->setFixedHeight(pf::kSaveHeight);
    m_saveButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { submit(); });
    // The ring lies on top of the button and belongs to no layout, so refreshSaveButton centres it
    // by hand. It is hidden explicitly, since a child would otherwise appear together with its
    // button.
    m_saveRing = new ProgressRing(pf::kSmallRing, m_saveButton);
    m_saveRing->setObjectName(QStringLiteral("submittingRing"));
    m_saveRing->setColor(Qt::white);
    m_saveRing->setIndeterminate();
    m_saveRing->hide();
    barRow->addWidget(m_saveButton);
    pageColumn->addWidget(bar);
    return page;
}

void DynamicPlanFormScreen::applyRosterStyle()
{
    // Rows separated by thin lines; both colours follow the theme.
    const ThemeData& theme = AppScope::themeOf(this);
    // The colours are written into the style sheet as fixed names, so the sheet does not follow
    // the theme by itself and has to be set again after a change.
    m_studentList->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; }"
                       "QListWidget::item { color: %1; border-bottom: 1px solid %2; padding: 0 8px; }")
            .arg(theme.scheme->onSurface.name(), theme.scheme->outlineVariant.name()));
}

void DynamicPlanFormScreen::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // Events can reach the form before buildFormPage has made the list, hence the null check.
    if (m_studentList && event->type() == QEvent::PaletteChange)
        applyRosterStyle();
}

// --- Loading -------------------------------------------------------------

void DynamicPlanFormScreen::retry()
{
    loadTemplateAndPlan();
}

// Starts a load from the beginning, both for the first showing and for a retry. The path goes on
// in takeTemplate and ends in finishLoad, in failLoad or in the dialog for a closed form.
void DynamicPlanFormScreen::loadTemplateAndPlan()
{
    // The callbacks keep this number and compare it with the member when they run. If a first load
    // holds 1 and a retry raises the member to 2, the answer to the first is ignored.
    const quint64 generation = ++m_loadGeneration;
    // A shared plan requested before the reload no longer matches either, so it cannot fill the
    // form that the reload is about to build.
    ++m_planGeneration;
    m_loading = true;
    // Cleared here because a dropped plan answer returns without touching the flag, and after a
    // failed plan read it is still set. Left standing, it would keep the save button off after a
    // reload that succeeds.
    m_planPending = false;
    m_error.reset();
    // Only the page is switched. Sections, student and fields keep their old state behind the
    // loading page until finishLoad or failLoad refreshes them.
    refreshPage();
    auto answered = [this, generation](const plans::Outcome<PlanTemplate>& result) {
        if (generation != m_loadGeneration)
            return;
        if (!result.ok()) {
            qWarning().noquote() << QStringLiteral("e(plan form template)=") + result.error.kindName();
            failLoad(generation, result.error.userText());
            return;
        }
        takeTemplate(generation, *result.value);
    };
    PlanFormController::fetchTemplate(session().userLoginId, m_templateId, this, std::move(answered));
}

// Decides how the load goes on: a closed form, nothing to fill, a new plan that is ready at once,
// or a stored plan that needs a second request. The generation is handed on so that the later
// steps can still tell whether they are current.
void DynamicPlanFormScreen::takeTemplate(quint64 generation, const PlanTemplate& planTemplate)
{
    const bool expired = planTemplate.isExpired();
    qDebug().noquote() << QStringLiteral("plan form: template %1 deadline %2, now %3, expired %4")
                              .arg(planTemplate.id)
                              .arg(planTemplate.deadline ? planTemplate.deadline->toString(Qt::ISODate)
                                                         : QStringLiteral("none"),
                                   plan_records::now().toString(Qt::ISODate),
                                   expired ? QStringLiteral("yes") : QStringLiteral("no"));
    // An existing plan opens after the deadline as before it; a new one does not.
    if (expired && !m_planId) {
        // The load stops here without finishLoad or failLoad: the loading page stays behind the
        // dialog and loadFinished is not emitted.
        showClosedDialog();
        return;
    }
    // Only sections this user can fill are offered. With three sections of which one can be
    // filled, the screen behaves as for a single section and shows no picker.
    QList<TemplateSection> fillable;
    for (const TemplateSection& section : planTemplate.sections) {
        if (section.canFill)
            fillable.append(section);
    }
    if (fillable.isEmpty()) {
        failLoad(generation, plan_form_screen::kNoSection);
        return;
    }
    auto controller = std::make_unique<PlanFormController>(planTemplate);
    if (!m_planId) {
        finishLoad(generation, std::move(controller), std::move(fillable));
        return;
    }
    // A unique_ptr cannot be copied, and a plain lambda cannot move out of its own captures. The
    // shared holder solves both: the lambda stays copyable and its body can still hand the
    // controller on to finishLoad.
    auto shared = std::make_shared<std::unique_ptr<PlanFormController>>(std::move(controller));
    PlanFormController::fetchPlan(
        *m_planId, this, [this, generation, shared, fillable](const plans::Outcome<Json>& result) {
            // A retry may have started while the plan was on its way; nothing of the screen is
            // changed before this check.
            if (generation != m_loadGeneration)
                return;
            if (!result.ok()) {
                qWarning().noquote() << QStringLiteral("e(plan form plan)=") + result.error.kindName();
                failLoad(generation, result.error.userText());
                return;
            }
            const Json& answer = *result.value;
            if (!plan_form_screen::planAnswerReadable(answer)) {
                qWarning().noquote() << QStringLiteral("e(plan form plan)=unreadable");
                failLoad(generation,
                         plans::PlanError{plans::PlanError::Kind::Unreadable, plan_requests::unreadableText()}
                             .userText());
                return;
            }
            (*shared)->loadFromPlanData(answer);
            // A null or missing id passes the readability check, so the type is tested again
            // before the student is set. Student and period are filled in before finishLoad, whose
            // refreshAll then shows them.
            if (const Json* student = json::member(answer, "student_id"); student && student->is_number_integer())
                m_selectedStudentId = PlanFormController::readId(student);
            if (std::optional<QString> name = plan_form_screen::textOrNone(answer, "stud_name"))
                m_selectedStudentName = *name;
            if (std::optional<QString> period = plan_form_screen::textOrNone(answer, "period_label"))
                m_periodField->setStoredText(*period);
            finishLoad(generation, std::move(*shared), fillable);
        });
}

// Puts a finished load on the screen: members first, then the roster read, the refresh and the
// signal, and last the shared plan of a new form.
void DynamicPlanFormScreen::finishLoad(quint64 generation, std::unique_ptr<PlanFormController> controller,
                                       QList<TemplateSection> sections)
{
    // Both values are read before the controller is moved away, as the local pointer is null
    // afterwards.
    const bool perStudent = controller->planTemplate().requiresStudent();
    const std::optional<int> classId = controller->planTemplate().classId;
    m_controller = std::move(controller);
    m_sections = std::move(sections);
    // A single section is chosen without asking. With two or more nothing is chosen, so the hint
    // shows and saving stays off until the teacher picks one.
    m_selectedSection = m_sections.size() == 1 ? std::optional<int>(m_sections.first().id) : std::nullopt;
    m_loading = false;
    if (perStudent)
        getDataStudent(classId);
    refreshAll();
    emit loadFinished();
    // A slot of loadFinished may have started another load, so the number is compared once more. A
    // stored plan has been read already, and a plan per student waits for selectStudent.
    if (generation == m_loadGeneration && !m_planId && !perStudent)
        loadSharedPlan();
}

// Ends a load with the error page. A controller from an earlier load may still be there: m_error
// alone is enough to show the page and to block saving.
void DynamicPlanFormScreen::failLoad(quint64 generation, const QString& text)
{
    if (generation != m_loadGeneration)
        return;
    m_error = text;
    // loadSharedPlan puts its own words before a failure; they are cleared so that they do not
    // introduce a failure of the template or the stored plan.
    m_errorLeadArabic.clear();
    m_errorLeadEnglish.clear();
    m_loading = false;
    refreshAll();
    emit loadFinished();
}

void DynamicPlanFormScreen::showClosedDialog()
{
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("planFormClosedDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    // Only its button closes it: the form goes with it.
    dialog->setBarrierDismissible(false);
    dialog->setTitle(QStringLiteral("الاستمارة مغلقة"), true);
    dialog->setText(QStringLiteral("تم الإغلاق، تواصل مع الإدارة لفتح الاستمارة."));
    AppButton* ok = dialog->addAction(QStringLiteral("حسناً"), QStringLiteral("planFormClosedOk"));
    connect(ok, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    // The pointer becomes null if the form is destroyed before the dialog ends, so the handler
    // never works on a form that is gone.
    QPointer<DynamicPlanFormScreen> self(this);
    connect(dialog, &OverlayDialog::finished, this, [self] {
        if (!self)
            return;
        Navigator* navigator = Navigator::of(self);
        // Only the page on top is popped. If another page lies over the form by now, pop() would
        // remove that one instead.
        if (navigator && navigator->topPage() == self)
            navigator->pop();
    });
    dialog->open();
}

// Reads the plan already stored for this template, and for the chosen student where one is
// required, so that the teacher continues from it. Does nothing while a required student is
// missing.
void DynamicPlanFormScreen::loadSharedPlan()
{
    if (!m_controller || (needsStudent() && !m_selectedStudentId))
        return;
    // Each call makes earlier ones stale. If student A's plan arrives after student B was chosen,
    // A's number no longer matches and his values do not land in B's form.
    const quint64 generation = ++m_planGeneration;
    const std::optional<int> student = needsStudent() ? m_selectedStudentId : std::nullopt;
    // Saving is off until the answer is in; otherwise a form still lacking the stored values could
    // be sent.
    m_planPending = true;
    refreshSaveButton();
    auto answered = [this, generation](const plans::Outcome<Json>& result) {
        // Only the plan of the student chosen last counts.
        if (generation != m_planGeneration || !m_controller) {
            emit stalePlanDropped();
            return;
        }
        // The pointer stays null when the request itself failed. The code below uses that to tell
        // such a failure, which has its own error, from an answer that came but cannot be read.
        const Json* answer = result.ok() ? &*result.value : nullptr;
        if (!answer || !plan_form_screen::planAnswerReadable(*answer)) {
            // An empty form over a plan that could not be read would let a
            // teacher type over what colleagues stored: the failure shows,
            // with a retry, and nothing can be sent.
            qWarning().noquote() << QStringLiteral("e(plan form shared plan)=")
                                        + (answer ? QStringLiteral("unreadable") : result.error.kindName());
            m_error = (answer ? plans::PlanError{plans::PlanError::Kind::Unreadable, plan_requests::unreadableText()}
                              : result.error)
                          .userText();
            m_errorLeadArabic = plan_form_screen::kSavedPlanUnreadArabic;
            m_errorLeadEnglish = plan_form_screen::kSavedPlanUnreadEnglish;
            if (needsStudent()) {
                // The student is chosen again after the retry, which reads
                // his plan again.
                m_selectedStudentId.reset();
                m_selectedStudentName.reset();
            }
            refreshAll();
            emit planLoaded();
            return;
        }
        m_planPending = false;
        // Emptied before anything is loaded: when no plan is stored, nothing follows, and values
        // left from before would otherwise stay in the form.
        m_controller->reset();
        const Json* planId = json::member(*answer, "plan_id");
        // A missing or null "plan_id" means nothing is stored yet and the form stays empty; with a
        // "plan_id" of 7 the answer's values are loaded.
        if (planId && !planId->is_null())
            m_controller->loadFromPlanData(*answer);
        // A period the teacher typed stays.
        const std::optional<QString> period = plan_form_screen::textOrNone(*answer, "period_label");
        if (period && m_periodField->text().trimmed().isEmpty())
            m_periodField->setStoredText(*period);
        ++m_formVersion;
        rebuildFields();
        refreshSaveButton();
        emit planLoaded();
    };
    PlanFormController::fetchSharedPlan(student, m_templateId, this, std::move(answered));
}

// Reads the students to choose from, for one class or, without a class id, with no class in the
// request. The list, the ring and the failure row all follow from the members set here, through
// refreshRoster.
void DynamicPlanFormScreen::getDataStudent(std::optional<int> classId)
{
    // A roster is kept only for the class it was read for: another class's
    // never shows, not even after this one's read fails.
    const QString key = classId ? QString::number(*classId) : QString();
    // Compared before choose(key), while the rows still carry the key of the previous read. A
    // retry for the same class finds the key unchanged and keeps its filtered rows.
    if (key != m_rosterRows.key())
        m_filteredStudents.clear();
    m_rosterRows.choose(key);
    m_loadingStudents = true;
    m_rosterError.reset();
    refreshRoster();
    QString path = QStringLiteral("API/Admin_kw/Student/GetData.php?code=") + providers::seasonCode()
        + QStringLiteral("&type=studentClass");
    if (classId)
        path += QStringLiteral("&class=") + QString::number(*classId);
    net::ReadRequest request;
    request.url = net::apiAddress(path);
    // The handler can run for a cached answer and again for the server's. The key is captured so
    // that rows are filed under the class they were asked for.
    net::read(this, m_roster, std::move(request), [this, key](net::ReadAnswer& answer) {
        // After a cached answer the server's own is still due, so the roster counts as loading
        // until an answer that is not cached arrives.
        m_loadingStudents = answer.cached;
        // The cached roster shown is the server's too, or could not be read
        // again: it stays as it is.
        if (answer.unchanged || (answer.failed() && answer.stale)) {
            refreshRoster();
            emit rosterDone();
            return;
        }
        if (answer.failed()) {
            qWarning().noquote() << QStringLiteral("e(plan form roster)=") + QString::number(answer.status.value_or(0));
            // Over the roster of this very class the failure is only told.
            if (!m_rosterRows.keepsAfterFailure(key) || m_rosterRows.rows().isEmpty())
                m_rosterError = answer.failure;
        } else if (m_rosterRows.take(key, answer.takeRows())) {
            m_rosterError.reset();
            // A search typed before stays in its input but no longer filters.
            m_filteredStudents = m_rosterRows.rows();
        }
        refreshRoster();
        emit rosterUpdated();
        if (!answer.cached)
            emit rosterDone();
    });
}

void DynamicPlanFormScreen::filterStudentResults()
{
    // Finds the text at any place in the name, whatever its case: "sam" keeps both "Samir" and
    // "Hossam". An empty search keeps all rows, and a row without a name shows only then.
    const QString search = m_searchField->text().toLower();
    m_filteredStudents.clear();
    for (const Json& row : m_rosterRows.rows()) {
        if (search.isEmpty() || plan_form_screen::studentNameOf(row).toLower().contains(search))
            m_filteredStudents.append(row);
    }
    refreshRoster();
}

// --- Actions -------------------------------------------------------------

void DynamicPlanFormScreen::selectSection(int sectionId)
{
    // An id that belongs to none of the offered sections falls through the loop and changes
    // nothing.
    for (const TemplateSection& section : m_sections) {
        if (section.id != sectionId)
            continue;
        // Choosing the current section again must not rebuild the fields, as that would replace
        // inputs the teacher is working in.
        if (m_selectedSection == sectionId)
            return;
        // Values typed in another section stay in the controller, unsent.
        m_selectedSection = sectionId;
        refreshSection();
        rebuildFields();
        refreshSaveButton();
        return;
    }
}

void DynamicPlanFormScreen::selectStudent(const Json& row)
{
    // The id decides whether saving is possible and the name whether the chosen box shows. When
    // the id cannot be read, the search stays open and no plan is requested.
    m_selectedStudentId = plan_form_screen::studentIdOf(row);
    const Json* name = json::member(row, "stud_name");
    m_selectedStudentName = name && !name->is_null() ? std::optional<QString>(plan_json::printed(*name)) : std::nullopt;
    refreshStudent();
    refreshSaveButton();
    // Only a new form looks for the student's plan. When editing, the values already come from the
    // plan that was opened.
    if (!m_planId)
        loadSharedPlan();
}

void DynamicPlanFormScreen::clearStudent()
{
    m_selectedStudentId.reset();
    m_selectedStudentName.reset();
    // A plan still on its way belongs to the student just cleared.
    ++m_planGeneration;
    // The answer just made stale will not clear this flag, so it is cleared here.
    m_planPending = false;
    // The values belong to the student who was cleared. The reset comes before rebuildFields, so
    // that the new inputs are built on the emptied controller.
    if (m_controller)
        m_controller->reset();
    ++m_formVersion;
    refreshStudent();
    rebuildFields();
    refreshSaveButton();
}

void DynamicPlanFormScreen::submit()
{
    const TemplateSection* section = selectedSection();
    // Repeats the conditions under which refreshSaveButton enables the button, and also asks for a
    // controller. A condition added to one of the two belongs in the other as well.
    if (m_submitting || m_planPending || m_error || !m_controller || !section
        || (needsStudent() && !m_selectedStudentId))
        return;
    // Set before the request goes out, so that a second click does not send the plan twice;
    // cleared in the callback whatever the outcome.
    m_submitting = true;
    refreshSaveButton();
    // The stored label goes back as read unless the teacher changed it.
    std::optional<QString> periodLabel = m_periodField->isEdited() ? std::nullopt : m_periodField->sendBack();
    // No label yet means the field was edited or had nothing to send back. The trimmed text is
    // used then, and a field holding only spaces sends no label.
    if (!periodLabel) {
        const QString period = m_periodField->text().trimmed();
        if (!period.isEmpty())
            periodLabel = period;
    }
    // One section is sent at a time, the selected one.
    m_controller->saveDraft(
        periodLabel, section->id, m_selectedStudentId, session().userLoginId, this,
        [this](const plans::Outcome<Json>& result) {
            m_submitting = false;
            refreshSaveButton();
            if (!result.ok()) {
                // Every value stays for another try. Sent whole without an
                // answer, the plan may be saved: that is told, not an error.
                qWarning().noquote() << QStringLiteral("e(plan form save)=") + result.error.kindName();
                if (result.error.kind == plans::PlanError::Kind::Unknown)
                    attendance_ui::showNotice(this, result.error.message);
                else
                    showMessage(failure_words::ledWords(failure_words::errorLead(false), failure_words::errorLead(true),
                                                        result.error.userText()),
                                true);
                emit submitFinished(false);
                return;
            }
            const Json& answer = *result.value;
            // A request that succeeded is not yet a saved plan: the answer itself must count as
            // complete. If it does not, its message is shown as a failure and the form stays open
            // with its values.
            const bool complete = isComplete(answer);
            const Json* message = json::member(answer, "message");
            const QString text = message && !message->is_null() ? plan_json::printed(*message) : QString();
            if (!complete) {
                showMessage(text, true);
                emit submitFinished(false);
                return;
            }
            emit submitFinished(true);
            Navigator* navigator = Navigator::of(this);
            // The form closes only while it is the top page. After the pop, topPage() is the page
            // below, which shows the message; if the form is not on top or nothing lies below, the
            // message appears on the form itself.
            if (navigator && navigator->topPage() == this) {
                navigator->pop(true);
                // The form slides away: the page below tells the result.
                if (QWidget* below = navigator->topPage())
                    attendance_ui::showSnack(below, text, true);
                return;
            }
            showMessage(text, false);
        });
}

std::optional<QString> DynamicPlanFormScreen::errorText() const
{
    if (!m_error)
        return std::nullopt;
    // Gives the failure with the words set for its cause, but without the general lead that
    // refreshPage puts in front on the error page.
    return failure_words::ledWords(m_errorLeadArabic, m_errorLeadEnglish, *m_error);
}

std::optional<QString> DynamicPlanFormScreen::rosterError() const
{
    if (!m_rosterError)
        return std::nullopt;
    return failure_words::ledWords(plan_form_screen::kRosterUnreadArabic, plan_form_screen::kRosterUnreadEnglish,
                                   *m_rosterError);
}

void DynamicPlanFormScreen::showMessage(const QString& text, bool failure)
{
    // The last argument of showSnack stands for success, the opposite of this method's flag, hence
    // the negation.
    attendance_ui::showSnack(this, text, !failure);
}

// The label as plain text, uncut and without direction marks: "Math" taught by "Sara" gives "Math
// — أ. Sara", and a missing or blank teacher name gives just "Math". Text drawn on the form comes
// from shownSectionLabel instead.
QString DynamicPlanFormScreen::sectionDisplayLabel(const TemplateSection& section)
{
    if (section.assignedTeacherName && !section.assignedTeacherName->trimmed().isEmpty())
        return section.nameEn + QStringLiteral(" — أ. ") + *section.assignedTeacherName;
    return section.nameEn;
}

QString DynamicPlanFormScreen::shownSectionLabel(const TemplateSection& section)
{
    // Each name isolated: a Latin name keeps its place after the Arabic
    // caption before it, and a name's own marks reach nothing around it.
    // No more of a name is laid out than a label shows.
    using plan_inputs::kCaptionLimit;
    if (section.assignedTeacherName && !section.assignedTeacherName->trimmed().isEmpty())
        return bidi::isolate(shownText(section.nameEn, kCaptionLimit)) + QStringLiteral(" — أ. ")
            + bidi::isolate(shownText(*section.assignedTeacherName, kCaptionLimit));
    return bidi::isolate(shownText(section.nameEn, kCaptionLimit));
}

bool DynamicPlanFormScreen::isComplete(const Json& answer)
{
    return PlanFormController::isComplete(answer);
}

// --- Showing -------------------------------------------------------------

const TemplateSection* DynamicPlanFormScreen::selectedSection() const
{
    // Null while no section is chosen. The result points into m_sections, so it must not be kept
    // past a load, which replaces that list.
    if (!m_selectedSection)
        return nullptr;
    for (const TemplateSection& section : m_sections) {
        if (section.id == *m_selectedSection)
            return &section;
    }
    return nullptr;
}

bool DynamicPlanFormScreen::needsStudent() const
{
    // False until a controller exists, so the student block stays hidden before the first load is
    // done.
    return m_controller && m_controller->planTemplate().requiresStudent();
}

void DynamicPlanFormScreen::refreshAll()
{
    refreshPage();
    refreshSection();
    refreshStudent();
    rebuildFields();
    refreshSaveButton();
}

void DynamicPlanFormScreen::refreshPage()
{
    namespace pf = plan_form_screen;
    // The order of the cases matters. Loading hides an error or a form from before, and an error
    // wins over a controller, because a shared plan can fail to load while the controller is
    // already in place.
    if (m_loading) {
        m_pages->setCurrentIndex(pf::kLoadingPage);
        setTitle(m_planId ? QStringLiteral("تعديل خطة") : QStringLiteral("إضافة خطة"));
    } else if (m_error || !m_controller) {
        failure_label::show(m_errorLabel, failure_words::errorLead(false) + m_errorLeadArabic,
                            failure_words::errorLead(true) + m_errorLeadEnglish, m_error.value_or(QString()));
        m_pages->setCurrentIndex(pf::kErrorPage);
        setTitle(m_planId ? QStringLiteral("تعديل خطة") : QStringLiteral("إضافة خطة"));
    } else {
        const QString templateName = shownText(m_controller->planTemplate().nameEn, plan_inputs::kCaptionLimit);
        const QString name = bidi::inDirection(templateName, true);
        setTitle(m_planId ? QStringLiteral("تعديل: ") + bidi::isolate(templateName) : name);
        m_pages->setCurrentIndex(pf::kFormPage);
    }
}

void DynamicPlanFormScreen::refreshSection()
{
    // One section gets a plain line and two or more get the picker; with none, both are hidden.
    const bool picker = m_sections.size() >= 2;
    m_sectionChoice->setVisible(picker);
    m_sectionLine->setVisible(!picker && !m_sections.isEmpty());
    if (!picker) {
        m_sectionLine->setText(m_sections.isEmpty() ? QString()
                                                    : QStringLiteral("القسم: ") + shownSectionLabel(m_sections.first()));
        // At the form's start edge, as the captions above it (a plain
        // right alignment is swapped to the left for an Arabic line).
        m_sectionLine->setAlignment(bidi::startEdge(layoutDirection() == Qt::RightToLeft) | Qt::AlignVCenter);
        return;
    }
    m_sectionPicker->clear();
    for (const TemplateSection& section : m_sections)
        m_sectionPicker->addItem(bidi::inDirection(shownSectionLabel(section), true), section.id);
    // An index of -1 leaves the picker without a choice. findData also gives -1 for an id that is
    // not listed, so both cases look the same.
    m_sectionPicker->setCurrentIndex(m_selectedSection ? m_sectionPicker->findData(*m_selectedSection) : -1);
}

void DynamicPlanFormScreen::refreshStudent()
{
    m_studentBlock->setVisible(needsStudent());
    // Both parts are needed: without a name there is nothing to show in the box, and without an id
    // nothing to save for. An empty name that was read still counts as present.
    const bool chosen = m_selectedStudentId && m_selectedStudentName;
    m_searchBlock->setVisible(!chosen);
    m_chosenBox->setVisible(chosen);
    if (chosen)
        m_chosenName->setText(QStringLiteral("الطالب: ") + bidi::isolate(shownText(*m_selectedStudentName)));
    // A stored plan belongs to its student, so editing offers no way to change him.
    m_changeStudent->setVisible(!m_planId);
    refreshRoster();
}

void DynamicPlanFormScreen::refreshRoster()
{
    namespace pf = plan_form_screen;
    // Exactly one of four things shows: the ring, the failure with its retry, the list, or the
    // text that no student matches. Loading comes before failure, so an old error does not show
    // during a retry.
    m_rosterRing->setVisible(m_loadingStudents);
    const bool failed = !m_loadingStudents && m_rosterError.has_value();
    m_rosterFailure->setVisible(failed);
    if (m_rosterError)
        failure_label::show(m_rosterFailureText, plan_form_screen::kRosterUnreadArabic,
                            plan_form_screen::kRosterUnreadEnglish, *m_rosterError);
    else
        failure_label::clear(m_rosterFailureText);
    m_studentList->clear();
    const bool listed = !m_loadingStudents && !failed && !m_filteredStudents.isEmpty();
    m_studentList->setVisible(listed);
    m_noStudents->setVisible(!m_loadingStudents && !failed && m_filteredStudents.isEmpty());
    if (!listed)
        return;
    for (int index = 0; index < m_filteredStudents.size(); ++index) {
        // A row draws no more of a name than a label shows.
        auto* item = new QListWidgetItem(shownText(pf::studentNameOf(m_filteredStudents.at(index))), m_studentList);
        item->setData(Qt::UserRole, index);
        item->setSizeHint(QSize(0, pf::kRosterRowHeight));
    }
    // Two rows give 82 and five give 202; six would need 242 and are held at 220, from where the
    // list scrolls.
    m_studentList->setFixedHeight(
        std::min(pf::kRosterMaxHeight, int(m_filteredStudents.size()) * pf::kRosterRowHeight + 2));
}

// Replaces the inputs with those of the chosen section. Whoever resets or loads the controller
// calls this afterwards, since the inputs on screen were built on the values before.
void DynamicPlanFormScreen::rebuildFields()
{
    while (QLayoutItem* item = m_fieldsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the form at once; deleted later, as the rebuild may come
            // from one of the inputs' own signals.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller, and deleting it does not delete the widget
        // it held; the two are released separately.
        delete item;
    }
    const TemplateSection* section = selectedSection();
    // The hint asks for a choice, so it shows only when there are sections and none is chosen, not
    // before the template has loaded.
    m_chooseSectionHint->setVisible(!section && !m_sections.isEmpty());
    m_fieldsTitle->setVisible(section != nullptr);
    if (!section || !m_controller)
        return;
    // Section and teacher names are mostly Latin: the line still reads right to left.
    m_fieldsTitle->setText(bidi::inDirection(shownSectionLabel(*section), true));
    for (const TemplateField& field : section->fields) {
        auto* box = new QWidget(m_fieldsHost);
        // The version goes into the name, so boxes built after a reset or a loaded plan differ
        // from those before: field 12 is "field_12_3" and then "field_12_4". A mere change of
        // section keeps the version.
        box->setObjectName(QStringLiteral("field_%1_%2").arg(field.id).arg(m_formVersion));
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        boxColumn->addWidget(buildFieldWidget(field, m_controller.get(), box));
        m_fieldsLayout->addWidget(box);
    }
}

void DynamicPlanFormScreen::refreshSaveButton()
{
    // The button follows this state alone. Methods that change the submission, a pending plan, the
    // error, the section or the student call this afterwards, or the button would show the state
    // before.
    const bool ready = !m_submitting && !m_planPending && !m_error && selectedSection()
        && (!needsStudent() || m_selectedStudentId.has_value());
    m_saveButton->setEnabled(ready);
    m_saveButton->setText(m_submitting ? QString() : QStringLiteral("إرسال للمراجعة"));
    m_saveButton->setIconName(m_submitting ? QString() : QStringLiteral("send"));
    m_saveRing->setVisible(m_submitting);
    if (m_submitting) {
        // The ring has no layout to place it: with a side of 22 in a button 50 high it starts at
        // 14 from the top. It is raised so that the button's own contents do not cover it.
        const int side = m_saveRing->width();
        m_saveRing->move((m_saveButton->width() - side) / 2, (m_saveButton->height() - side) / 2);
        m_saveRing->raise();
    }
}

void registerDynamicPlanFormScreen()
{
    screens::registerScreen(QStringLiteral("DynamicPlanFormScreen"), [](const QVariantMap& arguments) -> QWidget* {
        // A missing or null plan id opens the form for a new plan, any other value is read as the
        // number of the plan to edit. A missing template id becomes 0.
        const QVariant planId = arguments.value(QStringLiteral("planId"));
        return new DynamicPlanFormScreen(arguments.value(QStringLiteral("templateId")).toInt(),
                                         planId.isValid() && !planId.isNull() ? std::optional<int>(planId.toInt())
                                                                              : std::nullopt);
    });
}
