#pragma once
// What a screen makes of a large answer (its records built from tens of
// thousands of rows, and those rows freed) done on a worker thread, so the
// window's thread only takes the result. A screen's results come back in the
// order its answers came: the cached answer still being made never lands
// after the server's, nor after a failure that followed it.

#include "Services/Network/Network.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace rows_aside {

// What is made at once rather than handed over (handing over would cost
// more): fewer values than kAsideValues (a few hundred rows of a dozen
// fields) holding fewer than kAsideTextBytes of text (as the reader parses
// a smaller answer on the window's thread).
inline constexpr qsizetype kAsideValues = 5000;
inline constexpr qsizetype kAsideTextBytes = net::kParseAsideBytes;

namespace detail {
// Walks value until it is found large; counted and text are what it saw so far.
inline bool large(const Json& value, qsizetype& counted, qsizetype& text)
{
    ++counted;
    if (value.is_string())
        text += qsizetype(value.get_ref<const std::string&>().size());
    if (counted >= kAsideValues || text >= kAsideTextBytes)
        return true;
    if (value.is_array() || value.is_object()) {
        for (const Json& element : value) {
            if (large(element, counted, text))
                return true;
        }
    }
    return false;
}
} // namespace detail

// Whether making records of value (and freeing it) is worth a worker thread:
// many rows, or a few with long texts.
inline bool large(const Json& value)
{
    qsizetype counted = 0;
    qsizetype text = 0;
    return detail::large(value, counted, text);
}

inline bool large(const QList<Json>& rows)
{
    qsizetype counted = 0;
    qsizetype text = 0;
    for (const Json& row : rows) {
        if (detail::large(row, counted, text))
            return true;
    }
    return false;
}

// The results of one screen in the order of the calls; goes with the screen.
class Lane : public QObject {
    Q_OBJECT
public:
    // The lane of owner, made on first use.
    static Lane& of(QObject* owner);

    // Runs make on a worker thread when aside (at once otherwise) and hands
    // its result to take on the owner's thread once every earlier call's
    // result was taken; nothing once the owner is gone. make owns what it
    // reads, so what it frees is freed on the worker too.
    template <typename Result>
    void run(bool aside, std::function<Result()> make, std::function<void(Result&)> take)
    {
        auto step = std::make_shared<Step>();
        m_steps.push_back(step);
        if (!aside) {
            auto result = std::make_shared<Result>(make());
            step->take = [result, take = std::move(take)] { take(*result); };
            flush();
            return;
        }
        auto* watcher = new QFutureWatcher<Result>(this);
        // Counted as a parse in flight, so whoever waits for the answers waits for this too.
        connect(watcher, &QFutureWatcherBase::finished, this,
                [this, watcher, step, take = std::move(take), held = net::holdParse()]() mutable {
            watcher->deleteLater();
            auto result = std::make_shared<Result>(watcher->future().takeResult());
            step->take = [result, take = std::move(take)] { take(*result); };
            flush();
        });
        watcher->setFuture(QtConcurrent::run(std::move(make)));
    }

    // Hands take over in its turn, with nothing to make (a failure, an empty answer).
    void pass(std::function<void()> take);

private:
    explicit Lane(QObject* owner);

    struct Step {
        // Set once the result is there.
        std::function<void()> take;
    };
    // Hands over the results ready at the head of the line.
    void flush();

    std::deque<std::shared_ptr<Step>> m_steps;
};

// Makes answer into a Result, aside when it holds many rows, and hands it to
// take in its turn; the answer is freed where it was made.
template <typename Result>
void makeFrom(Lane& lane, Json answer, std::function<Result(const Json&)> make, std::function<void(Result&)> take)
{
    const bool aside = large(answer);
    lane.run<Result>(
        aside,
        [answer = std::move(answer), make = std::move(make)]() mutable {
            const Json taken = std::exchange(answer, Json());
            return make(taken);
        },
        std::move(take));
}

// Frees value (a list of records or rows) on a worker thread when it holds
// many, else at once: tens of thousands of rows take long to free.
template <typename Value>
void freeAside(Value value)
{
    if (qsizetype(value.size()) < kAsideValues / 10)
        return;
    QThreadPool::globalInstance()->start([value = std::move(value)]() mutable { Value gone = std::move(value); });
}

// Makes each row of rows into a Row (Row::fromJson unless told otherwise),
// aside when they are many, and hands the records to take in its turn.
template <typename Row>
void makeRows(Lane& lane, QList<Json> rows, std::function<void(QList<Row>&)> take,
              std::function<Row(const Json&)> make = &Row::fromJson)
{
    const bool aside = large(rows);
    lane.run<QList<Row>>(
        aside,
        [rows = std::move(rows), make = std::move(make)]() mutable {
            const QList<Json> taken = std::exchange(rows, {});
            QList<Row> made;
            made.reserve(taken.size());
            for (const Json& row : taken)
                made.append(make(row));
            return made;
        },
        std::move(take));
}

} // namespace rows_aside
