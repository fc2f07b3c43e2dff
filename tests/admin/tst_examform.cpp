// The exam form against the local school server: a new exam's defaults and
// an edit's values, the preset type chips following the typed text, the
// pickers, the staff list loading, failing and retried, the validation
// texts, the add and edit requests as the server receives them, and a failed
// save that keeps the form.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Exam/ExamText.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Model/SessionValues.h"
#include "Services/Data/AppSettings.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "utils/lookup_lists.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace examform_test {

// Upper bound for waits on the server. The QTRY macros go on as soon as their condition holds, so
// the full 20 seconds pass only when a test fails.
constexpr int kTimeoutMs = 20000;
// Adding and editing both post here. An edit is told apart by its "exam_id" field, so a count of
// requests to this path covers both kinds.
const QString kAddExamPath = QStringLiteral("API/Admin_kw/Exam/add_exam.php");
// Used to count the reads of the teachers and to make a read fail.
const QString kStaffPath = QStringLiteral("API/Ridedidi/get_staff_list.php");
// Expected under a text field that is blank or a picker without a choice.
const QString kRequired = QStringLiteral("مطلوب");
// Expected for a full mark that was typed but cannot be used: not a number, zero or negative.
const QString kBadNumber = QStringLiteral("رقم غير صحيح");

// A stored exam to open the form in edit mode. The default ids 3, 5 and 3 are ones the pickers
// offer; editUnknownChoices passes others. The staff name here differs from the one the server
// lists for id 3, which does not matter because the picker is matched by id.
StudentExam sampleExam(int staffId = 3, int classId = 5, int subject = 3)
{
    StudentExam exam;
    exam.examId = 1;
    exam.examName = QStringLiteral("امتحان الرياضيات الشهري الأول");
    exam.classId = classId;
    exam.examType = QStringLiteral("شهري");
    exam.subject = subject;
    exam.staffId = staffId;
    exam.staffName = QStringLiteral("أ. علي");
    exam.fullDegree = 20;
    exam.year = QStringLiteral("2025-2026");
    exam.branch = 1;
    return exam;
}

// The error line under a field made by pickerField.
QString pickerError(QWidget* field)
{
    // Only direct children count, so a label of the same name deeper in the field is not picked
    // up. isVisibleTo asks whether the line would show if the field did, so the answer does not
    // depend on the field itself being on screen. A hidden line reads as no error, whatever text
    // it still holds.
    auto* line = field->findChild<QLabel*>(QStringLiteral("errorLine"), Qt::FindDirectChildrenOnly);
    return line && line->isVisibleTo(field) ? line->text() : QString();
}

// Chooses an entry by its id, as a user would. By Qt's convention for combo boxes, setCurrentIndex
// from code does not emit activated, which stands for a user's choice, so the signal is emitted by
// hand for whatever listens to it. The id must be among the entries offered.
void choose(DropDown* picker, int id)
{
    const int index = picker->findData(id);
    QVERIFY(index >= 0);
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

// The texts of the selected chips, in chip order. Comparing the whole list with a single entry
// also proves that no other chip is selected.
QStringList selectedChips(ExamFormScreen* form)
{
    QStringList selected;
    for (exam_ui::TypeChip* chip : form->typeChips()) {
        if (chip->isSelected())
            selected.append(chip->text());
    }
    return selected;
}

// QTest runs init, the test body and cleanup anew for each data row, so no row sees another's
// world or results. The world is not built in init: each test calls start itself, and may then
// change settings or set server faults before it opens the form.
class TestExamForm : public QObject {
    Q_OBJECT

private:
    // Null until start has run, and destroyed again in cleanup. Both server() and openForm need
    // it.
    std::unique_ptr<hometest::World> m_world;
    // The settings as they were before the test. They are shared by the whole application, so
    // cleanup puts them back.
    AppSettings m_settings;
    // One entry for each form that closed: true after a successful save, an invalid QVariant after
    // going back. Empty means the form has not closed.
    QList<QVariant> m_results;

    // Builds the signed-in world and sets the academic year. It must come before openForm, because
    // a new exam takes its year from the settings when the form opens.
    void start()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // A copy with one value changed, so the other settings stay as they are.
        AppSettings settings = appSettings();
        settings.academicYear = QStringLiteral("2025-2026");
        services().setSettings(settings);
    }

    SchoolServer& server() { return m_world->server(); }

    // The form pushed over a first page, recording what it closes with.
    ExamFormScreen* openForm(const std::optional<StudentExam>& exam = std::nullopt, bool waitForStaff = true)
    {
        // The form needs a page beneath it to return to when it closes. One is shown only while
        // the navigator is empty.
        if (m_world->navigator->depth() == 0)
            m_world->show(new QWidget);
        auto* form = new ExamFormScreen(exam);
        // The callback runs when the form leaves the navigator and keeps the result it closed
        // with.
        m_world->navigator->push(SlideRightRoute(form), [this](const QVariant& result) { m_results.append(result); });
        // Ends the slide at once, so the form is settled before a test looks at it or clicks in
        // it.
        m_world->navigator->finishTransition();
        // The QTRY macro contains a plain return, which does not compile in a function that
        // returns a pointer, so it runs inside a void lambda. Tests that look at the loading state
        // pass false and skip the wait.
        if (waitForStaff)
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!form->isStaffLoading(), kTimeoutMs); }();
        return form;
    }

    // Every field of a new exam filled in as a user would.
    void fill(ExamFormScreen* form, const QString& fullMark = QStringLiteral("100"))
    {
        form->nameField()->setText(QStringLiteral("امتحان الكسور"));
        form->typeField()->setText(QStringLiteral("يومي"));
        form->fullMarkField()->setText(fullMark);
        form->yearField()->setText(QStringLiteral("2025-2026"));
        choose(form->classPicker(), 5);
        choose(form->subjectPicker(), 3);
        // Needs the teachers in the picker, so the form must come from openForm with its default
        // wait. Id 3 is one the local server lists.
        choose(form->staffPicker(), 3);
    }

    // Clicks save and waits for exactly one answer. It does not look at whether the save
    // succeeded, since saveFinished is emitted for failures too; callers check the requests or the
    // results.
    void saveAndWait(ExamFormScreen* form)
    {
        // The spy exists before the click, so an answer given during the click itself is counted
        // as well.
        QSignalSpy answered(form, &ExamFormScreen::saveFinished);
        form->saveButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kTimeoutMs);
    }

private slots:
    void init()
    {
        m_results.clear();
        // Taken before start changes the academic year; cleanup depends on this copy.
        m_settings = appSettings();
    }

    // QTest calls this after a failed test too, so the academic year set by a test does not reach
    // the next one.
    void cleanup()
    {
        m_world.reset();
        services().setSettings(m_settings);
    }

    // Opens the form without waiting for the teachers, so the test can see the loading box first
    // and the filled picker after it.
    void newExamDefaults()
    {
        start();
        auto* form = openForm(std::nullopt, false);
        QVERIFY(!form->isEditMode());
        QCOMPARE(form->title(), QStringLiteral("امتحان جديد"));
        QCOMPARE(form->nameField()->text(), QString());
        QCOMPARE(form->typeField()->text(), QString());
        QCOMPARE(form->fullMarkField()->text(), QStringLiteral("100"));
        QCOMPARE(form->yearField()->text(), QStringLiteral("2025-2026"));
        // -1 means nothing is chosen: class and subject are left for the user to pick and are not
        // set to the first entry.
        QCOMPARE(form->classPicker()->currentIndex(), -1);
        QCOMPARE(form->subjectPicker()->currentIndex(), -1);
        QCOMPARE(form->saveButton()->text(), QStringLiteral("إضافة الامتحان"));
        QCOMPARE(form->typeField()->lineEdit()->placeholderText(), QStringLiteral("اختر من الأعلى أو اكتب نوعاً آخر"));
        QCOMPARE(form->yearField()->lineEdit()->placeholderText(), QStringLiteral("2025-2026"));
        // Staff loading, then the teachers of the school.
        QVERIFY(form->isStaffLoading());
        // The page on top of this stack tells the state of the staff list: the loading box, the
        // picker field, or the failure box with its retry button.
        auto* stack = form->findChild<QStackedWidget*>(QStringLiteral("staffStack"));
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("staffLoadingBox"));
        QTRY_VERIFY_WITH_TIMEOUT(!form->isStaffLoading(), kTimeoutMs);
        QCOMPARE(stack->currentWidget(), form->staffField());
        QVERIFY(!form->staff().isEmpty());
        QCOMPARE(form->staffPicker()->count(), form->staff().size());
        // The arrival of the list does not choose a teacher either.
        QCOMPARE(form->staffPicker()->currentIndex(), -1);
        // A stored teacher offered by name, chosen by id.
        const int omar = form->staffPicker()->findData(3);
        QVERIFY(omar >= 0);
        QCOMPARE(form->staffPicker()->itemText(omar), QStringLiteral("Mr. Omar Saleh"));
        const QList<RecordedRequest> reads = server().requestsTo(kStaffPath);
        // Opening the form reads the list exactly once.
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.first().method, QStringLiteral("GET"));
        // The built-in lists in their order.
        QCOMPARE(form->classPicker()->count(), classesList().size());
        QCOMPARE(form->classPicker()->itemText(0), classesList().first().title);
        QCOMPARE(form->subjectPicker()->count(), subjectsList().size());
    }

    // With no academic year in the settings the year field starts empty. The setting is cleared
    // after start, which fills it, and before the form opens and reads it.
    void yearWithoutSetting()
    {
        start();
        AppSettings settings = appSettings();
        settings.academicYear.clear();
        services().setSettings(settings);
        auto* form = openForm(std::nullopt, false);
        QCOMPARE(form->yearField()->text(), QString());
    }

    // How a stored full mark is written into its field: 20.0 appears as "20" without a decimal
    // part, 12.5 keeps its fraction, and 0.0 appears as "0", not as a blank or as the 100 of a new
    // exam.
    void editValues_data()
    {
        QTest::addColumn<double>("fullDegree");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 20.0 << QStringLiteral("20");
        QTest::newRow("fraction") << 12.5 << QStringLiteral("12.5");
        QTest::newRow("none sent") << 0.0 << QStringLiteral("0");
    }

    void editValues()
    {
        QFETCH(double, fullDegree);
        QFETCH(QString, shown);
        start();
        StudentExam exam = sampleExam();
        exam.fullDegree = fullDegree;
        // Waits for the teachers, because the exam's own teacher can be checked in the picker only
        // once the list is there.
        auto* form = openForm(exam);
        QVERIFY(form->isEditMode());
        QCOMPARE(form->title(), QStringLiteral("تعديل الامتحان"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("حفظ التعديلات"));
        QCOMPARE(form->nameField()->text(), exam.examName);
        QCOMPARE(form->typeField()->text(), exam.examType);
        QCOMPARE(form->fullMarkField()->text(), shown);
        QCOMPARE(form->yearField()->text(), exam.year);
        QCOMPARE(form->classPicker()->currentData().toInt(), 5);
        QCOMPARE(form->subjectPicker()->currentData().toInt(), 3);
        QCOMPARE(form->staffPicker()->currentData().toInt(), 3);
        // The stored type equals a preset, so its chip is selected from the start without any
        // typing.
        QCOMPARE(selectedChips(form), QStringList{QStringLiteral("شهري")});
    }

    // A chip is selected when the typed text, without the spaces around it, equals the whole
    // preset. "  شهري " selects شهري, while "نصف" selects nothing although it begins نصف سنة.
    void presetChipsFollowTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("by hand") << QStringLiteral("نهائي") << QStringList{QStringLiteral("نهائي")};
        QTest::newRow("spaces around") << QStringLiteral("  شهري ") << QStringList{QStringLiteral("شهري")};
        QTest::newRow("half year") << QStringLiteral("نصف سنة") << QStringList{QStringLiteral("نصف سنة")};
        QTest::newRow("other type") << QStringLiteral("شفهي") << QStringList{};
        QTest::newRow("part of a preset") << QStringLiteral("نصف") << QStringList{};
    }

    void presetChipsFollowTheText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, selected);
        start();
        auto* form = openForm(std::nullopt, false);
        QCOMPARE(form->typeChips().size(), 4);
        // An empty type selects no chip.
        QCOMPARE(selectedChips(form), QStringList{});
        // Goes through the inner line edit at its cursor, as typing does, so the chips have to
        // react to the change of text.
        form->typeField()->lineEdit()->insert(typed);
        QCOMPARE(selectedChips(form), selected);
        // The colour depends on the chip's own text and is the same whether or not the chip is
        // selected.
        for (exam_ui::TypeChip* chip : form->typeChips())
            QCOMPARE(chip->colour(), exam_text::typeColor(chip->text()));
    }

    // A tap on a chip puts its text in place of whatever was typed; it is not added to it. The two
    // typed words are gone afterwards and only the tapped chip is selected.
    void tappingAPresetReplacesTheType()
    {
        start();
        auto* form = openForm(std::nullopt, false);
        form->typeField()->setText(QStringLiteral("شفهي قصير"));
        exam_ui::TypeChip* half = nullptr;
        for (exam_ui::TypeChip* chip : form->typeChips()) {
            if (chip->text() == QStringLiteral("نصف سنة"))
                half = chip;
        }
        // Fails here if the preset is no longer offered, before the null pointer could be used.
        QVERIFY(half);
        admintest::press(half);
        QCOMPARE(form->typeField()->text(), QStringLiteral("نصف سنة"));
        QCOMPARE(selectedChips(form), QStringList{QStringLiteral("نصف سنة")});
    }

    // Nearly every row spoils one field and expects the other three without an error, which shows
    // that each text lands under its own field. The last row leaves all four blank and expects
    // four errors at once, so checking does not stop at the first.
    void validation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fullMark");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("errors"); // name, type, full mark, year
        const QString name = QStringLiteral("امتحان");
        const QString type = QStringLiteral("يومي");
        const QString year = QStringLiteral("2025-2026");
        // Spaces alone count as blank.
        QTest::newRow("blank name") << QStringLiteral("   ") << type << QStringLiteral("20") << year
                                    << QStringList{kRequired, {}, {}, {}};
        QTest::newRow("blank type") << name << QString() << QStringLiteral("20") << year
                                    << QStringList{{}, kRequired, {}, {}};
        // A full mark of one space is reported as missing, not as a bad number: the check for
        // blank comes before the check of the number.
        QTest::newRow("blank full mark") << name << type << QStringLiteral(" ") << year
                                         << QStringList{{}, {}, kRequired, {}};
        // Zero is a readable number but is refused, so a full mark has to be above zero.
        QTest::newRow("zero") << name << type << QStringLiteral("0") << year << QStringList{{}, {}, kBadNumber, {}};
        QTest::newRow("negative") << name << type << QStringLiteral("-5") << year
                                  << QStringList{{}, {}, kBadNumber, {}};
        QTest::newRow("word") << name << type << QStringLiteral("عشرون") << year
                              << QStringList{{}, {}, kBadNumber, {}};
        QTest::newRow("two points") << name << type << QStringLiteral("1.2.3") << year
                                    << QStringList{{}, {}, kBadNumber, {}};
        QTest::newRow("blank year") << name << type << QStringLiteral("20") << QString()
                                    << QStringList{{}, {}, {}, kRequired};
        QTest::newRow("all blank") << QString() << QString() << QString() << QString()
                                   << QStringList{kRequired, kRequired, kRequired, kRequired};
    }

    void validation()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, fullMark);
        QFETCH(QString, year);
        QFETCH(QStringList, errors);
        start();
        auto* form = openForm();
        // Fills everything validly first, pickers included, so that only the four texts set next
        // can cause an error.
        fill(form);
        form->nameField()->setText(name);
        form->typeField()->setText(type);
        form->fullMarkField()->setText(fullMark);
        form->yearField()->setText(year);
        // Validated only when saving.
        QCOMPARE(form->nameField()->errorText(), QString());
        form->saveButton()->click();
        QCOMPARE(form->nameField()->errorText(), errors.at(0));
        QCOMPARE(form->typeField()->errorText(), errors.at(1));
        QCOMPARE(form->fullMarkField()->errorText(), errors.at(2));
        QCOMPARE(form->yearField()->errorText(), errors.at(3));
        QVERIFY(!form->isSaving());
        // Lets pending events run before the check that nothing was sent; otherwise a request
        // still waiting in the event loop would go unnoticed.
        QCoreApplication::processEvents();
        QVERIFY(server().requestsTo(kAddExamPath).isEmpty());
        // The errors stand under the fields only, with no message over the form.
        QCOMPARE(exam_ui::toastText(form), QString());
        QCOMPARE(m_world->navigator->topPage(), form);
    }

    // Each row names the one picker left without a choice.
    void pickersRequired_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("class") << QStringLiteral("class");
        QTest::newRow("subject") << QStringLiteral("subject");
        QTest::newRow("teacher") << QStringLiteral("teacher");
    }

    void pickersRequired()
    {
        QFETCH(QString, missing);
        start();
        auto* form = openForm();
        form->nameField()->setText(QStringLiteral("امتحان"));
        form->typeField()->setText(QStringLiteral("يومي"));
        if (missing != QLatin1String("class"))
            choose(form->classPicker(), 5);
        if (missing != QLatin1String("subject"))
            choose(form->subjectPicker(), 3);
        if (missing != QLatin1String("teacher"))
            choose(form->staffPicker(), 3);
        // Calls save directly instead of clicking the button. The texts are all valid, so the
        // missing choice is the only thing that can stop it.
        form->save();
        // The error belongs under the missing picker alone. With "subject" missing, for example,
        // the class and teacher lines must stay empty.
        QCOMPARE(pickerError(form->classField()), missing == QLatin1String("class") ? kRequired : QString());
        QCOMPARE(pickerError(form->subjectField()), missing == QLatin1String("subject") ? kRequired : QString());
        QCOMPARE(pickerError(form->staffField()), missing == QLatin1String("teacher") ? kRequired : QString());
        QCoreApplication::processEvents();
        QVERIFY(server().requestsTo(kAddExamPath).isEmpty());
        // Choosing clears the text.
        if (missing == QLatin1String("class"))
            choose(form->classPicker(), 5);
        else if (missing == QLatin1String("subject"))
            choose(form->subjectPicker(), 3);
        else
            choose(form->staffPicker(), 3);
        // The error goes as soon as the choice is made, without another save.
        QCOMPARE(pickerError(form->classField()), QString());
        QCOMPARE(pickerError(form->subjectField()), QString());
        QCOMPARE(pickerError(form->staffField()), QString());
    }

    // What is typed as the full mark and what the server receives. The sent number uses Latin
    // digits, a point and at least one decimal: "100" goes out as "100.0", "12,5" as "12.5" and
    // "٨٥٫٥" as "85.5".
    void addSendsTheForm_data()
    {
        QTest::addColumn<QString>("fullMark");
        QTest::addColumn<QString>("sent");
        QTest::newRow("default 100") << QStringLiteral("100") << QStringLiteral("100.0");
        QTest::newRow("arabic digits") << QStringLiteral("٢٠") << QStringLiteral("20.0");
        QTest::newRow("comma") << QStringLiteral("12,5") << QStringLiteral("12.5");
        QTest::newRow("arabic separator") << QStringLiteral("٨٥٫٥") << QStringLiteral("85.5");
        // These digits look much like the Arabic ones above but are separate Unicode characters,
        // so they need a row of their own.
        QTest::newRow("extended digits") << QStringLiteral("۵۰") << QStringLiteral("50.0");
    }

    void addSendsTheForm()
    {
        QFETCH(QString, fullMark);
        QFETCH(QString, sent);
        start();
        auto* form = openForm();
        fill(form, fullMark);
        // The spaces around name, type and year must be gone in the request below, which expects
        // the bare texts.
        form->nameField()->setText(QStringLiteral("  امتحان الكسور "));
        form->typeField()->setText(QStringLiteral(" شهري  "));
        form->yearField()->setText(QStringLiteral(" 2025-2026 "));
        QCOMPARE(selectedChips(form), QStringList{QStringLiteral("شهري")});
        saveAndWait(form);
        const QList<RecordedRequest> requests = server().requestsTo(kAddExamPath);
        QCOMPARE(requests.size(), 1);
        // Compares the whole form, so a field too many or too few fails as well as a wrong value.
        // "branch" goes along although fill sets nothing for it, and "code" is the season code of
        // the session.
        QCOMPARE(requests.first().form(), admintest::pairs({{"exam_name", QStringLiteral("امتحان الكسور")},
                                                            {"class", QStringLiteral("5")},
                                                            {"exam_type", QStringLiteral("شهري")},
                                                            {"subject", QStringLiteral("3")},
                                                            {"staff_id", QStringLiteral("3")},
                                                            {"full_degree", sent},
                                                            {"year", QStringLiteral("2025-2026")},
                                                            {"branch", QStringLiteral("1")},
                                                            {"code", session().seasonCodeText()}}));
        // Closed with true, the success message over the page below.
        QTRY_COMPARE(m_results.size(), 1);
        QCOMPARE(m_results.first(), QVariant(true));
        // Looked for on the navigator and not on the form, because the form has closed by now.
        QCOMPARE(exam_ui::toastText(m_world->navigator), QStringLiteral("تمت إضافة الامتحان"));
        QCOMPARE(exam_ui::toastSuccess(m_world->navigator), std::optional<bool>(true));
    }

    // Full mark and year are never touched here, so what the form showed when it opened must be
    // sent: 100 as "100.0", and the academic year from the settings.
    void unchangedNewExamSendsDefaultFullMark()
    {
        start();
        auto* form = openForm();
        form->nameField()->setText(QStringLiteral("امتحان"));
        form->typeField()->setText(QStringLiteral("يومي"));
        choose(form->classPicker(), 5);
        choose(form->subjectPicker(), 3);
        choose(form->staffPicker(), 3);
        saveAndWait(form);
        const QList<RecordedRequest> requests = server().requestsTo(kAddExamPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().formValue(QStringLiteral("full_degree")), QStringLiteral("100.0"));
        QCOMPARE(requests.first().formValue(QStringLiteral("year")), QStringLiteral("2025-2026"));
    }

    // Changes three values of a stored exam and leaves the rest. The request carries all of them,
    // so class 5, teacher 3, the type and the year must come through unchanged beside the new
    // name, mark and subject.
    void editSendsTheForm()
    {
        start();
        auto* form = openForm(sampleExam());
        form->nameField()->setText(QStringLiteral("امتحان معدّل"));
        form->fullMarkField()->setText(QStringLiteral("٣٠"));
        choose(form->subjectPicker(), 1);
        saveAndWait(form);
        // An edit uses the same path as a new exam; "exam_id" is what marks it.
        const QList<RecordedRequest> requests = server().requestsTo(kAddExamPath);
        QCOMPARE(requests.size(), 1);
        // No "branch" on an edit.
        QCOMPARE(requests.first().form(), admintest::pairs({{"exam_id", QStringLiteral("1")},
                                                            {"exam_name", QStringLiteral("امتحان معدّل")},
                                                            {"class", QStringLiteral("5")},
                                                            {"exam_type", QStringLiteral("شهري")},
                                                            {"subject", QStringLiteral("1")},
                                                            {"staff_id", QStringLiteral("3")},
                                                            {"full_degree", QStringLiteral("30.0")},
                                                            {"year", QStringLiteral("2025-2026")},
                                                            {"code", session().seasonCodeText()}}));
        QTRY_COMPARE(m_results.size(), 1);
        QCOMPARE(m_results.first(), QVariant(true));
        QCOMPARE(exam_ui::toastText(m_world->navigator), QStringLiteral("تم تعديل الامتحان"));
    }

    // Each row gives the stored exam one id that its picker does not offer; the other two stay
    // valid.
    void editUnknownChoices_data()
    {
        QTest::addColumn<int>("staffId");
        QTest::addColumn<int>("classId");
        QTest::addColumn<int>("subject");
        QTest::newRow("teacher not listed") << 999 << 5 << 3;
        QTest::newRow("class 0") << 3 << 0 << 3;
        QTest::newRow("subject not listed") << 3 << 5 << 9999;
    }

    void editUnknownChoices()
    {
        QFETCH(int, staffId);
        QFETCH(int, classId);
        QFETCH(int, subject);
        start();
        auto* form = openForm(sampleExam(staffId, classId, subject));
        // Compares two truth values, so the test checks both ways: the picker with the unknown id
        // is empty, and the others do have their choice.
        QCOMPARE(form->staffPicker()->currentIndex() < 0, staffId == 999);
        QCOMPARE(form->classPicker()->currentIndex() < 0, classId == 0);
        QCOMPARE(form->subjectPicker()->currentIndex() < 0, subject == 9999);
        // An id that is not offered is not sent on silently. The save stops with "required" under
        // that picker, and the user has to choose again.
        form->save();
        QCOMPARE(pickerError(form->staffField()), staffId == 999 ? kRequired : QString());
        QCOMPARE(pickerError(form->classField()), classId == 0 ? kRequired : QString());
        QCOMPARE(pickerError(form->subjectField()), subject == 9999 ? kRequired : QString());
        QCoreApplication::processEvents();
        QVERIFY(server().requestsTo(kAddExamPath).isEmpty());
        QVERIFY(m_results.isEmpty());
    }

    // The fault number selects how the server answers: 0 sends the body as a normal answer, 1
    // sends it with status 500, and 2 sends something that is not JSON and ignores the body.
    void staffFailureAndRetry_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        const QString failed = QStringLiteral("تعذّر تحميل قائمة الأساتذة");
        // What went wrong follows, in the reader's words.
        const QString unreadable = failed + QStringLiteral(": تعذرت قراءة رد الخادم");
        // "success" must be a real boolean. The text "true" makes the whole answer unreadable,
        // even with a teacher in the list.
        QTest::newRow("success as text") << 0 << QByteArray(R"({"success":"true","staff":[{"id":"3","name":"x"}]})")
                                         << unreadable;
        // A valid answer without teachers counts as a failure too, but with no reason after the
        // heading.
        QTest::newRow("empty list") << 0 << QByteArray(R"({"success":true,"staff":[]})") << failed;
        // The characters U+2066 and U+2069 around the code isolate it as left-to-right text, so it
        // keeps its place within the Arabic sentence. They are part of the expected text.
        QTest::newRow("server error") << 1 << QByteArray("<html>500</html>")
                                      << failed + QStringLiteral(": تعذر الاتصال بالخادم (رمز \u2066500\u2069)");
        QTest::newRow("not JSON") << 2 << QByteArray() << unreadable;
    }

    void staffFailureAndRetry()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        start();
        // Set before the form opens, because opening it starts the first read.
        if (fault == 0)
            server().setFault(kStaffPath, admintest::answer(body));
        else if (fault == 1)
            server().setFault(kStaffPath, admintest::answer(body, 500));
        else
            server().setFault(kStaffPath, admintest::notJson());
        auto* form = openForm();
        auto* stack = form->findChild<QStackedWidget*>(QStringLiteral("staffStack"));
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("staffFailedBox"));
        auto* text = form->findChild<QLabel*>(QStringLiteral("staffFailedText"));
        QCOMPARE(text->text(), shown);
        QVERIFY(form->staffRetryButton()->isVisible());
        QCOMPARE(form->staffRetryButton()->text(), QStringLiteral("إعادة المحاولة"));

        // A new exam cannot be saved without a teacher: nothing visible happens.
        form->nameField()->setText(QStringLiteral("امتحان"));
        form->typeField()->setText(QStringLiteral("يومي"));
        choose(form->classPicker(), 5);
        choose(form->subjectPicker(), 3);
        form->save();
        // The name is filled in, so it gets no error, and no message appears either; the save
        // simply does not start.
        QCOMPARE(form->nameField()->errorText(), QString());
        QCOMPARE(exam_ui::toastText(form), QString());
        QVERIFY(!form->isSaving());
        QCoreApplication::processEvents();
        QVERIFY(server().requestsTo(kAddExamPath).isEmpty());

        // The retry reads the list again; the typed values stay.
        QSignalSpy loaded(form, &ExamFormScreen::staffLoaded);
        // Nothing lifts the fault before this click, so the retry relies on the first read having
        // used it up.
        form->staffRetryButton()->click();
        QVERIFY(form->isStaffLoading());
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("staffLoadingBox"));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
        // The failed first read and the retry, with no further attempts in between.
        QCOMPARE(server().requestsTo(kStaffPath).size(), 2);
        QCOMPARE(stack->currentWidget(), form->staffField());
        QCOMPARE(form->nameField()->text(), QStringLiteral("امتحان"));
        choose(form->staffPicker(), 3);
        saveAndWait(form);
        QCOMPARE(server().requestsTo(kAddExamPath).size(), 1);
    }

    // Unlike a new exam, an edit can be saved while the list of teachers failed to load: the exam
    // already has a teacher, and that id is sent. Compare editUnknownChoices, where the list did
    // load and lacks the id, and the save is stopped.
    void editSavesWithoutStaffList()
    {
        start();
        server().setFault(kStaffPath, admintest::notJson());
        auto* form = openForm(sampleExam());
        QCOMPARE(form->findChild<QStackedWidget*>(QStringLiteral("staffStack"))->currentWidget()->objectName(),
                 QStringLiteral("staffFailedBox"));
        saveAndWait(form);
        const QList<RecordedRequest> requests = server().requestsTo(kAddExamPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().formValue(QStringLiteral("staff_id")), QStringLiteral("3"));
        QTRY_COMPARE(m_results.size(), 1);
    }

    // Separates saves that surely failed from those whose outcome is unknown. A refusal or an
    // error page gives a red message; an answer without a status, or a dropped connection, gives a
    // neutral one, because the exam may already be stored and a second try could add it twice.
    void failedSaveKeepsTheForm_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");  // empty: the failure in the user's words
        QTest::addColumn<bool>("known");        // a refusal or failure (red); otherwise it may be stored
        QTest::newRow("server refuses") << 0 << QByteArray(R"({"status":"error","message":"اسم مكرر"})")
                                        << QStringLiteral("اسم مكرر") << true;
        // Answered without saying whether it was stored: the server's "done"
        // is no verdict, and the exam may be stored.
        QTest::newRow("no status") << 0 << QByteArray(R"({"message":"تم"})")
                                   << admintest::answeredUnknownText(QStringLiteral("قائمة الامتحانات")) << false;
        QTest::newRow("html page") << 1 << QByteArray("<html>500</html>") << QString() << true;
        // Sent whole without an answer: the exam may be stored, which is said.
        QTest::newRow("no connection") << 2 << QByteArray() << net::unknownText(net::apiAddress(kAddExamPath)) << false;
    }

    void failedSaveKeepsTheForm()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, known);
        start();
        auto* form = openForm();
        // Typed in Arabic digits so that the check after the failure can show the field keeps the
        // text as typed and is not rewritten as "20".
        fill(form, QStringLiteral("٢٠"));
        if (fault == 0)
            server().setFault(kAddExamPath, admintest::answer(body));
        else if (fault == 1)
            server().setFault(kAddExamPath, admintest::answer(body, 500));
        else
            server().setFault(kAddExamPath, admintest::dropped());
        QSignalSpy answered(form, &ExamFormScreen::saveFinished);
        form->saveButton()->click();
        // Checked straight after the click, before the event loop runs again, so the answer cannot
        // have arrived yet. The disabled button keeps a second click from sending the exam twice.
        QVERIFY(form->isSaving());
        QVERIFY(!form->saveButton()->isEnabled());
        QVERIFY(form->findChild<ProgressRing*>(QStringLiteral("savingRing"))->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kTimeoutMs);
        QCOMPARE(answered.first().first().toBool(), false);
        // Lets the second save at the end reach the server normally.
        server().clearFaults();
        // The message has three states: true for success, false for a known failure, and no value
        // when the outcome is unknown.
        QCOMPARE(exam_ui::toastSuccess(form), known ? std::optional<bool>(false) : std::nullopt);
        if (message.isEmpty()) {
            // No fixed wording is expected for this row, only that there is a message and that it
            // holds no Latin letters, so nothing of the server's HTML is shown to the user.
            QVERIFY(!exam_ui::toastText(form).isEmpty());
            QVERIFY2(!admintest::hasLatin(exam_ui::toastText(form)), qPrintable(exam_ui::toastText(form)));
        } else {
            QCOMPARE(exam_ui::toastText(form), message);
        }
        // The form stays open with every value, ready for another try.
        QCOMPARE(m_world->navigator->topPage(), form);
        QVERIFY(m_results.isEmpty());
        QVERIFY(!form->isSaving());
        QVERIFY(form->saveButton()->isEnabled());
        QVERIFY(!form->findChild<ProgressRing*>(QStringLiteral("savingRing"))->isVisible());
        QCOMPARE(form->nameField()->text(), QStringLiteral("امتحان الكسور"));
        QCOMPARE(form->fullMarkField()->text(), QStringLiteral("٢٠"));
        QCOMPARE(form->classId(), std::optional<int>(5));
        QCOMPARE(form->staffPicker()->currentData().toInt(), 3);
        // Saves again without touching any field, which proves that the form kept everything it
        // needs. This time it closes with true.
        saveAndWait(form);
        QTRY_COMPARE(m_results.size(), 1);
        QCOMPARE(m_results.first(), QVariant(true));
    }

    void noSeasonCodeEndsTheSave()
    {
        start();
        auto* form = openForm();
        fill(form);
        // Removed only once the form is open and filled, so it is the save itself that meets the
        // missing code.
        session().seasonCode.reset();
        QSignalSpy answered(form, &ExamFormScreen::saveFinished);
        form->saveButton()->click();
        // The save still reports its end through saveFinished although no request goes out; the
        // button depends on that end to become ready again.
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kTimeoutMs);
        // Nothing sent, and the button is ready again with the reason in red.
        QVERIFY(server().requestsTo(kAddExamPath).isEmpty());
        QVERIFY(!form->isSaving());
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(exam_ui::toastSuccess(form), std::optional<bool>(false));
        QCOMPARE(exam_ui::toastText(form), QStringLiteral("لم يُحدَّد الموسم الدراسي"));
        QCOMPARE(m_world->navigator->topPage(), form);
    }

    // Leaving a filled form without saving sends nothing. The page below still gets its callback,
    // but with an invalid QVariant, which sets this apart from the true of a successful save.
    void backGivesNoResult()
    {
        start();
        auto* form = openForm();
        fill(form);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QCOMPARE(m_results.size(), 1);
        QVERIFY(!m_results.first().isValid());
        QVERIFY(server().requestsTo(kAddExamPath).isEmpty());
    }
};

} // namespace examform_test

using examform_test::TestExamForm;
// The class is declared with Q_OBJECT in a .cpp, so the generated moc code has to be included
// below; without it the program would not link.
VELMORA_TEST_MAIN(TestExamForm)

#include "tst_examform.moc"
