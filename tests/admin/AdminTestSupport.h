#pragma once
// What the administration tests share on top of the home tests' world: a
// file picker that answers for the user, the message bar's text, the
// server's misbehaviour of one answer, taps on widgets inside scroll areas,
// the cards of a list, and a screen pushed over a first page so that it can
// be left.

#include "../home/HomeTestSupport.h"

#include "Admin/AdminSheet.h"
#include "Services/Platform/DateTimePicker.h"
#include "Services/Platform/FilePicker.h"
#include "Services/SnackBar_Message.h"
#include "UI/SlideRightRoute.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

#include <functional>
#include <optional>

namespace admintest {

// A file picker that answers with next, a turn of the event loop later, as
// the user choosing it (nothing: the user cancelled); it counts the questions
// and the answers given.
class PresetPicker final : public FilePicker {
public:
    std::optional<QString> next;
    // What a question for several files is answered with.
    std::optional<QStringList> nextFiles;
    // The filters of the last question asked.
    QStringList lastFilters;
    int asked = 0;
    int answered = 0;
    void pickFile(const QString&, const QStringList& filters, std::function<void(std::optional<QString>)> done) override
    {
        ++asked;
        lastFilters = filters;
        QTimer::singleShot(0, [this, path = next, done = std::move(done)] {
            done(path);
            ++answered;
        });
    }
    void pickFiles(const QString&, const QStringList& filters,
                   std::function<void(std::optional<QStringList>)> done) override
    {
        ++asked;
        lastFilters = filters;
        QTimer::singleShot(0, [this, paths = nextFiles, done = std::move(done)] {
            done(paths);
            ++answered;
        });
    }
};

// A date and time picker that answers with nextDate or nextTime a turn of
// the event loop later, as the user choosing it (nothing: the user
// cancelled); it records what it was last asked with.
class PresetDateTimePicker final : public DateTimePicker {
public:
    std::optional<QDate> nextDate;
    std::optional<QTime> nextTime;
    QDate askedInitial;
    QDate askedFirst;
    QDate askedLast;
    QTime askedTime;
    int asked = 0;
    int answered = 0;
    void pickDate(QWidget*, QDate initial, QDate first, QDate last,
                  std::function<void(std::optional<QDate>)> done) override
    {
        ++asked;
        askedInitial = initial;
        askedFirst = first;
        askedLast = last;
        QTimer::singleShot(0, [this, date = nextDate, done = std::move(done)] {
            done(date);
            ++answered;
        });
    }
    void pickTime(QWidget*, QTime initial, std::function<void(std::optional<QTime>)> done) override
    {
        ++asked;
        askedTime = initial;
        QTimer::singleShot(0, [this, time = nextTime, done = std::move(done)] {
            done(time);
            ++answered;
        });
    }
};

// Texts as read, without the direction marks around names and numbers.
inline QString plain(QString text)
{
    for (char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069', u'\u200E', u'\u200F'})
        text.remove(QChar(mark));
    return text;
}

// The text of the message bar, or nothing when no bar is shown.
inline std::optional<QString> currentMessage(QWidget* context)
{
    MessageHost* host = MessageHost::of(context);
    if (!host || !host->currentBar())
        return std::nullopt;
    auto* text = host->currentBar()->findChild<QLabel*>(QStringLiteral("messageText"));
    return text ? text->text() : QString();
}

// The text of the message bar, empty when no bar is shown.
inline QString shownMessage(QWidget* context)
{
    return currentMessage(context).value_or(QString());
}

// One answer of status carrying body, late by delayMs.
inline Fault answer(const QByteArray& body, int status = 200, int delayMs = 0)
{
    Fault fault;
    fault.status = status;
    fault.body = body;
    fault.delayMs = delayMs;
    fault.times = 1;
    return fault;
}

// One answer that is not JSON.
inline Fault notJson()
{
    Fault fault;
    fault.malformed = true;
    fault.times = 1;
    return fault;
}

// Until cleared: the network layer may send a post once more after its
// connection was dropped.
inline Fault dropped()
{
    Fault fault;
    fault.drop = true;
    return fault;
}

// One answer late by delayMs.
inline Fault slow(int delayMs)
{
    Fault fault;
    fault.delayMs = delayMs;
    fault.times = 1;
    return fault;
}

// A tap on widget once its scroll area has brought it into view.
inline void press(QWidget* widget)
{
    for (QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
            area->ensureWidgetVisible(widget);
            break;
        }
    }
    QCoreApplication::processEvents();
    hometest::tap(widget);
}

// Which cards count: those on screen, or those the page would show once it
// is (the page may lie under another).
enum class Seen { OnScreen, InPage };

// The cards named name under page that are seen.
inline QList<QWidget*> cards(const QWidget* page, const QString& name, Seen seen = Seen::OnScreen)
{
    QList<QWidget*> shown;
    for (QWidget* card : page->findChildren<QWidget*>(name)) {
        if (seen == Seen::OnScreen ? card->isVisible() : card->isVisibleTo(page))
            shown.append(card);
    }
    return shown;
}

// The seen card whose property idProperty is id.
inline QWidget* cardOf(const QWidget* page, const QString& name, const char* idProperty, const QString& id,
                       Seen seen = Seen::OnScreen)
{
    for (QWidget* card : cards(page, name, seen)) {
        if (card->property(idProperty).toString() == id)
            return card;
    }
    return nullptr;
}

// The one sheet that a click on the card's button named button opens over
// page, or null.
inline AdminSheet* sheetFrom(QWidget* page, QWidget* card, const QString& button)
{
    if (!card)
        return nullptr;
    auto* action = card->findChild<QAbstractButton*>(button);
    if (!action)
        return nullptr;
    action->click();
    const QList<AdminSheet*> sheets = AdminSheet::openSheets(page);
    return sheets.size() == 1 ? sheets.first() : nullptr;
}

// The screen pushed over the world's first page (an empty one when there is
// none yet), so that it can be left.
template <class Page>
Page* pushOver(hometest::World& world, Page* page)
{
    if (world.navigator->depth() == 0)
        world.show(new QWidget);
    world.navigator->push(SlideRightRoute(page));
    world.navigator->finishTransition();
    return page;
}

} // namespace admintest
