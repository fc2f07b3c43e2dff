// Pictures of the lesson-plan template screens against the local school
// server, saved as test artifacts: the administrators' template list, the
// statistics sheet of a sample template, a new template from a preset with
// one section open, and a sample template in the editor.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"

#include <QScrollArea>
#include <QScrollBar>

namespace templateshots_test {

using hometest::save;
using hometest::settle;

constexpr int kTimeoutMs = 20000;
// The sample template with sections for a named teacher and for any teacher.
constexpr int kSampleId = 1;

QString shotName(const QString& page, const QString& theme)
{
    return QStringLiteral("templates-%1-ar-%2.png").arg(page, theme);
}

int indexOf(const ManageTemplatesScreen* screen, int id)
{
    const QList<TemplateSummary> shown = screen->filteredTemplates();
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i).id == id)
            return i;
    }
    return -1;
}

class TestTemplateShots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void cleanup() { m_shots.finish(); }
    void list_data();
    void list();
    void stats();
    void newFromPreset();
    void edit();

private:
    hometest::ScreenshotFixture m_shots;
};

void TestTemplateShots::list_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void TestTemplateShots::list()
{
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), theme, QSize(1024, 860)), "the local school server");
    auto* page = m_shots->show(new ManageTemplatesScreen);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
    QVERIFY(!page->loadError());
    QVERIFY(!page->cards().isEmpty());
    QVERIFY(page->newButton());
    settle(page, 300);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    save(m_shots->window.get(), shotName(QStringLiteral("list"), theme));
}

void TestTemplateShots::stats()
{
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), QStringLiteral("light"), QSize(1024, 860)), "the local school server");
    auto* page = m_shots->show(new ManageTemplatesScreen);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
    const int index = indexOf(page, kSampleId);
    QVERIFY(index >= 0);
    TemplateStatsSheet* sheet = page->openStats(index);
    QVERIFY(sheet);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kTimeoutMs);
    QVERIFY(!sheet->loadError());
    QVERIFY(!sheet->sections().isEmpty());
    settle(page, 300);
    save(m_shots->window.get(), shotName(QStringLiteral("stats"), QStringLiteral("light")));
}

// A new template of class 5 from the grouped preset, its first section open
// and given to a teacher.
void TestTemplateShots::newFromPreset()
{
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), QStringLiteral("light"), QSize(1024, 900)), "the local school server");
    auto* page = m_shots->show(new CreateTemplateScreen());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isStaffLoading() && !page->isLoading(), kTimeoutMs);
    DropDown* classes = page->classPicker();
    QVERIFY(classes);
    const int classIndex = classes->findData(5);
    QVERIFY(classIndex >= 0);
    classes->setCurrentIndex(classIndex);
    emit classes->activated(classIndex);
    page->nameField()->setText(QStringLiteral("Weekly Buzz — Grade 5"));
    page->descriptionField()->setText(QStringLiteral("تقرير أسبوعي لأولياء الأمور"));
    page->confirmApplyPreset(TemplateType::buzzGrouped);
    QVERIFY(page->sections().size() > 1);
    // The teacher first (7 when the list has him): opening the section draws
    // its selector.
    int teacher = 0;
    for (const StaffOption& option : page->staff()) {
        if (option.id == 7 || (teacher == 0 && option.id != 0))
            teacher = option.id;
    }
    page->setSectionTeacher(0, teacher);
    QVERIFY(page->sections().at(0).assignedTeacherId != 0);
    page->toggleCollapse(0);
    QVERIFY(!page->isCollapsed(0));
    QVERIFY(page->isCollapsed(1));
    // The sections lie below the form's fold: scrolled to their heading.
    QScrollArea* area = nullptr;
    for (QWidget* up = page->sectionsList(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    QVERIFY(area && area->widget());
    // The scroll range follows the new sections once the layouts have run.
    const auto headingTop = [&] { return page->sectionsList()->mapTo(area->widget(), QPoint()).y() - 120; };
    QTRY_VERIFY_WITH_TIMEOUT(headingTop() > 0 && area->verticalScrollBar()->maximum() >= headingTop(), kTimeoutMs);
    area->verticalScrollBar()->setValue(headingTop());
    settle(page, 300);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    save(m_shots->window.get(), shotName(QStringLiteral("new"), QStringLiteral("light")));
}

void TestTemplateShots::edit()
{
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), QStringLiteral("dark"), QSize(1024, 900)), "the local school server");
    auto* page = m_shots->show(new CreateTemplateScreen(kSampleId));
    QTRY_VERIFY_WITH_TIMEOUT(!page->isStaffLoading() && !page->isLoading(), kTimeoutMs);
    QVERIFY(page->isEditMode());
    QVERIFY(!page->name().isEmpty());
    QVERIFY(!page->sections().isEmpty());
    settle(page, 300);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    save(m_shots->window.get(), shotName(QStringLiteral("edit"), QStringLiteral("dark")));
}

} // namespace templateshots_test

using templateshots_test::TestTemplateShots;

VELMORA_TEST_MAIN(TestTemplateShots)
#include "tst_templateshots.moc"
