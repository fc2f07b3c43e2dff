// Nothing typed is lost: every page the screen registry makes, opened as its
// users open it against the school server, is searched for an input the
// user can change (a text, a drop-down, a tick, a painted choice); one is
// changed, and the page's back button, Escape and the window's close button
// each ask the unsaved-changes question instead of leaving. A page without
// such an input leaves at once. The same holds for every page the sources
// push through a builder of their own and every sheet a list opens, found
// from the sources (PushedPages.h) and opened through their openers
// (BuilderPages.h); a page whose input is in a box a button opens (a
// comment) is typed into there. The sheets that rise over a page (a course's
// form, a student's attendance details) ask too before a press beside them
// or the window's close loses what was typed into them. A selection ticked
// by hand (payments for one receipt, exams for one report) asks once it
// holds two items.
//
// A question asked while a save is on its way says so, and does not outlive
// the save: once the write has ended it goes (the page's work is stored) or
// tells how the write ended (not sent, or no answer: it may be stored).

#include "BuilderPages.h"
#include "FakeWindowManager.h"
#include "LeaveQuestion.h"
#include "PushedPages.h"
#include "RegisteredScreens.h"
#include "WalkFixture.h"

#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/CourseFormSheet.h"
#include "Admin/Exam/examDegreeReport.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/PaymentCard.h"
#include "Admin/Pay/Pay_Add.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/RidedidiHomeScreen.h"
#include "Admin/StudentDetails.h"
#include "MyHomePageWindows.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Clock.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/LeftPageWrites.h"
#include "Services/Network/WriteTransport.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "UI/Design/AppButton.h"
#include "UI/ShellContext.h"
#include "Widget/LazyRows.h"
#include "Widget/OverlayLayer.h"
#include "Widget/PullToRefresh.h"
#include "main.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QTextEdit>
#include <QtTest>

namespace unsavedguard_test {

using leavequestion::backButtonOf;
const auto leaveQuestion = leavequestion::shown;

constexpr int kWaitMs = 20000;

// Whether input is one the user changes as work of theirs: shown, enabled,
// editable and not marked as holding no work (a search box).
bool isWorkInput(const QWidget* input, const QWidget* page)
{
    if (!input->isVisibleTo(page) || !input->isEnabled() || input->property("unsavedIgnore").toBool())
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(input))
        return !line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(line->parentWidget())
               && !qobject_cast<QComboBox*>(line->parentWidget());
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(input))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(input))
        return !text->isReadOnly();
    if (const auto* list = qobject_cast<const QComboBox*>(input))
        return !list->isEditable() && list->count() >= 2;
    if (qobject_cast<const QCheckBox*>(input) || qobject_cast<const QRadioButton*>(input))
        return true;
    if (const auto* button = qobject_cast<const QAbstractButton*>(input))
        return button->property("unsavedChoice").toBool();
    return false;
}

QString describe(const QWidget* input)
{
    return QString::fromLatin1(input->metaObject()->className()) + QLatin1Char('#') + input->objectName();
}

QList<QWidget*> workInputs(QWidget* page)
{
    // In a list that makes its cards as it scrolls, one card's inputs stand
    // for the others': how many cards are made depends on how busy the
    // machine is, and the table of rows must come out the same each time.
    QList<const QWidget*> lists;
    for (const LazyRows* rows : page->findChildren<LazyRows*>()) {
        if (rows->area() && rows->area()->widget())
            lists.append(rows->area()->widget());
    }
    QSet<QString> seen;
    QList<QWidget*> inputs;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!isWorkInput(widget, page))
            continue;
        const QWidget* list = nullptr;
        for (const QWidget* content : std::as_const(lists)) {
            if (content->isAncestorOf(widget))
                list = content;
        }
        if (list) {
            const QString key = QString::number(quintptr(list)) + describe(widget);
            if (seen.contains(key))
                continue;
            seen.insert(key);
        }
        inputs.append(widget);
    }
    return inputs;
}

// Scrolls input into view, as the user does before pressing it. A list
// that makes its rows as it scrolls grows under the view while it moves, so
// the scroll is repeated until the input shows whole.
void bringIntoView(QWidget* input)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        for (QWidget* w = input->parentWidget(); w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(input);
                QApplication::processEvents();
            }
        }
        if (input->visibleRegion().boundingRect() == input->rect())
            return;
        QTest::qWait(20);
    }
}

// Changes input as the user does: types, picks the next item, ticks, or
// presses it; true when the page's guard holds a change afterwards.
bool change(QWidget* input, QWidget* page)
{
    bringIntoView(input);
    input->setFocus();
    if (qobject_cast<QLineEdit*>(input) || qobject_cast<QPlainTextEdit*>(input) || qobject_cast<QTextEdit*>(input)) {
        QTest::keyClicks(input, QStringLiteral("12"));
    } else if (auto* list = qobject_cast<QComboBox*>(input)) {
        QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
    } else if (qobject_cast<QCheckBox*>(input) || qobject_cast<QRadioButton*>(input)) {
        QTest::keyClick(input, Qt::Key_Space);
    } else if (auto* button = qobject_cast<QAbstractButton*>(input)) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QApplication::processEvents();
    return UnsavedChangesGuard::changedIn(page) != nullptr;
}

// What input holds now, as the user sees it.
QVariant valueOf(const QWidget* input)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(input))
        return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(input))
        return text->toPlainText();
    if (const auto* text = qobject_cast<const QTextEdit*>(input))
        return text->toPlainText();
    if (const auto* list = qobject_cast<const QComboBox*>(input))
        return list->currentIndex();
    if (const auto* button = qobject_cast<const QAbstractButton*>(input))
        return button->isChecked();
    return {};
}

// The inputs of page the user types work into.
QList<QWidget*> textInputs(QWidget* page)
{
    QList<QWidget*> texts;
    for (QWidget* input : workInputs(page)) {
        if (qobject_cast<QLineEdit*>(input) || qobject_cast<QPlainTextEdit*>(input) || qobject_cast<QTextEdit*>(input))
            texts.append(input);
    }
    return texts;
}

// The interface's word for choosing again what was chosen (another
// student), in both languages.
bool saysChange(const QAbstractButton* button)
{
    const QString text = button->text().trimmed();
    return text == QStringLiteral("تغيير") || text.compare(QLatin1String("Change"), Qt::CaseInsensitive) == 0;
}

// The choices of page that change what it shows or what it is about (a
// filter, a class, a student, a day, a section), found from its widgets:
// every drop-down and date box shown with another value to take, and every
// button that says it changes a choice made.
QList<QWidget*> choiceControls(QWidget* page)
{
    QList<QWidget*> choices;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page) || !widget->isEnabled())
            continue;
        if (const auto* list = qobject_cast<QComboBox*>(widget)) {
            if (!list->isEditable() && list->count() >= 2)
                choices.append(widget);
        } else if (const auto* date = qobject_cast<QDateTimeEdit*>(widget)) {
            if (!date->isReadOnly())
                choices.append(widget);
        } else if (const auto* button = qobject_cast<QAbstractButton*>(widget); button && saysChange(button)) {
            choices.append(widget);
        }
    }
    return choices;
}

// The choice as the user sees it: the item or day shown, or, for a button
// that chooses again, that the choice it changes is still shown.
QVariant choiceShown(const QWidget* choice, const QWidget* page)
{
    if (const auto* list = qobject_cast<const QComboBox*>(choice))
        return QVariantList{list->currentIndex(), list->currentText()};
    if (const auto* date = qobject_cast<const QDateTimeEdit*>(choice))
        return date->dateTime();
    return choice->isVisibleTo(page);
}

// Changes choice as the user does (the next item or day with the keys, a
// press) and gives the user's way back to what it held; empty when there
// is none (a press, a drop-down that showed no choice).
std::function<void()> changeChoice(QWidget* choice)
{
    bringIntoView(choice);
    if (auto* button = qobject_cast<QAbstractButton*>(choice)) {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        return {};
    }
    QPointer<QWidget> held(choice);
    choice->setFocus();
    Qt::Key there = Qt::Key_Up;
    Qt::Key back = Qt::Key_Down;
    if (auto* list = qobject_cast<QComboBox*>(choice)) {
        const bool chosen = list->currentIndex() >= 0;
        if (list->currentIndex() + 1 < list->count())
            std::swap(there, back);
        QTest::keyClick(list, there);
        QApplication::processEvents();
        if (!chosen)
            return {};
    } else {
        QTest::keyClick(choice, there);
        QApplication::processEvents();
    }
    return [held, back] {
        if (!held)
            return;
        held->setFocus();
        QTest::keyClick(held, back);
        QApplication::processEvents();
    };
}

// Text the walk typed: the input, its name (a form built again makes an
// input of the same name) and what it held then.
struct TypedText {
    QPointer<QWidget> input;
    QString name;
    QVariant value;
};

// Whether page shows typed as it was typed: in its input, or in one of the
// same name made since.
bool showsTyped(QWidget* page, const TypedText& typed)
{
    const auto holds = [page, &typed](QWidget* input) {
        return input && page->isAncestorOf(input) && input->isVisibleTo(page) && valueOf(input) == typed.value;
    };
    if (holds(typed.input))
        return true;
    if (typed.name.isEmpty())
        return false;
    const QList<QWidget*> named = page->findChildren<QWidget*>(typed.name);
    return std::any_of(named.cbegin(), named.cend(), holds);
}

// The search boxes of page the user can type into: a text field whose
// hint or name asks to search (a search finds; it holds no work to keep).
QList<QLineEdit*> searchBoxes(QWidget* page)
{
    QList<QLineEdit*> boxes;
    for (QLineEdit* line : page->findChildren<QLineEdit*>()) {
        if (!line->isVisibleTo(page) || !line->isEnabled() || line->isReadOnly())
            continue;
        const QString words = line->placeholderText() + QLatin1Char(' ') + line->accessibleName();
        if (words.contains(QStringLiteral("بحث")) || words.contains(QLatin1String("search"), Qt::CaseInsensitive))
            boxes.append(line);
    }
    return boxes;
}

// The buttons of page that open a box whose typing the page keeps.
QList<QAbstractButton*> boxOpeners(QWidget* page)
{
    QList<QAbstractButton*> openers;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->property("unsavedOpensInput").toBool() && button->isVisibleTo(page) && button->isEnabled())
            openers.append(button);
    }
    return openers;
}

// The box open over window with an input to type into; null when none is.
QWidget* openBoxWithInput(QWidget* window)
{
    for (OverlayLayer* layer : window->findChildren<OverlayLayer*>()) {
        if (layer->isOpen() && layer->isVisible() && !workInputs(layer).isEmpty())
            return layer;
    }
    return nullptr;
}

// The pages the sources push that are no rows of the builders' walk, and why.
const QHash<QString, QString>& notBuilderRows()
{
    static const QString viewer = QStringLiteral("a viewer: nothing to type or choose");
    static const QString shell = QStringLiteral("the shell's own list or menu: its choices act at once, nothing typed");
    static const QString signIn = QStringLiteral("a sign-in page: a password is never kept, so leaving loses no work");
    static const QHash<QString, QString> reasons{
        {QStringLiteral("GalleryWidget"), viewer},
        {QStringLiteral("GalleryPhotosWidget"), viewer},
        {QStringLiteral("PDFviewerPro"), viewer},
        {QStringLiteral("ShowPDF"), viewer},
        {QStringLiteral("FileViewerPro"), viewer},
        {QStringLiteral("AdsPlayer"), QStringLiteral("an announcement's video player: nothing to type or choose")},
        {QStringLiteral("EmptyPage"), QStringLiteral("stands in for a screen the build lacks: nothing to type")},
        {QStringLiteral("QRScannerScreen"), QStringLiteral("reads the camera: nothing to type or choose")},
        {QStringLiteral("GradeEditForm"), QStringLiteral("made as the registered DegreeEdit and ReportEdit")},
        {QStringLiteral("Login"), signIn},
        {QStringLiteral("test"), signIn},
        {QStringLiteral("Account"), shell},
        {QStringLiteral("Admin_Page"), shell},
        {QStringLiteral("Notifications"), shell},
        {QStringLiteral("News"), shell},
        {QStringLiteral("Event"), shell},
        {QStringLiteral("TikTok"), shell},
    };
    return reasons;
}

// A teacher's new evaluation of a student, opened from the plan list before
// its deadline, with a student tapped in its roster: "تغيير" then chooses
// another.
const QString kStudentPlanRow = QStringLiteral("DynamicPlanFormScreen of a student");

// Every page the sources push through a builder of their own (routes
// pushed by name or class, and builders handed to the navigator), and the
// sheets the lists open, as BuilderPages.h opens them; registered screens
// are rows of the registry's walk.
QStringList builderRows()
{
    QMap<QString, QString> found = pushedpages::pushedPages();
    found.insert(pushedpages::builtPages());
    QStringList rows;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (!screens::has(it.key()) && !notBuilderRows().contains(it.key()))
            rows << it.key();
    }
    for (const auto& page : builderpages::pages() + builderpages::formPages()) {
        if (!rows.contains(page.name))
            rows << page.name;
    }
    rows << kStudentPlanRow;
    return rows;
}

QString roleOf(const QString& page)
{
    if (page == kStudentPlanRow)
        return QStringLiteral("staff");
    for (const auto& known : builderpages::pages() + builderpages::formPages()) {
        if (known.name == page)
            return known.role;
    }
    return QStringLiteral("admin");
}

// Presses a tick, radio button or painted choice as the user does.
void press(QAbstractButton* button)
{
    bringIntoView(button);
    button->setFocus();
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        QTest::keyClick(button, Qt::Key_Space);
    else
        QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// Changes input as the user changes it and gives the user's way back to
// what it held: erasing what was typed, choosing the item before again,
// pressing the tick again or the one of its row that was ticked before.
// Empty when the user has none (a drop-down that showed no choice, a
// painted choice that shows no state to go back to).
std::function<void()> changeWithWayBack(QWidget* input, QWidget* page)
{
    if (qobject_cast<QLineEdit*>(input) || qobject_cast<QPlainTextEdit*>(input) || qobject_cast<QTextEdit*>(input)) {
        change(input, page);
        return [input] {
            input->setFocus();
            QTest::keyClick(input, Qt::Key_Backspace);
            QTest::keyClick(input, Qt::Key_Backspace);
        };
    }
    if (auto* list = qobject_cast<QComboBox*>(input)) {
        const bool chosen = list->currentIndex() >= 0;
        const bool down = list->currentIndex() + 1 < list->count();
        change(input, page);
        if (!chosen)
            return {};
        return [list, down] {
            list->setFocus();
            QTest::keyClick(list, down ? Qt::Key_Up : Qt::Key_Down);
        };
    }
    auto* button = qobject_cast<QAbstractButton*>(input);
    if (!button)
        return {};
    if (!button->isCheckable()) {
        change(input, page);
        return {};
    }
    // The ticks of its row: one may refuse to be unticked, or untick another.
    QList<QAbstractButton*> row;
    for (QAbstractButton* other : button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (other->isCheckable() && isWorkInput(other, page))
            row.append(other);
    }
    const auto states = [row] {
        QList<bool> ticked;
        for (const QAbstractButton* other : row)
            ticked.append(other->isChecked());
        return ticked;
    };
    const QList<bool> before = states();
    press(button);
    if (states() == before) {
        for (QAbstractButton* other : row) {
            if (!other->isChecked()) {
                press(other);
                break;
            }
        }
    }
    return [row, before, button] {
        if (button->isChecked() != before.at(row.indexOf(button)))
            press(button);
        for (int i = 0; i < row.size(); ++i) {
            if (row.at(i)->isChecked() != before.at(i) && before.at(i))
                press(row.at(i));
        }
    };
}

// A reload the page offers the user, as the user starts it. One that
// replaces the page's content must ask; a retry of one part of the page
// (a list a picker chooses from) may go ahead when it keeps what was typed.
struct Reload {
    QString how;
    std::function<void()> run;
    bool replacesPage = true;
};

// The interface's word for trying again, in both languages.
bool saysRetry(const QAbstractButton* button)
{
    const QString text = button->text().trimmed();
    return text == QStringLiteral("إعادة المحاولة") || text == QStringLiteral("أعد المحاولة")
           || text.compare(QStringLiteral("Try again"), Qt::CaseInsensitive) == 0
           || text.compare(QStringLiteral("Retry"), Qt::CaseInsensitive) == 0;
}

// The reloads page offers the user: every pull to refresh over a list of
// it, with F5, and every retry, found from the page's widgets.
QList<Reload> reloadsOf(QWidget* page)
{
    QList<Reload> reloads;
    for (PullToRefresh* pull : page->findChildren<PullToRefresh*>()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(pull->parent());
        if (!area || !area->isVisibleTo(page))
            continue;
        QPointer<PullToRefresh> held(pull);
        reloads.append({QStringLiteral("pull ") + area->objectName(), [held] {
                            if (held)
                                held->trigger();
                        }});
        QPointer<QAbstractScrollArea> shown(area);
        reloads.append({QStringLiteral("F5 on ") + area->objectName(), [shown] {
                            if (!shown)
                                return;
                            shown->setFocus();
                            QTest::keyClick(shown, Qt::Key_F5);
                        }});
    }
    // Every retry of the page: a button with the refresh icon (over a failed
    // list, in the notice over kept rows), or one that says to try again
    // (over any part that could not be read), pressed where it shows.
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        const auto* app = qobject_cast<const AppButton*>(button);
        const bool refresh = app && app->iconName() == QLatin1String("refresh");
        if (!refresh && !saysRetry(button))
            continue;
        QPointer<QAbstractButton> retry(button);
        reloads.append({QStringLiteral("retry ") + button->objectName(),
                        [retry] {
                            if (retry)
                                retry->click();
                        },
                        refresh});
    }
    return reloads;
}

// The page table of the walks: every registered screen in the role that
// reaches it, then every builder's page; a builder's page that is also a
// registered screen is a row of its own only where reaching it through its
// opener matters.
void addPageRows(bool throughOpeners)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("role");
    ShellHooks hooks;
    velmora::registerShellScreens(hooks);
    QSet<QString> named;
    for (const walk::Page& page : walk::registeredPages(true)) {
        QTest::newRow(qPrintable(page.name)) << QStringLiteral("screen") << page.name << page.role;
        named.insert(page.name);
    }
    for (const QString& name : builderRows()) {
        if (!named.contains(name))
            QTest::newRow(qPrintable(name)) << QStringLiteral("builder") << name << roleOf(name);
        else if (throughOpeners)
            QTest::newRow(qPrintable(name + QStringLiteral(" through its opener"))) << QStringLiteral("builder") << name
                                                                                     << roleOf(name);
    }
}

} // namespace unsavedguard_test

class tst_UnsavedGuard : public walk::WalkFixture {
    Q_OBJECT

    std::shared_ptr<FakeWindowManager> m_windows;
    QList<int> m_quits;
    ManualScheduler m_scheduler;

    // The role's world, with the home page (which guards the window's close
    // button) as the first page.
    bool start(const QString& role)
    {
        if (!WalkFixture::start({.role = role, .shell = false}))
            return false;
        new MessageHost(m_world->window.get(), &m_scheduler);
        m_windows = std::make_shared<FakeWindowManager>();
        platform().setWindowManager(m_windows);
        m_quits.clear();
        MyHomePageWindows::Options options;
        options.checkAtStart = false;
        options.quit = [this](int code) { m_quits.append(code); };
        MyHomePageWindows::setOptions(options);
        m_world->show(new MyHomePageWindows(nullptr));
        return QTest::qWaitFor([this] { return m_windows->isPreventClose(); }, unsavedguard_test::kWaitMs);
    }

    QWidget* push(QWidget* page)
    {
        m_world->navigator->push(SlideRightRoute(page));
        m_world->navigator->finishTransition();
        hometest::waitUntilQuiet(m_world->server(), 150, unsavedguard_test::kWaitMs);
        return page;
    }

    void pressEscape()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(m_world->navigator, &press);
    }

    // Asked, answered "cancel": the question closes and the page stays with
    // its change.
    void expectQuestionAndStay(QWidget* page, const char* how)
    {
        using namespace unsavedguard_test;
        ConfirmationDialog* question = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (question = leaveQuestion(m_world->window.get())) != nullptr; }, 2000),
                 how);
        QCOMPARE(m_world->navigator->topPage(), page);
        question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QTRY_VERIFY(!leaveQuestion(m_world->window.get()));
        QCOMPARE(m_world->navigator->topPage(), page);
        QVERIFY(UnsavedChangesGuard::changedIn(page));
        QVERIFY(m_quits.isEmpty());
    }

    // The page's input is in a box opener opens (a comment): typed there,
    // the box closed, the page keeps it. How to read what the box holds
    // then; empty when no box opened or the page counted no change.
    std::function<QVariant()> typeIntoBox(QWidget* page, QAbstractButton* opener)
    {
        using namespace unsavedguard_test;
        const auto openBox = [this, opener]() -> QWidget* {
            opener->click();
            QWidget* box = nullptr;
            if (!QTest::qWaitFor([&] { return (box = openBoxWithInput(m_world->window.get())) != nullptr; }, 2000))
                return nullptr;
            return box;
        };
        const auto closeBox = [](QWidget* box) {
            QPointer<QWidget> open(box);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
            const bool closed = QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 2000);
            // A closed box is deleted later; the button opens one box at a time.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closed;
        };
        QWidget* box = openBox();
        if (!box)
            return {};
        QWidget* field = workInputs(box).constFirst();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("12"));
        if (!closeBox(box) || !UnsavedChangesGuard::changedIn(page))
            return {};
        return [openBox, closeBox]() -> QVariant {
            QWidget* again = openBox();
            if (!again)
                return {};
            const QVariant held = valueOf(workInputs(again).constFirst());
            closeBox(again);
            return held;
        };
    }

    // The plan list's first evaluation template (a plan per student), two
    // days before the sample's deadlines, opened as its card opens it, and
    // the first student of the form's roster tapped.
    QWidget* openStudentPlan()
    {
        using namespace unsavedguard_test;
        services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime().addDays(-2)));
        auto* list = qobject_cast<RidedidiHomeScreen*>(screens::make(QStringLiteral("RidedidiHomeScreen"), {}));
        if (!list)
            return nullptr;
        push(list);
        const int depth = m_world->navigator->depth();
        for (int i = 0; i < list->templates().size(); ++i) {
            const AvailableTemplate& shown = list->templates().at(i);
            if (shown.templateType == TemplateType::ratingReport && !shown.isExpired()) {
                list->openTemplate(i);
                break;
            }
        }
        if (m_world->navigator->depth() == depth)
            return nullptr;
        m_world->navigator->finishTransition();
        auto* form = qobject_cast<DynamicPlanFormScreen*>(m_world->navigator->topPage());
        if (!form)
            return nullptr;
        QListWidget* roster = form->studentList();
        if (!QTest::qWaitFor([roster] { return roster->isVisible() && roster->count() > 0; }, kWaitMs))
            return nullptr;
        roster->scrollToItem(roster->item(0));
        QTest::mouseClick(roster->viewport(), Qt::LeftButton, {}, roster->visualItemRect(roster->item(0)).center());
        hometest::waitUntilQuiet(m_world->server(), 150, kWaitMs);
        return form;
    }

    // A change of choice on page (a filter, a class, a student, a day) as
    // the user makes it, with text typed into every text input: each asks
    // first, and staying keeps the text and the choice, or the change keeps
    // every text (shown, or shown again once the choice is taken back).
    // With the typing erased, no change asks. Leaves nothing typed.
    // Before: the plan form's "تغيير" emptied a typed plan with no question.
    void choicesKeepTyping(QWidget* page, const QString& name)
    {
        using namespace unsavedguard_test;
        QWidget* window = m_world->window.get();
        const auto settle = [this] {
            QApplication::processEvents();
            hometest::waitUntilQuiet(m_world->server(), 60, kWaitMs);
        };
        QList<QPointer<QWidget>> choices;
        for (QWidget* choice : choiceControls(page))
            choices.append(choice);
        if (textInputs(page).isEmpty() || choices.isEmpty())
            return;
        QList<TypedText> typed;
        // Types into every text input shown and not typed into yet (a
        // choice may show more: a section's fields).
        const auto typeMore = [page, &typed, &settle] {
            for (QWidget* input : textInputs(page)) {
                const bool done = std::any_of(typed.cbegin(), typed.cend(),
                                              [input](const TypedText& text) { return text.input == input; });
                if (done)
                    continue;
                bringIntoView(input);
                input->setFocus();
                QTest::keyClicks(input, QStringLiteral("12"));
                typed.append({input, input->objectName(), valueOf(input)});
            }
            settle();
        };
        const auto lost = [page, &typed] {
            QStringList gone;
            for (const TypedText& text : typed) {
                if (!showsTyped(page, text))
                    gone << (text.name.isEmpty() ? text.value.toString() : text.name);
            }
            return gone;
        };
        for (const QPointer<QWidget>& choice : std::as_const(choices)) {
            if (!choice || !choice->isVisibleTo(page) || !choice->isEnabled() || !lost().isEmpty())
                continue;
            typeMore();
            QVERIFY2(UnsavedChangesGuard::changedIn(page), qPrintable(name + QStringLiteral(": the typing was not counted")));
            const QString what = name + QStringLiteral(": ") + describe(choice);
            const QVariant before = choiceShown(choice, page);
            const std::function<void()> back = changeChoice(choice);
            settle();
            if (ConfirmationDialog* question = leaveQuestion(window)) {
                question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
                QTRY_VERIFY(!leaveQuestion(window));
                settle();
                // Staying keeps the text and the choice as they were.
                QVERIFY2(lost().isEmpty(), qPrintable(what + QStringLiteral(" lost typing under its question: ")
                                                      + lost().join(QLatin1Char(','))));
                QVERIFY2(choice && choiceShown(choice, page) == before,
                         qPrintable(what + QStringLiteral(" changed though the user stayed")));
                QVERIFY2(UnsavedChangesGuard::changedIn(page), qPrintable(what));
                qInfo().noquote() << what << "asked before emptying the typing";
                continue;
            }
            // No question: the typing still counts, and every text is still
            // there, or there again once the choice is taken back (a
            // section's fields kept aside while another is shown).
            QVERIFY2(UnsavedChangesGuard::changedIn(page),
                     qPrintable(what + QStringLiteral(" left the typing counted as saved")));
            if (back) {
                back();
                settle();
                QVERIFY2(!leaveQuestion(window), qPrintable(what + QStringLiteral(" asked when taken back")));
            }
            QVERIFY2(lost().isEmpty(), qPrintable(what + QStringLiteral(" emptied typed input without asking: ")
                                                  + lost().join(QLatin1Char(','))));
        }
        qInfo().noquote() << name << "choices changed over typing:" << choices.size() << "texts typed:" << typed.size();
        // Nothing typed: no change asks.
        for (const TypedText& text : std::as_const(typed)) {
            if (text.input && text.input->isVisibleTo(page) && valueOf(text.input) == text.value) {
                text.input->setFocus();
                QTest::keyClick(text.input, Qt::Key_Backspace);
                QTest::keyClick(text.input, Qt::Key_Backspace);
            }
        }
        settle();
        for (const QPointer<QWidget>& choice : std::as_const(choices)) {
            if (!choice || !choice->isVisibleTo(page) || !choice->isEnabled())
                continue;
            const QString what = name + QStringLiteral(": ") + describe(choice);
            const std::function<void()> back = changeChoice(choice);
            settle();
            QVERIFY2(!leaveQuestion(window), qPrintable(what + QStringLiteral(" asked with nothing typed")));
            if (back) {
                back();
                settle();
                QVERIFY2(!leaveQuestion(window), qPrintable(what + QStringLiteral(" asked with nothing typed")));
            }
        }
    }

    // A page as its users open it: a registered screen made by name
    // ("screen"), or a builder's page or a list's sheet through its opener
    // ("builder"); for a sheet, what holds its guard. Tabs that make their
    // pages when shown are shown until one holds input.
    struct Opened {
        QPointer<QWidget> page;
        bool pushed = true;
        int depth = 0;  // the navigator's, with the page open
    };

    Opened open(const QString& kind, const QString& name)
    {
        using namespace unsavedguard_test;
        Opened opened;
        if (kind == QLatin1String("screen")) {
            const QVariantMap arguments = registeredscreens::argumentsFor(name, m_world->server().data());
            QWidget* made = screens::make(name, arguments);
            if (!made)
                return opened;
            opened.page = push(made);
        } else {
            QPointer<QWidget> shown = name == kStudentPlanRow ? openStudentPlan() : builderpages::open(name, *m_world);
            hometest::waitUntilQuiet(m_world->server(), 150, kWaitMs);
            if (!shown)
                return opened;
            // A sheet's panel: the sheet holds the guard (a sheet without one
            // must hold no input: a change in it is then never counted).
            opened.pushed = m_world->navigator->topPage() == shown;
            opened.page = shown.data();
            if (!opened.pushed) {
                if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(shown)) {
                    opened.page = guard->page();
                } else {
                    for (QWidget* w = shown; w; w = w->parentWidget()) {
                        if (qobject_cast<OverlayLayer*>(w)) {
                            opened.page = w;
                            break;
                        }
                    }
                }
            }
        }
        opened.depth = m_world->navigator->depth();
        QWidget* page = opened.page;
        const int tabs = page ? page->property("tabCount").toInt() : 0;
        for (int tab = 0; tab < tabs && workInputs(page).isEmpty() && boxOpeners(page).isEmpty(); ++tab) {
            QMetaObject::invokeMethod(page, "setCurrentTab", Q_ARG(int, tab));
            hometest::waitUntilQuiet(m_world->server(), 150, kWaitMs);
        }
        if (auto* sheet = qobject_cast<AttendanceScreen*>(page))
            (void)QTest::qWaitFor([sheet] { return !sheet->isLoading(); }, kWaitMs);
        // A list makes its rows as it scrolls, a busy machine fewer at a time:
        // every row is made, so the rows' inputs are listed alike however fast
        // the page came.
        if (page) {
            for (LazyRows* rows : page->findChildren<LazyRows*>()) {
                if (rows->count() > 0)
                    rows->makeUpTo(rows->count() - 1);
            }
            QApplication::processEvents();
        }
        return opened;
    }

    // Back as the user leaves what was opened: a page's back button (the
    // navigator's back for a page without one), Escape beside a sheet.
    void leave(const Opened& opened)
    {
        QWidget* page = opened.page;
        if (!page)
            return;
        if (!opened.pushed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            for (QWidget* w = page; w; w = w->parentWidget()) {
                if (qobject_cast<OverlayLayer*>(w)) {
                    QApplication::sendEvent(w, &press);
                    return;
                }
            }
            QApplication::sendEvent(page, &press);
        } else if (BackButton* back = unsavedguard_test::backButtonOf(page)) {
            back->click();
        } else {
            m_world->navigator->maybePop();
        }
    }

    bool isLeft(const Opened& opened) const
    {
        return opened.pushed ? m_world->navigator->depth() == opened.depth - 1
                             : (!opened.page || !opened.page->isVisible());
    }

    // The question shown within a while; null (with how logged) when none.
    ConfirmationDialog* waitForQuestion()
    {
        ConfirmationDialog* question = nullptr;
        QWidget* window = m_world->window.get();
        (void)QTest::qWaitFor([&] { return (question = unsavedguard_test::leaveQuestion(window)) != nullptr; }, 2000);
        return question;
    }

private slots:
    // Each row starts from the run's own clock unless it sets one: a row's
    // day is never one an earlier row chose.
    void cleanup()
    {
        endRow();
        services().setClock(nullptr);
        MyHomePageWindows::setOptions({});
        platform().reset();
        net::setWriteLimit(std::chrono::milliseconds(0));
    }

    // Every registered screen is walked or left out with its reason.
    void everyPageWithInputAsks_data() { walk::addRows("screen", walk::registeredPages(true)); }

    // Before: the attendance sheet, the class transfer, the branch choice,
    // the photo folders' new name and choice and the photo sets' pictures
    // and tick were left at once, losing what the user had set.
    void everyPageWithInputAsks()
    {
        using namespace unsavedguard_test;
        QFETCH(QString, screen);
        QFETCH(QString, role);
        if (screen == QLatin1String("DynamicPlanFormScreen") || screen == QLatin1String("AttendanceScreen"))
            services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime()));
        REQUIRE_STARTED(start(role), "the local school server");
        const QVariantMap arguments = registeredscreens::argumentsFor(screen, m_world->server().data());
        QWidget* made = screens::make(screen, arguments);
        QVERIFY2(made, "the registry made no page");
        QPointer<QWidget> page = push(made);
        QVERIFY(page);
        QVERIFY(!UnsavedChangesGuard::changedIn(page));
        choicesKeepTyping(page, screen);
        if (QTest::currentTestFailed())
            return;

        const QList<QWidget*> inputs = workInputs(page);
        const QList<QAbstractButton*> openers = boxOpeners(page);
        const int depth = m_world->navigator->depth();
        if (inputs.isEmpty() && openers.isEmpty()) {
            // Nothing to lose: back leaves at once.
            QVERIFY(m_world->navigator->maybePop());
            m_world->navigator->finishTransition();
            QVERIFY(!leaveQuestion(m_world->window.get()));
            QCOMPARE(m_world->navigator->depth(), depth - 1);
            return;
        }
        QSignalSpy writes(&net::writeActivity(), &net::WriteActivity::started);
        QSignalSpy ends(&net::writeActivity(), &net::WriteActivity::ended);
        QWidget* changed = nullptr;
        for (QWidget* input : inputs) {
            if (change(input, page)) {
                changed = input;
                break;
            }
        }
        if (inputs.isEmpty() && typeIntoBox(page, openers.first()))
            changed = openers.first();
        // A choice sent as it is made (a branch) leaves nothing to lose once
        // its answer is in: back leaves at once.
        QVERIFY2(changed || !writes.isEmpty(),
                 qPrintable(QStringLiteral("no change of %1 counted: ").arg(screen)
                           + describe(inputs.isEmpty() ? openers.first() : inputs.first())));
        qInfo().noquote() << screen << "changed"
                          << describe(changed ? changed : (inputs.isEmpty() ? openers.first() : inputs.first()));
        QTRY_VERIFY_WITH_TIMEOUT(ends.size() == writes.size(), kWaitMs);
        if (!writes.isEmpty() && !UnsavedChangesGuard::changedIn(page)) {
            QVERIFY(m_world->navigator->maybePop());
            m_world->navigator->finishTransition();
            QVERIFY(!leaveQuestion(m_world->window.get()));
            QCOMPARE(m_world->navigator->depth(), depth - 1);
            return;
        }
        QVERIFY(UnsavedChangesGuard::changedIn(page));

        // The page's back button (or the navigator's back for a page
        // without one), Escape and the window's close button each ask.
        if (BackButton* back = backButtonOf(page))
            back->click();
        else
            m_world->navigator->maybePop();
        expectQuestionAndStay(page, "back did not ask");
        pressEscape();
        expectQuestionAndStay(page, "Escape did not ask");
        m_windows->close();
        expectQuestionAndStay(page, "the window's close did not ask");

        // Confirming leaves.
        m_world->navigator->maybePop();
        ConfirmationDialog* question = nullptr;
        QTRY_VERIFY((question = leaveQuestion(m_world->window.get())) != nullptr);
        question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), depth - 1);
    }

    // The scan finds the pages pushed by name, by class and through the
    // builders handed to the navigator.
    void builderPagesAreFoundFromTheCode()
    {
        using namespace unsavedguard_test;
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        const QStringList rows = builderRows();
        for (const char* name : {"ExamFormScreen", "PayEdit", "EditClass", "ActivitiesEdit", "ActivitiesAdd",
                                 "ManageComments", "CalenderAdd", "CreateTemplateScreen"})
            QVERIFY2(rows.contains(QLatin1String(name)), qPrintable(rows.join(QLatin1Char(','))));
        // What is left out is pushed somewhere, so that no reason outlives its page.
        QMap<QString, QString> found = pushedpages::pushedPages();
        found.insert(pushedpages::builtPages());
        for (auto it = notBuilderRows().cbegin(); it != notBuilderRows().cend(); ++it)
            QVERIFY2(found.contains(it.key()), qPrintable(it.key()));
    }

    void everyBuilderPageWithInputAsks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        for (const QString& name : unsavedguard_test::builderRows())
            QTest::newRow(qPrintable(name)) << name << unsavedguard_test::roleOf(name);
    }

    // Every page a builder pushes and every sheet a list opens, as its
    // opener opens it: one input changed, back (or Escape beside a sheet)
    // and the window's close ask, and staying keeps what was typed; a page
    // without input leaves at once.
    void everyBuilderPageWithInputAsks()
    {
        using namespace unsavedguard_test;
        QFETCH(QString, name);
        QFETCH(QString, role);
        services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime()));
        REQUIRE_STARTED(start(role), "the local school server");
        const Opened opened = open(QStringLiteral("builder"), name);
        QVERIFY2(opened.page, "its opener opened nothing");
        QPointer<QWidget> page = opened.page;
        const bool pushedPage = opened.pushed;
        QVERIFY(!UnsavedChangesGuard::changedIn(page));
        choicesKeepTyping(page, name);
        if (QTest::currentTestFailed())
            return;
        const auto leave = [&] { this->leave(opened); };
        const auto left = [&] { return isLeft(opened); };
        const QList<QWidget*> inputs = workInputs(page);
        const QList<QAbstractButton*> openers = boxOpeners(page);
        if (inputs.isEmpty() && openers.isEmpty()) {
            leave();
            m_world->navigator->finishTransition();
            QVERIFY(!leaveQuestion(m_world->window.get()));
            QTRY_VERIFY2(left(), "a page without input did not leave at once");
            return;
        }
        // What the changed input holds now, as the user would find it.
        std::function<QVariant()> current;
        if (!inputs.isEmpty()) {
            QWidget* changed = nullptr;
            for (QWidget* input : inputs) {
                if (change(input, page)) {
                    changed = input;
                    break;
                }
            }
            QVERIFY2(changed,
                     qPrintable(QStringLiteral("no change of %1 counted: ").arg(name) + describe(inputs.first())));
            qInfo().noquote() << name << "changed" << describe(changed);
            current = [changed] { return valueOf(changed); };
        } else {
            current = typeIntoBox(page, openers.first());
            QVERIFY2(current, qPrintable(QStringLiteral("no change of %1 counted: typed into the box of ").arg(name)
                                         + describe(openers.first())));
            qInfo().noquote() << name << "changed the box of" << describe(openers.first());
        }
        const QVariant typed = current();
        QVERIFY(typed.isValid());

        for (const char* how : {"back", "close"}) {
            if (qstrcmp(how, "back") == 0)
                leave();
            else
                m_windows->close();
            ConfirmationDialog* question = nullptr;
            QVERIFY2(QTest::qWaitFor([&] { return (question = leaveQuestion(m_world->window.get())) != nullptr; },
                                     2000),
                     how);
            question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
            QTRY_VERIFY(!leaveQuestion(m_world->window.get()));
            // Staying keeps the page and what was typed.
            QVERIFY2(page && page->isVisible(), how);
            if (pushedPage)
                QCOMPARE(m_world->navigator->topPage(), page.data());
            QCOMPARE(current(), typed);
            QVERIFY(UnsavedChangesGuard::changedIn(page));
            QVERIFY(m_quits.isEmpty());
        }

        // Confirming leaves.
        leave();
        ConfirmationDialog* question = nullptr;
        QTRY_VERIFY((question = leaveQuestion(m_world->window.get())) != nullptr);
        question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(left());
    }

    // A row for every page and sheet of the walks above: each of its inputs
    // (and every box a page's button opens), found by opening the page, is
    // checked on the page opened anew.
    void everyInputAsksOnlyWhileChanged_data() { unsavedguard_test::addPageRows(true); }

    // Each input changed as the user changes it, then taken back by hand
    // (typed and erased, chosen and chosen back, ticked and unticked): the
    // page holds nothing to lose. Changed for real, back asks; every reload
    // the page offers (its pulls, F5, its retries) asks too, and staying
    // keeps the input and reads nothing. Confirming a reload reads the page
    // anew and leaves it clean: back then leaves at once, as it does after
    // the input was taken back on a page without a reload.
    // Before: text typed and erased asked on every form, and a pull or F5
    // threw the input away without a question.
    void everyInputAsksOnlyWhileChanged()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, role);
        // A registered screen a builder also opens is reached through the
        // builder when, opened by name, it shows no input: a form that needs
        // what its list hands it (a plan form of the signed-in teacher).
        const QList<walk::Page> screenRows = walk::registeredPages(true);
        const bool screenRow = std::any_of(screenRows.cbegin(), screenRows.cend(),
                                           [&name](const walk::Page& page) { return page.name == name; });
        if (kind == QLatin1String("builder") && screenRow) {
            const QStringList byName = inputsOf(QStringLiteral("screen"), name, role);
            if (QTest::currentTestFailed())
                return;
            if (!byName.isEmpty()) {
                qInfo().noquote() << name << "is walked as a registered screen";
                return;
            }
        }
        const QStringList inputs = inputsOf(kind, name, role);
        if (QTest::currentTestFailed())
            return;
        qInfo().noquote() << name << "inputs:" << inputs.size();
        for (int index = 0; index < inputs.size(); ++index) {
            qInfo().noquote() << name << index << inputs.at(index);
            inputAsksOnlyWhileChanged(kind, name, role, index, inputs.at(index));
            cleanup();
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    // The inputs of the page as its users open it, and the boxes its
    // buttons open ("box of" the button), in the order the page holds them.
    QStringList inputsOf(const QString& kind, const QString& name, const QString& role)
    {
        using namespace unsavedguard_test;
        QStringList found;
        services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime()));
        [&] {
            REQUIRE_STARTED(start(role), "the local school server");
            const Opened opened = open(kind, name);
            QVERIFY2(opened.page, "the page did not open");
            for (const QWidget* input : workInputs(opened.page))
                found << describe(input);
            for (const QAbstractButton* opener : boxOpeners(opened.page))
                found << QStringLiteral("box of ") + describe(opener);
        }();
        cleanup();
        return found;
    }

    // The input index of the page, described as input when it was found.
    void inputAsksOnlyWhileChanged(const QString& kind, const QString& name, const QString& role, int index,
                                   const QString& input)
    {
        using namespace unsavedguard_test;
        services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime()));
        REQUIRE_STARTED(start(role), "the local school server");
        QVERIFY(index >= 0);
        const Opened opened = open(kind, name);
        QVERIFY2(opened.page, "the page did not open");
        QPointer<QWidget> page = opened.page;
        QVERIFY(!UnsavedChangesGuard::changedIn(page));
        // A list's cards, and the inputs on them, come once its rows have
        // arrived: later on a busy machine.
        QList<QWidget*> inputs;
        QList<QAbstractButton*> openers;
        (void)QTest::qWaitFor(
            [&] {
                inputs = workInputs(page);
                openers = boxOpeners(page);
                return index < inputs.size() + openers.size();
            },
            kWaitMs);
        QVERIFY(index < inputs.size() + openers.size());

        std::function<QVariant()> current;
        std::function<void()> wayBack;
        QSignalSpy writes(&net::writeActivity(), &net::WriteActivity::started);
        if (index < inputs.size()) {
            QWidget* field = inputs.at(index);
            QCOMPARE(describe(field), input);
            current = [field] { return valueOf(field); };
            const QVariant before = current();
            std::function<void()> back = changeWithWayBack(field, page);
            // A choice sent as it is made (a branch) leaves nothing to lose.
            if (!writes.isEmpty()) {
                qInfo().noquote() << input << "is sent as it is chosen";
                return;
            }
            QVERIFY2(UnsavedChangesGuard::changedIn(page), "the change was not counted");
            if (back) {
                back();
                QCOMPARE(current(), before);
                QVERIFY2(!UnsavedChangesGuard::changedIn(page),
                         "taken back to what it held, it still counts as a change");
                // The change for real.
                wayBack = changeWithWayBack(field, page);
            } else {
                qInfo().noquote() << input << "has no way back the user takes";
            }
            QVERIFY2(UnsavedChangesGuard::changedIn(page), "the change made again was not counted");
        } else {
            current = typeIntoBox(page, openers.at(index - inputs.size()));
            QVERIFY2(current, "typing into the box was not counted");
        }
        const QVariant typed = current();
        QVERIFY(typed.isValid());

        leave(opened);
        ConfirmationDialog* question = waitForQuestion();
        QVERIFY2(question, "back did not ask");
        question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QTRY_VERIFY(!leaveQuestion(m_world->window.get()));
        QVERIFY(page && page->isVisible());
        QCOMPARE(current(), typed);

        const QList<Reload> reloads = reloadsOf(page);
        const auto readsNow = [this] { return m_world->server().requests().size(); };
        for (const auto& [how, reload, replacesPage] : reloads) {
            hometest::waitUntilQuiet(m_world->server(), 100, kWaitMs);
            const qsizetype reads = readsNow();
            reload();
            question = waitForQuestion();
            if (!question && !replacesPage) {
                // A retry of one part went ahead: what was typed is all there
                // once it is read, and still counts as unsaved.
                hometest::waitUntilQuiet(m_world->server(), 150, kWaitMs);
                QVERIFY2(page && page->isVisible(), qPrintable(how));
                QVERIFY2(current() == typed, qPrintable(how + QStringLiteral(" dropped the input without asking")));
                QVERIFY2(UnsavedChangesGuard::changedIn(page),
                         qPrintable(how + QStringLiteral(" left the page counted clean")));
                continue;
            }
            QVERIFY2(question, qPrintable(how + QStringLiteral(" did not ask")));
            QStringList texts;
            for (const QLabel* label : question->findChildren<QLabel*>())
                texts.append(label->text());
            QVERIFY2(texts.join(QLatin1Char('\n')).contains(QStringLiteral("إعادة تحميل")), qPrintable(how));
            question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
            QTRY_VERIFY(!leaveQuestion(m_world->window.get()));
            // Staying keeps the input, and nothing was read anew.
            hometest::waitUntilQuiet(m_world->server(), 150, kWaitMs);
            QVERIFY2(page && page->isVisible(), qPrintable(how));
            QCOMPARE(current(), typed);
            QVERIFY2(UnsavedChangesGuard::changedIn(page), qPrintable(how));
            QVERIFY2(readsNow() == reads, qPrintable(how + QStringLiteral(" read the page anew under its question")));
            for (PullToRefresh* pull : page->findChildren<PullToRefresh*>())
                QVERIFY2(!pull->isRefreshing(), qPrintable(how));
        }
        qInfo().noquote() << name << input << "reloads:" << reloads.size();

        const auto replacing = std::find_if(reloads.cbegin(), reloads.cend(),
                                            [](const Reload& reload) { return reload.replacesPage; });
        if (replacing != reloads.cend()) {
            // Confirmed, the first reload of the page goes ahead and the page is clean.
            hometest::waitUntilQuiet(m_world->server(), 100, kWaitMs);
            const qsizetype reads = readsNow();
            const auto& [how, reload, replacesPage] = *replacing;
            reload();
            question = waitForQuestion();
            QVERIFY2(question, qPrintable(how + QStringLiteral(" did not ask")));
            question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
            QTRY_VERIFY(!leaveQuestion(m_world->window.get()));
            hometest::waitUntilQuiet(m_world->server(), 150, kWaitMs);
            if (how.startsWith(QLatin1String("pull")))
                QVERIFY2(readsNow() > reads, qPrintable(how + QStringLiteral(" read nothing once confirmed")));
            QVERIFY2(page && !UnsavedChangesGuard::changedIn(page), qPrintable(how));
        } else if (wayBack) {
            wayBack();
            QVERIFY2(!UnsavedChangesGuard::changedIn(page), "taken back to what it held, it still counts as a change");
        } else {
            // Nothing to take back by hand: confirming leaves.
            leave(opened);
            question = waitForQuestion();
            QVERIFY(question);
            question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
            m_world->navigator->finishTransition();
            QTRY_VERIFY(isLeft(opened));
            return;
        }
        // Nothing to lose: back leaves at once.
        leave(opened);
        m_world->navigator->finishTransition();
        QVERIFY(!leaveQuestion(m_world->window.get()));
        QTRY_VERIFY2(isLeft(opened), "a page holding nothing to lose did not leave at once");
    }

private slots:
    // Every page and sheet of the walks above with a search box: what is
    // typed into its searches (the grade report's exams and students, a
    // list's names) is no work of the user's, so back leaves at once.
    void everySearchAsksNothing_data() { unsavedguard_test::addPageRows(false); }
    void everySearchAsksNothing()
    {
        using namespace unsavedguard_test;
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, role);
        services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime()));
        REQUIRE_STARTED(start(role), "the local school server");
        const Opened opened = open(kind, name);
        QVERIFY2(opened.page, "the page did not open");
        QPointer<QWidget> page = opened.page;
        const QList<QLineEdit*> searches = searchBoxes(page);
        for (QLineEdit* search : searches) {
            change(search, page);
            QVERIFY2(search->isModified(), qPrintable(describe(search) + QStringLiteral(" took no typing")));
            QVERIFY2(!UnsavedChangesGuard::changedIn(page),
                     qPrintable(QStringLiteral("typing into the search %1 counts as unsaved").arg(describe(search))));
        }
        qInfo().noquote() << name << "searches:" << searches.size();
        if (searches.isEmpty())
            return;
        leave(opened);
        m_world->navigator->finishTransition();
        QVERIFY2(!leaveQuestion(m_world->window.get()), "back asked over a search");
        QTRY_VERIFY2(isLeft(opened), "a page holding only a search did not leave at once");
    }

    // A selection ticked by hand is work once it holds two items or more
    // (twenty payments for one combined receipt, the exams of a report):
    // back and the window's close ask, saying the ticks would go, and
    // staying keeps them. One tick asks nothing (it is made again in one
    // tap), nor does the selection once its receipt or report has opened.
    void tickedSelectionAsks_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("payments for a combined receipt") << "PayManage";
        QTest::newRow("exams of a grade report") << "examDegreeReport";
    }

    void tickedSelectionAsks()
    {
        using namespace unsavedguard_test;
        QFETCH(QString, screen);
        REQUIRE_STARTED(start(QStringLiteral("admin")), "the local school server");
        QWidget* page = nullptr;
        // The i-th item as shown now (a list may build its cards again).
        std::function<QWidget*(int)> item;
        std::function<int()> ticked;
        std::function<void()> use;
        std::function<bool()> used;
        // Back from the receipt or report to the selection, and every tick
        // taken off as the user takes them off.
        std::function<void()> clear;
        if (screen == QLatin1String("PayManage")) {
            // One student's payments, in selection mode.
            const Json& first = m_world->server().data().value("payments")[0];
            auto* list = new PayManage(true, json::field(first, "class_id"), json::field(first, "stud_id"),
                                       json::field(first, "student"));
            page = push(list);
            QTRY_VERIFY_WITH_TIMEOUT(list->cards().size() >= 3, kWaitMs);
            list->toggleSelectionMode();
            QTRY_VERIFY_WITH_TIMEOUT(list->cards().size() >= 3, kWaitMs);
            item = [list](int i) -> QWidget* { return list->cards().value(i); };
            ticked = [list] { return int(list->selectedIds().size()); };
            use = [list] { list->printSelected(); };
            used = [this] { return m_world->navigator->keyAt(m_world->navigator->depth() - 1)
                                   == QLatin1String("PayDetailsMultiple"); };
            clear = [this, list] {
                m_world->navigator->finishTransition();
                if (BackButton* back = backButtonOf(m_world->navigator->topPage()))
                    back->click();
                m_world->navigator->finishTransition();
                hometest::tap(list->selectionToggle());
            };
        } else {
            ShellHooks hooks;
            velmora::registerShellScreens(hooks);
            auto* report = qobject_cast<examDegreeReport*>(screens::make(screen));
            QVERIFY(report);
            page = push(report);
            QTRY_VERIFY_WITH_TIMEOUT(!report->isLoading() && report->filteredExams().size() >= 3, kWaitMs);
            item = [report](int i) -> QWidget* {
                QList<QWidget*> shown;
                for (QWidget* card : report->findChildren<QWidget*>(QStringLiteral("reportExamCard"))) {
                    if (card->isVisibleTo(report))
                        shown.append(card);
                }
                std::sort(shown.begin(), shown.end(), [report](const QWidget* a, const QWidget* b) {
                    return a->mapTo(report, QPoint()).y() < b->mapTo(report, QPoint()).y();
                });
                return shown.value(i);
            };
            ticked = [report] { return int(report->tickedIds().size()); };
            use = [report] { report->buildReport(); };
            used = [report] { return !report->isBuilding() && !report->report().isEmpty(); };
            clear = [report] {
                backButtonOf(report)->click();
                // The selection's chips are laid out at the next turn.
                QAbstractButton* clearAll = nullptr;
                const bool shown = QTest::qWaitFor([&] {
                    clearAll = report->findChild<QAbstractButton*>(QStringLiteral("clearSelectionButton"));
                    return clearAll && clearAll->isVisible();
                }, kWaitMs);
                if (shown)
                    hometest::tap(clearAll);
            };
        }
        QVERIFY(item(0) && item(1));
        QVERIFY(!UnsavedChangesGuard::changedIn(page));

        // One tick: nothing to lose.
        hometest::tap(item(0));
        QCOMPARE(ticked(), 1);
        QVERIFY(!UnsavedChangesGuard::changedIn(page));

        hometest::tap(item(1));
        QCOMPARE(ticked(), 2);
        QVERIFY(UnsavedChangesGuard::changedIn(page));
        for (const char* how : {"back", "close"}) {
            if (qstrcmp(how, "back") == 0)
                backButtonOf(page)->click();
            else
                m_windows->close();
            ConfirmationDialog* question = nullptr;
            QVERIFY2(QTest::qWaitFor([&] { return (question = leaveQuestion(m_world->window.get())) != nullptr; },
                                     2000),
                     how);
            // It says what would go: the ticks, not typing.
            QStringList texts;
            for (const QLabel* label : question->findChildren<QLabel*>())
                texts.append(label->text());
            QVERIFY2(texts.join(QLatin1Char('\n')).contains(QStringLiteral("ستُلغى علامات")), qPrintable(texts.join(QLatin1Char('\n'))));
            QVERIFY(!texts.join(QLatin1Char('\n')).contains(UnsavedChangesGuard::messageText(page)));
            question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
            QTRY_VERIFY(!leaveQuestion(m_world->window.get()));
            QCOMPARE(m_world->navigator->topPage(), page);
            QCOMPARE(ticked(), 2);
            QVERIFY(m_quits.isEmpty());
        }

        // Untick one: a single tick is left, nothing to ask about.
        hometest::tap(item(1));
        QCOMPARE(ticked(), 1);
        QVERIFY(!UnsavedChangesGuard::changedIn(page));
        hometest::tap(item(1));
        QVERIFY(UnsavedChangesGuard::changedIn(page));

        // Used: its receipt or report opens, and the selection has served.
        use();
        QTRY_VERIFY_WITH_TIMEOUT(used(), kWaitMs);
        QVERIFY(!UnsavedChangesGuard::changedIn(page));

        // Back to the selection, every tick taken off: nothing is left to
        // lose, and back leaves at once.
        // Before: once the receipt had opened, taking the ticks off asked
        // about ticks no longer there.
        clear();
        QCOMPARE(m_world->navigator->topPage(), page);
        QCOMPARE(ticked(), 0);
        QVERIFY(!UnsavedChangesGuard::changedIn(page));
        const int depth = m_world->navigator->depth();
        backButtonOf(page)->click();
        m_world->navigator->finishTransition();
        QVERIFY2(!leaveQuestion(m_world->window.get()), "back asked with nothing ticked");
        QCOMPARE(m_world->navigator->depth(), depth - 1);
    }

    // The attendance sheet's marks, its details sheet's note and behaviour
    // switch, and the course form's choices: each asks before it is lost;
    // a mark set back as it was asks nothing.
    void attendanceAndCourseSheetsAsk_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("quick mark") << "mark";
        QTest::newRow("mark all") << "markAll";
        QTest::newRow("student note") << "note";
        QTest::newRow("behaviour switch") << "behaviour";
        QTest::newRow("course form") << "course";
    }

    void attendanceAndCourseSheetsAsk()
    {
        using namespace unsavedguard_test;
        QFETCH(QString, what);
        services().setClock(std::make_shared<FixedClock>(QDateTime::currentDateTime()));
        REQUIRE_STARTED(start(QStringLiteral("staff")), "the local school server");
        const QVariantMap arguments =
            registeredscreens::argumentsFor(QStringLiteral("AttendanceScreen"), m_world->server().data());
        auto* sheet = qobject_cast<AttendanceScreen*>(screens::make(QStringLiteral("AttendanceScreen"), arguments));
        QVERIFY(sheet);
        push(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kWaitMs);
        QVERIFY(!sheet->rows().isEmpty());
        QVERIFY(sheet->canEdit());
        QVERIFY(!UnsavedChangesGuard::changedIn(sheet));

        if (what == QLatin1String("mark") || what == QLatin1String("markAll")) {
            const AttendanceMark before = sheet->rows().first().status;
            const AttendanceMark other = before == AttendanceMark::Absent ? AttendanceMark::Present : AttendanceMark::Absent;
            if (what == QLatin1String("mark"))
                sheet->setMark(0, other);
            else
                sheet->markAll(other);
            QVERIFY(UnsavedChangesGuard::changedIn(sheet));
            if (what == QLatin1String("mark")) {
                // Set back as it was: nothing to lose.
                sheet->setMark(0, before);
                QVERIFY(!UnsavedChangesGuard::changedIn(sheet));
                sheet->setMark(0, other);
            }
            backButtonOf(sheet)->click();
            expectQuestionAndStay(sheet, "back did not ask");
            m_windows->close();
            expectQuestionAndStay(sheet, "the window's close did not ask");
            // A reload of the day from the server replaces the marks: clean.
            sheet->reload();
            QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kWaitMs);
            QVERIFY(!UnsavedChangesGuard::changedIn(sheet));
            return;
        }

        // A sheet rising over the page: typed into, then a press beside it,
        // Escape and the window's close ask.
        QWidget* over = nullptr;
        if (what == QLatin1String("course")) {
            auto* form = new CourseFormSheet(sheet, std::nullopt);
            form->open();
            over = form;
            auto* list = form->findChild<QComboBox*>();
            QVERIFY(list);
            QTRY_VERIFY_WITH_TIMEOUT(list->count() >= 2, kWaitMs);
            QVERIFY(change(list, form));
        } else {
            StudentSheet* details = sheet->editStudent(0);
            QVERIFY(details);
            over = details;
            if (what == QLatin1String("note")) {
                auto* note = over->findChild<QPlainTextEdit*>(QStringLiteral("attendanceNoteField"));
                QVERIFY(note);
                QVERIFY(change(note, over));
            } else {
                auto* toggle = over->findChild<QAbstractButton*>(QStringLiteral("attendanceBehaviourSwitch"));
                QVERIFY(toggle);
                QVERIFY(change(toggle, over));
            }
        }
        QPointer<QWidget> guarded(over);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(over, &press);
        ConfirmationDialog* question = nullptr;
        QTRY_VERIFY((question = leaveQuestion(m_world->window.get())) != nullptr);
        question->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QTRY_VERIFY(!leaveQuestion(m_world->window.get()));
        QVERIFY(guarded && guarded->isVisible());
        m_windows->close();
        QTRY_VERIFY((question = leaveQuestion(m_world->window.get())) != nullptr);
        QVERIFY(m_quits.isEmpty());
        question->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QCOMPARE(m_quits, QList<int>{0});
    }

    // A payment saved, then back pressed before the slow server answers:
    // the question says the save is on its way, and it goes when the save
    // is stored (the receipt opens, with no question over it); a save the
    // server refused leaves the plain question, one without an answer says
    // it may be stored and where to look, and one whose answer came but
    // could not be read (not JSON, or JSON that does not say) says that the
    // server answered. The write's end is the one the page read from the
    // answer: a refusal is not done.
    // Before: any whole answer ended as done, and the question said an
    // unreadable save was not saved.
    void questionFollowsTheSave_data()
    {
        QTest::addColumn<QString>("end");  // stored, refused, unknown or unreadable
        QTest::addColumn<QByteArray>("body");  // the unreadable answer
        QTest::newRow("stored") << "stored" << QByteArray();
        QTest::newRow("refused") << "refused" << QByteArray();
        QTest::newRow("no answer") << "unknown" << QByteArray();
        QTest::newRow("answer not JSON") << "unreadable" << QByteArray("<html>saved</html>");
        QTest::newRow("answer without its marker") << "unreadable" << QByteArray(R"({"id":"77"})");
    }

    void questionFollowsTheSave()
    {
        using namespace unsavedguard_test;
        QFETCH(QString, end);
        QFETCH(QByteArray, body);
        REQUIRE_STARTED(start(QStringLiteral("admin")), "the local school server");
        const QString path = QStringLiteral("API/Admin_kw/Pay/addPay");
        Fault fault;
        fault.times = 1;
        if (end == QLatin1String("stored")) {
            fault.delayMs = 1500;
        } else if (end == QLatin1String("refused")) {
            fault.delayMs = 1500;
            fault.status = 200;
            fault.body = QByteArrayLiteral(R"({"error":true,"msg":"refused"})");
        } else if (end == QLatin1String("unreadable")) {
            fault.delayMs = 1500;
            fault.status = 200;
            fault.body = body;
        } else {
            fault.delayMs = 60000;
            net::setWriteLimit(std::chrono::milliseconds(1500));
        }
        m_world->server().setFault(path, fault);

        auto* form = new Pay_Add(Pay_Add::Options());
        push(form);
        QTRY_VERIFY_WITH_TIMEOUT(!form->isStudentsLoading(), kWaitMs);
        form->chooseClass(QStringLiteral("5"));
        QTRY_VERIFY_WITH_TIMEOUT(!form->isStudentsLoading() && !form->allStudents().isEmpty(), kWaitMs);
        form->chooseStudent(QStringLiteral("1001"));
        form->setTicked(QStringLiteral("tuition"), true);
        QCOMPARE(form->tickedTypes(), QStringList{QStringLiteral("tuition")});
        QLineEdit* amount = form->amountField(QStringLiteral("tuition"))->lineEdit();
        amount->setFocus();
        QTest::keyClicks(amount, QStringLiteral("250000"));
        QVERIFY(UnsavedChangesGuard::changedIn(form));

        QSignalSpy finished(form, &Pay_Add::saveFinished);
        QSignalSpy sent(&net::writeActivity(), &net::WriteActivity::started);
        QSignalSpy ended(&net::writeActivity(), &net::WriteActivity::ended);
        form->_submitData();
        QCOMPARE(sent.size(), 1);
        backButtonOf(form)->click();
        ConfirmationDialog* question = nullptr;
        QTRY_VERIFY((question = leaveQuestion(m_world->window.get())) != nullptr);
        QPointer<ConfirmationDialog> asked(question);
        const auto says = [&asked] {
            QStringList texts;
            if (asked) {
                for (const QLabel* label : asked->findChildren<QLabel*>())
                    texts.append(label->text());
            }
            return texts.join(QLatin1Char('\n'));
        };
        QVERIFY2(says().contains(UnsavedChangesGuard::savingText(form)), qPrintable(says()));
        QVERIFY(!says().contains(UnsavedChangesGuard::messageText(form)));

        // Nobody answers the question; the save ends.
        QVERIFY(finished.wait(kWaitMs + 60000));
        QTRY_VERIFY(!ended.isEmpty());
        // The write ended as the page read its answer: a refusal is no save.
        const auto endedAs = [&ended, &end] {
            QCOMPARE(ended.size(), 1);
            QCOMPARE(ended.first().size(), 4);
            const net::WriteEnd how = ended.first().at(2).value<net::WriteEnd>();
            if (end == QLatin1String("stored"))
                QCOMPARE(how, net::WriteEnd::Done);
            else if (end == QLatin1String("refused"))
                QCOMPARE(how, net::WriteEnd::Failed);
            else
                QCOMPARE(how, net::WriteEnd::Unknown);
            QCOMPARE(ended.first().at(3).toBool(), end != QLatin1String("unknown"));
        };
        if (end == QLatin1String("stored")) {
            endedAs();
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY(!leaveQuestion(m_world->window.get()));
            QTRY_VERIFY(m_world->navigator->topPage() != form);
            QCOMPARE(m_world->navigator->keyAt(m_world->navigator->depth() - 1), QStringLiteral("PayDetailsMultiple"));
            QVERIFY(!UnsavedChangesGuard::changedIn(form));
            return;
        }
        QVERIFY(asked && asked->isOpen());
        if (end == QLatin1String("unknown")) {
            QTRY_VERIFY2(says().contains(net::unknownText(net::apiAddress(path))), qPrintable(says()));
        } else if (end == QLatin1String("unreadable")) {
            // It may be saved: the server answered, and the payments are where to look.
            QTRY_VERIFY2(says().contains(QStringLiteral("ردّ الخادم لكن تعذرت قراءة رده")), qPrintable(says()));
            QVERIFY2(says().contains(QStringLiteral("قد يكون التغيير قد حُفظ")), qPrintable(says()));
            QVERIFY2(says().contains(QStringLiteral("قائمة الدفعات")), qPrintable(says()));
            QVERIFY2(!says().contains(UnsavedChangesGuard::messageText(form)), qPrintable(says()));
        } else {
            QTRY_VERIFY2(says().contains(UnsavedChangesGuard::messageText(form)), qPrintable(says()));
        }
        QVERIFY(!says().contains(UnsavedChangesGuard::savingText(form)));
        endedAs();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_world->navigator->topPage(), form);
        // Leaving now leaves.
        const int depth = m_world->navigator->depth();
        asked->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), depth - 1);
    }
};

VELMORA_TEST_MAIN(tst_UnsavedGuard)
#include "tst_unsavedguard.moc"
