// A value changes only when the user chooses it. Every registered screen and
// every page a builder pushes is opened, and each drop-down and other widget
// holding a value in it (spin boxes, time and date edits, sliders, list
// boxes: found by what they are in the opened page) is wheeled as the mouse
// wheels it, closed and without the keyboard focus: its value stays, it
// takes no focus, the page around it scrolls where it can, and the page has
// nothing to ask about when left. The source files that make such widgets
// are found in the code, and each must have had one of its widgets wheeled.
// The payment entry form keeps its chosen class and student under a wheel.

#include "BuilderPages.h"
#include "LongTitles.h"
#include "ReachedFiles.h"
#include "WalkFixture.h"

#include "Admin/Attendance/CourseFormSheet.h"
#include "Admin/Attendance/CourseManage.h"
#include "Admin/Pay/Pay_Add.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "TestMain.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/WheelValues.h"
#include "UI/ScreenRegistry.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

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

// One notch of the wheel at point of widget (its own coordinates), as the
// window system hands it to the window: through the window, to the widget
// under the pointer and on to the ones around it that the widget leaves it
// to. delta > 0 turns it away from the user (up the page).
void wheel(QWidget* widget, QPoint point, int delta)
{
    QWidget* window = widget->window();
    const QPointF local = widget->mapTo(window, point);
    QWheelEvent event(local, window->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Handed over as the window system's (sendEvent would mark it as the
    // program's own, which Qt neither propagates nor lets give the focus).
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(window->windowHandle(), &event);
    QCoreApplication::processEvents();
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

    // Wheels widget once, closed and unfocused, and tells what went wrong.
    QStringList wheelOver(QWidget* page, QWidget* widget, const QString& where)
    {
        QStringList faults;
        if (QWidget* focused = QApplication::focusWidget(); focused && (focused == widget || widget->isAncestorOf(focused)))
            focused->clearFocus();
        QAbstractScrollArea* area = wheelvalues::areaAround(widget);
        if (auto* scroll = qobject_cast<QScrollArea*>(area))
            scroll->ensureWidgetVisible(widget, 0, 0);
        QCoreApplication::processEvents();
        // Where the user would put the pointer: the middle of the box, if
        // nothing lies over it there.
        const QPoint point = widget->rect().center();
        QWidget* window = widget->window();
        QWidget* hit = window->childAt(widget->mapTo(window, point));
        if (!widget->isVisible() || !(hit == widget || widget->isAncestorOf(hit)))
            return faults;
        QScrollBar* bar = area ? area->verticalScrollBar() : nullptr;
        const int position = bar ? bar->value() : 0;
        // Down the page when it can go down, else up.
        const bool down = !bar || position < bar->maximum();
        const bool canScroll = bar && bar->maximum() > bar->minimum();
        const QString before = wheelvalues::valueOf(widget);
        wheelvalues::wheel(widget, point, down ? -120 : 120);
        ++m_wheeled;
        m_reached.note(widget);
        if (wheelvalues::valueOf(widget) != before) {
            faults << where + QStringLiteral(": the wheel changed \"%1\" to \"%2\"").arg(before, wheelvalues::valueOf(widget));
        }
        if (widget->hasFocus())
            faults << where + QStringLiteral(": the wheel gave it the focus");
        if (canScroll) {
            if (QTest::qWaitFor([&] { return bar->value() != position; }, 500))
                ++m_scrolled;
            else
                faults << where + QStringLiteral(": the page around it did not scroll");
            bar->setValue(position);
        }
        Q_UNUSED(page)
        return faults;
    }

    // Wheels every value widget of page; none may change, and the page
    // has nothing to ask about that it did not have before.
    void wheelAll(QWidget* page, const QString& what)
    {
        waitSettled(page);
        longtitles::revealPickers(page, json::field(m_world->server().data().value("admin_students")[0], "class_id"));
        waitSettled(page);
        const bool askedBefore = UnsavedChangesGuard::changedIn(page) != nullptr;
        QStringList faults;
        QSet<QString> seen;
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            if (!design::holdsWheelValue(widget) || !widget->isVisible() || !widget->isEnabled())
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
    // teachers.
    void reportTeachersTab()
    {
        REQUIRE_STARTED(start({.role = QStringLiteral("admin")}), "the local school server");
        QWidget* report = openReportTeachersTab();
        QVERIFY(report);
        wheelAll(report, QStringLiteral("ReportScreen/teachers"));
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
        for (int delta : {-120, 120, -120}) {
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
            wheelvalues::wheel(classes, classes->rect().center(), delta);
            waitSettled(page, 0);
            QCOMPARE(wheelvalues::valueOf(classes), classBefore);
            QCOMPARE(wheelvalues::valueOf(students), studentBefore);
        }
        // Given the focus, the box takes the wheel as its own.
        classes->setFocus(Qt::TabFocusReason);
        wheelvalues::wheel(classes, classes->rect().center(), classes->currentIndex() + 1 < classes->count() ? -120 : 120);
        QVERIFY(wheelvalues::valueOf(classes) != classBefore);
    }

    // Every source file that makes a widget holding a value had one of its
    // widgets wheeled in the walks above (run after them).
    void everyValueWidgetWasWheeled()
    {
        QVERIFY2(m_wheeled > 0, "nothing was wheeled");
        QVERIFY2(m_scrolled > 0, "no page scrolled under a wheel");
        static const QRegularExpression makes(QString::fromLatin1(
            R"re(new\s+(DropDown|QComboBox|QFontComboBox|QSpinBox|QDoubleSpinBox|QTimeEdit|QDateEdit|QDateTimeEdit|QSlider|QDial)\b)re"));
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
