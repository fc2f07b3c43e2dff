// The top-students screens against the local school server: the year groups
// numbered per group, the empty and failed states, the deletion sheet that
// goes at once and the reload after a deletion, and the add form's checks,
// defaults and request.

#include "AdminTestSupport.h"

#include "Admin/Add_TopStudent.h"
#include "Admin/Top_Student.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"

#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace topstudents_test {

// Drives the Top_Student list and the Add_TopStudent form through real requests, judging them by
// the widgets shown and by what the server recorded. Each test first builds a world with
// makeWorld, which also seeds two year groups, then changes the server's data or sets a fault, and
// only then opens the screen, because the first load is already meant to see that state. Waits go
// through the QTRY macros or qWaitFor, so the event loop keeps running while answers arrive. The
// paths below serve both to plant faults and to look up recorded requests. cleanup drops the world
// and the screen registrations, so no test builds on another.
const QString kListPath = QStringLiteral("API/Student_Top.php");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Top/Delete_Top");
const QString kAddPath = QStringLiteral("API/Admin_kw/Top/Add_Top");
const QString kStudentsPath = QStringLiteral("API/Admin_kw/Student/Student_Show.php");
constexpr int kTimeoutMs = 20000;

// Ids run upwards from firstId and are written as strings, so entries(3, 1) gives "1", "2" and
// "3". With a count of zero the result is still an array, not null.
Json entries(int count, int firstId)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"top_id", std::to_string(firstId + i)},
                        {"student", "Student " + std::to_string(firstId + i)},
                        {"class", "KG1"}});
    return list;
}

// The ids of the two groups do not overlap (1 to 3 and 10 to 14), so a topId picks out one entry
// on the whole page. The sizes differ too, which tells the groups apart when positions are
// compared.
Json sampleGroups()
{
    return Json::array({{{"year", "2025-2026"}, {"students", entries(3, 1)}},
                        {{"year", "2024-2025"}, {"students", entries(5, 10)}}});
}

// A year's group as shown: its heading and the entries' cards laid out under
// it, up to the next heading.
struct ShownGroup {
    // Both members point at widgets of the page and own nothing, so a group is only good until the
    // page rebuilds its cards.
    QWidget* heading = nullptr;
    QList<QWidget*> entries;
};

// The groups shown under page, in the order they are laid out.
QList<ShownGroup> shownGroups(QWidget* page)
{
    // Pending layout requests are delivered first, since the grouping below relies on positions,
    // and cards just added may not have been placed yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Headings and entries come from two separate lookups, so their order relative to each other
    // on the page is lost here and has to be won back by the sort.
    QList<QWidget*> shown = admintest::cards(page, QStringLiteral("topGroup"), admintest::Seen::InPage)
                            + admintest::cards(page, QStringLiteral("topEntryCard"), admintest::Seen::InPage);
    // Sorts by the top edge in page coordinates, which makes widgets with different parents
    // comparable. The sort is stable and headings were listed first, so a heading stays ahead of
    // an entry at the same height.
    std::stable_sort(shown.begin(), shown.end(), [page](const QWidget* a, const QWidget* b) {
        return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
    });
    QList<ShownGroup> groups;
    // Each heading opens a new group and the entries after it join the last one. An entry above
    // the first heading belongs to no group and is left out.
    for (QWidget* widget : std::as_const(shown)) {
        if (widget->objectName() == QLatin1String("topGroup"))
            groups.append(ShownGroup{widget, {}});
        else if (!groups.isEmpty())
            groups.last().entries.append(widget);
    }
    return groups;
}

QList<int> positionsIn(const ShownGroup& group)
{
    // Reads the number from the accessible name of the rank label, not from its painted text. A
    // name that is not a number counts as 0 and so fails a comparison with positions from 1. Each
    // entry must hold a "topRank" child, as the result is used without a check.
    QList<int> positions;
    for (const QWidget* entry : group.entries)
        positions.append(entry->findChild<QWidget*>(QStringLiteral("topRank"))->accessibleName().toInt());
    return positions;
}

// The positions shown in the group of year, empty while there is none.
QList<int> positionsOfYear(QWidget* page, const QString& year)
{
    // The groups are gathered anew on every call, so this can be polled by a QTRY macro while the
    // page is being rebuilt after a reload.
    for (const ShownGroup& group : shownGroups(page)) {
        if (group.heading->property("year").toString() == year)
            return positionsIn(group);
    }
    return {};
}

} // namespace topstudents_test

// Holds the world of the running test. The private helpers above the slots set it up; Qt Test runs
// only the private slots, and takes those ending in _data as row tables.
class TestTopStudents : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Usable only after makeWorld has created the world, since m_world is dereferenced unchecked.
    SchoolServer& server() { return m_world->server(); }

    // Returns false when the world did not get ready, so callers wrap it in QVERIFY. The language
    // is that of the whole session, Arabic unless a test asks otherwise.
    bool makeWorld(const QString& language = QStringLiteral("ar"))
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), language);
        if (!m_world->ready)
            return false;
        // Replaces whatever the server holds under this key. Tests that need other data overwrite
        // it again after makeWorld and before they create the page.
        server().data().value("top_students") = topstudents_test::sampleGroups();
        return true;
    }

    // Gives the page once its first load has ended, whether that went well or not, and null when
    // the world or the load did not come through in time. QVERIFY cannot be used in a function
    // that returns a value, so the caller checks the pointer.
    Top_Student* openList(const QString& language = QStringLiteral("ar"))
    {
        if (!makeWorld(language))
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new Top_Student);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, topstudents_test::kTimeoutMs))
            return nullptr;
        return page;
    }

    // Looks the class up by its stored id, not by its shown name or place, so the order of the
    // picker's rows does not matter. An id that is not in the list gives -1 and fails the check.
    void chooseClass(Add_TopStudent* form, const QString& id)
    {
        const int index = form->classPicker()->findData(id);
        QVERIFY(index >= 0);
        form->classPicker()->setCurrentIndex(index);
    }

private slots:
    // Qt Test calls this after each test row. The registrations are taken back because
    // customModeNeedsOnlyAClass adds screens to a registry that outlives the world.
    void cleanup()
    {
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("Top_Student"));
        screens::unregisterScreen(QStringLiteral("Add_TopStudent"));
    }

    void groupsAreNumberedPerGroup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Arabic") << QStringLiteral("ar");
        QTest::newRow("English") << QStringLiteral("en");
    }

    void groupsAreNumberedPerGroup()
    {
        QFETCH(QString, language);
        Top_Student* page = openList(language);
        QVERIFY(page);
        // The cast is there for QCOMPARE, which wants both sides to have the same type, while
        // area() returns a more specific widget.
        QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->area()));
        const QList<topstudents_test::ShownGroup> groups = topstudents_test::shownGroups(page);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).heading->property("year").toString(), QStringLiteral("2025-2026"));
        QCOMPARE(topstudents_test::positionsIn(groups.at(0)), (QList<int>{1, 2, 3}));
        // The second group's ids are 10 to 14, yet its positions are 1 to 5: the number comes from
        // the place within the group, neither from the id nor from a count running on from the
        // first group.
        QCOMPARE(topstudents_test::positionsIn(groups.at(1)), (QList<int>{1, 2, 3, 4, 5}));
        for (const topstudents_test::ShownGroup& group : groups) {
            // The same Arabic wording is expected in the English row as well, so this heading does
            // not follow the session language. The title checked below behaves the same way.
            auto* heading = group.heading->findChild<QLabel*>(QStringLiteral("topGroupHeading"));
            // Before: "Top 3 Students for the Year", English on an Arabic
            // page and above five students too.
            QCOMPARE(heading->text(), QStringLiteral("الطلاب الأوائل للسنة الدراسية"));
        }
        QCOMPARE(page->frame()->title(), QStringLiteral("ألطلاب المتميزين"));
    }

    // One year of thousands of students: a screenful of cards or so at
    // open, and scrolled to the end every student once, in the order read,
    // numbered in the group (an unreadable row takes no number), then the
    // next year from 1.
    void largeGroupMadeAsScrolled()
    {
        QVERIFY(makeWorld());
        constexpr int kMany = 2000;
        Json many = topstudents_test::entries(kMany, 100000);
        // The bad row goes between ids 100004 and 100005. Entry 100005 must still be number 6, so
        // positions have to be counted over readable rows and not taken from the index in the
        // answer.
        many.insert(many.begin() + 5, Json("not a row"));
        server().data().value("top_students") =
            Json::array({{{"year", "2025-2026"}, {"students", many}},
                         {{"year", "2024-2025"}, {"students", topstudents_test::entries(3, 1)}}});
        // openList is not used here, because it would seed the small sample and open the page
        // before the large group is in place.
        auto* page = admintest::pushOver(*m_world, new Top_Student);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), topstudents_test::kTimeoutMs);
        // Loading being over does not mean the first cards are laid out, so the page gets a moment
        // before they are counted.
        QTest::qWait(100);
        const qsizetype madeAtOpen =
            admintest::cards(page, QStringLiteral("topEntryCard"), admintest::Seen::InPage).size();
        // At most 40 of the 2003 cards may exist before any scrolling. The lower bound keeps a
        // page that has made no cards at all from passing.
        QVERIFY2(madeAtOpen > 0 && madeAtOpen <= 40, qPrintable(QString::number(madeAtOpen)));

        // Scrolls through the area until the expected number of cards is reached: 2000 readable
        // rows of the first year and 3 of the second. The unreadable row gets no card.
        const QList<QWidget*> made =
            admintest::scrolledCards(page->area(), page, QStringLiteral("topEntryCard"), kMany + 3);
        QCOMPARE(made.size(), qsizetype(kMany + 3));
        const QList<topstudents_test::ShownGroup> groups = topstudents_test::shownGroups(page);
        QCOMPARE(groups.size(), 2);
        QList<int> positions;
        QStringList ids;
        // Builds what the first group must show: position 1 with id 100000, up to position 2000
        // with id 101999.
        for (int i = 1; i <= kMany; ++i) {
            positions << i;
            ids << QString::number(100000 + i - 1);
        }
        QCOMPARE(topstudents_test::positionsIn(groups.at(0)), positions);
        // The ids are compared as a list on top of the positions, since correct numbers alone
        // would not reveal a student shown twice or in the wrong place.
        QStringList shownIds;
        for (const QWidget* entry : groups.at(0).entries)
            shownIds << entry->property("topId").toString();
        QCOMPARE(shownIds, ids);
        QCOMPARE(groups.at(1).heading->property("year").toString(), QStringLiteral("2024-2025"));
        QCOMPARE(topstudents_test::positionsIn(groups.at(1)), (QList<int>{1, 2, 3}));
    }

    void emptyAnswerIsNotAvailable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("Arabic") << QStringLiteral("ar") << QStringLiteral("غير متوفرة حالياً");
        QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("It is currently not available");
    }

    void emptyAnswerIsNotAvailable()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QVERIFY(makeWorld(language));
        // An empty array is a proper answer, so the page has to show its empty view and not the
        // failure view.
        server().data().value("top_students") = Json::array();
        auto* page = admintest::pushOver(*m_world, new Top_Student);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), topstudents_test::kTimeoutMs);
        QCOMPARE(page->states()->currentWidget(), page->emptyView());
        // The wording may sit in any label of the view, so all of them are collected, and a
        // failure prints the texts that were found.
        QStringList texts;
        for (QLabel* label : page->emptyView()->findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char('|'))));
    }

    void failedLoadOffersRetry()
    {
        QVERIFY(makeWorld());
        // Set before the page exists, so that its very first load runs into the 500.
        server().setFault(topstudents_test::kListPath, admintest::answer(QByteArray("oops"), 500));
        auto* page = admintest::pushOver(*m_world, new Top_Student);
        // The spy is attached after the page has been pushed. The wait for one signal therefore
        // counts on the load still being under way at this point.
        QSignalSpy finished(page, &Top_Student::loadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, topstudents_test::kTimeoutMs);
        QVERIFY(!page->isLoading());
        QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->failureView()));
        QVERIFY(page->failureView()->retryButton()->isVisible());
        // The fault is not cleared by the test, so the two groups arriving after the click also
        // show that it was used up by the first load.
        page->failureView()->retryButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(page->groups().size(), 2, topstudents_test::kTimeoutMs);
        QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->area()));
    }

    void deleteSheetClosesAtOnceAndListReloads()
    {
        Top_Student* page = openList();
        QVERIFY(page);
        // Entry 2 is the middle one of three. Once it is gone the rest must read 1 and 2; numbers
        // kept from before would read 1 and 3.
        QWidget* card = admintest::cardOf(page, QStringLiteral("topEntryCard"), "topId", QStringLiteral("2"),
                                          admintest::Seen::InPage);
        QVERIFY(card);
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("topDeleteButton"));
        QVERIFY(sheet);
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("حذف الان"));
        // The answer comes late, so the sheet can only have gone before it.
        server().setFault(topstudents_test::kDeletePath, admintest::slow(4000));
        // Taken before the click, so that later only the reload caused by the deletion is counted,
        // not the load that opened the page.
        const qsizetype loads = server().requestsTo(topstudents_test::kListPath).size();
        QSignalSpy deleted(page, &Top_Student::deleteFinished);
        // Records how many answers had arrived when the sheet closed. It stays -1 if the sheet
        // never reports closing, is 0 when the sheet went first, and 1 when it waited for the
        // answer.
        int answeredWhenClosed = -1;
        connect(sheet, &AdminSheet::closed, page, [&answeredWhenClosed, &deleted] {
            answeredWhenClosed = int(deleted.size());
        });
        sheet->confirmButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(AdminSheet::openSheets(page).isEmpty(), topstudents_test::kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(deleted.size(), 1, topstudents_test::kTimeoutMs);
        QCOMPARE(answeredWhenClosed, 0);
        const QList<RecordedRequest> sent = server().requestsTo(topstudents_test::kDeletePath);
        QCOMPARE(sent.size(), 1);
        // The whole list of keys is compared, so a further field slipping into the request fails
        // here.
        QCOMPARE(providertest::formKeys(sent.first()), QStringList{QStringLiteral("top_id")});
        QCOMPARE(sent.first().formValue(QStringLiteral("top_id")), QStringLiteral("2"));
        QCOMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف بنجاح"));
        // The reload is followed in three steps: its request reaches the server, the page stops
        // loading, and then the cards settle. Checking the cards straight away could still find
        // the old ones.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(topstudents_test::kListPath).size(), loads + 1,
                                  topstudents_test::kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), topstudents_test::kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(topstudents_test::positionsOfYear(page, QStringLiteral("2025-2026")), (QList<int>{1, 2}),
                                  topstudents_test::kTimeoutMs);
    }

    void deleteOutcomes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // A refusal is expected to leave no message text at all, unlike the two rows below.
        QTest::newRow("refused") << QByteArray(R"({"error": true})") << 200 << QString();
        // Answered without saying whether it was deleted: it may be.
        QTest::newRow("error missing") << QByteArray(R"({})") << 200
                                       << admintest::answeredUnknownText(QStringLiteral("لوحة المتفوقين"));
        // The body alone would read as a success. The row shows that a status other than 200
        // outweighs it.
        QTest::newRow("other status") << QByteArray(R"({"error": false})") << 404
                                      << QStringLiteral("تاكد من الاتصال بالانترنيت");
    }

    void deleteOutcomes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        Top_Student* page = openList();
        QVERIFY(page);
        server().setFault(topstudents_test::kDeletePath, admintest::answer(body, status));
        const qsizetype loads = server().requestsTo(topstudents_test::kListPath).size();
        QSignalSpy deleted(page, &Top_Student::deleteFinished);
        // Called directly, without the sheet, since only the handling of the answer matters here.
        page->deleteEntry(QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(deleted.size(), 1, topstudents_test::kTimeoutMs);
        QCOMPARE(admintest::shownMessage(page), message);
        // Gives a reload that was merely queued the chance to be sent, so that the unchanged count
        // below means something.
        QCoreApplication::processEvents();
        QCOMPARE(server().requestsTo(topstudents_test::kListPath).size(), loads);
        QCOMPARE(page->groups().size(), 2);
    }

    void addChecksClassThenStudent()
    {
        QVERIFY(makeWorld());
        server().setFault(topstudents_test::kStudentsPath,
                          admintest::answer(QByteArray(R"([{"stud_id": "7", "stud_name": "Ali"}])")));
        auto* form = admintest::pushOver(*m_world, new Add_TopStudent(QStringLiteral("all"), QString(), QString()));
        QTRY_VERIFY_WITH_TIMEOUT(!form->isLoadingStudents(), topstudents_test::kTimeoutMs);
        QCOMPARE(form->studentRows().size(), 1);
        // Neither class nor student is chosen yet. Getting the class message shows that the class
        // is checked first; the student message follows only once a class is set.
        admintest::press(form->saveButton());
        QCOMPARE(admintest::shownMessage(form), QStringLiteral("حدد الصف الدراسي اولا !!"));
        chooseClass(form, QStringLiteral("6"));
        // The message bar may lie over the button now: the button is clicked, not tapped through the window.
        form->saveButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(admintest::shownMessage(form), QStringLiteral("أختر الطالب اولاً !!"),
                                  topstudents_test::kTimeoutMs);
        // Both refused attempts must have stopped in the form. This also lets the count of one
        // further down stand for the valid attempt alone.
        QVERIFY(server().requestsTo(topstudents_test::kAddPath).isEmpty());

        form->studentPicker()->setCurrentIndex(form->studentPicker()->findData(QStringLiteral("7")));
        QSignalSpy saved(form, &Add_TopStudent::saveFinished);
        form->saveButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, topstudents_test::kTimeoutMs);
        const QList<RecordedRequest> sent = server().requestsTo(topstudents_test::kAddPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().formValue(QStringLiteral("student")), QStringLiteral("7"));
        QCOMPARE(sent.first().formValue(QStringLiteral("class")), QStringLiteral("6"));
    }

    void customModeNeedsOnlyAClass()
    {
        QVERIFY(makeWorld());
        // Has to come before screens::make, which looks the screen up by its registered name.
        registerTopStudentScreens();
        QWidget* made = screens::make(QStringLiteral("Add_TopStudent"),
                                      {{QStringLiteral("openMode"), QStringLiteral("custom")},
                                       {QStringLiteral("targetStudentId"), QStringLiteral("12")},
                                       {QStringLiteral("targetStudentName"), QStringLiteral("زينب")}});
        auto* form = admintest::pushOver(*m_world, qobject_cast<Add_TopStudent*>(made));
        QVERIFY(form);
        QCOMPARE(form->chosenStudent(), QStringLiteral("12"));
        // With the student given by the parameters there is nothing to pick, so the form makes no
        // picker. The end of the test confirms that the student list is not even requested.
        QVERIFY(!form->studentPicker());
        admintest::press(form->saveButton());
        QCOMPARE(admintest::shownMessage(form), QStringLiteral("حدد الصف الدراسي اولا !!"));
        QVERIFY(server().requestsTo(topstudents_test::kStudentsPath).isEmpty());
    }

    void addWithDefaults()
    {
        QVERIFY(makeWorld());
        auto* form = admintest::pushOver(
            *m_world, new Add_TopStudent(QStringLiteral("custom"), QStringLiteral("12"), QStringLiteral("زينب")));
        QCOMPARE(form->year(), QStringLiteral("2026-2027"));
        QCOMPARE(form->type(), QStringLiteral("year"));
        QCOMPARE(form->scoreField()->text(), QStringLiteral("100"));
        chooseClass(form, QStringLiteral("8"));
        QSignalSpy saved(form, &Add_TopStudent::saveFinished);
        admintest::press(form->saveButton());
        // Checked right after the press, before the test waits for the answer. The matching check
        // after saveFinished shows that the flag is lowered again.
        QVERIFY(form->isSaving());
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, topstudents_test::kTimeoutMs);
        QVERIFY(!form->isSaving());
        const QList<RecordedRequest> sent = server().requestsTo(topstudents_test::kAddPath);
        QCOMPARE(sent.size(), 1);
        // Besides the five values checked below the request carries "code"; only its presence is
        // checked, not its value.
        QCOMPARE(providertest::formKeys(sent.first()),
                 (QStringList{"student", "class", "year", "type", "score", "code"}));
        QCOMPARE(sent.first().formValue(QStringLiteral("student")), QStringLiteral("12"));
        QCOMPARE(sent.first().formValue(QStringLiteral("class")), QStringLiteral("8"));
        QCOMPARE(sent.first().formValue(QStringLiteral("year")), QStringLiteral("2026-2027"));
        QCOMPARE(sent.first().formValue(QStringLiteral("type")), QStringLiteral("year"));
        QCOMPARE(sent.first().formValue(QStringLiteral("score")), QStringLiteral("100"));
        QCOMPARE(admintest::shownMessage(form), QStringLiteral("تم ألاضافة بنجاح"));
        // The form keeps its values, and the server lists the new entry.
        QCOMPARE(form->chosenClass(), QStringLiteral("8"));
        // The seeded groups are 2025-2026 and 2024-2025, so a group for 2026-2027 with one student
        // can only stem from this request.
        bool listed = false;
        for (const Json& group : server().data().value("top_students")) {
            if (json::field(group, "year") == QLatin1String("2026-2027"))
                listed = group["students"].size() == 1;
        }
        QVERIFY(listed);
    }

    void addFailureKeepsTheForm()
    {
        QVERIFY(makeWorld());
        auto* form = admintest::pushOver(
            *m_world, new Add_TopStudent(QStringLiteral("custom"), QStringLiteral("12"), QStringLiteral("زينب")));
        chooseClass(form, QStringLiteral("8"));
        // A value other than the default of 100, so that finding it afterwards proves the input
        // was kept and not put back to the default.
        form->scoreField()->lineEdit()->setText(QStringLiteral("97.5"));
        server().setFault(topstudents_test::kAddPath, admintest::notJson());
        QSignalSpy saved(form, &Add_TopStudent::saveFinished);
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, topstudents_test::kTimeoutMs);
        // Taken with an answer nobody can read: the entry may be stored.
        QCOMPARE(admintest::shownMessage(form), admintest::answeredUnknownText(QStringLiteral("لوحة المتفوقين")));
        QCOMPARE(form->scoreField()->text(), QStringLiteral("97.5"));
        QCOMPARE(form->chosenClass(), QStringLiteral("8"));
    }

    void studentListFailureOffersRetry()
    {
        QVERIFY(makeWorld());
        server().setFault(topstudents_test::kStudentsPath, admintest::answer(QByteArray("no"), 500));
        auto* form = admintest::pushOver(*m_world, new Add_TopStudent(QStringLiteral("all"), QString(), QString()));
        QTRY_VERIFY_WITH_TIMEOUT(!form->isLoadingStudents(), topstudents_test::kTimeoutMs);
        QVERIFY(form->studentFailure()->isVisible());
        // Replaces the failing answer before the retry, so the second request gets a list with one
        // student.
        server().setFault(topstudents_test::kStudentsPath,
                          admintest::answer(QByteArray(R"([{"stud_id": "3", "stud_name": "Sara"}])")));
        form->studentFailure()->retryButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(form->studentRows().size(), 1, topstudents_test::kTimeoutMs);
        QVERIFY(form->studentPicker()->isVisible());
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its moc output has to be included here as well
// or the program would not link.
VELMORA_TEST_MAIN(TestTopStudents)
#include "tst_topstudents.moc"
