#pragma once
// What the administration tests share on top of the home tests' world: a
// file picker that answers for the user, the message bar's text, the
// server's misbehaviour of one answer, taps on widgets inside scroll areas,
// the cards of a list and their delete buttons, a screen pushed over a first
// page so that it can be left, stand-ins for forms, and the answers a deletion
// can get.

#include "../home/HomeTestSupport.h"
#include "LazyScroll.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/AdminSheet.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"
#include "Services/Platform/DateTimePicker.h"
#include "Services/Platform/FilePicker.h"
#include "Services/SnackBar_Message.h"
#include "UI/SlideRightRoute.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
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
// Posts form to the server's path and reads its JSON answer; nullopt unless
// a 200 came within timeoutMs.
inline std::optional<Json> postAndRead(const QString& path, const FormBody& form, int timeoutMs = 20000)
{
    bool done = false;
    net::Reply reply;
    QObject context;
    net::postForm(net::apiAddress(path), form, &context, [&](const net::Reply& r) {
        reply = r;
        done = true;
    });
    if (!QTest::qWaitFor([&done] { return done; }, timeoutMs) || reply.status != 200)
        return std::nullopt;
    return json::parse(QByteArrayView(reply.body));
}

// What a page says when the server answered a change with something that
// does not say whether it was made: it may be stored, and place is the list
// to check.
inline QString answeredUnknownText(const QString& place)
{
    return QStringLiteral("ردّ الخادم لكن تعذرت قراءة رده، وقد يكون التغيير قد حُفظ. تحقق من %1 قبل المحاولة مرة أخرى.")
        .arg(place);
}

// Whether text holds a Latin letter: the pages' own words about a failure
// are Arabic, so one is a word of the program's (an exception, a reason).
inline bool hasLatin(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
}

// A stored text of at least length characters as a long note reads:
// numbered sentences in Arabic and English, each with a no-break space and
// a line separator, each line ended by "\r\n". "#0150" and the like mark
// places to type at.
inline QString longStoredText(qsizetype length)
{
    QString text;
    for (int n = 0; text.size() < length; ++n) {
        text += QStringLiteral("#%1 الدفعة\u00A0الأولى من القسط الدراسي\u2028first instalment, paid in cash.\r\n")
                    .arg(n, 4, 10, QLatin1Char('0'));
    }
    return text;
}

inline QString plain(QString text)
{
    for (char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069', u'\u200E', u'\u200F'})
        text.remove(QChar(mark));
    return text;
}

// The text of the message bar, or nothing when no bar is shown.
// The rightmost column, in the label's own pixels, where its text is drawn.
inline int inkRight(QLabel* label)
{
    const QImage image = label->grab().toImage();
    const QRgb ground = image.pixel(0, 0);
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = image.width() - 1; x > right; --x) {
            if (qAbs(qGray(image.pixel(x, y)) - qGray(ground)) > 60)
                right = x;
        }
    }
    return right < 0 ? -1 : qRound(right / image.devicePixelRatio());
}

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

// Until cleared: the connection closes without an answer. A read may be
// sent again by Qt's network layer; a write is sent once and ends unknown.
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

// A tap on widget once its scroll area has brought it into view. Cards made
// by a reload are laid out by posted events, so the tap waits (briefly) until
// the widget is what lies under its centre; a widget that stays covered is
// tapped anyway, as a user would.
inline void press(QWidget* widget)
{
    QWidget* window = widget->window();
    const auto underCentre = [widget, window] {
        for (QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
                area->ensureWidgetVisible(widget);
                break;
            }
        }
        QWidget* hit = window->childAt(widget->mapTo(window, widget->rect().center()));
        return hit && (hit == widget || widget->isAncestorOf(hit));
    };
    QCoreApplication::processEvents();
    if (!underCentre())
        static_cast<void>(QTest::qWaitFor(underCentre, 2000));
    hometest::tap(widget);
}

// Types text into the focused input, one key event per character, as the
// keyboard does (QTest::keyClicks takes Latin-1 letters only).
inline void typeText(QWidget* input, const QString& text)
{
    input->setFocus();
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(input, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(input, &release);
    }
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

// The cards named name under page that are seen, once area (holding cards
// made as it scrolls) has been scrolled to its end until count of them are
// made, and the last laid out.
inline QList<QWidget*> scrolledCards(QScrollArea* area, const QWidget* page, const QString& name, qsizetype count)
{
    lazyscroll::scrollUntil(area, [&] { return cards(page, name).size() >= count; });
    return cards(page, name);
}

// The seen card whose property idProperty is id.
// The row an administration list's card shows, as its list holds it; null
// for a card of no such list.
inline Json rowOfCard(const QWidget* card)
{
    const Json* row = AdminListScaffold::rowOf(card);
    return row ? *row : Json();
}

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

// Every card shows its delete button again in its slot (not the loading
// dots); false without cards.
inline bool deleteButtonsBack(const QList<QWidget*>& cards, const QString& slotName, const QString& buttonName)
{
    for (QWidget* card : cards) {
        auto* slot = card->findChild<QStackedWidget*>(slotName);
        auto* button = card->findChild<QAbstractButton*>(buttonName);
        if (!slot || !button || slot->currentIndex() != 0 || !button->isVisibleTo(card))
            return false;
    }
    return !cards.isEmpty();
}

// A stand-in for a form another area registers: it keeps its arguments.
inline QWidget* recorder(const QString& name, const QVariantMap& arguments)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    page->setProperty("arguments", arguments);
    return page;
}

// A request's form as its fields are written.
inline QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char*, QString>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [key, value] : list)
        out.append({QString::fromUtf8(key), value});
    return out;
}

// The answers a deletion can get and what each shows: the columns fault (0 an
// answer, 1 not JSON, 2 no connection), body, status, message (empty: none
// shown) and deleted. A body that is not JSON with a failure status gets the
// connection hint, or the failure when the screen reads the body first. A
// dropped connection is told as unknown, with where to check for path.
inline void deletionAnswerRows(bool bodyReadFirst, const QString& path)
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    const QString done = QStringLiteral("تم الحذف بنجاح");
    const QString failed = QStringLiteral("لم يتم حذف بنجاح");
    const QString connection = QStringLiteral("تاكد من الاتصال بالانترنيت");
    QTest::newRow("200 error false") << 0 << QByteArray(R"({"error":false})") << 200 << done << true;
    QTest::newRow("200 error true") << 0 << QByteArray(R"({"error":true,"msg":"x"})") << 200 << QString() << false;
    // Taken with an answer that does not say, or that nobody can read: the
    // deletion may have been made.
    QTest::newRow("200 error as text") << 0 << QByteArray(R"({"error":"false"})") << 200 << net::unknownText(path, true)
                                       << false;
    QTest::newRow("200 error missing") << 0 << QByteArray(R"({"msg":"ok"})") << 200 << net::unknownText(path, true)
                                       << false;
    QTest::newRow("200 not JSON") << 1 << QByteArray() << 200 << net::unknownText(path, true) << false;
    // Any 2xx is a stored deletion.
    QTest::newRow("201") << 0 << QByteArray(R"({"error":false})") << 201 << done << true;
    QTest::newRow("404") << 0 << QByteArray(R"({"error":false})") << 404 << connection << false;
    QTest::newRow("500 with JSON") << 0 << QByteArray(R"({"error":false})") << 500 << connection << false;
    QTest::newRow("500 without JSON") << 0 << QByteArray("<html>Internal error</html>") << 500
                                      << (bodyReadFirst ? failed : connection) << false;
    // Sent whole, no answer: the deletion may have been made.
    QTest::newRow("no connection") << 2 << QByteArray() << 0 << net::unknownText(path) << false;
}

// Makes the server answer path the way a row of deletionAnswerRows says.
inline void setAnswerFault(SchoolServer& server, const QString& path, int fault, const QByteArray& body, int status)
{
    if (fault == 0)
        server.setFault(path, answer(body, status));
    else if (fault == 1)
        server.setFault(path, notJson());
    else
        server.setFault(path, dropped());
}

} // namespace admintest
