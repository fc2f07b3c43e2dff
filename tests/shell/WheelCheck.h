#pragma once
// A value changes only when the user chooses it, and the page's keys work
// wherever the focus is on it. Each widget holding a value in a page
// (drop-downs, spin boxes, time and date edits, sliders, tab rows,
// calendars: found by what they are in the opened page) is wheeled as the
// mouse wheels it, its list closed: without the keyboard focus, after a pick
// with the mouse in its opened list (a drop-down), and after Tab gave it the
// focus. Its value stays, the wheel gives it no focus, the page around it
// scrolls where it can, and the page has nothing to ask about when left. On
// the same page, with the focus on a button, a field and a card, F5 reads
// the page's list again and Home and End move each of its lists to its ends
// (a field keeps them for its cursor). The source files that make value
// widgets are found in the code, and each must have had one of its widgets
// wheeled on the pages a walk ran the check on.

#include "LongTitles.h"
#include "ReachedFiles.h"
#include "TestMain.h"
#include "WalkFixture.h"

#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/LeftPageWrites.h"
#include "UI/Design/Card.h"
#include "UI/Design/WheelValues.h"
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
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTextEdit>
#include <QtTest>

#include <optional>

namespace wheelvalues {

// What the user sees of the value a widget holds.
inline QString valueOf(const QWidget* widget)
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
inline QAbstractScrollArea* areaAround(QWidget* widget)
{
    for (QWidget* at = widget->parentWidget(); at; at = at->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(at);
        if (area && area->viewport()->isAncestorOf(widget))
            return area;
    }
    return nullptr;
}

// Whether the pointer at point of widget is over widget (nothing lies on it).
inline bool underPointer(QWidget* widget, QPoint point)
{
    QWidget* window = widget->window();
    QWidget* hit = window->childAt(widget->mapTo(window, point));
    return widget->isVisible() && hit && (hit == widget || widget->isAncestorOf(hit));
}

// Picks the chosen item of box again in its list, as the mouse does: a press
// on the box opens the list, the pointer comes over the chosen item and a
// click there closes the list. The box keeps the keyboard focus the press
// gave it. False when the list did not open or close.
inline bool pickAgain(QComboBox* box)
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
inline bool typesTab(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->tabChangesFocus();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->tabChangesFocus();
    return false;
}

// Gives widget the keyboard focus by Tab: pressed in the widget before it
// that Tab leaves; where the chain leads elsewhere, as Tab gives it.
inline void tabInto(QWidget* widget)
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
inline QList<QAbstractScrollArea*> listsOf(QWidget* page)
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

inline bool takesFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus);
}

// Where the user may leave the keyboard focus on page around list: a
// button (one outside the list first: a bar's), a field and a card of the
// list, as far as the page has them.
inline QList<std::pair<QString, QPointer<QWidget>>> focusPlaces(QWidget* page, QAbstractScrollArea* list)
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
inline bool pressWithFocusOn(QWidget* place, Qt::Key key)
{
    place->setFocus(Qt::OtherFocusReason);
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !(focused == place || place->isAncestorOf(focused)))
        return false;
    QTest::keyClick(focused, key);
    return true;
}

// Files making value widgets that the walk does not reach, and why.
inline QHash<QString, QString> leftOut()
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

// The wheel over every value widget of a page, and what every page it ran
// on reached.
class WheelCheck : public walk::PageCheck {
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
            const qsizetype asked = world().server().requests().size();
            QSignalSpy wrote(&net::writeActivity(), &net::WriteActivity::started);
            if (!wheelvalues::pickAgain(box))
                return faults << where + QStringLiteral(": its list did not open and close under the mouse");
            // What the page does on a pick (a choice sent, a filter read
            // again) is done; a box it made anew or put away is left.
            if (!wrote.isEmpty() || hometest::readsRunning() > 0 || world().server().requests().size() != asked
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
        const SchoolServer& server = world().server();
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

public:
    using PageCheck::PageCheck;

    // Wheels every value widget of page; none may change, and the page
    // has nothing to ask about that it did not have before. Then the keys
    // of the page from any focus. What went wrong, one line each.
    QStringList wheelAll(QWidget* page, const QString& what)
    {
        waitSettled(page);
        longtitles::revealPickers(page, json::field(world().server().data().value("admin_students")[0], "class_id"));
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
        return faults;
    }

    // Every source file that makes a widget holding a value had one of its
    // widgets wheeled in the walks above (run after them).
    void everyValueWidgetWasWheeled()
    {
        // Run as shards, the counts of all of them, in the shard that ends last.
        const std::optional<QStringList> counts = testmain::notesOfAllShards(
            QStringLiteral("wheelcounts"), {QString::number(m_wheeled), QString::number(m_scrolled)});
        if (counts) {
            int wheeled = 0;
            int scrolled = 0;
            for (qsizetype at = 0; at + 1 < counts->size(); at += 2) {
                wheeled += counts->at(at).toInt();
                scrolled += counts->at(at + 1).toInt();
            }
            QVERIFY2(wheeled > 0, "nothing was wheeled");
            QVERIFY2(scrolled > 0, "no page scrolled under a wheel");
        }
        static const QRegularExpression makes(QString::fromLatin1(
            R"re(new\s+(DropDown|QComboBox|QFontComboBox|QSpinBox|QDoubleSpinBox|QTimeEdit|QDateEdit|QDateTimeEdit|QSlider|QDial|QTabBar|QCalendarWidget)\b)re"));
        QStringList stale;
        const QStringList missing = reachedfiles::unreached(makes, m_reached, wheelvalues::leftOut(), &stale,
                                                            QStringLiteral("wheeled"));
        QVERIFY2(stale.isEmpty(),
                 qPrintable(QStringLiteral("these make no value widget now: ") + stale.join(QLatin1Char(' '))));
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("no widget of these was wheeled:\n") + missing.join(QLatin1Char('\n'))));
    }
};
