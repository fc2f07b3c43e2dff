// The lesson-plan template editor against the local school server: the
// section checks and their messages, the order of the save's checks, the
// create and update bodies as the server receives them, the teachers' push
// after a create only, an edit that keeps the saved ids, a copy that drops
// them, failed saves that keep the form, the presets' question, copying an
// earlier template, and the deadline and week pickers' starting days.

#include "AdminTestSupport.h"
#include "Services/FailureWords.h"
#include "TestMain.h"
#include "UI/AppScope.h"
#include "UI/Theme/AppTheme.h"

#include "../providers/ProviderTestSupport.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Platform/QtDateTimePicker.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "Widget/OverlayDialog.h"

#include "Services/Network/WriteTransport.h"

#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace template_editor_test {

// Upper bound for waits on the local server. The QTRY macros and QSignalSpy::wait() return as soon
// as their condition holds, so a large value costs time only in a run that fails.
constexpr int kTimeoutMs = 20000;

// The same path string serves both ways with the server: setFault() takes it to misbehave on that
// endpoint, and requestsTo() takes it to return what arrived there.
const QString kCreate = QStringLiteral("API/Ridedidi/create_template");
const QString kUpdate = QStringLiteral("API/Ridedidi/update_template");
const QString kList = QStringLiteral("API/Ridedidi/list_templates");
const QString kStaff = QStringLiteral("API/Ridedidi/get_staff_list.php");
const QString kAvailable = QStringLiteral("API/Ridedidi/get_available_templates.php");
const QString kPush = QStringLiteral("API/Notification/Notification");

// One field of a section as the administrator types it.
struct FieldSpec {
    // Typed as it stands, so rows can carry blanks on purpose, such as "  " or "reading ".
    QString key;
    QString type = QStringLiteral("text");
    // Null and empty differ here: a null text leaves the options input untouched, while a non-null
    // one is typed even if no option comes out of it.
    QString options;  // the options input's text
};

// teacher 0 stands for any teacher. It is sent as assigned_teacher_id 0 and adds nobody to the
// push's recipients.
struct SectionSpec {
    QString name;
    QList<FieldSpec> fields;
    int teacher = 0;
};

} // namespace template_editor_test

// The macro specialises a Qt template and must stand at global scope, which is why the namespace
// closes before it and reopens after. It lets a whole list of sections be a column in the
// data-driven tests.
Q_DECLARE_METATYPE(QList<template_editor_test::SectionSpec>)

namespace template_editor_test {

using Sections = QList<SectionSpec>;

// Types the sections into the editor through its actions, after removing
// the field a new section starts with.
void fillSections(CreateTemplateScreen* screen, const Sections& sections)
{
    // Sections are appended to whatever the editor already holds, so the same helper fills a new
    // form and adds a section behind the loaded ones of an edited template.
    for (const SectionSpec& spec : sections) {
        screen->addSection();
        const int s = int(screen->sections().size()) - 1;
        // With the starting field gone, the section holds exactly the fields of its spec. A spec
        // with an empty list therefore ends as a section without fields, which the "no field" row
        // of validateSections needs.
        screen->removeField(s, 0);
        screen->setSectionName(s, spec.name);
        screen->setSectionTeacher(s, spec.teacher);
        for (const FieldSpec& field : spec.fields) {
            screen->addField(s);
            // addField() appends, so the new field is the last one. The index is read again for
            // each field because the count has just changed.
            const int f = int(screen->sections()[s].fields.size()) - 1;
            screen->setFieldKey(s, f, field.key);
            screen->setFieldType(s, f, field.type);
            // A null text means the input was never touched. The "multiselect without options" row
            // depends on this to test a field whose options were not typed at all.
            if (!field.options.isNull())
                screen->setFieldOptionsText(s, f, field.options);
        }
    }
}

// A section that passes the section checks: a rating field needs no options, so a name and one key
// are enough. Passing a blank name makes the name the one thing wrong with it.
SectionSpec sound(const QString& name, int teacher = 0)
{
    return {name, {FieldSpec{QStringLiteral("Reading"), QStringLiteral("rating"), {}}}, teacher};
}

// The server's misbehaviour by name: "drop", "malformed", or a status and
// a body as "status|body".
Fault faultNamed(const QString& name)
{
    Fault fault;
    if (name == QLatin1String("drop")) {
        fault.drop = true;
    } else if (name == QLatin1String("malformed")) {
        fault.malformed = true;
    } else {
        // The text before the first bar is the status and all that follows it is the body, so
        // "404|{...}" gives 404 and the JSON. The second section() call has no end index, which
        // keeps further bars inside the body.
        fault.status = name.section(QLatin1Char('|'), 0, 0).toInt();
        fault.body = name.section(QLatin1Char('|'), 1).toUtf8();
    }
    return fault;
}

// Gives a null string when no message is shown, which staffFailureLeavesAnyTeacher uses to check
// that a failure stays silent.
QString snack(const QWidget* screen)
{
    return attendance_ui::snackText(screen);
}

// A body that is not JSON gives a null document, whose object() is empty. A check that a key is
// absent would then pass by itself, so callers also check a value that has to be present.
QJsonDocument bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body);
}

// Tests of the editor build their own World with its server, open the screen over a first page,
// drive it through its actions or its real buttons, and then read three places: the screen's
// state, the requests the server recorded, and the result the route closed with. The static
// helpers are tested without a World.
class TestTemplateEditor : public QObject {
    Q_OBJECT

private:
    // Made by start(), or directly when a test needs another language or size, and destroyed in
    // cleanup(), so recorded requests and faults do not carry over between rows.
    std::unique_ptr<hometest::World> m_world;
    // Shared with platform(). A test sets nextDate and nextTime as the coming answers, and reads
    // back what was asked and how many questions were answered. An answer left unset acts as a
    // cancelled picker.
    std::shared_ptr<admintest::PresetDateTimePicker> m_picker;
    // What the editor's route closed with, one entry for each closing. Empty means the page has
    // not closed; a successful save adds true.
    QList<QVariant> m_results;

    void start(const QString& role = QStringLiteral("admin"))
    {
        m_world = std::make_unique<hometest::World>(role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }

    // The reference lives as long as the World does, so start() has to come before the first call.
    SchoolServer& server() { return m_world->server(); }

    // The editor pushed over a first page, recording what it closes with,
    // once its staff list (and template, when one is loaded) are in.
    CreateTemplateScreen* open(std::optional<int> templateId = std::nullopt, bool copy = false)
    {
        // The editor needs a page beneath it, because a successful save closes it. The check on
        // the depth keeps a second call from stacking another first page.
        if (m_world->navigator->depth() == 0)
            m_world->show(new QWidget);
        auto* screen = new CreateTemplateScreen(templateId, copy);
        m_world->navigator->push(SlideRightRoute(screen),
                                 [this](const QVariant& result) { m_results.append(result); });
        m_world->navigator->finishTransition();
        // QTRY macros leave with a plain return, which does not compile in a function that returns
        // a pointer. The lambda gives them a void function; after a timeout the failure is
        // recorded and open() still returns the screen.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isStaffLoading() && !screen->isLoading(), kTimeoutMs);
        }();
        return screen;
    }

    // Saves and waits for the answer.
    bool saveAndWait(CreateTemplateScreen* screen)
    {
        // The spy is set up before the click, so an answer given during the click itself is
        // recorded too.
        QSignalSpy answered(screen, &CreateTemplateScreen::saveFinished);
        screen->saveButton()->click();
        // wait() reports only a signal that arrives after it starts, so the spy's own list has the
        // last word. A timeout and a refused save both return false, which is why tests of failed
        // saves also check the message shown.
        if (!answered.wait(kTimeoutMs) && answered.isEmpty())
            return false;
        return answered.first().first().toBool();
    }

    // Everything sent before has arrived: the reads once the template list,
    // read after them, is answered; the writes, which go out on connections
    // of their own, once none is in flight.
    void roundTrip()
    {
        // Tests call this before asserting that nothing was sent: without it an empty request list
        // could just mean that the request is still on its way. The callback writes to done by
        // reference, and done is declared first so that it outlives context.
        bool done = false;
        QObject context;
        AdminTemplateController::fetchAllTemplates(QStringLiteral("all"), &context,
                                                   [&done](const auto&) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kTimeoutMs);
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so the results start
    // empty and the picker starts with no answer prepared.
    void init()
    {
        m_results.clear();
        m_picker = std::make_shared<admintest::PresetDateTimePicker>();
        platform().setDateTimePicker(m_picker);
    }

    // Runs after a failed row as well, which is why the process-wide clock and picker are put back
    // here and not at the end of the tests that replace them. The World goes first, so its pages
    // are gone before the services they use are swapped.
    void cleanup()
    {
        m_world.reset();
        services().setClock(std::make_shared<SystemClock>());
        platform().setDateTimePicker(nullptr);
        m_picker.reset();
    }

    // At a phone's width the sections' tools wrap under one another: none
    // is pushed past the page's edge, and the form keeps to the page.
    void narrowPageKeepsToolsInside_data()
    {
        // An empty id opens a new form, which has no sections yet; 1 loads a saved template with
        // three. The second row is the one that shows the collapse and expand tools.
        QTest::addColumn<std::optional<int>>("templateId");
        QTest::newRow("new") << std::optional<int>();
        QTest::newRow("edit") << std::optional<int>(1);
    }

    void narrowPageKeepsToolsInside()
    {
        QFETCH(std::optional<int>, templateId);
        // The World is built here and not by start(), since the case needs the Arabic,
        // right-to-left layout and a window 480 wide.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), QSize(480, 800));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        CreateTemplateScreen* screen = open(templateId);
        // Gives pending layout events time to run before any position is read; positions taken at
        // once could be those from before the wrapping.
        QTest::qWait(50);
        auto* area = screen->findChild<QScrollArea*>(QStringLiteral("editorArea"));
        QVERIFY(area);
        const QRect page = area->viewport()->rect();
        auto* form = screen->findChild<QWidget*>(QStringLiteral("editorForm"));
        // The viewport is what remains of the scroll area for its content. A form wider than it
        // would have to be scrolled sideways even if each tool wrapped correctly.
        QVERIFY(form->width() <= page.width());
        for (const char* name : {"sectionsHeading", "collapseAllButton", "expandAllButton", "addSectionButton"}) {
            auto* widget = screen->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(widget, name);
            // Without sections the page offers only to add one.
            if (!widget->isVisible() && !templateId)
                continue;
            QVERIFY2(widget->isVisible(), name);
            // Each widget sits in its own parent, so its corner is mapped into the viewport's
            // coordinates before it can be compared with the page.
            const QRect shown(widget->mapTo(area->viewport(), QPoint()), widget->size());
            // QRect::right() is left plus width minus one, so a tool that touches the edge still
            // counts as inside: in a page 480 wide, x 400 and width 80 end at 479, which is also
            // the page's right. Only the sides are checked, because the form may scroll downwards.
            QVERIFY2(shown.left() >= page.left() && shown.right() <= page.right(), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a page %6 wide").arg(QLatin1String(name))
                                                           .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                                           .arg(page.width())));
        }
    }

    // The preview sign in the bar takes the colour of the theme the page
    // is shown in, so that it stays visible on a dark bar.
    void previewSignFollowsTheTheme()
    {
        start();
        // The theme is set before the editor is opened, so the sign is drawn for the dark bar from
        // the start.
        m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), QString(), true));
        CreateTemplateScreen* screen = open(1);
        const QColor bar = AppScope::themeOf(screen).appBarForeground;
        const QImage sign = screen->previewButton()->icon().pixmap(QSize(24, 24)).toImage();
        int inked = 0;
        for (int y = 0; y < sign.height(); ++y) {
            for (int x = 0; x < sign.width(); ++x) {
                const QColor pixel = sign.pixelColor(x, y);
                // Skips the clear background and the smoothed edges of the sign. In a strongly
                // transparent pixel the colour may be off through rounding, so only nearly solid
                // pixels are compared.
                if (pixel.alpha() < 200)
                    continue;
                ++inked;
                // QColor::rgb() reports full opacity, so a pixel with alpha 220 is compared by its
                // colour alone.
                QCOMPARE(pixel.rgb(), bar.rgb());
            }
        }
        // An empty icon would pass the loop without one comparison; this makes sure that something
        // was drawn.
        QVERIFY(inked > 0);
    }

    void validateSections_data()
    {
        QTest::addColumn<Sections>("sections");
        // Counted from zero, while the messages count from one: the blank third section is 2 here
        // and number 3 in its message.
        QTest::addColumn<int>("failing");  // -1: sound
        QTest::addColumn<QString>("message");

        const FieldSpec reading{QStringLiteral("Reading"), QStringLiteral("rating"), {}};
        QTest::newRow("sound") << Sections{sound(QStringLiteral("English")), sound(QStringLiteral("Math"))} << -1
                               << QString();
        // Three spaces count as no name. The two sound sections before it show that the reported
        // number is the section's place and not a count of errors.
        QTest::newRow("blank third section")
            << Sections{sound(QStringLiteral("English")), sound(QStringLiteral("Math")), sound(QStringLiteral("   "))}
            << 2 << QStringLiteral("القسم رقم 3 بلا اسم");
        // The section's name is quoted without its outer blanks, so " Art " appears as "Art".
        QTest::newRow("no field") << Sections{sound(QStringLiteral("English")), {QStringLiteral(" Art "), {}, 0}} << 1
                                  << QStringLiteral("القسم \"Art\" لا يحتوي أي حقل — أضف حقلاً أو احذف القسم");
        QTest::newRow("blank key")
            << Sections{{QStringLiteral("English"), {reading, FieldSpec{QStringLiteral("  "), QStringLiteral("text"), {}}}, 0}}
            << 0 << QStringLiteral("القسم \"English\" فيه حقل بدون اسم (field_key)");
        // Keys are compared without regard to case or outer blanks, so "reading " repeats
        // "Reading". The message names the later field, trimmed but in its own spelling.
        QTest::newRow("Reading then reading ")
            << Sections{{QStringLiteral("English"),
                         {reading, FieldSpec{QStringLiteral("reading "), QStringLiteral("text"), {}}}, 0}}
            << 0 << QStringLiteral("الحقل \"reading\" مكرر داخل القسم \"English\"");
        // The text splits into four parts, all blank, so no option is left and the check fails as
        // if nothing had been typed.
        QTest::newRow("select of commas only")
            << Sections{sound(QStringLiteral("English")),
                        {QStringLiteral("Math"), {FieldSpec{QStringLiteral("Level"), QStringLiteral("select"), QStringLiteral(" , ,, ")}}, 0}}
            << 1 << QStringLiteral("الحقل \"Level\" في القسم \"Math\" يحتاج خيارات");
        QTest::newRow("multiselect without options")
            << Sections{{QStringLiteral("Math"), {FieldSpec{QStringLiteral("Tags"), QStringLiteral("multiselect"), {}}}, 0}}
            << 0 << QStringLiteral("الحقل \"Tags\" في القسم \"Math\" يحتاج خيارات");
        // A table's options are its column names, so the same lack of entries gets a message about
        // columns. The single comma splits into two empty parts.
        QTest::newRow("table")
            << Sections{{QStringLiteral("Grid"), {FieldSpec{QStringLiteral("Week"), QStringLiteral("table"), QStringLiteral(",")}}, 0}}
            << 0 << QStringLiteral("الحقل \"Week\" في القسم \"Grid\" يحتاج أسماء أعمدة");
        // One blank between two real names does no harm: "English" and "Math" remain, and that is
        // enough for a table.
        QTest::newRow("table with columns")
            << Sections{{QStringLiteral("Grid"),
                         {FieldSpec{QStringLiteral("Week"), QStringLiteral("table"), QStringLiteral("English, ,Math")}}, 0}}
            << -1 << QString();
    }

    void validateSections()
    {
        QFETCH(Sections, sections);
        QFETCH(int, failing);
        QFETCH(QString, message);
        start();
        CreateTemplateScreen* screen = open();
        fillSections(screen, sections);
        // All sections are closed first, so one found open afterwards must have been opened by the
        // check.
        screen->collapseAll();
        // Called directly and not through the save button, because the save would stop earlier at
        // the class and the name, which this form leaves empty.
        const std::optional<QString> problem = screen->validateSections();
        // A sound form must come through unchanged: no message, and no section opened.
        if (failing < 0) {
            QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
            for (int i = 0; i < sections.size(); ++i)
                QVERIFY(screen->isCollapsed(i));
            return;
        }
        QVERIFY(problem);
        QCOMPARE(*problem, message);
        // Only the failing section opens.
        for (int i = 0; i < sections.size(); ++i)
            QCOMPARE(screen->isCollapsed(i), i != failing);
    }

    void optionsInputSplits()
    {
        start();
        CreateTemplateScreen* screen = open();
        fillSections(screen, {{QStringLiteral("Math"), {FieldSpec{QStringLiteral("Level"), QStringLiteral("select"), {}}}, 0}});
        // Lets posted events run before the inputs are looked up, as fillSections() has just
        // changed the section several times.
        QCoreApplication::processEvents();
        auto* input = screen->sectionsList()->findChild<TextField*>(QStringLiteral("fieldOptions"));
        QVERIFY(input);
        // Five parts come out of this text. The outer blanks are trimmed and the two empty parts
        // dropped, so three options remain in the order typed. The input's own text is set, which
        // tests the path from the widget to the draft.
        input->lineEdit()->setText(QStringLiteral(" ممتاز ,جيد,, ضعيف ,"));
        QCOMPARE(screen->sections()[0].fields[0].options,
                 std::optional<QStringList>(QStringList{QStringLiteral("ممتاز"), QStringLiteral("جيد"), QStringLiteral("ضعيف")}));
        auto* key = screen->sectionsList()->findChild<TextField*>(QStringLiteral("fieldKey"));
        QVERIFY(key);
        // A key is stored as typed, blank included, and the English label follows it. Trimming
        // while typing would take away the space before a second word.
        key->lineEdit()->setText(QStringLiteral("Grade "));
        QCOMPARE(screen->sections()[0].fields[0].fieldKey, QStringLiteral("Grade "));
        QCOMPARE(screen->sections()[0].fields[0].labelEn, QStringLiteral("Grade "));
    }

    // Several rows break more than one rule at once, and the message shows which check ran first.
    // With no class, no name and no section, for example, the class is asked for. The order is
    // class, name, at least one section, then the checks inside the sections.
    void saveOrder_data()
    {
        QTest::addColumn<bool>("withClass");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Sections>("sections");
        QTest::addColumn<QString>("message");

        QTest::newRow("class before name") << false << QString() << Sections{}
                                           << QStringLiteral("اختر الصف / المرحلة أولاً");
        QTest::newRow("class before sections") << false << QStringLiteral("Plan") << Sections{sound(QStringLiteral("A"))}
                                               << QStringLiteral("اختر الصف / المرحلة أولاً");
        QTest::newRow("blank name") << true << QStringLiteral("   ") << Sections{sound(QStringLiteral("A"))}
                                    << QStringLiteral("الاسم مطلوب");
        QTest::newRow("name before sections") << true << QString() << Sections{}
                                              << QStringLiteral("الاسم مطلوب");
        QTest::newRow("no sections") << true << QStringLiteral("Plan") << Sections{}
                                     << QStringLiteral("أضف قسمًا واحدًا على الأقل");
        // Class and name are given and one section exists, so only the section's own blank name is
        // left to stop the save.
        QTest::newRow("section check last") << true << QStringLiteral("Plan") << Sections{sound(QStringLiteral(" "))}
                                            << QStringLiteral("القسم رقم 1 بلا اسم");
    }

    void saveOrder()
    {
        QFETCH(bool, withClass);
        QFETCH(QString, name);
        QFETCH(Sections, sections);
        QFETCH(QString, message);
        start();
        CreateTemplateScreen* screen = open();
        if (withClass)
            screen->setClassId(5);
        screen->setName(name);
        fillSections(screen, sections);
        // No waiting here: the form checks run during the click, so the message can be read on the
        // next line.
        screen->saveButton()->click();
        QCOMPARE(snack(screen), message);
        QVERIFY(!attendance_ui::snackIsSuccess(screen));
        QVERIFY(!screen->isSaving());
        // The empty list below proves something only once a request sent by mistake would have had
        // time to arrive.
        roundTrip();
        QVERIFY(server().requestsTo(kCreate).isEmpty());
        QVERIFY(m_results.isEmpty());
    }

    void editNeverChecksClass()
    {
        start();
        CreateTemplateScreen* screen = open(1);
        QVERIFY(screen->isEditMode());
        // Editing offers no class picker at all, so the pointer is null. With the name blanked,
        // the first message is about the name.
        QVERIFY(!screen->classPicker());
        screen->setName(QStringLiteral("  "));
        screen->saveButton()->click();
        QCOMPARE(snack(screen), QStringLiteral("الاسم مطلوب"));
    }

    void createBodyAndPush()
    {
        start();
        CreateTemplateScreen* screen = open();
        // The staff list must have loaded, so that the case covers a form in its usual state and
        // not one left by a failed read.
        QVERIFY(!screen->staff().isEmpty());
        screen->setClassId(5);
        // The outer blanks of the name and the description are dropped on the way to the server,
        // while the section name "English " below keeps its own. The expected body holds both
        // results.
        screen->setName(QStringLiteral("  Term plan "));
        screen->setDescription(QStringLiteral(" For grade 5 "));
        screen->setTemplateType(TemplateType::buzzFlat);
        // The teachers are 7, 7, 0 and 9. The body keeps each section's value, while the push goes
        // to "7,9": the repeat is sent once and 0 names nobody.
        fillSections(screen, {sound(QStringLiteral("English "), 7),
                              {QStringLiteral("Math"), {FieldSpec{QStringLiteral("Level"), QStringLiteral("select"), QStringLiteral("A, B")}}, 7},
                              sound(QStringLiteral("Art"), 0), sound(QStringLiteral("Music"), 9)});
        QVERIFY(saveAndWait(screen));
        // The route's result may come after saveFinished, so it is waited for and not read at
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(m_results.size(), 1, kTimeoutMs);
        QCOMPARE(m_results.first(), QVariant(true));

        const QList<RecordedRequest> creates = server().requestsTo(kCreate);
        QCOMPARE(creates.size(), 1);
        // The body is compared byte for byte, so the order of the keys counts as well as the
        // types: created_by is text while class_id is a number, unset dates are sent as null, and
        // order_index starts at 1 for sections and fields alike.
        const QByteArray expected(
            R"({"name_en":"Term plan","description":"For grade 5","visibility":"teacher","class_id":5,"created_by":"2",)"
            R"("template_type":"buzz_flat","deadline":null,"week_start_date":null,"sections":[)"
            R"({"name_en":"English ","order_index":1,"assigned_teacher_id":7,"fields":[{"field_key":"Reading","label_en":"Reading","field_type":"rating","options":null,"order_index":1,"is_required":false}]},)"
            R"({"name_en":"Math","order_index":2,"assigned_teacher_id":7,"fields":[{"field_key":"Level","label_en":"Level","field_type":"select","options":["A","B"],"order_index":1,"is_required":false}]},)"
            R"({"name_en":"Art","order_index":3,"assigned_teacher_id":0,"fields":[{"field_key":"Reading","label_en":"Reading","field_type":"rating","options":null,"order_index":1,"is_required":false}]},)"
            R"({"name_en":"Music","order_index":4,"assigned_teacher_id":9,"fields":[{"field_key":"Reading","label_en":"Reading","field_type":"rating","options":null,"order_index":1,"is_required":false}]}]})");
        QCOMPARE(creates.first().body, expected);

        // The push is a request of its own, sent in addition to the create, so it needs its own
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kPush).size(), 1, kTimeoutMs);
        const RecordedRequest push = server().requestsTo(kPush).first();
        // Checks the form's keys together with their order; the values follow one by one, so a
        // wrong one is named by its own line.
        QCOMPARE(providertest::formKeys(push),
                 (QStringList{QStringLiteral("data"), QStringLiteral("type"), QStringLiteral("body"), QStringLiteral("user"),
                              QStringLiteral("title"), QStringLiteral("with_img"), QStringLiteral("fromUser"),
                              QStringLiteral("payload"), QStringLiteral("code")}));
        QCOMPARE(push.formValue(QStringLiteral("data")), QStringLiteral("Term plan"));
        QCOMPARE(push.formValue(QStringLiteral("type")), QStringLiteral("staff"));
        QCOMPARE(push.formValue(QStringLiteral("body")), QStringLiteral("تمت إضافة قالب جديد: Term plan"));
        QCOMPARE(push.formValue(QStringLiteral("user")), QStringLiteral("7,9"));
        QCOMPARE(push.formValue(QStringLiteral("title")), QStringLiteral("قالب جديد"));
        QCOMPARE(push.formValue(QStringLiteral("with_img")), QStringLiteral("false"));
        QCOMPARE(push.formValue(QStringLiteral("fromUser")), QStringLiteral("2"));
        QCOMPARE(push.formValue(QStringLiteral("payload")), QStringLiteral("templates"));
        QCOMPARE(push.formValue(QStringLiteral("code")), session().seasonCodeText());
        QVERIFY(push.hasHeader("authorization"));
        QVERIFY(push.hasHeader("X-API-KEY"));
    }

    void assignedTeacherIds_data()
    {
        QTest::addColumn<QList<int>>("teachers");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("7, 7, 9") << QList<int>{7, 7, 9} << QList<int>{7, 9};
        // The order is that of first appearance and not of size: 9 comes first, 0 is skipped, 7
        // follows, and the second 9 is dropped.
        QTest::newRow("first appearance") << QList<int>{9, 0, 7, 9} << QList<int>{9, 7};
        QTest::newRow("any teacher only") << QList<int>{0, 0} << QList<int>{};
    }

    // The function is static and works on drafts alone, so neither a server nor a screen is
    // needed. Only the teacher is set, as it is the one value the rows vary.
    void assignedTeacherIds()
    {
        QFETCH(QList<int>, teachers);
        QFETCH(QList<int>, ids);
        QList<SectionDraft> sections;
        for (int teacher : teachers) {
            SectionDraft section;
            section.assignedTeacherId = teacher;
            sections.append(section);
        }
        QCOMPARE(CreateTemplateScreen::assignedTeacherIds(sections), ids);
    }

    void anyTeacherOnlySendsNoPush()
    {
        start();
        CreateTemplateScreen* screen = open();
        screen->setClassId(4);
        screen->setName(QStringLiteral("Open plan"));
        // Both sections keep teacher 0, so there is no recipient and the push must be left out,
        // not sent with an empty user list.
        fillSections(screen, {sound(QStringLiteral("English")), sound(QStringLiteral("Math"))});
        QVERIFY(saveAndWait(screen));
        QTRY_COMPARE_WITH_TIMEOUT(m_results.size(), 1, kTimeoutMs);
        roundTrip();
        // Shows that the save did arrive; otherwise the lack of a push below could come from a
        // save that never happened.
        QCOMPARE(server().requestsTo(kCreate).size(), 1);
        QVERIFY(server().requestsTo(kPush).isEmpty());
    }

    void editKeepsIdsAndSendsNoPush()
    {
        start();
        CreateTemplateScreen* screen = open(1);
        QCOMPARE(screen->title(), QStringLiteral("تعديل القالب"));
        QCOMPARE(screen->name(), QStringLiteral("Weekly Evaluation — Grade 5"));
        QCOMPARE(screen->classId(), std::optional<int>(5));
        QCOMPARE(screen->templateType(), TemplateType::ratingReport);
        // The template has both dates, so their absence from the update body further down comes
        // from leaving unchanged dates out and not from having none.
        QVERIFY(screen->deadline());
        QVERIFY(screen->weekStartDate());
        QCOMPARE(screen->sections().size(), 3);
        QList<std::optional<int>> sectionIds;
        // Loaded sections start closed, unlike one the administrator adds. Their ids are noted in
        // the loaded order so that the move below can be followed.
        for (int i = 0; i < 3; ++i) {
            sectionIds.append(screen->sections()[i].id);
            QVERIFY(screen->isCollapsed(i));
        }
        QCOMPARE(sectionIds, (QList<std::optional<int>>{1, 2, 3}));
        QCOMPARE(screen->sections()[0].assignedTeacherId, 3);
        QVERIFY(screen->sections()[0].fields[0].id.has_value());
        QCOMPARE(screen->sections()[0].fields[0].isRequired, true);

        // The math section first, a new one at the end.
        screen->reorderSections(1, 0);
        // The sections now stand as 2, 1, 3 and one without an id. The body checks below expect
        // exactly this order.
        fillSections(screen, {sound(QStringLiteral("Art"), 9)});
        screen->setName(QStringLiteral("Weekly Evaluation — Grade 5 (v2)"));
        QVERIFY(saveAndWait(screen));
        QTRY_COMPARE_WITH_TIMEOUT(m_results.size(), 1, kTimeoutMs);

        const QList<RecordedRequest> updates = server().requestsTo(kUpdate);
        QCOMPARE(updates.size(), 1);
        const QJsonObject body = bodyOf(updates.first()).object();
        // An unchanged date is left out altogether, which is not the same as null: null is what a
        // cleared deadline sends. Class and visibility belong to the create body and are not part
        // of an update.
        QCOMPARE(body.keys().contains(QStringLiteral("deadline")), false);
        QCOMPARE(body.keys().contains(QStringLiteral("week_start_date")), false);
        QCOMPARE(body.keys().contains(QStringLiteral("class_id")), false);
        QCOMPARE(body.keys().contains(QStringLiteral("visibility")), false);
        QCOMPARE(body.value(QStringLiteral("template_id")).toInt(), 1);
        // The raw string carries the delimiter "json" because the name ends in (v2) followed by a
        // quote, and that pair would close a plain raw string too early.
        QVERIFY(updates.first().body.startsWith(R"json({"template_id":1,"name_en":"Weekly Evaluation — Grade 5 (v2)",)json"));
        const QJsonArray sections = body.value(QStringLiteral("sections")).toArray();
        QCOMPARE(sections.size(), 4);
        // The id moves with its section, while order_index is counted anew from the position: the
        // section with id 2 now has index 1.
        QCOMPARE(sections[0].toObject().value(QStringLiteral("id")).toInt(), 2);
        QCOMPARE(sections[0].toObject().value(QStringLiteral("order_index")).toInt(), 1);
        QCOMPARE(sections[1].toObject().value(QStringLiteral("id")).toInt(), 1);
        QCOMPARE(sections[2].toObject().value(QStringLiteral("id")).toInt(), 3);
        // A new section has no id key at all, which tells it apart from the saved ones in the same
        // list.
        QVERIFY(!sections[3].toObject().contains(QStringLiteral("id")));
        QVERIFY(sections[1].toObject().value(QStringLiteral("fields")).toArray()[0].toObject().contains(QStringLiteral("id")));

        roundTrip();
        QVERIFY(server().requestsTo(kPush).isEmpty());
    }

    void editDeadlineChanges_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QJsonValue>("deadline");
        // Clearing is sent as an explicit null, so the key has to be there even though it holds no
        // value.
        QTest::newRow("cleared") << true << QJsonValue(QJsonValue::Null);
        // The picker answers 9:05:42, but a deadline is kept to the minute, so the seconds are
        // sent as 00.
        QTest::newRow("picked 9:05") << false << QJsonValue(QStringLiteral("2026-01-01 09:05:00"));
    }

    void editDeadlineChanges()
    {
        QFETCH(bool, clear);
        QFETCH(QJsonValue, deadline);
        start();
        // Set before the editor is opened, so that it works from 17 December 2025 from the start
        // and the picked 1 January is in the future whenever the test runs.
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 12, 17), QTime(15, 30))));
        CreateTemplateScreen* screen = open(2);
        if (clear) {
            screen->clearDeadline();
        } else {
            m_picker->nextDate = QDate(2026, 1, 1);
            m_picker->nextTime = QTime(9, 5, 42);
            screen->pickDeadline();
            // Two questions are answered, first the day and then the time. The deadline is
            // complete only after the second.
            QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 2, kTimeoutMs);
        }
        QVERIFY(screen->deadlineChanged());
        QVERIFY(!screen->weekStartDateChanged());
        QVERIFY(saveAndWait(screen));
        const QList<RecordedRequest> updates = server().requestsTo(kUpdate);
        QCOMPARE(updates.size(), 1);
        const QJsonObject body = bodyOf(updates.first()).object();
        // Checked apart from the value, since a missing key reads as undefined and would otherwise
        // give a less clear failure when null is expected.
        QVERIFY(body.contains(QStringLiteral("deadline")));
        QCOMPARE(body.value(QStringLiteral("deadline")), deadline);
        QVERIFY(!body.contains(QStringLiteral("week_start_date")));
    }

    void loadFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");
        // A refusal can come with status 200; it is the success value in the body that counts. The
        // server's own message is put behind the screen's prefix.
        QTest::newRow("refused") << QStringLiteral(R"(200|{"success":false,"message":"القالب غير موجود"})")
                                 << QStringLiteral("فشل تحميل القالب: القالب غير موجود") << QString();
        QTest::newRow("refused without message") << QStringLiteral(R"(404|{"success":false})")
                                                 << QStringLiteral("فشل تحميل القالب: فشل تحميل بيانات القالب")
                                                 << QString();
        // The name is readable and the sections are not, as they come as an object and not as a
        // list. The name read before the failure stays in the form, so this row expects "Kept"
        // while the others expect an empty name.
        QTest::newRow("sections not a list")
            << QStringLiteral(R"(200|{"success":true,"template":{"name_en":"Kept","class_id":"7"},"sections":{}})")
            << QStringLiteral("فشل تحميل القالب: تعذر قراءة بيانات القالب") << QStringLiteral("Kept");
    }

    void loadFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, name);
        start();
        // Set before open(), because opening with an id sends the read at once.
        server().setFault(QStringLiteral("API/Ridedidi/get_template_for_edit"), faultNamed(fault));
        CreateTemplateScreen* screen = open(1);
        QCOMPARE(snack(screen), message);
        QVERIFY(!attendance_ui::snackIsSuccess(screen));
        QCOMPARE(screen->name(), name);
        QVERIFY(screen->sections().isEmpty());
        // The form stays usable.
        screen->addSection();
        QCOMPARE(screen->sections().size(), 1);
    }

    void copyDropsIdsAndDates()
    {
        start();
        // The copy reads the same template as an edit, but then acts as a new one: it is titled
        // and saved as a create, with no link to the original's ids.
        CreateTemplateScreen* screen = open(1, true);
        QVERIFY(!screen->isEditMode());
        QVERIFY(screen->isCopyMode());
        QCOMPARE(screen->title(), QStringLiteral("إنشاء قالب جديد"));
        QCOMPARE(screen->name(), QStringLiteral("Weekly Evaluation — Grade 5 (نسخة)"));
        QCOMPARE(screen->classId(), std::optional<int>(5));
        QCOMPARE(screen->classPicker()->currentData().toInt(), 5);
        QVERIFY(!screen->deadline());
        QVERIFY(!screen->weekStartDate());
        // Dropping the original's deadline is not a change made by the administrator, so the copy
        // starts without that mark.
        QVERIFY(!screen->deadlineChanged());
        for (const SectionDraft& section : screen->sections()) {
            QVERIFY(!section.id);
            for (const FieldDraft& field : section.fields)
                QVERIFY(!field.id);
        }
        QVERIFY(saveAndWait(screen));
        const QList<RecordedRequest> creates = server().requestsTo(kCreate);
        QCOMPARE(creates.size(), 1);
        // The opening quote in the pattern matters: it finds a bare id key but not class_id or
        // assigned_teacher_id, where an underscore stands before the id.
        QVERIFY(!creates.first().body.contains(R"("id":)"));
        const QJsonObject body = bodyOf(creates.first()).object();
        QCOMPARE(body.value(QStringLiteral("class_id")).toInt(), 5);
        QCOMPARE(body.value(QStringLiteral("template_type")).toString(), QStringLiteral("rating_report"));
        QCOMPARE(body.value(QStringLiteral("name_en")).toString(), QStringLiteral("Weekly Evaluation — Grade 5 (نسخة)"));
        // Sections for teachers 3 and 5.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kPush).size(), 1, kTimeoutMs);
        QCOMPARE(server().requestsTo(kPush).first().formValue(QStringLiteral("user")), QStringLiteral("3,5"));
    }

    void failedSaveKeepsForm_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("prefixOnly");
        // A refusal with a message shows the server's words as they are, without a prefix. The
        // next row has none and gets the screen's own text.
        QTest::newRow("refused with message") << QStringLiteral(R"(200|{"success":false,"message":"الاسم مستخدم"})")
                                              << QStringLiteral("الاسم مستخدم") << false;
        QTest::newRow("refused without message") << QStringLiteral(R"(500|{"success":false})")
                                                 << QStringLiteral("فشل حفظ القالب") << false;
        // Answered without a verdict, or with what cannot be read: the
        // template may be saved.
        const QString answered = admintest::answeredUnknownText(QStringLiteral("قائمة القوالب"));
        // Only a real JSON true or false is a verdict. The text "true" is not, so the outcome is
        // reported as unknown and not as saved.
        QTest::newRow("success as text") << QStringLiteral(R"(200|{"success":"true"})") << answered << false;
        QTest::newRow("saved without success") << QStringLiteral(R"(200|{"message":"تم الحفظ"})") << answered << false;
        QTest::newRow("not JSON") << QStringLiteral("malformed") << answered << false;
        // Sent whole without an answer: the template may be saved.
        QTest::newRow("dropped") << QStringLiteral("drop") << net::unknownText(net::apiAddress(kCreate)) << false;
    }

    void failedSaveKeepsForm()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(bool, prefixOnly);
        start();
        CreateTemplateScreen* screen = open();
        screen->setClassId(5);
        screen->setName(QStringLiteral("Plan"));
        fillSections(screen, {sound(QStringLiteral("English"), 7)});
        // Set once the editor is open, so its reads are answered normally and only the save fails.
        server().setFault(kCreate, faultNamed(fault));
        QVERIFY(!saveAndWait(screen));
        // The form has to be released after a failure: a save still marked as running, or a
        // disabled button, would leave no way to try again.
        QVERIFY(!screen->isSaving());
        QVERIFY(screen->saveButton()->isEnabled());
        QVERIFY(!attendance_ui::snackIsSuccess(screen));
        if (prefixOnly)
            QVERIFY2(snack(screen).startsWith(message) && snack(screen).size() > message.size(), qPrintable(snack(screen)));
        else
            QCOMPARE(snack(screen), message);
        QCOMPARE(screen->name(), QStringLiteral("Plan"));
        QCOMPARE(screen->sections().size(), 1);
        QCOMPARE(screen->sections()[0].assignedTeacherId, 7);
        // The page must still be on top, with its values in place, so nothing typed is lost.
        QCOMPARE(m_world->navigator->topPage(), screen);
        roundTrip();
        QVERIFY(server().requestsTo(kPush).isEmpty());

        // The same form saves once the server answers again.
        server().clearFaults();
        // Only the fault is taken away, not one value is typed again. The second save goes through
        // and closes the page, which shows that the failed one left nothing behind that blocks it.
        QVERIFY(saveAndWait(screen));
        QTRY_COMPARE_WITH_TIMEOUT(m_results.size(), 1, kTimeoutMs);
    }

    void presetsAskOnlyOverSections()
    {
        start();
        CreateTemplateScreen* screen = open();
        auto* grouped = screen->findChild<QAbstractButton*>(QStringLiteral("presetGroupedButton"));
        auto* rating = screen->findChild<QAbstractButton*>(QStringLiteral("presetRatingButton"));
        QVERIFY(grouped && rating);
        QCOMPARE(screen->templateType(), TemplateType::ratingReport);
        // The form has no sections yet, so there is nothing to lose and the preset is applied
        // within the click, without a question.
        grouped->click();
        QVERIFY(OverlayDialog::openDialogs(screen).isEmpty());
        QCOMPARE(screen->templateType(), TemplateType::buzzGrouped);
        // The picker on the page has to follow the type set by the preset, or it would show one
        // type while another is saved.
        QCOMPARE(screen->typePicker()->currentData().toInt(), int(TemplateType::buzzGrouped));
        QCOMPARE(screen->sections().size(), 7);
        QCOMPARE(screen->sections()[0].nameEn, QStringLiteral("English"));
        for (int i = 0; i < 7; ++i)
            QVERIFY(screen->isCollapsed(i));

        // Now seven sections would be lost, so the click asks first. Cancelling must leave both
        // the type and the sections as they were.
        rating->click();
        QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(screen);
        QCOMPARE(dialogs.size(), 1);
        dialogs.first()->findChild<QAbstractButton*>(QStringLiteral("cancelReplaceButton"))->click();
        // The dialog may take a moment to close. The wait also keeps the next count of open
        // dialogs from including this one.
        QTRY_VERIFY(OverlayDialog::openDialogs(screen).isEmpty());
        QCOMPARE(screen->templateType(), TemplateType::buzzGrouped);
        QCOMPARE(screen->sections().size(), 7);

        rating->click();
        dialogs = OverlayDialog::openDialogs(screen);
        QCOMPARE(dialogs.size(), 1);
        dialogs.first()->findChild<QAbstractButton*>(QStringLiteral("confirmReplaceButton"))->click();
        // The three sections replace the seven; had they been added, there would be ten. They
        // appear some time after the confirmation, hence the wait.
        QTRY_COMPARE(screen->sections().size(), 3);
        QCOMPARE(screen->templateType(), TemplateType::ratingReport);
        QCOMPARE(screen->sections()[0].nameEn, QStringLiteral("Academic Evaluation"));
    }

    void nameInputFillsFields()
    {
        start();
        CreateTemplateScreen* screen = open();
        screen->findChild<QAbstractButton*>(QStringLiteral("addSectionButton"))->click();
        QCOMPARE(screen->sections().size(), 1);
        QCOMPARE(screen->sections()[0].fields.size(), 1);
        QCOMPARE(screen->sections()[0].fields[0].fieldType, QStringLiteral("rating"));
        auto* name = screen->sectionsList()->findChild<TextField*>(QStringLiteral("sectionName"));
        QVERIFY(name);
        // The outer and repeated blanks are there on purpose: the name must still be recognised as
        // a known subject when the input is left.
        name->lineEdit()->setText(QStringLiteral("  English   Language "));
        // Typing alone changes no field.
        QCOMPARE(screen->sections()[0].fields.size(), 1);
        // setText() does not emit editingFinished, so it is emitted by hand, as when the
        // administrator leaves the input. The one starting field then gives way to the five that
        // go with the name.
        emit name->lineEdit()->editingFinished();
        QCOMPARE(screen->sections()[0].fields.size(), 5);
        QCOMPARE(screen->sections()[0].fields[4].fieldKey, QStringLiteral("Teacher comments"));
        // The field rows are counted after posted events have run, so that the list on the page
        // has caught up with the draft.
        QCoreApplication::processEvents();
        QCOMPARE(screen->sectionsList()->findChildren<QWidget*>(QStringLiteral("fieldRow")).size(), 5);
    }

    void teacherSelector()
    {
        start();
        CreateTemplateScreen* screen = open();
        screen->addSection();
        auto* selector = screen->sectionsList()->findChild<DropDown*>(QStringLiteral("teacherSelector"));
        QVERIFY(selector);
        QCOMPARE(selector->itemText(0), QStringLiteral("أي معلم"));
        // The list holds the staff and one row more, the "any teacher" row at the top.
        QCOMPARE(selector->count(), screen->staff().size() + 1);
        const int seven = selector->findData(7);
        // findData() gives -1 when nothing matches and row 0 is "any teacher", so a value above 0
        // rules out both.
        QVERIFY(seven > 0);
        selector->setCurrentIndex(seven);
        // Setting the row from code does not count as a choice by the user, so the signal that the
        // section listens to is emitted by hand.
        emit selector->activated(seven);
        QCOMPARE(screen->sections()[0].assignedTeacherId, 7);
    }

    void staffFailureLeavesAnyTeacher()
    {
        start();
        // Set before open(), which sends the staff read. open() then waits for the loading to end,
        // so this also shows that a dropped answer ends it.
        server().setFault(kStaff, faultNamed(QStringLiteral("drop")));
        CreateTemplateScreen* screen = open();
        QVERIFY(screen->staff().isEmpty());
        screen->addSection();
        auto* selector = screen->sectionsList()->findChild<DropDown*>(QStringLiteral("teacherSelector"));
        QVERIFY(selector);
        QCOMPARE(selector->count(), 1);
        QCOMPARE(selector->itemText(0), QStringLiteral("أي معلم"));
        // The failure is silent: sections can still be given to any teacher, so no message is
        // shown.
        QVERIFY(snack(screen).isNull());
    }

    void copyFromPreviousTemplate()
    {
        start();
        CreateTemplateScreen* screen = open();
        // This section has a purpose: with it in the form, choosing a template must ask before
        // replacing. Its disappearance at the end shows that the copy replaces and does not add.
        screen->addSection();
        QSignalSpy fetched(screen, &CreateTemplateScreen::previousTemplatesFetched);
        screen->pickPreviousTemplate();
        // The page is busy from the moment of the click, before any answer has arrived, and is
        // free again once the list is in.
        QVERIFY(screen->isBusy());
        QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 1, kTimeoutMs);
        QVERIFY(!screen->isBusy());
        const QList<RecordedRequest> asked = server().requestsTo(kAvailable);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryValue(QStringLiteral("teacher_id")), QStringLiteral("2"));
        QCOMPARE(asked.first().queryValue(QStringLiteral("code")), session().seasonCodeText());

        QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(screen);
        QCOMPARE(dialogs.size(), 1);
        QAbstractButton* chosen = nullptr;
        // The rows carry their template's id as a property, so the choice does not depend on the
        // order or the text of the list.
        for (auto* row : dialogs.first()->findChildren<QAbstractButton*>(QStringLiteral("previousTemplateRow"))) {
            if (row->property("templateId").toInt() == 2)
                chosen = row;
        }
        QVERIFY(chosen);
        chosen->click();
        // Sections exist: the replacement is asked for first.
        QTRY_COMPARE(OverlayDialog::openDialogs(screen).size(), 1);
        dialogs = OverlayDialog::openDialogs(screen);
        // The name tells the question apart from the list that was open before it, since both are
        // single dialogs and the count alone would not.
        QCOMPARE(dialogs.first()->objectName(), QStringLiteral("copyConfirmDialog"));
        QSignalSpy loaded(screen, &CreateTemplateScreen::templateLoaded);
        dialogs.first()->findChild<QAbstractButton*>(QStringLiteral("confirmReplaceButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kTimeoutMs);
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(screen->name(), QStringLiteral("Weekly Activities — Grade 4 (نسخة)"));
        QCOMPARE(screen->templateType(), TemplateType::buzzFlat);
        // The class comes from the chosen template too, while the deadline does not, as with a
        // copy opened directly.
        QCOMPARE(screen->classId(), std::optional<int>(4));
        QVERIFY(!screen->deadline());
        QCOMPARE(screen->sections().size(), 1);
        QVERIFY(!screen->sections()[0].id);
    }

    void previousTemplatesFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("error");
        QTest::newRow("empty list") << QStringLiteral(R"(200|{"success":true,"templates":[]})")
                                    << QStringLiteral("لا توجد قوالب سابقة") << false;
        // Without rows a refusal is treated like an empty list: the note is the same, it is not
        // shown as an error, and the server's "x" does not appear.
        QTest::newRow("refused without rows") << QStringLiteral(R"(200|{"success":false,"message":"x"})")
                                              << QStringLiteral("لا توجد قوالب سابقة") << false;
        // Rows of the wrong kind are an error and not an empty list, so that an unreadable answer
        // is not taken for "no earlier templates".
        QTest::newRow("rows not a list") << QStringLiteral(R"(200|{"templates":"none"})")
                                         << QStringLiteral("تعذر جلب القوالب السابقة: تعذرت قراءة رد الخادم") << true;
        QTest::newRow("dropped") << QStringLiteral("drop")
                                 << QStringLiteral("تعذر جلب القوالب السابقة: تعذر الاتصال بالإنترنت")
                                 << true;
    }

    void previousTemplatesFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(bool, error);
        start();
        CreateTemplateScreen* screen = open();
        server().setFault(kAvailable, faultNamed(fault));
        QSignalSpy fetched(screen, &CreateTemplateScreen::previousTemplatesFetched);
        screen->pickPreviousTemplate();
        QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 1, kTimeoutMs);
        QVERIFY(!screen->isBusy());
        // Only the start is compared, which leaves room for details that may follow the text.
        QVERIFY(snack(screen).startsWith(message));
        QCOMPARE(attendance_ui::snackIsSuccess(screen), !error);
        QVERIFY(OverlayDialog::openDialogs(screen).isEmpty());
    }

    void previousTemplateRowsFromData()
    {
        start();
        CreateTemplateScreen* screen = open();
        // This answer takes the less usual forms: the rows stand under "data" and not "templates",
        // the id is text under "id", and the name is null. The second row has an id that is no
        // number.
        server().setFault(kAvailable, faultNamed(QStringLiteral(R"(200|{"data":[{"id":"12","name_en":null,)"
                                                                R"("template_type":"buzz_grouped"},)"
                                                                R"({"template_id":"x","name_en":"Bad"}]})")));
        QSignalSpy fetched(screen, &CreateTemplateScreen::previousTemplatesFetched);
        screen->pickPreviousTemplate();
        QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 1, kTimeoutMs);
        const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(screen);
        QCOMPARE(dialogs.size(), 1);
        const QList<QAbstractButton*> rows =
            dialogs.first()->findChildren<QAbstractButton*>(QStringLiteral("previousTemplateRow"));
        // The row without a usable id is still listed but cannot be chosen, so the administrator
        // sees it while no template is read for it.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->property("templateId").toInt(), 12);
        QVERIFY(rows[0]->isEnabled());
        // A null name shows as empty text.
        QCOMPARE(rows[0]->findChild<QLabel*>(QStringLiteral("previousTemplateName"))->text(), QString());
        QCOMPARE(rows[0]->findChild<QLabel*>(QStringLiteral("previousTemplateType"))->text(),
                 CreateTemplateScreen::typeLabel(TemplateType::buzzGrouped));
        QVERIFY(!rows[1]->isEnabled());
        dialogs.first()->findChild<QAbstractButton*>(QStringLiteral("cancelCopyButton"))->click();
        QTRY_VERIFY(OverlayDialog::openDialogs(screen).isEmpty());
        QVERIFY(server().requestsTo(QStringLiteral("API/Ridedidi/get_template_for_edit")).isEmpty());
    }

    void nextSunday_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("sunday");
        // The result is at midnight whatever the time of day: Wednesday the 17th at 15:30 leads to
        // Sunday the 21st at 0:00.
        QTest::newRow("Wednesday") << QDateTime(QDate(2025, 12, 17), QTime(15, 30))
                                   << QDateTime(QDate(2025, 12, 21), QTime(0, 0));
        // A Sunday leads to itself and not to the one a week later, even though its midnight has
        // already passed.
        QTest::newRow("Sunday") << QDateTime(QDate(2025, 12, 21), QTime(10, 0))
                                << QDateTime(QDate(2025, 12, 21), QTime(0, 0));
        // One minute before Sunday the result is still the coming day, which guards the edge of
        // the week.
        QTest::newRow("Saturday") << QDateTime(QDate(2025, 12, 20), QTime(23, 59))
                                  << QDateTime(QDate(2025, 12, 21), QTime(0, 0));
    }

    void nextSunday()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, sunday);
        QCOMPARE(CreateTemplateScreen::nextSunday(from), sunday);
    }

    void weekPicker_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("initial");
        QTest::newRow("Wednesday") << QDateTime(QDate(2025, 12, 17), QTime(15, 30)) << QDate(2025, 12, 21);
        QTest::newRow("Sunday") << QDateTime(QDate(2025, 12, 21), QTime(8, 0)) << QDate(2025, 12, 21);
    }

    void weekPicker()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, initial);
        start();
        // The clock is fixed before the editor opens, so the starting day and the limits can be
        // compared exactly.
        services().setClock(std::make_shared<FixedClock>(now));
        CreateTemplateScreen* screen = open();
        screen->pickWeekStartDate();
        QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 1, kTimeoutMs);
        QCOMPARE(m_picker->askedInitial, initial);
        // The seconds make 365 days back and 730 days ahead. From 17 December 2025 this allows 17
        // December 2024 to 17 December 2027.
        QCOMPARE(m_picker->askedFirst, now.addSecs(-31536000).date());
        QCOMPARE(m_picker->askedLast, now.addSecs(63072000).date());
        // No answer was prepared, so the picker was cancelled. The day it started on must not be
        // taken over as a choice.
        QVERIFY(!screen->weekStartDate());
        QVERIFY(!screen->weekStartDateChanged());

        // A day that is no Sunday is not taken.
        m_picker->nextDate = QDate(2025, 12, 29);
        screen->pickWeekStartDate();
        QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 2, kTimeoutMs);
        QVERIFY(!screen->weekStartDate());

        // The 28th is a Sunday and is taken. The count of answers goes on from the two before, so
        // 3 here means this third question.
        m_picker->nextDate = QDate(2025, 12, 28);
        screen->pickWeekStartDate();
        QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 3, kTimeoutMs);
        QCOMPARE(screen->weekStartDate(), std::optional<QDate>(QDate(2025, 12, 28)));
        QVERIFY(screen->weekStartDateChanged());
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("weekText"))->text().contains(QStringLiteral("28/12/2025")),
                 true);
    }

    void sundaysOnlyPicker()
    {
        start();
        QWidget* page = m_world->show(new QWidget);
        // The real picker is used here, since the preset one shows no dialog. It gets its own page
        // and its limits directly, without the editor.
        QtDateTimePicker picker;
        QList<std::optional<QDate>> days;
        // The rule is passed in as a function, so the picker itself knows nothing of Sundays; any
        // other condition on a day could be given the same way.
        const auto sundays = [](QDate day) { return day.dayOfWeek() == Qt::Sunday; };
        picker.pickDay(page, QDate(2025, 12, 21), QDate(2025, 12, 1), QDate(2026, 1, 31),
                       QStringLiteral("اختر يوم الأحد لهذا الأسبوع"), sundays,
                       [&days](std::optional<QDate> day) { days.append(day); });
        QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(page);
        QCOMPARE(dialogs.size(), 1);
        auto* calendar = dialogs.first()->findChild<QCalendarWidget*>(QStringLiteral("pickerCalendar"));
        auto* ok = dialogs.first()->findChild<AppButton*>(QStringLiteral("pickerOkButton"));
        QVERIFY(calendar && ok);
        bool titled = false;
        for (QLabel* label : dialogs.first()->findChildren<QLabel*>())
            titled = titled || label->text() == QStringLiteral("اختر يوم الأحد لهذا الأسبوع");
        QVERIFY(titled);
        // The starting day, 21 December, is a Sunday, so it can be confirmed without choosing
        // another.
        QVERIFY(ok->isEnabled());
        calendar->setSelectedDate(QDate(2025, 12, 24));
        QVERIFY(!ok->isEnabled());
        // Activating a weekday does not choose it.
        emit calendar->activated(QDate(2025, 12, 24));
        QVERIFY(days.isEmpty());
        calendar->setSelectedDate(QDate(2025, 12, 28));
        QVERIFY(ok->isEnabled());
        ok->click();
        // One entry exactly: neither selecting a day nor activating the Wednesday gave an answer,
        // only the OK button did.
        QCOMPARE(days, (QList<std::optional<QDate>>{QDate(2025, 12, 28)}));
        QTRY_VERIFY(OverlayDialog::openDialogs(page).isEmpty());
    }

    void deadlinePickerStart()
    {
        start();
        // The real time is needed because the sample deadline is set relative to now. It is then
        // frozen, so that the limits worked out below are the same as the editor's even if
        // midnight passes during the test.
        const QDateTime now = QDateTime::currentDateTime();
        services().setClock(std::make_shared<FixedClock>(now));
        // Sample template 1's deadline passed 30 hours ago.
        CreateTemplateScreen* screen = open(1);
        QVERIFY(screen->deadline());
        QVERIFY(*screen->deadline() < now);
        const QTime stored = screen->deadline()->time();
        // Only a day is prepared and no time, so the first question is answered and the second is
        // cancelled.
        m_picker->nextDate = now.date().addDays(3);
        screen->pickDeadline();
        QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 2, kTimeoutMs);
        // A deadline in the past starts the picker at today. Its own day could lie outside the
        // limits: at 3:00 on the 17th, 30 hours ago is 21:00 on the 15th, while the first day
        // offered is the 16th.
        QCOMPARE(m_picker->askedInitial, now.date());
        QCOMPARE(m_picker->askedFirst, now.addSecs(-86400).date());
        QCOMPARE(m_picker->askedLast, now.addSecs(63072000).date());
        // The stored time is offered without its seconds, as the time is chosen to the minute.
        QCOMPARE(m_picker->askedTime, QTime(stored.hour(), stored.minute()));
        // The time picker was cancelled: nothing changes.
        QCOMPARE(screen->deadline()->time(), stored);
        QVERIFY(!screen->deadlineChanged());
    }

    void newDeadlineStartsAWeekAhead()
    {
        start();
        const QDateTime now(QDate(2025, 12, 17), QTime(15, 30));
        services().setClock(std::make_shared<FixedClock>(now));
        CreateTemplateScreen* screen = open();
        m_picker->nextDate = QDate(2025, 12, 30);
        m_picker->nextTime = QTime(21, 7);
        screen->pickDeadline();
        QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 2, kTimeoutMs);
        // Without a deadline the picker starts seven days ahead, from the 17th to the 24th, at the
        // clock's time of 15:30. The chosen values then replace both.
        QCOMPARE(m_picker->askedInitial, QDate(2025, 12, 24));
        QCOMPARE(m_picker->askedTime, QTime(15, 30));
        QCOMPARE(screen->deadline(), std::optional<QDateTime>(QDateTime(QDate(2025, 12, 30), QTime(21, 7))));
        QVERIFY(screen->deadlineChanged());
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("deadlineText"))->text().contains(QStringLiteral("30/12/2025 - 21:07")),
                 true);
        // Clearing goes back to no deadline at all, and the label says so in words.
        screen->clearDeadline();
        QVERIFY(!screen->deadline());
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("deadlineText"))->text(), QStringLiteral("بلا موعد نهائي"));
    }

    void collapseToolsFromTwoSections()
    {
        start();
        CreateTemplateScreen* screen = open();
        auto* collapseAll = screen->findChild<QWidget*>(QStringLiteral("collapseAllButton"));
        QVERIFY(collapseAll);
        screen->addSection();
        // isVisibleTo() asks whether the button would show if the screen did, so the result does
        // not depend on the window. With one section there is nothing to gain from closing all,
        // and the tool stays hidden.
        QVERIFY(!collapseAll->isVisibleTo(screen));
        screen->addSection();
        QVERIFY(collapseAll->isVisibleTo(screen));
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("sectionsHeading"))->text(), QStringLiteral("الأقسام (2)"));
        screen->collapseAll();
        QCoreApplication::processEvents();
        const QList<QWidget*> collapsed = screen->sectionsList()->findChildren<QWidget*>(QStringLiteral("collapsedSection"));
        QCOMPARE(collapsed.size(), 2);
        // A section without a name still needs a title when closed, so a placeholder in brackets
        // stands in for it.
        QCOMPARE(collapsed.first()->findChild<QLabel*>(QStringLiteral("collapsedTitle"))->text(), QStringLiteral("(بلا اسم)"));
        screen->setSectionName(1, QStringLiteral("Math"));
        // Teacher 42 appears by number in the closed section's subtitle, so an assignment stays
        // visible when there is no name to show for it.
        screen->setSectionTeacher(1, 42);
        screen->toggleCollapse(0);
        QCoreApplication::processEvents();
        QVERIFY(!screen->isCollapsed(0));
        QVERIFY(screen->isCollapsed(1));
        // The first section has just been opened, so the one closed header left belongs to the
        // second, which has the name and the teacher.
        QWidget* header = screen->sectionsList()->findChild<QWidget*>(QStringLiteral("collapsedSection"));
        QVERIFY(header);
        QVERIFY(header->findChild<QLabel*>(QStringLiteral("collapsedSubtitle"))->text().contains(QStringLiteral("معلم #42")));
    }
};

} // namespace template_editor_test

using template_editor_test::TestTemplateEditor;
// The macro is given the bare class name, hence the using line above it. The moc file has to
// follow the class because Q_OBJECT is used in a source file and not in a header.
VELMORA_TEST_MAIN(TestTemplateEditor)
#include "tst_templateeditor.moc"
