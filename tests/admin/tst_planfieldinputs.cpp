// The inputs of a plan's fields: which input each field type gets (a weekly
// grid's text fields become the five school days), the value each starts
// from and the value each writes, in the forms the save sends: weekly days
// read from an object or its JSON text, a select whose stored value is no
// option, a check box saved as text, a multi-select stored as JSON text, the
// table's first write, the rating's recovery of stored levels and the date
// picker's starting day.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Ridedidi/PlanFieldInputs.h"
#include "Admin/Ridedidi/PlanFormController.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Chip.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeySequence>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace plan_inputs_test {

// Upper bound for the QTRY waits in date(). Those return as soon as the picker has answered, so
// the large number costs time only when a test is about to fail.
constexpr int kTimeoutMs = 20000;
// fieldJson() gives this id to its fields, and the data rows of inputByType() spell it out inside
// object names such as "text_77". A new number has to go into those rows too.
constexpr int kFieldId = 77;

// Reads test data and ends the whole run with qFatal when it is malformed, so a typo in a literal
// is not taken for a failing input. Text that is meant to be broken has to pass through asText()
// first, which makes it a valid JSON string.
Json parsed(const QByteArray& text)
{
    std::optional<Json> value = json::parse(QByteArrayView(text));
    if (!value)
        qFatal("test data is not JSON: %s", text.constData());
    return *value;
}

// The JSON text of a JSON text value: a value stored as text.
QByteArray asText(const char* text)
{
    // Dumping a string value adds the quotes and escapes: ["a"] becomes "[\"a\"]". That is why a
    // row can hold undecodable text such as {"sunday": and still get through parsed().
    return json::dump(Json(std::string(text)));
}

// A template of one section holding field, of the given type.
PlanTemplate templateWith(const QString& templateType, const Json& field)
{
    Json answer = Json::object();
    // The template type is the part that matters here: it decides whether isWeeklyBuzz() holds and
    // so which input a text field gets. The ids 5 and 1 are not looked at by the tests.
    answer["template"] = Json{{"id", 5}, {"template_type", json::toStd(templateType)}};
    answer["sections"] = Json::array({Json{{"id", 1}, {"name_en", "English"}, {"fields", Json::array({field})}}});
    QString why;
    std::optional<PlanTemplate> result = PlanTemplate::fromJson(answer, &why);
    if (!result)
        qFatal("sample template does not read: %s", qPrintable(why));
    return *result;
}

// A field of type with options given as JSON text ("" for none).
Json fieldJson(const QString& type, const QByteArray& options = {}, const QString& label = QStringLiteral("Reading"),
               bool required = false)
{
    // The label doubles as field_key, so both carry the same text. Rating rows rely on this when
    // they expect the label as the name of the rated criterion.
    Json field{{"id", kFieldId},
               {"field_key", json::toStd(label)},
               {"label_en", json::toStd(label)},
               {"field_type", json::toStd(type)},
               {"is_required", required}};
    // Without options the key is left out entirely, which is not the same as an empty list. The
    // rating rows named "no options" depend on the missing key.
    if (!options.isEmpty())
        field["options"] = parsed(options);
    return field;
}

// The controller and the one field of a template; the stored value, when
// given as JSON text, is set before any input exists ("" leaves the field
// without a value).
struct Setup {
    // Inputs get this controller as a raw pointer through build() and write to it on later clicks
    // and keys. Keep the Setup in a named local for as long as the test drives the input.
    std::unique_ptr<PlanFormController> controller;
    // A copy of the parsed field, taken from the controller's template, so it has passed through
    // PlanTemplate::fromJson() and is not the raw JSON of the test.
    TemplateField field;
};

Setup setup(const QString& templateType, const Json& fieldObject, const QByteArray& stored = {})
{
    Setup result;
    result.controller = std::make_unique<PlanFormController>(templateWith(templateType, fieldObject));
    result.field = result.controller->planTemplate().sections.first().fields.first();
    // The text "null" is not empty, so it reaches setValue() as a JSON null, while "" makes no
    // call at all. Rows use the two to tell a stored null from a field that was never filled.
    if (!stored.isEmpty())
        result.controller->setValue(kFieldId, parsed(stored));
    return result;
}

QString valueText(const PlanFormController& controller)
{
    return controller.hasValue(kFieldId) ? json::dumpText(controller.getValue(kFieldId)) : QStringLiteral("<none>");
}

// The labels under widget, in layout order, without direction marks.
QStringList labelTexts(const QWidget* widget)
{
    // The search goes by the object name "fieldLabel", so other labels inside an input are not
    // counted. findChildren() walks the object tree, so the result matches the layout as long as
    // labels are created in the order they are laid out.
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>(QStringLiteral("fieldLabel")))
        texts.append(admintest::plain(label->text()));
    return texts;
}

} // namespace plan_inputs_test

namespace pit = plan_inputs_test;

// A test makes a Setup with pit::setup(), puts the input into the window with build(), drives it
// with clicks or keys and compares pit::valueText() with the expected JSON. init() and cleanup()
// run around every test function and every data row, so no widget, picker or clock is carried from
// one row to the next.
class TestPlanFieldInputs : public QObject {
    Q_OBJECT

private:
    // Owns m_host and, through Qt's parent links, the inputs that place() adds. Resetting it
    // destroys them together.
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window and valid between init() and cleanup(), which clears the pointer once the
    // window is gone.
    QWidget* m_host = nullptr;
    // Shared with platform(). The test keeps its own reference so that date() can set the next
    // answer and read what the input asked for.
    std::shared_ptr<admintest::PresetDateTimePicker> m_picker;

    // Puts input into the shown right-to-left page.
    template <class W>
    W* place(W* input)
    {
        // Adding to the layout makes the input a child of m_host, so a test never deletes it.
        // init() must have given m_host a layout, or layout() would be null here.
        m_host->layout()->addWidget(input);
        // The input has to be visible before it can take focus and before its laid-out size means
        // anything. Later calls in the same test, as in savedFormsOfWrittenValues(), find the
        // window already shown.
        m_window->show();
        return input;
    }

    // Returns the outermost widget of the input. For weekly days, dates, tables, multi-selects and
    // ratings that is the input class itself. For the inline kinds it is a box, and the test looks
    // inside it for the child named "fieldInput".
    QWidget* build(const pit::Setup& s)
    {
        return place(buildFieldWidget(s.field, s.controller.get(), m_host));
    }

private slots:
    void initTestCase()
    {
        // Runs once before the first test. The folder is fixed at build time by the
        // VELMORA_ASSETS_DIR macro, so the tests do not depend on the directory they are started
        // from.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
    }

    void init()
    {
        // Built anew for each data row, so an input left by an earlier row can neither be found by
        // findChild() nor keep the focus.
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 1400);
        // The scope is created before any input, in the window the inputs later join.
        new AppScope(m_window.get());
        // Set on the window so that children inherit it. Tests on shown text therefore pass it
        // through admintest::plain(), which leaves out the direction marks.
        m_window->setLayoutDirection(Qt::RightToLeft);
        auto* layout = new QVBoxLayout(m_window.get());
        m_host = new QWidget(m_window.get());
        new QVBoxLayout(m_host);
        layout->addWidget(m_host);
        // The stretch takes the spare height below m_host, so inputs are not pulled taller than
        // they ask to be. weeklyDaysGrowToFourLines() compares such heights.
        layout->addStretch();
        // A new picker per row makes its count of answers start again, which date() needs when it
        // waits for exactly 1 and then 2.
        m_picker = std::make_shared<admintest::PresetDateTimePicker>();
        platform().setDateTimePicker(m_picker);
    }

    void cleanup()
    {
        // The window goes first, so the inputs are destroyed while the picker they use is still in
        // place.
        m_window.reset();
        m_host = nullptr;
        platform().setDateTimePicker(nullptr);
        m_picker.reset();
        // date() installs a fixed clock. A failed QCOMPARE leaves the test function at once, so
        // restoring the clock at the end of date() would be skipped. cleanup() runs in either
        // case.
        services().setClock(std::make_shared<SystemClock>());
    }

    // --- Which input each type gets -------------------------------------------

    void inputByType_data()
    {
        QTest::addColumn<QString>("templateType");
        QTest::addColumn<QString>("fieldType");
        QTest::addColumn<QString>("key");    // empty: no input
        QTest::addColumn<QString>("kind");   // the class or inner control expected

        // One template type for each side of isWeeklyBuzz(): the report keeps text fields as they
        // are, the grid turns them into school days.
        const QString report = QStringLiteral("rating_report");
        const QString flat = QStringLiteral("buzz_flat");
        QTest::newRow("text in a report") << report << "text" << "text_77" << "TextField";
        QTest::newRow("text in a weekly grid") << flat << "text" << "weekly_77" << "WeeklyDaysWidget";
        // The template type is matched without regard to letter case. The field type is not, as
        // the last row of this list shows with "Text".
        QTest::newRow("textarea in a grid, type in capitals") << "BUZZ_grouped" << "textarea" << "weekly_77"
                                                              << "WeeklyDaysWidget";
        QTest::newRow("rich text in a grid") << flat << "rich_text" << "weekly_77" << "WeeklyDaysWidget";
        QTest::newRow("weekly days in a grid") << flat << "weekly_days" << "weekly_77" << "WeeklyDaysWidget";
        // Weekly days belong to the grid alone. In a report the type gets the same empty
        // placeholder as a file field or an unknown type.
        QTest::newRow("weekly days in a report") << report << "weekly_days" << "" << "";
        QTest::newRow("textarea in a report") << report << "textarea" << "textarea_77" << "QPlainTextEdit";
        QTest::newRow("rich text in a report") << report << "rich_text" << "textarea_77" << "QPlainTextEdit";
        // Number, check box, table and rating keep their own input inside a grid. Of the types
        // listed here, text, textarea, rich_text and weekly_days are the ones that turn into the
        // five days.
        QTest::newRow("number in a grid stays a number") << flat << "number" << "number_77" << "TextField";
        QTest::newRow("date") << report << "date" << "date_77" << "DateFieldWidget";
        QTest::newRow("select") << report << "select" << "select_77" << "DropDown";
        QTest::newRow("multiselect") << report << "multiselect" << "multiselect_77" << "MultiSelectWidget";
        QTest::newRow("checkbox") << flat << "checkbox" << "checkbox_77" << "QCheckBox";
        QTest::newRow("table") << flat << "table" << "table_77" << "DynamicTableWidget";
        QTest::newRow("rating in a report") << report << "rating" << "rating_77" << "RatingWidget";
        QTest::newRow("rating in a grid stays a rating") << flat << "rating" << "rating_77" << "RatingWidget";
        QTest::newRow("file") << report << "file" << "" << "";
        QTest::newRow("unknown type") << flat << "signature" << "" << "";
        QTest::newRow("type in other case is unknown") << report << "Text" << "" << "";
    }

    void inputByType()
    {
        QFETCH(QString, templateType);
        QFETCH(QString, fieldType);
        QFETCH(QString, key);
        QFETCH(QString, kind);

        // The same two options go to each type. Select, multi-select and table have something to
        // build from, and the plain inputs must get along with options they have no use for.
        const pit::Setup s = pit::setup(templateType, pit::fieldJson(fieldType, R"(["a", "b"])"));
        // keyPrefix() gives the part before the id: "weekly_" and 77 make "weekly_77". Where no
        // input is expected the prefix itself must be empty, so the id is not added to the
        // expectation.
        QCOMPARE(plan_inputs::keyPrefix(s.field, s.controller->planTemplate().isWeeklyBuzz()) +
                     (key.isEmpty() ? QString() : QString::number(pit::kFieldId)),
                 key);
        QWidget* input = build(s);
        QVERIFY(input);
        QCOMPARE(input->objectName(), key);
        if (key.isEmpty()) {
            // A type without an input still yields a widget, so callers need no null check. The
            // maximum size of zero stops the layout from giving it any room, and it has no
            // children.
            QCOMPARE(input->size(), QSize(0, 0));
            QCOMPARE(input->maximumSize(), QSize(0, 0));
            QVERIFY(input->children().isEmpty());
            return;
        }
        // inherits() compares class names along the whole base chain, so subclasses count too.
        // Inputs that are themselves the expected class are done here, and the steps below deal
        // with the boxed controls.
        if (input->inherits(kind.toLatin1().constData()))
            return;
        // Inline inputs: a box holding the control.
        QObject* control = input->findChild<QObject*>(QStringLiteral("fieldInput"));
        QVERIFY2(control, qPrintable(fieldType));
        QVERIFY2(control->inherits(kind.toLatin1().constData()), control->metaObject()->className());
        // Building writes nothing.
        QVERIFY(!s.controller->hasValue(pit::kFieldId));
    }

    // --- Text, number and multi-line text ----------------------------------------

    void textInputs_data()
    {
        QTest::addColumn<QString>("fieldType");
        QTest::addColumn<QByteArray>("stored");   // "" for none
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");

        // The typed text goes in after the shown text, so the written value is the two joined:
        // "Good work" and "!" give "Good work!".
        QTest::newRow("text without a value") << "text" << QByteArray() << "" << "Hi" << R"("Hi")";
        QTest::newRow("text") << "text" << QByteArray(R"("Good work")") << "Good work" << "!" << R"("Good work!")";
        // A stored null must show as an empty line, not as the word null. Typing "a" then writes
        // "a" alone.
        QTest::newRow("text holding null") << "text" << QByteArray("null") << "" << "a" << R"("a")";
        // The number 12 is shown as "12", and after typing ".50" the value is the JSON string
        // "12.50". Kept as a number it would lose the last zero.
        QTest::newRow("number stays text as typed") << "number" << QByteArray("12") << "12" << ".50"
                                                    << R"("12.50")";
        // As a number this would shrink to 7. The written string keeps both zeros.
        QTest::newRow("number typed with a leading zero") << "number" << QByteArray() << "" << "007" << R"("007")";
        QTest::newRow("textarea") << "textarea" << QByteArray(R"("line one")") << "line one" << " more"
                                  << R"("line one more")";
        QTest::newRow("rich text") << "rich_text" << QByteArray() << "" << "x" << R"("x")";
    }

    void textInputs()
    {
        QFETCH(QString, fieldType);
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, written);

        // A report template, because in a grid the text types would become WeeklyDaysWidget and
        // have no single control to type into.
        const pit::Setup s = pit::setup(QStringLiteral("rating_report"), pit::fieldJson(fieldType), stored);
        QWidget* input = build(s);
        const QString before = pit::valueText(*s.controller);
        // Text and number use a TextField. Textarea and rich text have none and fall through to
        // the QPlainTextEdit branch.
        if (auto* field = input->findChild<TextField*>(QStringLiteral("fieldInput"))) {
            QCOMPARE(field->text(), shown);
            field->lineEdit()->setFocus();
            // Puts the cursor behind the stored text without selecting it. With a selection, the
            // first key would replace what is shown.
            field->lineEdit()->end(false);
            // Taking the focus and moving the cursor are not edits, so the value must still be
            // what it was after building. The text branch below checks the same.
            QCOMPARE(pit::valueText(*s.controller), before);
            QTest::keyClicks(field->lineEdit(), typed);
        } else {
            auto* edit = input->findChild<QPlainTextEdit*>(QStringLiteral("fieldInput"));
            QVERIFY(edit);
            QCOMPARE(edit->toPlainText(), shown);
            edit->setFocus();
            edit->moveCursor(QTextCursor::End);
            QCOMPARE(pit::valueText(*s.controller), before);
            QTest::keyClicks(edit, typed);
        }
        QCOMPARE(pit::valueText(*s.controller), written);
    }

    void requiredLabel()
    {
        // The stored label is plain "Notes" and the star comes from is_required. tableFirstWrite()
        // and ratingCriteriaTable() cover the inputs that leave it off.
        const pit::Setup s = pit::setup(QStringLiteral("rating_report"),
                                        pit::fieldJson(QStringLiteral("text"), {}, QStringLiteral("Notes"), true));
        QCOMPARE(pit::labelTexts(build(s)), QStringList{QStringLiteral("Notes *")});
    }

    // --- Check box -----------------------------------------------------------------

    void checkbox_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("ticked");

        // Two stored values tick the box: the boolean true and the exact text "true". Other letter
        // cases, 1 and "1" leave it empty.
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("boolean true") << QByteArray("true") << true;
        QTest::newRow("text true, as saved") << QByteArray(R"("true")") << true;
        QTest::newRow("boolean false") << QByteArray("false") << false;
        QTest::newRow("text false") << QByteArray(R"("false")") << false;
        QTest::newRow("text in capitals") << QByteArray(R"("TRUE")") << false;
        QTest::newRow("number one") << QByteArray("1") << false;
        QTest::newRow("text one") << QByteArray(R"("1")") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }

    // A template label with "&" is shown with it, and no letter of it
    // becomes the box's shortcut.
    void checkboxLabelKeepsAmpersand()
    {
        // Qt reads a single "&" in a button's text as the mark of a shortcut, so "R&D club" would
        // show as "RD club" and answer to Alt+D. The label has to reach the box as "R&&D club".
        const pit::Setup s = pit::setup(QStringLiteral("rating_report"),
                                        pit::fieldJson(QStringLiteral("checkbox"), {}, QStringLiteral("R&D club")));
        auto* box = build(s)->findChild<QCheckBox*>(QStringLiteral("fieldInput"));
        QVERIFY(box);
        // This is the check that notices a missing escape. The comparison below turns "&&" back
        // into "&" and would accept an unescaped label as well.
        QVERIFY(QKeySequence::mnemonic(box->text()).isEmpty());
        QCOMPARE(admintest::plain(box->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), QStringLiteral("R&D club"));
    }

    void checkbox()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, ticked);

        const pit::Setup s = pit::setup(QStringLiteral("rating_report"), pit::fieldJson(QStringLiteral("checkbox")),
                                        stored);
        auto* box = build(s)->findChild<QCheckBox*>(QStringLiteral("fieldInput"));
        QVERIFY(box);
        QCOMPARE(box->isChecked(), ticked);
        QCOMPARE(admintest::plain(box->text()), QStringLiteral("Reading"));
        // For a stored text "true" the first click writes the boolean false, without quotes. The
        // value thus changes its type on the first click, whatever form it was stored in.
        box->click();
        // The form keeps a boolean; the save turns it into "true"/"false".
        QCOMPARE(pit::valueText(*s.controller), ticked ? QStringLiteral("false") : QStringLiteral("true"));
        // The second click returns to the starting state but not to the starting value: a box that
        // began with the text "true" now holds the boolean true.
        box->click();
        QCOMPARE(pit::valueText(*s.controller), ticked ? QStringLiteral("true") : QStringLiteral("false"));
    }

    // --- Select --------------------------------------------------------------------

    void select_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("shownIndex");

        QTest::newRow("stored option") << QByteArray(R"(["Low", "Mid", "High"])") << QByteArray(R"("Mid")") << 1;
        // An index of -1 means nothing is chosen. A retired value is neither added to the list nor
        // replaced by a near match.
        QTest::newRow("stored value no longer an option") << QByteArray(R"(["Low", "Mid", "High"])")
                                                          << QByteArray(R"("Medium")") << -1;
        QTest::newRow("other letter case is no option") << QByteArray(R"(["Low", "Mid"])")
                                                        << QByteArray(R"("mid")") << -1;
        QTest::newRow("none stored") << QByteArray(R"(["Low", "Mid"])") << QByteArray() << -1;
        // The option list holds the text "null" on purpose. If a stored JSON null were turned into
        // text before the search, it would match index 0.
        QTest::newRow("null stored") << QByteArray(R"(["null", "Mid"])") << QByteArray("null") << -1;
        // The options are numbers and the stored value is text. Printed, they read "1", "2", "3",
        // so "3" is found at index 2.
        QTest::newRow("number options by their printed form") << QByteArray("[1, 2, 3]") << QByteArray(R"("3")")
                                                               << 2;
    }

    void select()
    {
        QFETCH(QByteArray, options);
        QFETCH(QByteArray, stored);
        QFETCH(int, shownIndex);

        const pit::Setup s = pit::setup(QStringLiteral("rating_report"),
                                        pit::fieldJson(QStringLiteral("select"), options), stored);
        auto* picker = build(s)->findChild<DropDown*>(QStringLiteral("fieldInput"));
        QVERIFY(picker);
        const Json list = pit::parsed(options);
        // One entry per option and no extra "please choose" line, so an index in the list is also
        // the position in the options.
        QCOMPARE(picker->count(), int(list.size()));
        QCOMPARE(picker->currentIndex(), shownIndex);
        const QString before = pit::valueText(*s.controller);

        // Choosing the last option, as the list does when the teacher picks it.
        const int last = picker->count() - 1;
        // Changing the index from code must not write. The value follows the activated signal,
        // which the next step sends by hand because no real list is opened here.
        picker->setCurrentIndex(last);
        QCOMPARE(pit::valueText(*s.controller), before);
        emit picker->activated(last);
        // The option is written in its printed form, so the last of [1, 2, 3] is stored as the
        // text "3". That is the form the stored-value search expects when the plan is opened
        // again.
        QCOMPARE(pit::valueText(*s.controller), json::dumpText(Json(json::toStd(json::textOf(list.back())))));
    }

    // --- Weekly days ---------------------------------------------------------------

    void weeklyDays_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("days");   // sunday ... thursday as shown

        // Friday is no school day, so its text is not shown. It stays in the stored value until
        // the first edit, which writes the five days and drops it.
        QTest::newRow("object") << QByteArray(R"({"monday": "Reading", "thursday": "Trip", "friday": "x"})")
                                << QStringList{"", "Reading", "", "", "Trip"};
        // A number is shown in printed form, while a null counts as an empty day and not as the
        // word null.
        QTest::newRow("object with a number") << QByteArray(R"({"sunday": 3, "tuesday": null})")
                                              << QStringList{"3", "", "", "", ""};
        // The two blanks in front of the brace must not stop the text from being taken as JSON.
        QTest::newRow("JSON text with blanks before it")
            << pit::asText(R"(  {"sunday": "Song", "wednesday": "Art"})")
            << QStringList{"Song", "", "", "Art", ""};
        // Broken JSON, plain prose and a decoded list all give five empty days. Building leaves
        // the stored value alone, so the old text is lost only once somebody types.
        QTest::newRow("text that does not decode") << pit::asText(R"({"sunday": )")
                                                   << QStringList{"", "", "", "", ""};
        QTest::newRow("plain text") << QByteArray(R"("Reading all week")") << QStringList{"", "", "", "", ""};
        QTest::newRow("JSON text of a list") << pit::asText(R"(["a"])") << QStringList{"", "", "", "", ""};
        QTest::newRow("none") << QByteArray() << QStringList{"", "", "", "", ""};
    }

    void weeklyDays()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, days);

        // The field type is "text"; it is the grid template that makes buildFieldWidget() return
        // the five-day input.
        const pit::Setup s = pit::setup(QStringLiteral("buzz_flat"), pit::fieldJson(QStringLiteral("text")), stored);
        auto* input = qobject_cast<WeeklyDaysWidget*>(build(s));
        QVERIFY(input);
        QCOMPARE(pit::labelTexts(input),
                 (QStringList{"Reading", "الأحد / Sunday", "الاثنين / Monday", "الثلاثاء / Tuesday",
                              "الأربعاء / Wednesday", "الخميس / Thursday"}));
        QStringList shown;
        // schoolDays() gives pairs whose first part is the key that dayInput() takes. Its order
        // must be sunday to thursday, since the result is compared with the row's list position by
        // position.
        for (const auto& day : plan_inputs::schoolDays())
            shown.append(input->dayInput(day.first)->toPlainText());
        QCOMPARE(shown, days);
        // A day outside the school week has no input, and dayInput() answers with null.
        QVERIFY(!input->dayInput(QStringLiteral("friday")));
        const QString before = pit::valueText(*s.controller);
        // Reading a value must not rewrite it: the friday entry, the number 3 and the undecodable
        // text are still there as stored.
        QCOMPARE(before, stored.isEmpty() ? QStringLiteral("<none>") : json::dumpText(pit::parsed(stored)));

        QPlainTextEdit* tuesday = input->dayInput(QStringLiteral("tuesday"));
        tuesday->setFocus();
        tuesday->moveCursor(QTextCursor::End);
        QTest::keyClicks(tuesday, QStringLiteral("Music"));
        // Index 2 is tuesday, because the lists begin with sunday.
        days[2] += QStringLiteral("Music");
        // Traced for the row "object": after the edit the value is sunday "", monday "Reading",
        // tuesday "Music", wednesday "", thursday "Trip". Untouched days are written as empty
        // text, the number 3 of the second row becomes "3", and friday is gone.
        const Json expected{{"sunday", json::toStd(days[0])},    {"monday", json::toStd(days[1])},
                            {"tuesday", json::toStd(days[2])},   {"wednesday", json::toStd(days[3])},
                            {"thursday", json::toStd(days[4])}};
        // All five days, in week order, and nothing else.
        QCOMPARE(pit::valueText(*s.controller), json::dumpText(expected));
    }

    void weeklyDaysGrowToFourLines()
    {
        const pit::Setup s = pit::setup(QStringLiteral("buzz_grouped"), pit::fieldJson(QStringLiteral("textarea")));
        auto* input = qobject_cast<WeeklyDaysWidget*>(build(s));
        QVERIFY(input);
        QPlainTextEdit* monday = input->dayInput(QStringLiteral("monday"));
        // Measured while the input is empty, so this is the smallest height, from which it may
        // only grow.
        const int twoLines = monday->height();
        // The height is read straight after the text is set, with no event loop in between, so the
        // resize has to happen at once.
        monday->setPlainText(QStringLiteral("1\n2\n3"));
        const int threeLines = monday->height();
        monday->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
        const int many = monday->height();
        // Going from seven lines to four shows two things: seven lines are no taller than four,
        // and the height is worked out from the current text rather than left at the largest one
        // seen.
        monday->setPlainText(QStringLiteral("1\n2\n3\n4"));
        QVERIFY2(threeLines > twoLines, qPrintable(QStringLiteral("%1 %2").arg(twoLines).arg(threeLines)));
        QCOMPARE(many, monday->height());
        QVERIFY(many > threeLines);
    }

    // --- Date ----------------------------------------------------------------------

    void date_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("startDay");

        // Must be the same day as the FixedClock set in date(), as rows without a usable stored
        // day expect the picker to start there.
        const QDate today(2026, 3, 14);
        QTest::newRow("a day") << QByteArray(R"("2024-09-30")") << "2024-09-30" << QDate(2024, 9, 30);
        // The date part alone sets the starting day, while the line shows the stored text in full,
        // time included.
        QTest::newRow("a day with a time") << QByteArray(R"("2025-01-02 08:00:00")") << "2025-01-02 08:00:00"
                                           << QDate(2025, 1, 2);
        QTest::newRow("not a date") << QByteArray(R"("next week")") << "next week" << today;
        // February has no 30th, so the picker starts at today. The stored text is still shown
        // unchanged.
        QTest::newRow("impossible day") << QByteArray(R"("2024-02-30")") << "2024-02-30" << today;
        QTest::newRow("none") << QByteArray() << "" << today;
        // A real date outside 2020-01-01 to 2035-01-01 is moved to the nearer end instead of
        // falling back to today: 2019 gives the first day, 2040 the last.
        QTest::newRow("before the range") << QByteArray(R"("2019-05-01")") << "2019-05-01" << QDate(2020, 1, 1);
        QTest::newRow("after the range") << QByteArray(R"("2040-05-01")") << "2040-05-01" << QDate(2035, 1, 1);
    }

    void date()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(QDate, startDay);

        // Set before the input is built, so "today" is 2026-03-14 whenever the input asks for it.
        // cleanup() puts the system clock back.
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(9, 0))));
        const pit::Setup s = pit::setup(QStringLiteral("rating_report"), pit::fieldJson(QStringLiteral("date")),
                                        stored);
        auto* input = qobject_cast<DateFieldWidget*>(build(s));
        QVERIFY(input);
        auto* line = input->findChild<TextField*>(QStringLiteral("fieldInput"));
        QVERIFY(line);
        QCOMPARE(line->text(), shown);
        // Days come in through the picker, not the keyboard, so no half-typed date can be written.
        QVERIFY(line->lineEdit()->isReadOnly());
        const QString before = pit::valueText(*s.controller);

        // A cancelled picker changes nothing.
        m_picker->nextDate.reset();
        // A tap on a window that is not yet on screen could be lost, and the wait below would then
        // run to its limit.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        hometest::tap(line->lineEdit());
        // The answer may arrive after the tap has returned, so the test waits for the picker's
        // count before it looks at what was asked.
        QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 1, pit::kTimeoutMs);
        QCOMPARE(m_picker->askedInitial, startDay);
        QCOMPARE(m_picker->askedFirst, QDate(2020, 1, 1));
        QCOMPARE(m_picker->askedLast, QDate(2035, 1, 1));
        QCOMPARE(line->text(), shown);
        QCOMPARE(pit::valueText(*s.controller), before);

        // A chosen day is written as yyyy-MM-dd whatever was stored.
        m_picker->nextDate = QDate(2027, 2, 5);
        hometest::tap(line->lineEdit());
        QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 2, pit::kTimeoutMs);
        QCOMPARE(line->text(), QStringLiteral("2027-02-05"));
        QCOMPARE(pit::valueText(*s.controller), QStringLiteral(R"("2027-02-05")"));
        // The next opening starts from the day just chosen. The stored text no longer plays a
        // part, even where it was not a date.
        QCOMPARE(input->pickerStartDay(), QDate(2027, 2, 5));
    }

    // --- Multi-select --------------------------------------------------------------

    void multiselect_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("marked");   // options whose chip starts marked

        // start is compared in stored order, marked without regard to order, since the test sorts
        // it. That is why the two lists may differ in sequence here.
        QTest::newRow("list") << QByteArray(R"(["Blocks", "Paint"])") << QStringList{"Blocks", "Paint"}
                              << QStringList{"Paint", "Blocks"};
        // "Clay" is no longer among the options and has no chip, yet it stays in the selection.
        // Marking other chips must not drop it.
        QTest::newRow("list keeps a retired option") << QByteArray(R"(["Clay", "Songs"])")
                                                     << QStringList{"Clay", "Songs"} << QStringList{"Songs"};
        // The repeated entry is kept twice in the selection but can mark its one chip only once.
        QTest::newRow("list with a repeated option") << QByteArray(R"(["Paint", "Blocks", "Paint"])")
                                                     << QStringList{"Paint", "Blocks", "Paint"}
                                                     << QStringList{"Paint", "Blocks"};
        // Unlike weekly days and ratings, a multi-select does not decode text: a list wrapped in a
        // JSON string counts as nothing chosen.
        QTest::newRow("JSON text is not a list") << pit::asText(R"(["Paint"])") << QStringList{}
                                                 << QStringList{};
        QTest::newRow("none") << QByteArray() << QStringList{} << QStringList{};
        QTest::newRow("object") << QByteArray(R"({"Paint": true})") << QStringList{} << QStringList{};
    }

    void multiselect()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, start);
        QFETCH(QStringList, marked);

        // The chips follow the order of these options: Paint at 0, Blocks at 1, Songs at 2. The
        // fixed positions used further down depend on it.
        const pit::Setup s = pit::setup(QStringLiteral("buzz_flat"),
                                        pit::fieldJson(QStringLiteral("multiselect"), R"(["Paint", "Blocks", "Songs"])"),
                                        stored);
        auto* input = qobject_cast<MultiSelectWidget*>(build(s));
        QVERIFY(input);
        QCOMPARE(input->selected(), start);
        // The multi-select holds no label named "fieldLabel", unlike the weekly, table and rating
        // inputs.
        QVERIFY(pit::labelTexts(input).isEmpty());
        const QList<Chip*> chips = input->findChildren<Chip*>(QStringLiteral("optionChip"));
        QCOMPARE(chips.size(), 3);
        QStringList shownMarked;
        for (Chip* chip : chips) {
            if (chip->isChecked())
                shownMarked.append(admintest::plain(chip->text()));
        }
        std::sort(shownMarked.begin(), shownMarked.end());
        std::sort(marked.begin(), marked.end());
        QCOMPARE(shownMarked, marked);

        // Marking appends in the order chosen; unmarking removes the option.
        Chip* songs = chips.at(2);
        Chip* paint = chips.at(0);
        QStringList expected = start;
        // Songs may already be marked from the stored list. A click would then unmark it, so it is
        // skipped and the expected list stays as it is.
        if (!songs->isChecked()) {
            songs->click();
            expected.append(QStringLiteral("Songs"));
            QVERIFY(songs->isChecked());
        }
        if (paint->isChecked()) {
            paint->click();
            // removeOne() takes out the first occurrence. For the stored Paint, Blocks, Paint the
            // list first grows by Songs and then becomes Blocks, Paint, Songs.
            expected.removeOne(QStringLiteral("Paint"));
        } else {
            paint->click();
            expected.append(QStringLiteral("Paint"));
        }
        QCOMPARE(input->selected(), expected);
        Json list = Json::array();
        for (const QString& text : expected)
            list.push_back(json::toStd(text));
        // The dump compares the order too, so the value must list retired and kept options first
        // and newly marked ones after them.
        QCOMPARE(pit::valueText(*s.controller), json::dumpText(list));
    }

    // --- Table ---------------------------------------------------------------------

    void tableFirstWrite_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("action");
        // Rows on screen before the action. The count after it is taken from the rows in the
        // written value.
        QTest::addColumn<int>("rowsShown");
        QTest::addColumn<QString>("written");

        const QByteArray none;
        // A table without a value shows one blank row that is not stored yet. The first key writes
        // that row with every column, so Activity is there as empty text.
        QTest::newRow("typing in a cell") << none << "type" << 1
                                          << R"({"columns":["Time","Activity"],"rows":[{"Time":"9","Activity":""}]})";
        // The blank row on screen counts as a real one. Adding to it writes two rows, not one.
        QTest::newRow("adding a row") << none << "add" << 1
                                      << R"({"columns":["Time","Activity"],"rows":[{"Time":"","Activity":""},)"
                                         R"({"Time":"","Activity":""}]})";
        // Removing the last row leaves an empty list. The blank starting row does not come back.
        QTest::newRow("removing the only row") << none << "remove" << 1 << R"({"columns":["Time","Activity"],"rows":[]})";
        // Shows what the first write does to stored data: the columns come from the options, so
        // "Old" is replaced; 9 typed behind 8 gives "89"; the key Note, which has no column, is
        // kept and its 5 becomes "5"; the second row does not gain an empty Activity.
        QTest::newRow("stored rows") << QByteArray(R"({"columns":["Old"],"rows":[{"Time":"8","Activity":"Song"},)"
                                                   R"({"Time":"10","Note":5}]})")
                                     << "type" << 2
                                     << R"({"columns":["Time","Activity"],"rows":[{"Time":"89","Activity":"Song"},)"
                                        R"({"Time":"10","Note":"5"}]})";
        QTest::newRow("stored rows, second removed")
            << QByteArray(R"({"rows":[{"Time":"8","Activity":"Song"},{"Time":"10"}]})") << "removeLast" << 2
            << R"({"columns":["Time","Activity"],"rows":[{"Time":"8","Activity":"Song"}]})";
        // An object without rows starts like an unfilled table, with one blank row, and its stored
        // columns give way to those of the options.
        QTest::newRow("object without rows") << QByteArray(R"({"columns":["Time"]})") << "add" << 1
                                             << R"({"columns":["Time","Activity"],"rows":[{"Time":"","Activity":""},)"
                                                R"({"Time":"","Activity":""}]})";
        // Tables do not decode JSON held in text either. Such a value is treated as none and
        // replaced by the first write.
        QTest::newRow("text is no table") << pit::asText(R"({"rows":[]})") << "type" << 1
                                          << R"({"columns":["Time","Activity"],"rows":[{"Time":"9","Activity":""}]})";
    }

    void tableFirstWrite()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, action);
        QFETCH(int, rowsShown);
        QFETCH(QString, written);

        const pit::Setup s = pit::setup(QStringLiteral("buzz_flat"),
                                        pit::fieldJson(QStringLiteral("table"), R"(["Time", "Activity"])",
                                                       QStringLiteral("Day plan"), true),
                                        stored);
        auto* input = qobject_cast<DynamicTableWidget*>(build(s));
        QVERIFY(input);
        // The label without " *".
        QCOMPARE(pit::labelTexts(input), QStringList{QStringLiteral("Day plan")});
        QTableWidget* table = input->table();
        QCOMPARE(table->rowCount(), rowsShown);
        // Two columns from the options and one more for the remove buttons, whose header is empty.
        // The button of a row is therefore found at column 2.
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QString());
        // Nothing is written until the first change.
        const QString before = pit::valueText(*s.controller);
        QCOMPARE(before, stored.isEmpty() ? QStringLiteral("<none>") : json::dumpText(pit::parsed(stored)));

        if (action == QLatin1String("type")) {
            // Cells are line edits set as cell widgets, not table items, so item() would not find
            // them.
            auto* cell = qobject_cast<QLineEdit*>(table->cellWidget(0, 0));
            QVERIFY(cell);
            cell->setFocus();
            cell->end(false);
            QTest::keyClicks(cell, QStringLiteral("9"));
        } else if (action == QLatin1String("add")) {
            auto* add = input->findChild<QAbstractButton*>(QStringLiteral("addRowButton"));
            QVERIFY(add);
            QCOMPARE(admintest::plain(add->text()), QStringLiteral("إضافة صف"));
            add->click();
        } else {
            // "remove" takes row 0 and "removeLast" the bottom row, here row 1 of 2. The second
            // case shows that the clicked button's own row goes.
            const int row = action == QLatin1String("remove") ? 0 : table->rowCount() - 1;
            auto* remove = qobject_cast<QToolButton*>(table->cellWidget(row, 2));
            QVERIFY(remove);
            remove->click();
        }
        QCOMPARE(pit::valueText(*s.controller), written);
        // The screen must agree with what was written: after removing the only row both have none,
        // after adding both have two.
        QCOMPARE(table->rowCount(), int(pit::parsed(written.toUtf8())["rows"].size()));
    }

    void tableCellsAfterRemoval()
    {
        const pit::Setup s = pit::setup(QStringLiteral("buzz_flat"),
                                        pit::fieldJson(QStringLiteral("table"), R"(["Time"])"),
                                        R"({"rows":[{"Time":"a"},{"Time":"b"},{"Time":"c"}]})");
        auto* input = qobject_cast<DynamicTableWidget*>(build(s));
        QVERIFY(input);
        QTableWidget* table = input->table();
        // With one option column the remove button sits at column 1. Taking out "a" moves "c" from
        // row 2 to row 1, and the cell is looked up afterwards for that reason. If it still wrote
        // to its old index, "c!" would miss its row.
        qobject_cast<QToolButton*>(table->cellWidget(0, 1))->click();
        // The cells that moved up edit their own rows.
        auto* cell = qobject_cast<QLineEdit*>(table->cellWidget(1, 0));
        QCOMPARE(cell->text(), QStringLiteral("c"));
        cell->setFocus();
        cell->end(false);
        QTest::keyClicks(cell, QStringLiteral("!"));
        QCOMPARE(pit::valueText(*s.controller),
                 QStringLiteral(R"({"columns":["Time"],"rows":[{"Time":"b"},{"Time":"c!"}]})"));
    }

    // --- Rating --------------------------------------------------------------------

    void ratingRecovery_data()
    {
        QTest::addColumn<QByteArray>("options");   // "" for none
        QTest::addColumn<QString>("label");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("scale");
        QTest::addColumn<QStringList>("criteria");
        // True when the options name no usable criteria and the label itself is rated. It does not
        // count criteria: a list with one criterion still gives false.
        QTest::addColumn<bool>("single");
        // Stored entries come first in their stored order, followed by the entries recovered for
        // the present criteria. The order is part of the comparison.
        QTest::addColumn<QString>("selections");   // as a JSON object, in order

        const QStringList defaults{"Excellent", "Good", "Needs Support"};
        const QByteArray twoCriteria = R"({"scale": ["Hi", "Lo"], "criteria": ["Fluency", "Accuracy"]})";
        QTest::newRow("no options: default scale, rates its label")
            << QByteArray() << "Reading" << QByteArray() << defaults << QStringList{"Reading"} << true << "{}";
        // A plain list is read as the scale, with the number 3 in printed form. There are no
        // criteria in it, so the label is rated.
        QTest::newRow("list options are the scale")
            << QByteArray(R"(["A", "B", 3])") << "Reading" << QByteArray(R"({"Reading": "B"})")
            << QStringList{"A", "B", "3"} << QStringList{"Reading"} << true << R"({"Reading":"B"})";
        // Keys are matched after trimming and without regard to letter case. The old keys stay and
        // the level is copied under the exact criterion name, so " fluency " gives a second entry
        // "Fluency".
        QTest::newRow("criteria in other case and with blanks")
            << twoCriteria << "Skills" << QByteArray(R"({" fluency ": "Hi", "ACCURACY": "Lo"})")
            << QStringList{"Hi", "Lo"} << QStringList{"Fluency", "Accuracy"} << false
            << R"({" fluency ":"Hi","ACCURACY":"Lo","Fluency":"Hi","Accuracy":"Lo"})";
        // The blanks are on the criterion's side this time, so both sides are trimmed for the
        // match. The new entry uses the criterion exactly as the template spells it.
        QTest::newRow("criterion with blanks, key in other case")
            << QByteArray(R"({"scale": ["Hi", "Lo"], "criteria": [" Accuracy "]})") << "Skills"
            << QByteArray(R"({"accuracy": "Lo"})") << QStringList{"Hi", "Lo"} << QStringList{" Accuracy "} << false
            << R"({"accuracy":"Lo"," Accuracy ":"Lo"})";
        // "fluency" comes first with Lo, but the exact key "Fluency" holds Hi and is used. Nothing
        // is copied over it.
        QTest::newRow("exact key wins over a loose one")
            << twoCriteria << "Skills" << QByteArray(R"({"fluency": "Lo", "Fluency": "Hi"})")
            << QStringList{"Hi", "Lo"} << QStringList{"Fluency", "Accuracy"} << false
            << R"({"fluency":"Lo","Fluency":"Hi"})";
        // With no exact key, the stored order decides: "FLUENCY" precedes " Fluency", so Fluency
        // takes Lo and not Hi.
        QTest::newRow("first loose match wins")
            << twoCriteria << "Skills" << QByteArray(R"({"FLUENCY": "Lo", " Fluency": "Hi"})")
            << QStringList{"Hi", "Lo"} << QStringList{"Fluency", "Accuracy"} << false
            << R"({"FLUENCY":"Lo"," Fluency":"Hi","Fluency":"Lo"})";
        QTest::newRow("retired criterion kept")
            << twoCriteria << "Skills" << QByteArray(R"({"Spelling": "Hi", "Accuracy": "Lo"})")
            << QStringList{"Hi", "Lo"} << QStringList{"Fluency", "Accuracy"} << false
            << R"({"Spelling":"Hi","Accuracy":"Lo"})";
        // When the label is the sole criterion and one entry is stored, that entry must be the old
        // rating under a former label, so its level is taken over.
        QTest::newRow("single criterion: one entry under an old label")
            << QByteArray() << "Reading Skills" << QByteArray(R"({"Reading": "Good"})") << defaults
            << QStringList{"Reading Skills"} << true << R"({"Reading":"Good","Reading Skills":"Good"})";
        // With two entries there is no telling which one belongs to the new label, so neither is
        // used and no chip is marked.
        QTest::newRow("single criterion: two entries, no fallback")
            << QByteArray() << "Reading Skills" << QByteArray(R"({"Reading": "Good", "Writing": "Excellent"})")
            << defaults << QStringList{"Reading Skills"} << true << R"({"Reading":"Good","Writing":"Excellent"})";
        // The null entry is dropped first, which leaves one entry, and the fallback for a single
        // criterion applies: Reading takes Good from Old.
        QTest::newRow("null entries do not count")
            << QByteArray() << "Reading" << QByteArray(R"({"Reading": null, "Old": "Good"})") << defaults
            << QStringList{"Reading"} << true << R"({"Old":"Good","Reading":"Good"})";
        QTest::newRow("several criteria: no single fallback")
            << twoCriteria << "Skills" << QByteArray(R"({"Old": "Hi"})") << QStringList{"Hi", "Lo"}
            << QStringList{"Fluency", "Accuracy"} << false << R"({"Old":"Hi"})";
        QTest::newRow("stored as JSON text")
            << QByteArray() << "Reading" << pit::asText(R"(  {"reading": "Excellent"})") << defaults
            << QStringList{"Reading"} << true << R"({"reading":"Excellent","Reading":"Excellent"})";
        QTest::newRow("text that does not decode")
            << QByteArray() << "Reading" << pit::asText(R"({"Reading": )") << defaults
            << QStringList{"Reading"} << true << "{}";
        // The level becomes the text "4". It is kept as a selection, but it is not on the scale,
        // so no chip is marked.
        QTest::newRow("a level as a number")
            << QByteArray() << "Reading" << QByteArray(R"({"Reading": 4})") << defaults << QStringList{"Reading"}
            << true << R"({"Reading":"4"})";
        QTest::newRow("criteria without a scale take the default")
            << QByteArray(R"({"criteria": ["Fluency"]})") << "Skills" << QByteArray() << defaults
            << QStringList{"Fluency"} << false << "{}";
        // The criteria here are text and not a list, so they are ignored. The given scale still
        // holds, and the label is rated.
        QTest::newRow("scale without criteria rates the label")
            << QByteArray(R"({"scale": ["Yes", "No"], "criteria": "Fluency"})") << "Skills" << QByteArray()
            << QStringList{"Yes", "No"} << QStringList{"Skills"} << true << "{}";
    }

    void ratingRecovery()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, label);
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, scale);
        QFETCH(QStringList, criteria);
        QFETCH(bool, single);
        QFETCH(QString, selections);

        const pit::Setup s = pit::setup(QStringLiteral("rating_report"),
                                        pit::fieldJson(QStringLiteral("rating"), options, label), stored);
        auto* input = qobject_cast<RatingWidget*>(build(s));
        QVERIFY(input);
        QCOMPARE(input->scale(), scale);
        QCOMPARE(input->criteria(), criteria);
        QCOMPARE(input->singleCriterion(), single);
        // The selections are put into a JSON object one by one so that keys, levels and their
        // order can be compared in a single dump.
        Json shown = Json::object();
        for (const auto& [key, level] : input->selections())
            shown[json::toStd(key)] = json::toStd(level);
        QCOMPARE(json::dumpText(shown), selections);
        // Recovery alone writes nothing back.
        QCOMPARE(pit::valueText(*s.controller),
                 stored.isEmpty() ? QStringLiteral("<none>") : json::dumpText(pit::parsed(stored)));

        // The shown marks follow the recovered levels.
        QStringList marked;
        // Chips and radio buttons are both QAbstractButton, so one loop serves the single rating
        // and the criteria table. The level is read from a property and not from the text, which
        // may carry direction marks.
        for (QAbstractButton* button : input->findChildren<QAbstractButton*>()) {
            if (button->isChecked())
                marked.append(button->property("level").toString());
        }
        QStringList expectedMarks;
        for (const QString& criterion : criteria) {
            // A criterion adds a mark when it has a level and that level is on the scale. Two
            // criteria with the same level add it twice, so the number of marks is compared as
            // well.
            if (const std::optional<QString> level = input->levelOf(criterion); level && scale.contains(*level))
                expectedMarks.append(*level);
        }
        std::sort(marked.begin(), marked.end());
        std::sort(expectedMarks.begin(), expectedMarks.end());
        QCOMPARE(marked, expectedMarks);
    }

    void ratingSingleChips()
    {
        // The stored entry has an old label, so the first chip starts marked through the fallback
        // for a single criterion, without a value for "Reading".
        const pit::Setup s = pit::setup(QStringLiteral("rating_report"),
                                        pit::fieldJson(QStringLiteral("rating"), {}, QStringLiteral("Reading"), true),
                                        R"({"Old": "Excellent"})");
        auto* input = qobject_cast<RatingWidget*>(build(s));
        QVERIFY(input);
        QCOMPARE(pit::labelTexts(input), QStringList{QStringLiteral("Reading *")});
        // Three chips from the default scale, in its order: Excellent, Good, Needs Support.
        const QList<Chip*> chips = input->findChildren<Chip*>(QStringLiteral("levelChip"));
        QCOMPARE(chips.size(), 3);
        QVERIFY(chips.at(0)->isChecked());

        // The first click writes the whole set of selections. The old entry stays in front, and
        // Reading takes the chosen level instead of the recovered Excellent.
        chips.at(1)->click();
        QCOMPARE(pit::valueText(*s.controller), QStringLiteral(R"({"Old":"Excellent","Reading":"Good"})"));
        QVERIFY(!chips.at(0)->isChecked());
        QVERIFY(chips.at(1)->isChecked());
        // A tap on the marked chip keeps it marked.
        chips.at(1)->click();
        QVERIFY(chips.at(1)->isChecked());
        QCOMPARE(input->levelOf(QStringLiteral("Reading")), std::optional<QString>(QStringLiteral("Good")));
        QCOMPARE(pit::valueText(*s.controller), QStringLiteral(R"({"Old":"Excellent","Reading":"Good"})"));
    }

    void ratingCriteriaTable()
    {
        const pit::Setup s = pit::setup(
            QStringLiteral("rating_report"),
            pit::fieldJson(QStringLiteral("rating"),
                           R"({"scale": ["Hi", "Mid", "Lo"], "criteria": ["Fluency", "Accuracy"]})",
                           QStringLiteral("Skills"), true),
            R"({"accuracy": "Mid"})");
        auto* input = qobject_cast<RatingWidget*>(build(s));
        QVERIFY(input);
        // Several criteria: the label alone.
        QCOMPARE(pit::labelTexts(input), QStringList{QStringLiteral("Skills")});
        auto* table = input->findChild<QTableWidget*>(QStringLiteral("criteriaTable"));
        QVERIFY(table);
        // The criterion's name and three levels. A level's column is its place in the scale plus
        // one: Hi is 1, Mid is 2, Lo is 3.
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("المعيار"));
        QCOMPARE(admintest::plain(table->horizontalHeaderItem(2)->text()), QStringLiteral("Mid"));
        QCOMPARE(admintest::plain(table->item(1, 0)->text()), QStringLiteral("Accuracy"));

        // The radio button sits inside a holder widget in the cell, so the cell widget itself
        // cannot be cast to it.
        auto radio = [table](int row, int column) {
            return table->cellWidget(row, column)->findChild<QRadioButton*>(QStringLiteral("levelRadio"));
        };
        // The stored key "accuracy" matches the second criterion loosely, which marks Mid in row
        // 1. Fluency has no entry, so its row starts empty.
        QVERIFY(radio(1, 2)->isChecked());
        QVERIFY(!radio(0, 1)->isChecked() && !radio(0, 2)->isChecked() && !radio(0, 3)->isChecked());

        // One click on Fluency also writes the level recovered for Accuracy, which had existed
        // only on screen. Accuracy comes before Fluency because it was recovered when the input
        // was built.
        radio(0, 3)->click();
        QCOMPARE(pit::valueText(*s.controller), QStringLiteral(R"({"accuracy":"Mid","Accuracy":"Mid","Fluency":"Lo"})"));
        // Each criterion has its own choice.
        QVERIFY(radio(1, 2)->isChecked());
        // Changes the exact key in place and keeps its position. The loose key "accuracy" still
        // holds Mid, but on the next opening the exact key wins.
        radio(1, 1)->click();
        QVERIFY(radio(1, 1)->isChecked());
        QVERIFY(!radio(1, 2)->isChecked());
        QVERIFY(radio(0, 3)->isChecked());
        QCOMPARE(pit::valueText(*s.controller), QStringLiteral(R"({"accuracy":"Mid","Accuracy":"Hi","Fluency":"Lo"})"));
    }

    // The save sends what the inputs wrote, in the forms it expects.
    void savedFormsOfWrittenValues()
    {
        // Spelled out in full because pit::setup() holds a single field, and this test needs four
        // inputs that share one controller.
        const QByteArray answer = R"({"template": {"id": 8, "template_type": "buzz_flat"},
          "sections": [{"id": 3, "name_en": "Week", "fields": [
            {"id": 1, "field_key": "Plan", "label_en": "Plan", "field_type": "text"},
            {"id": 2, "field_key": "Done", "label_en": "Done", "field_type": "checkbox"},
            {"id": 3, "field_key": "Tools", "label_en": "Tools", "field_type": "multiselect", "options": ["x", "y"]},
            {"id": 4, "field_key": "Count", "label_en": "Count", "field_type": "number"}]}]})";
        PlanFormController controller(*PlanTemplate::fromJson(pit::parsed(answer)));
        const QList<TemplateField>& fields = controller.planTemplate().sections.first().fields;
        auto* weekly = qobject_cast<WeeklyDaysWidget*>(place(buildFieldWidget(fields.at(0), &controller, m_host)));
        auto* check = place(buildFieldWidget(fields.at(1), &controller, m_host))->findChild<QCheckBox*>();
        auto* tools = qobject_cast<MultiSelectWidget*>(place(buildFieldWidget(fields.at(2), &controller, m_host)));
        auto* count = place(buildFieldWidget(fields.at(3), &controller, m_host))->findChild<TextField*>();
        QVERIFY(weekly && check && tools && count);

        // The keys go straight to the day's input, so no focus is set first.
        QTest::keyClicks(weekly->dayInput(QStringLiteral("sunday")), QStringLiteral("Song"));
        check->click();
        // Marks an option by its text and writes the value just as a click on its chip would.
        tools->setOptionChecked(QStringLiteral("y"), true);
        QTest::keyClicks(count->lineEdit(), QStringLiteral("3"));
        // The forms differ by kind of value: the object of days and the list go out as value_json,
        // the check box and the number as value_text. The boolean true becomes the text "true" at
        // this point, and the four unfilled days are sent as empty text.
        QCOMPARE(json::dumpText(controller.buildValuesPayload(3)),
                 QStringLiteral(R"([{"field_id":1,"value_json":{"sunday":"Song","monday":"","tuesday":"",)"
                                R"("wednesday":"","thursday":""}},{"field_id":2,"value_text":"true"},)"
                                R"({"field_id":3,"value_json":["y"]},{"field_id":4,"value_text":"3"}])"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this source and
// not in a header.
VELMORA_TEST_MAIN(TestPlanFieldInputs)
#include "tst_planfieldinputs.moc"
