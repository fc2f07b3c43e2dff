// The payment entry form keeps its chosen class and student under a wheel
// over the class box, unfocused, after a pick in its list and after Tab.
// The wheel over every value of every page is tst_pagewalk's
// (WheelCheck.h).

#include "WalkFixture.h"
#include "WheelCheck.h"

#include "Admin/Pay/Pay_Add.h"
#include "TestMain.h"
#include "UI/Design/DropDown.h"

#include <QtTest>

class TestWheelValues : public walk::WalkFixture {
    Q_OBJECT

private slots:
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
};

VELMORA_TEST_MAIN(TestWheelValues)
#include "tst_wheelvalues.moc"
