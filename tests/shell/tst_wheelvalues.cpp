// A value changes only when the user chooses it, and the page's keys work
// wherever the focus is on it. Every registered screen and every page a
// builder pushes is opened, and each widget holding a value in it (drop-downs,
// spin boxes, time and date edits, sliders, tab rows, calendars: found by
// what they are in the opened page) is wheeled as the mouse wheels it, its
// list closed: without the keyboard focus, after a pick with the mouse in its
// opened list (a drop-down), and after Tab gave it the focus. Its value
// stays, the wheel gives it no focus, the page around it scrolls where it
// can, and the page has nothing to ask about when left. On the same pages,
// with the focus on a button, a field and a card, F5 reads the page's list
// again and Home and End move each of its lists to its ends (a field keeps
// them for its cursor). The source files that make value widgets are found
// in the code, and each must have had one of its widgets wheeled. The
// payment entry form keeps its chosen class and student under a wheel.

#include "BuilderPages.h"
#include "LongTitles.h"
#include "ReachedFiles.h"
#include "WalkFixture.h"

#include "Admin/Attendance/CourseFormSheet.h"
#include "Admin/Attendance/CourseManage.h"
#include "Admin/Attendance/DateRangePicker.h"
#include "Admin/Pay/Pay_Add.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/LeftPageWrites.h"
#include "TestMain.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/WheelValues.h"
#include "UI/ScreenRegistry.h"
#include "Widget/LazyRows.h"
#include "Widget/PullToRefresh.h"
#include "Widget/VirtualColumn.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTextEdit>
#include <QtTest>

namespace wheelvalues {

// What the user sees of the value a widget holds.
QString valueOf(const QWidget* widget)
{
    if (const auto* box = qobject_cast<const QComboBox*>(widget))
        return QString::number(box->currentIndex()) + QStringLiteral(": ") + box->currentText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget))
        return QString::number(slider->value());
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
        return QString::number(tabs->currentIndex()) + QStringLiteral(": ") + tabs->tabText(tabs->currentIndex());
    if (const auto* calendar = qobject_cast<const QCalendarWidget*>(widget)) {
        return calendar->selectedDate().toString(Qt::ISODate)
               + QStringLiteral(", shown %1-%2").arg(calendar->yearShown()).arg(calendar->monthShown());
    }
    return {};
}

// The nearest area that scrolls the content widget lies in.
QAbstractScrollArea* areaAround(QWidget* widget)
{
    for (QWidget* at = widget->parentWidget(); at; at = at->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(at);
        if (area && area->viewport()->isAncestorOf(widget))
            return area;
    }
    return nullptr;
}

// Whether the pointer at point of widget is over widget (nothing lies on it).
bool underPointer(QWidget* widget, QPoint point)
{
    QWidget* window = widget->window();
    QWidget* hit = window->childAt(widget->mapTo(window, point));
    return widget->isVisible() && hit && (hit == widget || widget->isAncestorOf(hit));
}

// Picks the chosen item of box again in its list, as the mouse does: a press
// on the box opens the list, the pointer comes over the chosen item and a
// click there closes the list. The box keeps the keyboard focus the press
// gave it. False when the list did not open or close.
bool pickAgain(QComboBox* box)
{
    hometest::tap(box);
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 2000))
        return false;
    const QModelIndex chosen = box->model()->index(box->currentIndex(), box->modelColumn(), box->rootModelIndex());
    view->scrollTo(chosen);
    QWidget* items = view->viewport();
    QWindow* list = items->window()->windowHandle();
    const QPoint at = items->mapTo(items->window(), view->visualRect(chosen).center());
    // From beside it: a release where the press opened the list chooses nothing.
    QTest::mouseMove(list, at + QPoint(0, 12));
    QTest::mouseMove(list, at);
    QTest::mouseClick(list, Qt::LeftButton, {}, at);
    return QTest::qWaitFor([view] { return !view->isVisible(); }, 2000);
}

// Whether Tab pressed in widget would be typed into it rather than move on.
bool typesTab(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->tabChangesFocus();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->tabChangesFocus();
    return false;
}

// Gives widget the keyboard focus by Tab: pressed in the widget before it
// that Tab leaves; where the chain leads elsewhere, as Tab gives it.
void tabInto(QWidget* widget)
{
    QWidget* before = widget->previousInFocusChain();
    while (before != widget
           && (!before->isVisible() || !before->isEnabled() || !(before->focusPolicy() & Qt::TabFocus)
               || typesTab(before) || widget->isAncestorOf(before)))
        before = before->previousInFocusChain();
    if (before != widget) {
        before->setFocus(Qt::TabFocusReason);
        if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClick(focused, Qt::Key_Tab);
    }
    if (!widget->hasFocus())
        widget->setFocus(Qt::TabFocusReason);
}

// The lists of page as the code makes them: the areas of its pulls to
// refresh, of its virtual columns and of its lazily made rows, shown.
QList<QAbstractScrollArea*> listsOf(QWidget* page)
{
    QList<QAbstractScrollArea*> lists;
    const auto add = [&lists, page](QWidget* inside) {
        for (QWidget* at = inside; at && (at == page || page->isAncestorOf(at)); at = at->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(at)) {
                if (area->isVisible() && !lists.contains(area))
                    lists.append(area);
                return;
            }
        }
    };
    for (PullToRefresh* pull : page->findChildren<PullToRefresh*>())
        add(qobject_cast<QWidget*>(pull->parent()));
    for (VirtualColumn* column : page->findChildren<VirtualColumn*>())
        add(column);
    for (LazyRows* rows : page->findChildren<LazyRows*>())
        add(qobject_cast<QWidget*>(rows->parent()));
    return lists;
}

bool takesFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus);
}

// Where the user may leave the keyboard focus on page around list: a
// button (one outside the list first: a bar's), a field and a card of the
// list, as far as the page has them.
QList<std::pair<QString, QPointer<QWidget>>> focusPlaces(QWidget* page, QAbstractScrollArea* list)
{
    QWidget* button = nullptr;
    for (QAbstractButton* candidate : page->findChildren<QAbstractButton*>()) {
        if (!takesFocus(candidate))
            continue;
        if (!list->isAncestorOf(candidate)) {
            button = candidate;
            break;
        }
        if (!button)
            button = candidate;
    }
    QWidget* field = nullptr;
    for (QLineEdit* line : page->findChildren<QLineEdit*>()) {
        const QWidget* owner = line->parentWidget();
        if (takesFocus(line) && !line->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(owner)
            && !qobject_cast<const QComboBox*>(owner)) {
            field = line;
            break;
        }
    }
    QWidget* card = nullptr;
    for (Card* candidate : list->findChildren<Card*>()) {
        if (takesFocus(candidate) && underPointer(candidate, candidate->rect().center())) {
            card = candidate;
            break;
        }
    }
    QList<std::pair<QString, QPointer<QWidget>>> places;
    for (const auto& [kind, place] : {std::pair<QString, QWidget*>{QStringLiteral("a button"), button},
                                      {QStringLiteral("a field"), field},
                                      {QStringLiteral("a card"), card}}) {
        if (place)
            places.append({kind, place});
    }
    return places;
}

// Gives place the keyboard focus and presses key there, as the keyboard
// sends it to the focused widget; false when place could not take the focus.
bool pressWithFocusOn(QWidget* place, Qt::Key key)
{
    place->setFocus(Qt::OtherFocusReason);
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !(focused == place || place->isAncestorOf(focused)))
        return false;
    QTest::keyClick(focused, key);
    return true;
}

// Files making value widgets that the walk does not reach, and why.
QHash<QString, QString> leftOut()
{
    return {
        {QStringLiteral("Admin/Website/Photos_Manage.cpp"),
         QStringLiteral("its gallery picker shows only while photos are added to an existing gallery")},
        {QStringLiteral("Forms/Setting.cpp"), QStringLiteral("the settings page, pushed from the account menu")},
        {QStringLiteral("login/new_login.cpp"), QStringLiteral("the sign-in page, shown before any session")},
        {QStringLiteral("Services/Platform/QtDateTimePicker.cpp"),
         QStringLiteral("the time dialog a form's time field opens, a window of its own")},
        {QStringLiteral("Services/Video/BestVideoPlayer.cpp"),
         QStringLiteral("the player's position, volume and speed: no stored value, and no page to scroll")},
        {QStringLiteral("Services/Viewer/GalleryPhotosWidget.cpp"),
         QStringLiteral("the photo viewer's slider: no stored value, and no page to scroll")},
        {QStringLiteral("Widget/Admin/ShowPDF.cpp"), QStringLiteral("the print preview's paper choices, over a document")},
    };
}

} // namespace wheelvalues

class TestWheelValues : public walk::WalkFixture {
    Q_OBJECT

    reachedfiles::Reached m_reached;
    int m_wheeled = 0;
    int m_scrolled = 0;

    // One notch over widget, its list closed, focused or not; what went wrong.
    QStringList wheelOnce(QWidget* widget, const QString& where, bool focused)
    {
        QStringList faults;
        QAbstractScrollArea* area = wheelvalues::areaAround(widget);
        if (auto* scroll = qobject_cast<QScrollArea*>(area))
            scroll->ensureWidgetVisible(widget, 0, 0);
        QCoreApplication::processEvents();
        const QPoint point = widget->rect().center();
        if (!wheelvalues::underPointer(widget, point)) {
            QWidget* window = widget->window();
            const QWidget* hit = window->childAt(widget->mapTo(window, point));
            return {where + QStringLiteral(": it went from under the pointer (%1 %2 there, it is %3)")
                                .arg(hit ? QString::fromLatin1(hit->metaObject()->className()) : QStringLiteral("nothing"),
                                     hit ? hit->objectName() : QString(),
                                     widget->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))};
        }
        QScrollBar* bar = area ? area->verticalScrollBar() : nullptr;
        const int position = bar ? bar->value() : 0;
        // Down the page when it can go down, else up.
        const bool down = !bar || position < bar->maximum();
        const bool canScroll = bar && bar->maximum() > bar->minimum();
        const QString before = wheelvalues::valueOf(widget);
        hometest::wheel(widget, point, down ? -120 : 120);
        ++m_wheeled;
        m_reached.note(widget);
        if (wheelvalues::valueOf(widget) != before)
            faults << where + QStringLiteral(": the wheel changed \"%1\" to \"%2\"").arg(before, wheelvalues::valueOf(widget));
        if (!focused && widget->hasFocus())
            faults << where + QStringLiteral(": the wheel gave it the focus");
        if (canScroll) {
            if (QTest::qWaitFor([&] { return bar->value() != position; }, 500))
                ++m_scrolled;
            else
                faults << where + QStringLiteral(": the page around it did not scroll");
            bar->setValue(position);
        }
        return faults;
    }

    // Wheels widget as the user meets it: unfocused, after a pick in its
    // opened list with the mouse (a drop-down), and after Tab; tells what
    // went wrong.
    QStringList wheelOver(QWidget* page, QWidget* widget, const QString& where)
    {
        QStringList faults;
        const auto unfocus = [widget] {
            if (QWidget* focused = QApplication::focusWidget(); focused && (focused == widget || widget->isAncestorOf(focused)))
                focused->clearFocus();
        };
        unfocus();
        if (auto* scroll = qobject_cast<QScrollArea*>(wheelvalues::areaAround(widget)))
            scroll->ensureWidgetVisible(widget, 0, 0);
        QCoreApplication::processEvents();
        // Where the user would put the pointer: the middle of the box, if
        // nothing lies over it there.
        if (!wheelvalues::underPointer(widget, widget->rect().center()))
            return faults;
        const QPointer<QWidget> held(widget);
        faults += wheelOnce(widget, where, false);
        auto* box = qobject_cast<QComboBox*>(widget);
        if (box && box->currentIndex() >= 0 && !box->isEditable()) {
            const qsizetype asked = m_world->server().requests().size();
            QSignalSpy wrote(&net::writeActivity(), &net::WriteActivity::started);
            if (!wheelvalues::pickAgain(box))
                return faults << where + QStringLiteral(": its list did not open and close under the mouse");
            // What the page does on a pick (a choice sent, a filter read
            // again) is done; a box it made anew or put away is left.
            if (!wrote.isEmpty() || hometest::readsRunning() > 0 || m_world->server().requests().size() != asked
                || !widget->isVisible())
                waitSettled(page, 0);
            if (!held || !widget->isVisible())
                return faults;
            faults += wheelOnce(widget, where + QStringLiteral(" after a pick in its list"), true);
        }
        if (!held)
            return faults << where + QStringLiteral(": it went while wheeled");
        wheelvalues::tabInto(widget);
        faults += wheelOnce(widget, where + QStringLiteral(" after Tab"), true);
        if (held)
            unfocus();
        return faults;
    }

    // Home and End with the focus on a button and a card move each list of
    // page to its ends; with the focus in a field they stay its cursor's.
    QStringList endsFromAnyFocus(QWidget* page, const QString& what)
    {
        QStringList faults;
        for (QAbstractScrollArea* list : wheelvalues::listsOf(page)) {
            QScrollBar* bar = list->verticalScrollBar();
            if (bar->maximum() <= bar->minimum())
                continue;
            const int kept = bar->value();
            for (const auto& [kind, place] : wheelvalues::focusPlaces(page, list)) {
                if (!place)
                    continue;
                const QString where = what + QLatin1Char('/') + list->objectName() + QStringLiteral(", the focus on ")
                                      + kind + QStringLiteral(" (") + place->objectName() + QLatin1Char(')');
                const bool field = qobject_cast<QLineEdit*>(place) != nullptr;
                bar->setValue(bar->minimum());
                const int end = bar->maximum();
                if (!wheelvalues::pressWithFocusOn(place, Qt::Key_End)) {
                    faults << where + QStringLiteral(": it did not take the focus");
                    continue;
                }
                if (field && bar->value() != bar->minimum())
                    faults << where + QStringLiteral(": End moved the list, not the cursor");
                // At its end, as far as the list reached when End came (a
                // list measuring its rows as they come may shrink it then).
                if (!field && bar->value() < end && bar->value() != bar->maximum())
                    faults << where + QStringLiteral(": End left the list at %1 of %2").arg(bar->value()).arg(end);
                if (field || !place)
                    continue;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
                if (bar->value() != bar->minimum())
                    faults << where + QStringLiteral(": Home left the list at %1").arg(bar->value());
            }
            bar->setValue(kept);
        }
        if (QWidget* focused = QApplication::focusWidget(); focused && page->isAncestorOf(focused))
            focused->clearFocus();
        return faults;
    }

    // F5 with the focus on a button, a field and a card of page reads its
    // list again from the server, once the page has nothing to ask about.
    QStringList reloadsFromAnyFocus(QWidget* page, const QString& what)
    {
        PullToRefresh* pull = nullptr;
        for (PullToRefresh* candidate : page->findChildren<PullToRefresh*>()) {
            const auto* area = qobject_cast<const QWidget*>(candidate->parent());
            if (area && area->isVisible()) {
                pull = candidate;
                break;
            }
        }
        if (!pull || UnsavedChangesGuard::changedIn(page))
            return {};
        auto* list = static_cast<QAbstractScrollArea*>(pull->parent());
        const QPointer<PullToRefresh> held(pull);
        const SchoolServer& server = m_world->server();
        QStringList faults;
        for (const auto& [kind, place] : wheelvalues::focusPlaces(page, list)) {
            if (!held || !place)
                break;
            const QString where = what + QStringLiteral(", the focus on ") + kind + QStringLiteral(" (")
                                  + place->objectName() + QLatin1Char(')');
            // The read before has ended.
            if (!QTest::qWaitFor([&held] { return !held || !held->isRefreshing(); }, 10000)) {
                faults << where + QStringLiteral(": the reload before never ended");
                break;
            }
            const QList<RecordedRequest> before = server.requests();
            QSet<QString> read;
            for (const RecordedRequest& request : before)
                read.insert(request.path);
            if (!wheelvalues::pressWithFocusOn(place, Qt::Key_F5)) {
                faults << where + QStringLiteral(": it did not take the focus");
                continue;
            }
            const bool again = QTest::qWaitFor(
                [&] {
                    const QList<RecordedRequest> now = server.requests();
                    for (qsizetype i = before.size(); i < now.size(); ++i) {
                        if (read.contains(now.at(i).path))
                            return true;
                    }
                    return false;
                },
                5000);
            if (!again)
                faults << where + QStringLiteral(": F5 read nothing again");
        }
        if (QWidget* focused = QApplication::focusWidget(); focused && page->isAncestorOf(focused))
            focused->clearFocus();
        waitSettled(page, 0);
        return faults;
    }

    // Wheels every value widget of page; none may change, and the page
    // has nothing to ask about that it did not have before. Then the keys
    // of the page from any focus.
    void wheelAll(QWidget* page, const QString& what)
    {
        waitSettled(page);
        longtitles::revealPickers(page, json::field(m_world->server().data().value("admin_students")[0], "class_id"));
        waitSettled(page);
        const bool askedBefore = UnsavedChangesGuard::changedIn(page) != nullptr;
        QStringList faults;
        QSet<QString> seen;
        // A pick may make the page anew (a filter read again): what went is passed.
        const QWidgetList found = page->findChildren<QWidget*>();
        const QList<QPointer<QWidget>> widgets(found.cbegin(), found.cend());
        for (QWidget* widget : widgets) {
            if (!widget || !design::holdsWheelValue(widget) || !widget->isVisible() || !widget->isEnabled())
                continue;
            // One of each kind of a page's rows is enough.
            const QString kind = reachedfiles::kindOf(widget);
            if (seen.contains(kind))
                continue;
            seen.insert(kind);
            faults += wheelOver(page, widget, what + QLatin1Char('/') + widget->objectName());
        }
        if (!askedBefore && UnsavedChangesGuard::changedIn(page))
            faults << what + QStringLiteral(": after the wheels the page asks about unsaved changes");
        faults += endsFromAnyFocus(page, what);
        faults += reloadsFromAnyFocus(page, what);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private slots:
    void registeredScreens_data() { walk::addRows("screen", walk::registeredPages(true)); }

    void registeredScreens()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        REQUIRE_STARTED(start({.role = role}), "the local school server");
        QWidget* page = makeScreen(screen);
        QVERIFY2(page, qPrintable(screen + QStringLiteral(" was not made")));
        showAndSettle(page);
        wheelAll(page, screen);
    }

    void builderPages_data() { walk::addRows("page", walk::builderPages(true)); }

    void builderPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        REQUIRE_STARTED(start({.role = role}), "the local school server");
        QWidget* opened = builderpages::open(page, *m_world);
        QVERIFY2(opened, qPrintable(page + QStringLiteral(" did not open")));
        wheelAll(opened, page);
    }

    // The course sheet, as the courses list's edit opens it.
    void courseSheet()
    {
        REQUIRE_STARTED(start({.role = QStringLiteral("admin")}), "the local school server");
        auto* list = static_cast<CourseManage*>(screens::make(QStringLiteral("CourseManage")));
        QVERIFY(list);
        showAndSettle(list);
        QVERIFY2(!list->courses().isEmpty(), "the courses list is empty");
        CourseFormSheet* sheet = list->openForm(list->courses().constFirst());
        if (!sheet) {
            sheet = new CourseFormSheet(list, list->courses().constFirst());
            sheet->open();
        }
        wheelAll(sheet, QStringLiteral("CourseFormSheet"));
    }

    // The attendance reports' teachers tab, whose picker lists the courses'
    // teachers, and its range dialog.
    void reportTeachersTab()
    {
        REQUIRE_STARTED(start({.role = QStringLiteral("admin")}), "the local school server");
        QWidget* report = openReportTeachersTab();
        QVERIFY(report);
        wheelAll(report, QStringLiteral("ReportScreen/teachers"));
        // Its range dialog, over one calendar.
        QAbstractButton* range = nullptr;
        for (QAbstractButton* button : report->findChildren<QAbstractButton*>(QStringLiteral("reportRangeButton"))) {
            if (button->isVisible())
                range = button;
        }
        QVERIFY2(range, "the teachers tab shows no range button");
        hometest::tap(range);
        QTRY_COMPARE(DateRangePicker::openPickers(range).size(), 1);
        wheelAll(DateRangePicker::openPickers(range).constFirst(), QStringLiteral("DateRangePicker"));
    }

    // The students list with its sort panel open (its class picker).
    void studentSortPanel()
    {
        REQUIRE_STARTED(start({.role = QStringLiteral("admin")}), "the local school server");
        QWidget* list = makeScreen(QStringLiteral("Student_Manage"));
        QVERIFY(list);
        showAndSettle(list);
        auto* toggle = list->findChild<QAbstractButton*>(QStringLiteral("studentSortToggle"));
        QVERIFY(toggle);
        hometest::tap(toggle);
        QWidget* panel = list->findChild<QWidget*>(QStringLiteral("studentSortPanel"));
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 5000);
        wheelAll(list, QStringLiteral("Student_Manage/sort"));
    }

    // The payment entry form: a wheel over the class box, with a class and
    // a student chosen, leaves both (it once emptied the student).
    void entryFormKeepsItsStudent()
    {
        REQUIRE_STARTED(start({.role = QStringLiteral("admin")}), "the local school server");
        QWidget* page = makeScreen(QStringLiteral("Pay_Add"));
        QVERIFY(page);
        showAndSettle(page);
        auto* classes = page->findChild<DropDown*>(QStringLiteral("payClassPicker"));
        auto* students = page->findChild<DropDown*>(QStringLiteral("payStudentPicker"));
        QVERIFY(classes && students);
        const QString classId = json::field(m_world->server().data().value("admin_students")[0], "class_id");
        int index = classes->findData(classId);
        if (index < 0)
            index = classes->findData(classId.toInt());
        QVERIFY2(index >= 0, "the first student's class is not in the list");
        classes->setCurrentIndex(index);
        emit classes->activated(index);
        waitSettled(page);
        QVERIFY2(students->count() > 1, "the class lists no students");
        students->setCurrentIndex(1);
        emit students->activated(1);
        waitSettled(page);
        const QString classBefore = wheelvalues::valueOf(classes);
        const QString studentBefore = wheelvalues::valueOf(students);
        // Unfocused, then after the class picked again with the mouse, then
        // after Tab: the wheel leaves both.
        for (const QString& how : {QStringLiteral("unfocused"), QStringLiteral("picked"), QStringLiteral("tab")}) {
            if (how == QLatin1String("picked"))
                QVERIFY2(wheelvalues::pickAgain(classes), "the class list did not open and close under the mouse");
            else if (how == QLatin1String("tab"))
                wheelvalues::tabInto(classes);
            QCOMPARE(classes->hasFocus(), how != QLatin1String("unfocused"));
            for (int delta : {-120, 120, -120}) {
                hometest::wheel(classes, classes->rect().center(), delta);
                waitSettled(page, 0);
                QCOMPARE(wheelvalues::valueOf(classes), classBefore);
                QCOMPARE(wheelvalues::valueOf(students), studentBefore);
            }
        }
        // With the focus, the arrow keys choose.
        QTest::keyClick(classes, classes->currentIndex() + 1 < classes->count() ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(wheelvalues::valueOf(classes) != classBefore);
    }

    // Every source file that makes a widget holding a value had one of its
    // widgets wheeled in the walks above (run after them).
    void everyValueWidgetWasWheeled()
    {
        QVERIFY2(m_wheeled > 0, "nothing was wheeled");
        QVERIFY2(m_scrolled > 0, "no page scrolled under a wheel");
        static const QRegularExpression makes(QString::fromLatin1(
            R"re(new\s+(DropDown|QComboBox|QFontComboBox|QSpinBox|QDoubleSpinBox|QTimeEdit|QDateEdit|QDateTimeEdit|QSlider|QDial|QTabBar|QCalendarWidget)\b)re"));
        QStringList stale;
        const QStringList missing = reachedfiles::unreached(makes, m_reached, wheelvalues::leftOut(), &stale);
        QVERIFY2(stale.isEmpty(),
                 qPrintable(QStringLiteral("these make no value widget now: ") + stale.join(QLatin1Char(' '))));
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("no widget of these was wheeled:\n") + missing.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_MAIN(TestWheelValues)
#include "tst_wheelvalues.moc"
