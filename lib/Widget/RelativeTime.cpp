#include "Widget/RelativeTime.h"

#include "Home/HomeRecords.h"
#include "Services/TimeDate/convertToAgo.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace relative_time {

namespace {

constexpr int kTickMs = 30 * 1000;

// One timer for every followed label: a page of cards wakes once.
QTimer& tick()
{
    static QTimer* timer = [] {
        auto* made = new QTimer;
        made->setInterval(kTickMs);
        made->start();
        return made;
    }();
    return *timer;
}

class AgeFollower : public QObject {
public:
    AgeFollower(QLabel* label, const QDateTime& when) : QObject(label), m_label(label), m_when(when)
    {
        setObjectName(QStringLiteral("relativeTimeFollower"));
        label->installEventFilter(this);
        connect(&tick(), &QTimer::timeout, this, [this] {
            if (m_label->isVisible())
                update();
        });
        update();
    }

    void setWhen(const QDateTime& when)
    {
        m_when = when;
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
    void update() { m_label->setText(m_when.isValid() ? convertToAgo(m_when) : QString()); }

    QLabel* m_label;
    QDateTime m_when;
};

} // namespace

void follow(QLabel* label, const QDateTime& when)
{
    if (!label)
        return;
    if (QObject* follower = label->findChild<QObject*>(QStringLiteral("relativeTimeFollower"), Qt::FindDirectChildrenOnly)) {
        static_cast<AgeFollower*>(follower)->setWhen(when);
        return;
    }
    new AgeFollower(label, when);
}

void follow(QLabel* label, const Json& row, std::string_view key)
{
    follow(label, home::parseDate(home::displayText(row, key)).value_or(QDateTime()));
}

} // namespace relative_time
