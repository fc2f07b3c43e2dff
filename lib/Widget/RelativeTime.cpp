/*
 * Keeps age texts current by driving them all from one shared 30-second tick. The public follow
 * overloads pair a label's text getter and setter with a function that works out the text, and
 * followWidget gives each label a single follower child to hold them. That follower rewrites the
 * label when it is made, when the label is shown and on each tick while it is visible.
 * repaintOnTick and onTick connect to the same tick directly, without a follower.
 */
#include "Widget/RelativeTime.h"

#include "Home/HomeRecords.h"
#include "Services/TimeDate/convertToAgo.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

namespace relative_time {

namespace {

constexpr int kTickMs = 30 * 1000;

// The one tick of every follower: a page of cards wakes once.
class AgeTicker : public QObject {
    Q_OBJECT
public:
    AgeTicker()
    {
        m_timer.setInterval(kTickMs);
        connect(&m_timer, &QTimer::timeout, this, &AgeTicker::ticked);
        m_timer.start();
        // Back from sleep or from another window, the ages may be far behind.
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    emit ticked();
            });
        }
    }

    void tickNow() { emit ticked(); }

signals:
    void ticked();

private:
    QTimer m_timer;
};

AgeTicker& ticker()
{
    // Made on first use, so the application object must exist by then for its state changes to be
    // heard; never deleted, so it outlives its followers.
    static AgeTicker* shared = new AgeTicker;
    return *shared;
}

// How a follower reads and sets the text of the widget it follows.
struct TextOf {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

class AgeFollower : public QObject {
public:
    AgeFollower(QWidget* label, TextOf access, std::function<QString()> text)
        : QObject(label), m_label(label), m_access(std::move(access)), m_text(std::move(text))
    {
        setObjectName(QStringLiteral("relativeTimeFollower"));
        label->installEventFilter(this);
        // A hidden label skips the tick; its next Show event, caught in eventFilter, brings it up
        // to date.
        connect(&ticker(), &AgeTicker::ticked, this, [this] {
            if (m_label->isVisible())
                update();
        });
        update();
    }

    void setText(std::function<QString()> text)
    {
        m_text = std::move(text);
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::Show)
            update();
        return QObject::eventFilter(watched, event);
    }

private:
    void update()
    {
        const QString text = shownText(m_text ? m_text() : QString());
        // The text is cut before the comparison, and an equal one is not set again, so a tick that
        // changes nothing leaves the label alone.
        if (m_access.get() != text)
            m_access.set(text);
    }

    QWidget* m_label;
    TextOf m_access;
    std::function<QString()> m_text;
};

void followWidget(QWidget* label, TextOf access, std::function<QString()> text)
{
    if (!label)
        return;
    // AgeFollower has no Q_OBJECT, so it is found by object name and cast statically: no other
    // direct child of the label may carry that name. Following a label again swaps only the text
    // function and keeps the first getter and setter.
    if (QObject* follower = label->findChild<QObject*>(QStringLiteral("relativeTimeFollower"), Qt::FindDirectChildrenOnly)) {
        static_cast<AgeFollower*>(follower)->setText(std::move(text));
        return;
    }
    new AgeFollower(label, std::move(access), std::move(text));
}

// The row is read once, here; the returned function keeps only the parsed date, so row need not
// outlive the call. A date that does not parse gives an empty text.
std::function<QString()> ageOf(const Json& row, std::string_view key)
{
    const QDateTime when = home::parseDate(home::displayText(row, key)).value_or(QDateTime());
    return [when] { return when.isValid() ? convertToAgo(when) : QString(); };
}

} // namespace

void follow(QLabel* label, std::function<QString()> text)
{
    if (!label)
        return;
    followWidget(label, {[label] { return label->text(); }, [label](const QString& shown) { label->setText(shown); }},
                 std::move(text));
}

void follow(ElidedLabel* label, std::function<QString()> text)
{
    if (!label)
        return;
    followWidget(label, {[label] { return label->text(); }, [label](const QString& shown) { label->setText(shown); }},
                 std::move(text));
}

void follow(ElidedLabel* label, const Json& row, std::string_view key)
{
    follow(label, ageOf(row, key));
}

void follow(QLabel* label, const QDateTime& when)
{
    follow(label, [when] { return when.isValid() ? convertToAgo(when) : QString(); });
}

void follow(QLabel* label, const Json& row, std::string_view key)
{
    follow(label, ageOf(row, key));
}

void repaintOnTick(QWidget* widget)
{
    if (!widget)
        return;
    QObject::connect(&ticker(), &AgeTicker::ticked, widget, [widget] {
        if (widget->isVisible())
            widget->update();
    });
}

void onTick(QObject* context, std::function<void()> onTick)
{
    if (!context || !onTick)
        return;
    // Unlike a follower, this runs whether or not anything is visible; the connection ends with
    // context.
    QObject::connect(&ticker(), &AgeTicker::ticked, context, std::move(onTick));
}

void tickNow()
{
    ticker().tickNow();
}

} // namespace relative_time

#include "RelativeTime.moc"
