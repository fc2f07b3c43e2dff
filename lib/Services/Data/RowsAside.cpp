#include "Services/Data/RowsAside.h"

#include <QPointer>

namespace rows_aside {

Lane::Lane(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("rowsAsideLane"));
}

Lane& Lane::of(QObject* owner)
{
    if (auto* lane = owner->findChild<Lane*>(QStringLiteral("rowsAsideLane"), Qt::FindDirectChildrenOnly))
        return *lane;
    return *new Lane(owner);
}

void Lane::pass(std::function<void()> take)
{
    auto step = std::make_shared<Step>();
    step->take = std::move(take);
    m_steps.push_back(std::move(step));
    flush();
}

void Lane::flush()
{
    // A result taken may start another call (a reload): it queues behind
    // what is still waiting here.
    const QPointer<Lane> self(this);
    while (self && !m_steps.empty() && m_steps.front()->take) {
        const std::shared_ptr<Step> step = m_steps.front();
        m_steps.pop_front();
        // The owner may close as it takes a result: the lane goes with it.
        step->take();
    }
}

} // namespace rows_aside
