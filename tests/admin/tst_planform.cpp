// The teacher's plan form against the local school server: only the sections
// the teacher may fill (a single one without a picker), the closed dialog of
// an expired template for a new plan and the normal opening of an existing
// plan, the failure states with their retry, the student of an evaluation
// report (save disabled without one, his plan loaded when chosen, the period
// taken only into a blank input, "تغيير" emptying everything, the search
// ignoring letter case, the plan of the student chosen last winning, the
// roster failing with nothing cached), the shared plan of an activity grid,
// and the save's answer deciding whether the form closes.

#include "AdminTestSupport.h"
#include "LeaveQuestion.h"
#include "PlanFormTestSupport.h"
#include "Services/FailureWords.h"
#include "TestMain.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/PlanFieldInputs.h"
#include "Admin/Ridedidi/PlanFormController.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Providers/ProviderQuery.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/OverlayDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTest>

#include <memory>
#include <optional>

namespace plan_form_screen_test {

// Limit in milliseconds for waits on the server. A wait ends as soon as its condition is met, so
// the length matters only for a test that fails.
constexpr int kTimeoutMs = 20000;

// These paths name a request both when the test looks up what was sent and when it sets a prepared
// answer. They hold no query part: the roster, for example, is asked for with a code, a type and a
// class after the path.
const QString kTemplate = QStringLiteral("API/Ridedidi/get_template");
const QString kPlan = QStringLiteral("API/Ridedidi/get_plan");
const QString kSave = QStringLiteral("API/Ridedidi/save_plan");
const QString kRoster = QStringLiteral("API/Admin_kw/Student/GetData.php");

// The sample evaluation template (1) is 30 hours past its deadline; two days
// ago it was still open.
QDateTime beforeSampleDeadline()
{
    // The sample deadline lies 30 hours back, so going back 48 hours puts the form 18 hours before
    // it. One day would not be enough.
    return QDateTime::currentDateTime().addDays(-2);
}

// For JSON the test depends on. If the text can't be parsed, qFatal ends the program with the text
// in its message, so the dereference below has a value.
Json parsed(const QByteArray& text)
{
    std::optional<Json> value = json::parse(QByteArrayView(text));
    if (!value)
        qFatal("test data is not JSON: %s", text.constData());
    return *value;
}

QString labelText(QWidget* parent, const QString& name)
{
    auto* label = parent ? parent->findChild<QLabel*>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

// Each test that needs the server calls start(), sets its prepared answers, and then opens the
// form. The order matters, because the form sends its first requests as it opens. The helpers that
// build on each other are open(), openEvaluation() and openWithStoredPlan().
class TestPlanForm : public QObject {
    Q_OBJECT

private:
    // Owns the server and the navigator of one test. It stays null in the tests of the static
    // functions, which never call start(), and cleanup resets it either way.
    std::unique_ptr<hometest::World> m_world;

    // Needs start() to have been called, since it follows m_world without a check.
    SchoolServer& server() { return m_world->server(); }

    // With a time given, the clock is fixed before the world is built, so that the deadline is
    // judged by it from the start. Without one the real time counts and template 1 is closed for
    // new plans. A false result leaves the reason in m_world->error, which the callers print.
    bool start(const std::optional<QDateTime>& now = std::nullopt)
    {
        if (now)
            services().setClock(std::make_shared<FixedClock>(*now));
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        return m_world->ready;
    }

    // The form pushed over a first page, once its template load has ended.
    DynamicPlanFormScreen* open(int templateId, std::optional<int> planId = std::nullopt)
    {
        auto* screen = admintest::pushOver(*m_world, new DynamicPlanFormScreen(templateId, planId));
        // The QTRY macro leaves with a bare return when it times out, which a function returning a
        // pointer can't hold, so it sits in a lambda. After a timeout the test is marked as
        // failed, yet the screen is still returned.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs); }();
        return screen;
    }

    // Adds a template of the given type to the server's sample lesson plans:
    // three sections for the teachers 7, 3 and 9 (only the middle one is the
    // signed-in teacher's), a text and a rating field in each.
    void addThreeSectionTemplate(int id, const QString& type)
    {
        // A reference to the live data the server answers from, so what is added here is part of
        // the next answer. Call it after start() and before opening the form.
        Json& root = server().data().value("ridedidi");
        // The deadline is null, so this template opens with the real clock as well.
        root["templates"].push_back({{"id", id},
                                     {"name_en", "Three teachers"},
                                     {"description", nullptr},
                                     {"template_type", json::toStd(type)},
                                     {"class_id", 5},
                                     {"visibility", "teacher"},
                                     {"created_by", "2"},
                                     {"deadline", nullptr},
                                     {"week_start_date", nullptr},
                                     {"completion_status", "incomplete"},
                                     {"created_at", "2026-01-01 09:00:00"}});
        // Teacher 3, who is signed in, is put in the middle, so a form that simply took the first
        // or the last section would be noticed.
        const int teachers[] = {7, 3, 9};
        for (int index = 0; index < 3; ++index) {
            // Ids are built from the template's id. For template 50 the sections are 501, 502 and
            // 503, and section 502 has the fields 5021 and 5022, so the tests can name the boxes
            // they expect.
            const int section = id * 10 + index + 1;
            root["sections"].push_back({{"id", section},
                                        {"template_id", id},
                                        {"name_en", "Part " + std::to_string(index + 1)},
                                        {"order_index", index + 1},
                                        {"assigned_teacher_id", teachers[index]}});
            // A plain text field, which lets a test see what the template's type makes of it: in
            // an activity grid it is shown as school days.
            root["fields"].push_back({{"id", section * 10 + 1},
                                      {"section_id", section},
                                      {"field_key", "Notes"},
                                      {"label_en", "Notes"},
                                      {"field_type", "text"},
                                      {"options", nullptr},
                                      {"order_index", 1},
                                      {"is_required", false}});
            root["fields"].push_back({{"id", section * 10 + 2},
                                      {"section_id", section},
                                      {"field_key", "Effort"},
                                      {"label_en", "Effort"},
                                      {"field_type", "rating"},
                                      {"options", nullptr},
                                      {"order_index", 2},
                                      {"is_required", true}});
        }
    }

    // Lists the boxes by name, "field_", the field's id and the form version they were built for.
    // A changed ending therefore shows that the inputs were built anew, not just refilled.
    static QStringList fieldBoxes(DynamicPlanFormScreen* screen)
    {
        QStringList names;
        // Looks at direct children only, so that inputs nested inside a box aren't taken for boxes
        // themselves.
        for (QWidget* box : screen->fieldsHost()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (box->objectName().startsWith(QStringLiteral("field_")))
                names.append(box->objectName());
        }
        // Sorted as text, so the comparison doesn't depend on the order in which the children are
        // found. It therefore says nothing about the order on the screen.
        names.sort();
        return names;
    }

    // Takes the rows in list order without sorting, so the tests check the order of the students
    // as well.
    static QStringList shownStudents(DynamicPlanFormScreen* screen)
    {
        QStringList names;
        for (int row = 0; row < screen->studentList()->count(); ++row)
            names.append(screen->studentList()->item(row)->text());
        return names;
    }

    // Sets the text of the inner line edit, to which the list reacts at once: the tests read the
    // shown rows straight afterwards.
    static void search(DynamicPlanFormScreen* screen, const QString& text)
    {
        screen->studentSearchField()->lineEdit()->setText(text);
    }

    // A student evaluation form of template 1 with the roster shown.
    DynamicPlanFormScreen* openEvaluation()
    {
        // Needs a clock from before the deadline, because for a new plan a closed template shows
        // its dialog and asks for no roster.
        DynamicPlanFormScreen* screen = open(1);
        [&] {
            QVERIFY(screen->errorText() == std::nullopt);
            // The sample roster of the template's class has 40 students. Waiting for the number as
            // well as for the end of loading keeps an empty or partial roster from passing.
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoadingStudents() && screen->students().size() == 40, kTimeoutMs);
        }();
        return screen;
    }

    // The evaluation's first section with a student whose plan is stored
    // chosen in the roster, once his plan is read; null when it is not.
    DynamicPlanFormScreen* openWithStoredPlan()
    {
        // Returns null on a failed start, tap or plan read without recording a failure itself, so
        // the callers have to check the pointer.
        if (!start(beforeSampleDeadline()))
            return nullptr;
        DynamicPlanFormScreen* screen = openEvaluation();
        screen->selectSection(1);
        QSignalSpy loaded(screen, &DynamicPlanFormScreen::planLoaded);
        // Waits for the plan after the tap, since the student is chosen at once but his values
        // arrive with a later answer.
        if (!planformtest::tapStudent(screen, QStringLiteral("رقية سعد"), kTimeoutMs)
            || !QTest::qWaitFor([&loaded] { return loaded.count() == 1; }, kTimeoutMs))
            return nullptr;
        return screen;
    }

private slots:
    void init()
    {
        // The roster is shown from the cache when there is one, so one left behind by another test
        // would change the number of updates and hide failures.
        CacheHelper().clearStorage();
    }

    void cleanup()
    {
        // The world is destroyed before the clock and the cache are reset, so no screen is left
        // that still works with them.
        m_world.reset();
        services().setClock(nullptr);
        CacheHelper().clearStorage();
        // The registration isn't tied to the world and would outlast it. The line also runs after
        // tests that registered nothing.
        screens::unregisterScreen(QStringLiteral("DynamicPlanFormScreen"));
    }

    void sectionDisplayLabel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("teacher");
        QTest::addColumn<QString>("label");
        QTest::newRow("no teacher") << QStringLiteral("English") << std::optional<QString>() << QStringLiteral("English");
        // A name made only of blanks counts as no teacher, so no dash is left standing after the
        // section's name.
        QTest::newRow("blank teacher") << QStringLiteral("English") << std::optional<QString>(QStringLiteral("  "))
                                       << QStringLiteral("English");
        QTest::newRow("named teacher") << QStringLiteral("Math") << std::optional<QString>(QStringLiteral("Sara"))
                                       << QStringLiteral("Math — أ. Sara");
        // An empty section name isn't replaced by anything: the label then starts with the blank
        // before the dash.
        QTest::newRow("empty name") << QString() << std::optional<QString>(QStringLiteral("Omar"))
                                    << QStringLiteral(" — أ. Omar");
    }

    void sectionDisplayLabel()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, teacher);
        QFETCH(QString, label);
        TemplateSection section;
        section.nameEn = name;
        section.assignedTeacherName = teacher;
        // A static function of the section alone, so neither a server nor a signed-in teacher is
        // needed here.
        QCOMPARE(DynamicPlanFormScreen::sectionDisplayLabel(section), label);
    }

    void completeAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("complete");
        QTest::newRow("true") << QByteArray(R"({"complete": true})") << true;
        QTest::newRow("false") << QByteArray(R"({"complete": false})") << false;
        // Only the JSON value true counts as complete. Text, numbers, null and a missing key all
        // mean that sections are left, and so the form stays open rather than closing too early.
        QTest::newRow("text true") << QByteArray(R"({"complete": "true"})") << false;
        QTest::newRow("one") << QByteArray(R"({"complete": 1})") << false;
        QTest::newRow("null") << QByteArray(R"({"complete": null})") << false;
        QTest::newRow("missing") << QByteArray(R"({"message": "ok"})") << false;
    }

    void completeAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, complete);
        QCOMPARE(DynamicPlanFormScreen::isComplete(parsed(answer)), complete);
    }

    void registeredWithItsArguments()
    {
        QVERIFY2(start(), qPrintable(m_world->error));
        registerDynamicPlanFormScreen();
        // The registry hands the arguments over by name. Without a "planId" the form is for a new
        // plan, which the empty optional below shows.
        QWidget* fresh = screens::make(QStringLiteral("DynamicPlanFormScreen"), {{QStringLiteral("templateId"), 3}});
        auto* screen = qobject_cast<DynamicPlanFormScreen*>(fresh);
        QVERIFY(screen);
        QCOMPARE(screen->templateId(), 3);
        QCOMPARE(screen->planId(), std::nullopt);
        // The screen was never pushed onto the navigator, so nothing else takes care of it and the
        // test deletes it. The pointer screen is set anew before its next use.
        delete fresh;
        QWidget* edit = screens::make(QStringLiteral("DynamicPlanFormScreen"),
                                      {{QStringLiteral("templateId"), 1}, {QStringLiteral("planId"), 2}});
        screen = qobject_cast<DynamicPlanFormScreen*>(edit);
        QVERIFY(screen);
        QCOMPARE(screen->planId(), std::optional<int>(2));
        delete edit;
    }

    void oneFillableSectionOfThree()
    {
        QVERIFY2(start(), qPrintable(m_world->error));
        // Added before the form opens, as the template is read from the server only at that point.
        addThreeSectionTemplate(50, QStringLiteral("buzz_flat"));
        DynamicPlanFormScreen* screen = open(50);
        QCOMPARE(screen->errorText(), std::nullopt);
        QCOMPARE(screen->sections().size(), 1);
        // 502 is the second section, 50 * 10 + 2, the one given to the signed-in teacher. Sections
        // 501 and 503 must not reach the form at all.
        QCOMPARE(screen->sections().first().id, 502);
        // With a single section there is nothing to choose, so it is selected without any action
        // of the user.
        QCOMPARE(screen->selectedSectionId(), std::optional<int>(502));
        QCOMPARE(admintest::plain(screen->title()), QStringLiteral("Three teachers"));
        // No picker: the one section's line, and its inputs at once.
        QVERIFY(!screen->sectionPicker()->isVisibleTo(screen));
        // Compared twice: here with the label as it is shown, including its direction marks, and
        // below as plain text against the label's wording.
        QCOMPARE(labelText(screen, QStringLiteral("sectionLine")),
                 QStringLiteral("القسم: ") + DynamicPlanFormScreen::shownSectionLabel(screen->sections().first()));
        QCOMPARE(admintest::plain(labelText(screen, QStringLiteral("sectionLine"))),
                 QStringLiteral("القسم: ") + DynamicPlanFormScreen::sectionDisplayLabel(screen->sections().first()));
        QVERIFY(labelText(screen, QStringLiteral("sectionLine")).contains(QStringLiteral(" — أ. ")));
        // The form asks for the shared plan after the template has loaded. No plan exists for
        // template 50, and the inputs are still rebuilt once that answer is in.
        QTRY_COMPARE_WITH_TIMEOUT(screen->formVersion(), 1, kTimeoutMs);
        // Field 5021 is 502 * 10 + 1 and 5022 is 502 * 10 + 2; the ending 1 is the form version
        // just waited for.
        QCOMPARE(fieldBoxes(screen), (QStringList{QStringLiteral("field_5021_1"), QStringLiteral("field_5022_1")}));
        // An activity grid turns its text field into the five school days.
        QVERIFY(screen->fieldsHost()->findChild<WeeklyDaysWidget*>(QStringLiteral("weekly_5021")));
        // The rating field keeps its own kind of input; the grid changes the text field alone.
        QVERIFY(screen->fieldsHost()->findChild<RatingWidget*>(QStringLiteral("rating_5022")));
        // A grid has no student: the save waits only for the section.
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("studentBlock"))->isVisibleTo(screen));
        QVERIFY(screen->saveButton()->isEnabled());
        QCOMPARE(screen->saveButton()->text(), QStringLiteral("إرسال للمراجعة"));
    }

    void severalSectionsNeedAChoice()
    {
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        DynamicPlanFormScreen* screen = openEvaluation();
        // Template 1: English is teacher 3's, Math teacher 5's, Arabic anyone's.
        QCOMPARE(screen->sections().size(), 2);
        // Section 2 is left out because it belongs to another teacher, while section 3 has no
        // teacher and may be filled by anyone. The ids 1 and 3 show that the filter works on the
        // teacher and not on the position.
        QCOMPARE(screen->sections().at(0).id, 1);
        QCOMPARE(screen->sections().at(1).id, 3);
        QVERIFY(screen->sectionPicker()->isVisibleTo(screen));
        QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("sectionLine"))->isVisibleTo(screen));
        QCOMPARE(screen->sectionPicker()->count(), 2);
        for (int index = 0; index < 2; ++index) {
            QCOMPARE(admintest::plain(screen->sectionPicker()->itemText(index)),
                     DynamicPlanFormScreen::sectionDisplayLabel(screen->sections().at(index)));
        }
        QVERIFY(screen->sectionPicker()->itemText(0).contains(QStringLiteral(" — أ. ")));
        // With several sections none is chosen beforehand, so the teacher can't fill the wrong one
        // by accident. Until he picks one there is a hint in place of the inputs.
        QCOMPARE(screen->sectionPicker()->currentIndex(), -1);
        QCOMPARE(screen->selectedSectionId(), std::nullopt);
        QVERIFY(screen->findChild<QLabel*>(QStringLiteral("chooseSectionHint"))->isVisibleTo(screen));
        QVERIFY(fieldBoxes(screen).isEmpty());

        DropDown* picker = screen->sectionPicker();
        picker->setCurrentIndex(1);
        // Setting the index from code doesn't send activated, which stands for a choice by the
        // user, so it is sent by hand.
        emit picker->activated(1);
        QCOMPARE(screen->selectedSectionId(), std::optional<int>(3));
        // The ending is 0: no student is chosen and no plan has been read, so the form is still at
        // its first version.
        QCOMPARE(fieldBoxes(screen), (QStringList{QStringLiteral("field_6_0"), QStringLiteral("field_7_0")}));
        QCOMPARE(admintest::plain(labelText(screen, QStringLiteral("sectionTitle"))), QStringLiteral("اللغة العربية"));
        QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("chooseSectionHint"))->isVisibleTo(screen));
    }

    void ratingTemplateWithoutStudentCannotSave()
    {
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        DynamicPlanFormScreen* screen = openEvaluation();
        screen->selectSection(1);
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("studentSearchBlock"))->isVisibleTo(screen));
        // Whatever is filled in, no student means no save.
        auto* rating = screen->fieldsHost()->findChild<RatingWidget*>(QStringLiteral("rating_1"));
        QVERIFY(rating);
        // A rating and a period are filled in so that the missing student is the one thing left to
        // keep the button disabled.
        rating->choose(QStringLiteral("Reading"), QStringLiteral("Good"));
        screen->periodField()->setText(QStringLiteral("الأسبوع 3"));
        QVERIFY(!screen->saveButton()->isEnabled());
        const int saves = int(server().requestsTo(kSave).size());
        // Calls submit() directly, past the disabled button, to show that the check is also made
        // in the method itself. The count taken before it proves that no request left.
        screen->submit();
        QCOMPARE(server().requestsTo(kSave).size(), saves);
        QVERIFY(!screen->isSubmitting());
    }

    void choosingAStudentLoadsHisPlan_data()
    {
        QTest::addColumn<QString>("typedPeriod");
        QTest::addColumn<QString>("period");
        QTest::newRow("blank period takes the plan's") << QString() << QStringLiteral("الأسبوع الأول");
        // A period of blanks counts as empty, so the plan's period replaces it just as it does an
        // empty input.
        QTest::newRow("only blanks take the plan's") << QStringLiteral("   ") << QStringLiteral("الأسبوع الأول");
        QTest::newRow("typed period stays") << QStringLiteral("الأسبوع 9") << QStringLiteral("الأسبوع 9");
    }

    void choosingAStudentLoadsHisPlan()
    {
        QFETCH(QString, typedPeriod);
        QFETCH(QString, period);
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        DynamicPlanFormScreen* screen = openEvaluation();
        screen->selectSection(1);
        screen->periodField()->setText(typedPeriod);
        // Typed before the student is chosen: his plan replaces it.
        screen->controller()->setValue(3, Json("typed too early"));
        // Has to be there before the tap, or a plan that comes quickly would be missed.
        QSignalSpy loaded(screen, &DynamicPlanFormScreen::planLoaded);
        QVERIFY(planformtest::tapStudent(screen, QStringLiteral("أحمد علي حسن"), kTimeoutMs));
        // Checked before the plan has arrived: the student counts as chosen from the tap on, and
        // the plan follows.
        QCOMPARE(screen->selectedStudentId(), std::optional<int>(1001));
        QCOMPARE(screen->selectedStudentName(), std::optional<QString>(QStringLiteral("أحمد علي حسن")));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
        // The request names the student and the template, not a plan id, as the form doesn't know
        // yet whether he has a plan.
        QCOMPARE(server().requestsTo(kPlan).last().queryValue(QStringLiteral("student_id")), QStringLiteral("1001"));
        QCOMPARE(server().requestsTo(kPlan).last().queryValue(QStringLiteral("template_id")), QStringLiteral("1"));

        QCOMPARE(screen->controller()->planId(), std::optional<int>(1));
        QCOMPARE(json::dump(screen->controller()->getValue(3)),
                 QByteArray("\"يقرأ بطلاقة ويحتاج إلى تدريب على الإملاء\""));
        QCOMPARE(screen->periodField()->text(), period);
        // Loading the plan raises the version once, from 0 to 1, and the boxes below carry the new
        // ending. This is how inputs already on the screen come to show the loaded values.
        QCOMPARE(screen->formVersion(), 1);
        QCOMPARE(fieldBoxes(screen), (QStringList{QStringLiteral("field_1_1"), QStringLiteral("field_2_1"),
                                                  QStringLiteral("field_3_1")}));
        auto* rating = screen->fieldsHost()->findChild<RatingWidget*>(QStringLiteral("rating_1"));
        QVERIFY(rating);
        // The controller having the value isn't enough: the rebuilt inputs have to show it, so the
        // rating and the comment are read from the widgets too.
        QCOMPARE(rating->levelOf(QStringLiteral("Reading")), std::optional<QString>(QStringLiteral("Good")));
        auto* comment = screen->fieldsHost()->findChild<QWidget*>(QStringLiteral("textarea_3"));
        QVERIFY(comment);
        QCOMPARE(comment->findChild<QPlainTextEdit*>()->toPlainText(),
                 QStringLiteral("يقرأ بطلاقة ويحتاج إلى تدريب على الإملاء"));

        // The chosen student's box replaces the search.
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("studentSearchBlock"))->isVisibleTo(screen));
        // The name is isolated inside the Arabic line, so that a name in Latin letters doesn't
        // disturb the order of the words around it.
        QCOMPARE(labelText(screen, QStringLiteral("chosenStudentName")),
                 QStringLiteral("الطالب: ") + bidi::isolate(QStringLiteral("أحمد علي حسن")));
        QVERIFY(screen->findChild<QAbstractButton*>(QStringLiteral("changeStudentButton"))->isVisibleTo(screen));
        QVERIFY(screen->saveButton()->isEnabled());
    }

    void studentWithoutPlanEmptiesEarlyValues()
    {
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        DynamicPlanFormScreen* screen = openEvaluation();
        screen->selectSection(1);
        screen->periodField()->setText(QStringLiteral("الأسبوع 4"));
        screen->controller()->setValue(3, Json("typed too early"));
        QSignalSpy loaded(screen, &DynamicPlanFormScreen::planLoaded);
        QVERIFY(planformtest::tapStudent(screen, QStringLiteral("Rana Majeed"), kTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
        QCOMPARE(screen->selectedStudentId(), std::optional<int>(1025));
        // Without a stored plan, the early text must not pass to this student. The plan id is
        // empty too, so a save would create a plan and not change someone else's.
        QVERIFY(screen->controller()->values().empty());
        QCOMPARE(screen->controller()->planId(), std::nullopt);
        // The period is the form's, not the student's.
        QCOMPARE(screen->periodField()->text(), QStringLiteral("الأسبوع 4"));
        auto* comment = screen->fieldsHost()->findChild<QWidget*>(QStringLiteral("textarea_3"));
        QVERIFY(comment);
        // The shown input has to be empty as well, not only the controller, or the teacher would
        // see text that isn't going to be saved.
        QCOMPARE(comment->findChild<QPlainTextEdit*>()->toPlainText(), QString());
    }

    void changeEmptiesEverything()
    {
        DynamicPlanFormScreen* screen = openWithStoredPlan();
        QVERIFY(screen);
        QCOMPARE(screen->controller()->planId(), std::optional<int>(2));
        QVERIFY(!screen->controller()->values().empty());
        // Loading the plan has already raised the version, so the test remembers the current
        // number and expects exactly one more after the change.
        const int version = screen->formVersion();

        auto* change = screen->findChild<QAbstractButton*>(QStringLiteral("changeStudentButton"));
        QVERIFY(change);
        QCOMPARE(change->text(), QStringLiteral("تغيير"));
        // Nothing has been typed since the plan was loaded, so the student is let go at once and
        // no question comes up.
        admintest::press(change);
        QCOMPARE(screen->selectedStudentId(), std::nullopt);
        QCOMPARE(screen->selectedStudentName(), std::nullopt);
        QVERIFY(screen->controller()->values().empty());
        // The plan id has to go with the student: if it stayed, the next student's values would be
        // saved into this one's plan.
        QCOMPARE(screen->controller()->planId(), std::nullopt);
        QCOMPARE(screen->formVersion(), version + 1);
        auto* rating = screen->fieldsHost()->findChild<RatingWidget*>(QStringLiteral("rating_1"));
        QVERIFY(rating);
        QCOMPARE(rating->levelOf(QStringLiteral("Reading")), std::nullopt);
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("studentSearchBlock"))->isVisibleTo(screen));
        QVERIFY(!screen->saveButton()->isEnabled());
    }

    // Another student empties what was typed into his plan: "تغيير" asks
    // first, staying keeps the student and the text, and confirming empties
    // the plan while the period typed, which stays, still counts.
    // Before: the typed plan was emptied with no question.
    void changeAsksBeforeEmptyingTypedPlan()
    {
        DynamicPlanFormScreen* screen = openWithStoredPlan();
        QVERIFY(screen);
        QLineEdit* period = screen->periodField()->lineEdit();
        period->setFocus();
        // Typed with key events, as a user would do it, and after what the plan's period already
        // holds. The result is read back from the field, so the test doesn't depend on the stored
        // text.
        QTest::keyClicks(period, QStringLiteral(" 2"));
        const QString periodTyped = period->text();
        auto* comment = screen->fieldsHost()->findChild<QWidget*>(QStringLiteral("textarea_3"))->findChild<QPlainTextEdit*>();
        QVERIFY(comment);
        // Moves the cursor to the end so that the typed word follows the stored comment; the check
        // on the ending below relies on it.
        comment->moveCursor(QTextCursor::End);
        admintest::typeText(comment, QStringLiteral(" جيد"));
        const QString typed = comment->toPlainText();
        QVERIFY(typed.endsWith(QStringLiteral(" جيد")));
        QVERIFY(UnsavedChangesGuard::changedIn(screen));

        auto* change = screen->findChild<QAbstractButton*>(QStringLiteral("changeStudentButton"));
        QVERIFY(change);
        // The question is looked for in the window, not in the form, since it is shown over the
        // whole of it.
        QWidget* window = screen->window();
        admintest::press(change);
        ConfirmationDialog* question = leavequestion::shown(window);
        // The question has to be there directly after the press. The pointer is used in the next
        // step, so the test stops here when it is null.
        QVERIFY2(question, "the typed plan was emptied without a question");
        question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QTRY_VERIFY(!leavequestion::shown(window));
        QCOMPARE(screen->selectedStudentId(), std::optional<int>(1013));
        QVERIFY(change->isVisibleTo(screen));
        // The same input pointer is still used, so staying must keep not only the text but the
        // input itself, without a rebuild.
        QCOMPARE(comment->toPlainText(), typed);
        QVERIFY(UnsavedChangesGuard::changedIn(screen));

        // The same button asks again: having refused once doesn't count as an answer for the next
        // press.
        admintest::press(change);
        question = leavequestion::shown(window);
        QVERIFY(question);
        question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_VERIFY(!leavequestion::shown(window));
        QCOMPARE(screen->selectedStudentId(), std::nullopt);
        QVERIFY(screen->controller()->values().empty());
        // The period belongs to the form and stays when the student goes. As it was typed and not
        // saved, the form still counts as changed, although the plan's values are gone.
        QCOMPARE(period->text(), periodTyped);
        QVERIFY(UnsavedChangesGuard::changedIn(screen));
    }

    void searchIgnoresLetterCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{QStringLiteral("sara ali"), QStringLiteral("Omar Saleh"), QStringLiteral("زينب أمجد")};
        // The name is in small letters and the search in capitals, so a comparison that minds the
        // case would find nothing.
        QTest::newRow("capitals find small letters") << QStringLiteral("SARA") << QStringList{all.at(0)};
        QTest::newRow("inside the name") << QStringLiteral("LEH") << QStringList{all.at(1)};
        QTest::newRow("Arabic") << QStringLiteral("أمجد") << QStringList{all.at(2)};
        // "a" occurs in both Latin names and not in the Arabic one, so two of the three remain, in
        // the order of the roster.
        QTest::newRow("shared letters") << QStringLiteral("a") << QStringList{all.at(0), all.at(1)};
        QTest::newRow("empty shows all") << QString() << all;
        QTest::newRow("no match") << QStringLiteral("xyz") << QStringList();
    }

    void searchIgnoresLetterCase()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        // The ids come as text and as a number on purpose: all three students have to be read from
        // such a mixed roster.
        server().setFault(kRoster, admintest::answer(R"([{"stud_id": "1", "stud_name": "sara ali"},
            {"stud_id": 2, "stud_name": "Omar Saleh"}, {"stud_id": "3", "stud_name": "زينب أمجد"}])"));
        DynamicPlanFormScreen* screen = open(1);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoadingStudents(), kTimeoutMs);
        // The roster of the template's class, through the cached reader.
        const RecordedRequest roster = server().requestsTo(kRoster).last();
        // Class 5 is taken from the template, not from the test, so this shows that the form asks
        // for the students of the template's class.
        QCOMPARE(roster.queryValue(QStringLiteral("type")), QStringLiteral("studentClass"));
        QCOMPARE(roster.queryValue(QStringLiteral("class")), QStringLiteral("5"));
        QVERIFY(!roster.header("authorization").isEmpty());
        QCOMPARE(screen->students().size(), 3);

        search(screen, QStringLiteral("something"));
        // Another text is searched first, because setting an empty text on an empty field changes
        // nothing and sends no signal. This way the row with the empty search really tests the
        // return to the full list.
        search(screen, text);
        QCOMPARE(shownStudents(screen), shown);
        // The text about no matching students appears exactly when the list is empty, so the
        // test's expected rows decide both.
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("noStudentsText"))->isVisibleTo(screen), shown.isEmpty());
        QCOMPARE(labelText(screen, QStringLiteral("noStudentsText")), QStringLiteral("لا يوجد طلاب مطابقون"));
    }

    void studentWithoutReadableIdIsNotChosen()
    {
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        server().setFault(kRoster, admintest::answer(R"([{"stud_id": "abc", "stud_name": "No id"},
            {"stud_name": "Missing id"}])"));
        DynamicPlanFormScreen* screen = open(1);
        // Both students are listed although neither has an id that can be read: one has text that
        // is no number, the other has none at all.
        QTRY_COMPARE_WITH_TIMEOUT(screen->studentList()->count(), 2, kTimeoutMs);
        screen->selectSection(1);
        const int planReads = int(server().requestsTo(kPlan).size());
        QVERIFY(planformtest::tapStudent(screen, QStringLiteral("No id"), kTimeoutMs));
        // The tap keeps the name but leaves the id empty, and it is the id that decides. A save
        // needs it to say whose plan it is.
        QCOMPARE(screen->selectedStudentId(), std::nullopt);
        QCOMPARE(screen->selectedStudentName(), std::optional<QString>(QStringLiteral("No id")));
        // Without an id nobody counts as chosen: the search stays, no plan is read.
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("studentSearchBlock"))->isVisibleTo(screen));
        QVERIFY(!screen->saveButton()->isEnabled());
        QCOMPARE(server().requestsTo(kPlan).size(), planReads);
    }

    void rosterFailureOffersRetry()
    {
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        // The prepared answer holds for one request, so the retry further down gets the server's
        // real roster.
        server().setFault(kRoster, admintest::answer(R"({"message": "down"})", 500));
        DynamicPlanFormScreen* screen = open(1);
        QTRY_VERIFY_WITH_TIMEOUT(screen->rosterError().has_value(), kTimeoutMs);
        QVERIFY(!screen->isLoadingStudents());
        auto* failure = screen->findChild<QWidget*>(QStringLiteral("rosterFailure"));
        QVERIFY(failure && failure->isVisibleTo(screen));
        QVERIFY(!labelText(screen, QStringLiteral("rosterFailureText")).isEmpty());
        // The list is hidden while the failure is shown, so an empty list can't be mistaken for a
        // class without students.
        QVERIFY(!screen->studentList()->isVisibleTo(screen));
        // The form itself stays usable.
        QCOMPARE(screen->errorText(), std::nullopt);

        auto* retry = screen->findChild<QAbstractButton*>(QStringLiteral("rosterRetryButton"));
        QVERIFY(retry);
        admintest::press(retry);
        // The retry asks for the roster again and fills the same form; the template isn't opened
        // anew.
        QTRY_COMPARE_WITH_TIMEOUT(screen->students().size(), 40, kTimeoutMs);
        QCOMPARE(screen->rosterError(), std::nullopt);
        QVERIFY(!failure->isVisibleTo(screen));
        QCOMPARE(screen->studentList()->count(), 40);
    }

    void cachedRosterFirst_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("fresh");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("updates");
        QTest::newRow("fresh read fails: the cached one stays")
            << 500 << QByteArray(R"({"message": "down"})") << QStringList{QStringLiteral("cached one")} << 1;
        // Two updates: the first shows the cached student, the second puts the fresh one in his
        // place.
        QTest::newRow("fresh read differs: it replaces")
            << 200 << QByteArray(R"([{"stud_id": "2", "stud_name": "fresh one"}])")
            << QStringList{QStringLiteral("fresh one")} << 2;
        // The answer has the same content as the cache, so the list isn't filled a second time and
        // the count stays at 1.
        QTest::newRow("fresh read the same: nothing more")
            << 200 << QByteArray(R"([{"stud_id": "1", "stud_name": "cached one"}])")
            << QStringList{QStringLiteral("cached one")} << 1;
    }

    void cachedRosterFirst()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, fresh);
        QFETCH(QStringList, shown);
        QFETCH(int, updates);
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        // The key is made from the full address, so the season code and the order of the query
        // parts have to match the form's own request exactly. Otherwise the cached roster isn't
        // found and the test fails.
        CacheHelper::writeRaw(FetchStream::keyFor(net::apiAddress(QStringLiteral("API/Admin_kw/Student/GetData.php?code=")
                                              + providers::seasonCode() + QStringLiteral("&type=studentClass&class=5"))),
                              R"([{"stud_id": "1", "stud_name": "cached one"}])");
        server().setFault(kRoster, admintest::answer(fresh, status));
        // Built here and not through open(), so that both spies are connected before the form is
        // pushed and starts to load. The cached roster could be shown too early for a spy made
        // afterwards.
        auto* screen = new DynamicPlanFormScreen(1);
        QSignalSpy updated(screen, &DynamicPlanFormScreen::rosterUpdated);
        QSignalSpy done(screen, &DynamicPlanFormScreen::rosterDone);
        admintest::pushOver(*m_world, screen);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, kTimeoutMs);
        QCOMPARE(updated.count(), updates);
        // The cache doesn't replace the request: the server is asked once in each of the three
        // cases.
        QCOMPARE(server().requestsTo(kRoster).size(), 1);
        // A failed fresh read isn't reported as long as there is a cached roster to show, which
        // the first row of the data checks.
        QCOMPARE(screen->rosterError(), std::nullopt);
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("rosterFailure"))->isVisibleTo(screen));
        QCOMPARE(shownStudents(screen), shown);
    }

    void rosterThatIsNotAListFails()
    {
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        // Valid JSON and a good status, but an object in place of the list. It has to count as a
        // failure, as showing no students would look like an empty class.
        server().setFault(kRoster, admintest::answer(R"({"stud_id": "1"})"));
        DynamicPlanFormScreen* screen = open(1);
        QTRY_VERIFY_WITH_TIMEOUT(screen->rosterError().has_value(), kTimeoutMs);
        QVERIFY(screen->students().isEmpty());
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("rosterFailure"))->isVisibleTo(screen));
    }

    void studentChosenLastWins()
    {
        QVERIFY2(start(beforeSampleDeadline()), qPrintable(m_world->error));
        DynamicPlanFormScreen* screen = openEvaluation();
        screen->selectSection(1);
        // The first student's plan answers late, after the second's.
        server().setFault(kPlan, admintest::answer(R"({"success": true, "plan_id": 1, "student_id": 1001,
            "stud_name": "أحمد علي حسن", "period_label": "late", "values": [
            {"field_id": 1, "value_json": {"Reading": "Needs Support"}}]})",
                                                    200, 1500));
        QSignalSpy loaded(screen, &DynamicPlanFormScreen::planLoaded);
        QSignalSpy dropped(screen, &DynamicPlanFormScreen::stalePlanDropped);
        QVERIFY(planformtest::tapStudent(screen, QStringLiteral("أحمد علي حسن"), kTimeoutMs));
        // Nothing has been typed, so the student can be changed without a question while his plan
        // is still on its way.
        admintest::press(screen->findChild<QAbstractButton*>(QStringLiteral("changeStudentButton")));
        QVERIFY(planformtest::tapStudent(screen, QStringLiteral("رقية سعد"), kTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
        // Waits for the late answer to be thrown away. Ending the test after the first load would
        // pass even if the old plan replaced the new one a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(dropped.count(), 1, kTimeoutMs);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(screen->selectedStudentId(), std::optional<int>(1013));
        // Each of these would show the late answer if it had been taken: its plan id is 1, its
        // reading level is "Needs Support" and its period is "late".
        QCOMPARE(screen->controller()->planId(), std::optional<int>(2));
        QCOMPARE(json::dump(screen->controller()->getValue(1)), QByteArray(R"({"Reading":"Excellent"})"));
        QCOMPARE(screen->periodField()->text(), QStringLiteral("الأسبوع الأول"));
    }

    void expiredTemplateForNewPlanCloses()
    {
        // Started without a fixed clock, so by the real time template 1 is past its deadline.
        QVERIFY2(start(), qPrintable(m_world->error));
        auto* screen = admintest::pushOver(*m_world, new DynamicPlanFormScreen(1));
        QCOMPARE(m_world->navigator->depth(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(OverlayDialog::openDialogs(screen).size(), 1, kTimeoutMs);
        OverlayDialog* dialog = OverlayDialog::openDialogs(screen).first();
        QCOMPARE(dialog->objectName(), QStringLiteral("planFormClosedDialog"));
        QStringList texts;
        // The texts are collected from all labels of the dialog, so the test doesn't depend on how
        // they are arranged or named.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains(QStringLiteral("الاستمارة مغلقة")));
        QVERIFY(texts.contains(QStringLiteral("تم الإغلاق، تواصل مع الإدارة لفتح الاستمارة.")));
        // No plan request and no roster for a closed template.
        QVERIFY(server().requestsTo(kPlan).isEmpty());
        QVERIFY(server().requestsTo(kRoster).isEmpty());

        // A tap outside the card leaves it open.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        // Lets waiting events run, so that a dialog closing with a short delay would be seen by
        // the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(OverlayDialog::openDialogs(screen).size(), 1);
        QCOMPARE(m_world->navigator->depth(), 2);

        auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("planFormClosedOk"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("حسناً"));
        // Confirming closes not only the dialog but the form with it, and the depth goes from 2
        // back to 1.
        ok->click();
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 1, kTimeoutMs);
    }

    void expiredTemplateOpensAnExistingPlan()
    {
        QVERIFY2(start(), qPrintable(m_world->error));
        // The same template and the same time as in the test before, but with a plan id: the
        // deadline stops new plans and not the editing of a stored one.
        DynamicPlanFormScreen* screen = open(1, 1);
        QCOMPARE(screen->errorText(), std::nullopt);
        QVERIFY(OverlayDialog::openDialogs(screen).isEmpty());
        QCOMPARE(admintest::plain(screen->title()), QStringLiteral("تعديل: Weekly Evaluation — Grade 5"));
        QCOMPARE(server().requestsTo(kPlan).last().queryValue(QStringLiteral("plan_id")), QStringLiteral("1"));
        // The student, his name and the period are read from the plan, so no roster has to be
        // searched.
        QCOMPARE(screen->selectedStudentId(), std::optional<int>(1001));
        QCOMPARE(screen->selectedStudentName(), std::optional<QString>(QStringLiteral("أحمد علي حسن")));
        QCOMPARE(screen->periodField()->text(), QStringLiteral("الأسبوع الأول"));
        QCOMPARE(screen->controller()->planId(), std::optional<int>(1));
        // The other teacher's Math value came with the plan, unsent by this one.
        QCOMPARE(json::dump(screen->controller()->getValue(4)), QByteArray(R"({"Numbers":"Needs Support"})"));
        // An existing plan keeps its student: no "تغيير".
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("chosenStudentBox"))->isVisibleTo(screen));
        QVERIFY(!screen->findChild<QAbstractButton*>(QStringLiteral("changeStudentButton"))->isVisibleTo(screen));
        // Still 0, because here the plan is read as part of the load, before inputs are built for
        // the first time, so there is nothing to rebuild.
        QCOMPARE(screen->formVersion(), 0);
        screen->selectSection(1);
        QVERIFY(screen->saveButton()->isEnabled());
        auto* rating = screen->fieldsHost()->findChild<RatingWidget*>(QStringLiteral("rating_2"));
        QVERIFY(rating);
        QCOMPARE(rating->levelOf(QStringLiteral("Writing")), std::optional<QString>(QStringLiteral("Excellent")));
    }

    void loadFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("teacher");
        QTest::addColumn<std::optional<int>>("planId");
        QTest::addColumn<QString>("shown");
        // A message sent by the server is shown as it is, after the form's own prefix.
        QTest::newRow("template refused with a message")
            << kTemplate << QByteArray(R"({"success": false, "message": "القالب موقوف"})") << 200 << QString()
            << std::optional<int>() << QStringLiteral("خطأ: القالب موقوف");
        // "success" as text isn't success, even when it says "true", and without a message the
        // form uses words of its own.
        QTest::newRow("template refused without a message")
            << kTemplate << QByteArray(R"({"success": "true"})") << 200 << QString() << std::optional<int>()
            << QStringLiteral("خطأ: فشل تحميل القالب");
        // A status of 0 sets no prepared answer, so the server's own answer is tested. The id 99
        // here doesn't mean a plan: the test opens the unknown template 99 with it.
        QTest::newRow("template not found") << kTemplate << QByteArray() << 0 << QString() << std::optional<int>(99)
                                            << QStringLiteral("خطأ: القالب غير موجود");
        QTest::newRow("plan refused") << kPlan << QByteArray(R"({"success": false})") << 200 << QString()
                                      << std::optional<int>(3)
                                      << QStringLiteral("خطأ: فشل تحميل بيانات الخطة");
        // The student's id must be a number in a plan, unlike in the roster, where text is read
        // too.
        QTest::newRow("plan student id as text")
            << kPlan << QByteArray(R"({"success": true, "plan_id": 3, "student_id": "1001"})") << 200 << QString()
            << std::optional<int>(3) << QStringLiteral("خطأ: تعذرت قراءة رد الخادم");
        QTest::newRow("plan period as number")
            << kPlan << QByteArray(R"({"success": true, "plan_id": 3, "period_label": 3})") << 200 << QString()
            << std::optional<int>(3) << QStringLiteral("خطأ: تعذرت قراءة رد الخادم");
        // Values held in a list of anything but objects: a plan that could
        // not be read, never an empty form.
        QTest::newRow("plan values of non-objects")
            << kPlan << QByteArray(R"({"success": true, "plan_id": 3, "values": [1, 2]})") << 200 << QString()
            << std::optional<int>(3) << QStringLiteral("خطأ: تعذرت قراءة رد الخادم");
        // The first value is fine and the second isn't. The whole plan is refused, as a form with
        // some values missing could be saved over the stored ones.
        QTest::newRow("plan values with one non-object")
            << kPlan << QByteArray(R"({"success": true, "plan_id": 3, "values": [{"field_id": 10, "value_text": "x"}, false]})")
            << 200 << QString() << std::optional<int>(3) << QStringLiteral("خطأ: تعذرت قراءة رد الخادم");
        // Teacher 9 has no section in template 3, so the load itself works and the form still has
        // nothing to offer.
        QTest::newRow("no section for this teacher")
            << QString() << QByteArray() << 0 << QStringLiteral("9") << std::optional<int>()
            << QStringLiteral("خطأ: لا يوجد قسم مخصص لك ضمن هذا القالب حالياً");
    }

    void loadFailures()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, teacher);
        QFETCH(std::optional<int>, planId);
        QFETCH(QString, shown);
        QVERIFY2(start(), qPrintable(m_world->error));
        // Changed before the form opens, because the sections are picked for the signed-in teacher
        // during the load.
        if (!teacher.isEmpty())
            session().userLoginId = teacher;
        if (status != 0)
            server().setFault(path, admintest::answer(body, status));
        // Template 3 (an activity grid, no deadline) or the unknown 99.
        const int templateId = planId == std::optional<int>(99) ? 99 : 3;
        DynamicPlanFormScreen* screen = open(templateId, planId == std::optional<int>(99) ? std::nullopt : planId);
        QVERIFY(screen->errorText().has_value());
        QCOMPARE(labelText(screen, QStringLiteral("planFormErrorText")), shown);
        // The error text is kept without the prefix, which belongs to the label alone.
        QCOMPARE(QStringLiteral("خطأ: ") + *screen->errorText(), shown);
        // After a failed load the title is the general one for editing or adding, and doesn't
        // carry the template's name.
        QCOMPARE(screen->title(), planId && planId != std::optional<int>(99) ? QStringLiteral("تعديل خطة")
                                                                             : QStringLiteral("إضافة خطة"));
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("planFormError"))->isVisibleTo(screen));
        auto* retry = screen->findChild<QAbstractButton*>(QStringLiteral("planFormRetryButton"));
        QVERIFY(retry && retry->isVisibleTo(screen));
        QCOMPARE(retry->text(), QStringLiteral("إعادة المحاولة"));
    }

    // Whatever the connection does, the form tells it in the user's words:
    // no exception or error name, status line, address or reader's reason.
    void connectionWordsNeverShown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<qint64>("answerLimit");  // 0: the usual limit
        Fault closed;
        closed.closeAfterRequest = true;
        Fault cut;
        // Cuts the answer after 5 bytes, which leaves JSON that can't be read although the request
        // itself went through.
        cut.truncateBodyTo = 5;
        // Runs the same seven faults for the template and for the plan, 14 rows in all, because
        // the two requests are made at different steps of the load.
        for (const auto& [where, path] : {std::pair{"template", kTemplate}, std::pair{"plan", kPlan}}) {
            QTest::addRow("%s, dropped", where) << path << admintest::dropped() << qint64(0);
            QTest::addRow("%s, closed after the request", where) << path << closed << qint64(0);
            QTest::addRow("%s, cut short", where) << path << cut << qint64(0);
            QTest::addRow("%s, not JSON", where) << path << admintest::notJson() << qint64(0);
            QTest::addRow("%s, status 500 page", where)
                << path << admintest::answer("<html>HTTP/1.1 500 Internal Server Error</html>", 500) << qint64(0);
            QTest::addRow("%s, status 503 empty", where) << path << admintest::answer("", 503) << qint64(0);
            // 4096 blanks and "{}" make 4098 bytes against a limit of 1024. The content is valid
            // JSON, so it is the size that is refused.
            QTest::addRow("%s, too large", where) << path << admintest::answer(QByteArray(4096, ' ') + "{}")
                                                 << qint64(1024);
        }
    }

    void connectionWordsNeverShown()
    {
        QFETCH(QString, path);
        QFETCH(Fault, fault);
        QFETCH(qint64, answerLimit);
        QVERIFY2(start(), qPrintable(m_world->error));
        // The limit holds for the whole program, so the usual one is remembered and put back as
        // soon as the form has loaded. This is done before the first check, since a failing check
        // leaves the function at once.
        const qint64 usualLimit = net::answerLimit();
        if (answerLimit > 0)
            net::setAnswerLimit(answerLimit);
        server().setFault(path, fault);
        // The plan is asked for by its id, so a fault on that path needs plan 3; for the
        // template's fault a new plan will do.
        DynamicPlanFormScreen* screen = open(3, path == kPlan ? std::optional<int>(3) : std::nullopt);
        net::setAnswerLimit(usualLimit);
        QVERIFY(screen->errorText().has_value());
        const QString shown = labelText(screen, QStringLiteral("planFormErrorText"));
        // Words typical of technical messages. The match minds the case, and "[a-z]Error" finds
        // names that end in Error, such as "SocketError".
        static const QRegularExpression connectionWords(QStringLiteral(
            R"(Exception|[a-z]Error\b|HTTP/|://|server replied|too large|JSON|not an object|Remote|Host)"));
        QVERIFY2(!connectionWords.match(shown).hasMatch(), qPrintable(shown));
        // The prefix alone would pass the check above, so the text has to be longer than that:
        // something must be said about the failure.
        QVERIFY2(shown.size() > QStringLiteral("خطأ: ").size(), qPrintable(shown));
    }

    void retryAfterFailure()
    {
        QVERIFY2(start(), qPrintable(m_world->error));
        server().setFault(kTemplate, admintest::notJson());
        DynamicPlanFormScreen* screen = open(3);
        QCOMPARE(screen->errorText(), std::optional<QString>(QStringLiteral("تعذرت قراءة رد الخادم")));
        // Created after the failed load, so it counts only the load started by the retry button.
        QSignalSpy finished(screen, &DynamicPlanFormScreen::loadFinished);
        admintest::press(screen->findChild<QAbstractButton*>(QStringLiteral("planFormRetryButton")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        // The error has to be cleared by the new load, and the page with the form takes the place
        // of the failure.
        QCOMPARE(screen->errorText(), std::nullopt);
        QCOMPARE(screen->sections().size(), 1);
        QCOMPARE(admintest::plain(screen->title()), QStringLiteral("Subject Activities — Grade 6"));
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("planFormPage"))->isVisibleTo(screen));
    }

    void sharedPlanOfAGrid()
    {
        QVERIFY2(start(), qPrintable(m_world->error));
        DynamicPlanFormScreen* screen = open(3);
        QCOMPARE(screen->sections().size(), 1);
        QCOMPARE(screen->sections().first().id, 5);
        QTRY_COMPARE_WITH_TIMEOUT(screen->formVersion(), 1, kTimeoutMs);
        const RecordedRequest shared = server().requestsTo(kPlan).last();
        QCOMPARE(shared.queryValue(QStringLiteral("template_id")), QStringLiteral("3"));
        // A grid has one plan for all teachers, so the request names the template only. A student
        // id would ask for a plan of one student.
        QVERIFY(!shared.hasQuery(QStringLiteral("student_id")));
        QCOMPARE(screen->controller()->planId(), std::optional<int>(3));
        auto* weekly = screen->fieldsHost()->findChild<WeeklyDaysWidget*>(QStringLiteral("weekly_10"));
        QVERIFY(weekly);
        QCOMPARE(weekly->dayInput(QStringLiteral("sunday"))->toPlainText(), QStringLiteral("Unit 3 reading"));
        // The ending 1 shows that the box was built after the shared plan had arrived.
        QVERIFY(screen->fieldsHost()->findChild<QWidget*>(QStringLiteral("field_10_1")));
        // No roster for a grid.
        QVERIFY(server().requestsTo(kRoster).isEmpty());
    }

    void saveAnswerDecides()
    {
        QVERIFY2(start(), qPrintable(m_world->error));
        DynamicPlanFormScreen* screen = open(3);
        QTRY_COMPARE_WITH_TIMEOUT(screen->formVersion(), 1, kTimeoutMs);
        auto* weekly = screen->fieldsHost()->findChild<WeeklyDaysWidget*>(QStringLiteral("weekly_11"));
        QVERIFY(weekly);
        weekly->dayInput(QStringLiteral("monday"))->setPlainText(QStringLiteral("Spelling"));
        // The blanks around the period are there to be cut off: the body checked further down
        // holds the text without them.
        screen->periodField()->setText(QStringLiteral("  الأسبوع 2  "));
        QSignalSpy finished(screen, &DynamicPlanFormScreen::submitFinished);

        // No readable answer to a 2xx: the plan may be saved; the button
        // comes back, the values stay.
        server().setFault(kSave, admintest::notJson());
        admintest::press(screen->saveButton());
        // Either the save is still running or its answer has already come while the press was
        // handled; both are fine, so the check allows for both.
        QVERIFY(screen->isSubmitting() || finished.count() == 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(finished.last().first().toBool(), false);
        QVERIFY(!screen->isSubmitting());
        QVERIFY(screen->saveButton()->isEnabled());
        // The answer can't be read although the request succeeded, so the message says that the
        // change may have been saved and doesn't call it a failure.
        QVERIFY2(attendance_ui::snackText(screen).contains(QStringLiteral("قد يكون التغيير قد حُفظ")),
                 qPrintable(attendance_ui::snackText(screen)));
        QVERIFY(!attendance_ui::snackIsSuccess(screen));
        // The typed text has to survive, so that the teacher can simply save again.
        QCOMPARE(weekly->dayInput(QStringLiteral("monday"))->toPlainText(), QStringLiteral("Spelling"));
        QCOMPARE(m_world->navigator->depth(), 2);

        // "complete" as a text is not complete: red, the form stays, the
        // answer's plan id goes with the next save.
        server().setFault(kSave, admintest::answer(R"({"success": true, "plan_id": 77, "complete": "true",
            "message": "بقيت أقسام"})"));
        admintest::press(screen->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kTimeoutMs);
        QCOMPARE(finished.last().first().toBool(), false);
        QCOMPARE(attendance_ui::snackText(screen), QStringLiteral("بقيت أقسام"));
        QVERIFY(!attendance_ui::snackIsSuccess(screen));
        // The id in the answer replaces the one the form had, 3, although the plan isn't complete.
        QCOMPARE(screen->controller()->planId(), std::optional<int>(77));
        QCOMPARE(m_world->navigator->depth(), 2);
        const Json firstBody = parsed(server().requestsTo(kSave).last().body);
        // This request went out before the answer with 77 was known, so it still carries 3. The
        // next save below carries 77.
        QCOMPARE(json::dump(firstBody.at("plan_id")), QByteArray("3"));
        QCOMPARE(json::dump(firstBody.at("period_label")), QByteArray("\"الأسبوع 2\""));
        QCOMPARE(json::dump(firstBody.at("teacher_id")), QByteArray("\"3\""));
        QCOMPARE(json::dump(firstBody.at("student_id")), QByteArray("null"));
        QCOMPARE(json::dump(firstBody.at("section_id")), QByteArray("5"));

        // true without a message: green and closed.
        server().setFault(kSave, admintest::answer(R"({"success": true, "plan_id": 77, "complete": true})"));
        // Taken before the save, while the form is still on top, so that the message can be looked
        // up on this page after the form has closed.
        QWidget* below = m_world->navigator->pageAt(0);
        admintest::press(screen->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, kTimeoutMs);
        QCOMPARE(finished.last().first().toBool(), true);
        QCOMPARE(json::dump(parsed(server().requestsTo(kSave).last().body).at("plan_id")), QByteArray("77"));
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 1, kTimeoutMs);
        // Without a message in the answer the text is empty, but the message still has the look of
        // a success.
        QCOMPARE(attendance_ui::snackText(below), QString(""));
        QVERIFY(attendance_ui::snackIsSuccess(below));
    }

    void emptyPeriodIsSentAsNull()
    {
        QVERIFY2(start(), qPrintable(m_world->error));
        DynamicPlanFormScreen* screen = open(3);
        QTRY_COMPARE_WITH_TIMEOUT(screen->formVersion(), 1, kTimeoutMs);
        // Blanks only: after trimming nothing is left, and the period is sent as null and not as
        // an empty text.
        screen->periodField()->setText(QStringLiteral("   "));
        QSignalSpy finished(screen, &DynamicPlanFormScreen::submitFinished);
        screen->submit();
        // The save counts as running as soon as submit() returns, which is what lets the second
        // call below be turned away.
        QVERIFY(screen->isSubmitting());
        QVERIFY(!screen->saveButton()->isEnabled());
        // A second press while one save runs sends nothing more.
        screen->submit();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        // Checked after the save has finished, so a second request sent in the meantime would be
        // in the count.
        QCOMPARE(server().requestsTo(kSave).size(), 1);
        QCOMPARE(json::dump(parsed(server().requestsTo(kSave).last().body).at("period_label")), QByteArray("null"));
    }
};

} // namespace plan_form_screen_test

using plan_form_screen_test::TestPlanForm;
// Stands outside the namespace, with the class brought in by the using line above. The moc code
// below belongs to this source file because the class is defined here.
VELMORA_TEST_MAIN(TestPlanForm)
#include "tst_planform.moc"
