#pragma once
// The outcome of a write whose page was left before its answer came. The
// request layers send writes untied from their page (a change sent is stored
// or not whether the page stays); while the page lives its handler shows the
// outcome, and once it is gone the outcome is handed here, for the
// application to tell in one neutral notice.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace net {

enum class WriteEnd { Done, Failed, Unknown };

class LeftPageWrites : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // url: the write's address, naming the list to check when Unknown;
    // answered: a whole answer came (Unknown: it could not be read; Failed:
    // the server refused or rejected the change).
    void ended(net::WriteEnd end, const QString& url, bool answered);
};

// The one instance of the run.
LeftPageWrites& leftPageWrites();

// Every write's start and end, told on the thread that sent it, the end
// after the sender's handler ran and as that handler judged it: a page that
// asks before it is left knows whether what it holds is on its way, and how
// its save ended.
class WriteActivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void started(quint64 id, const QString& url);
    // end as the sender's handler judged the answer (judgeWrite): a
    // refusal is Failed, an answer it could not read Unknown. A write whose
    // handler did not judge (or did not run) ends by its reply alone: not
    // sent whole Failed, sent whole without an answer Unknown, a 2xx that
    // is not JSON Unknown, another 2xx Done, any other status Failed.
    // answered: a whole answer came.
    void ended(quint64 id, const QString& url, net::WriteEnd end, bool answered);
};

WriteActivity& writeActivity();

// The sender's verdict on the write whose handler is running on this
// thread: the end its activity reports (the last verdict counts). Outside
// a write's handler it does nothing.
void judgeWrite(WriteEnd end, bool answered);

// Hands over the outcome of a write whose page is gone (answered: see
// LeftPageWrites::ended); it is the sender's verdict too (judgeWrite).
void tellLeftPage(WriteEnd end, const QString& url, bool answered);

// A page the user has just left: it is closed from that moment, but a widget
// is destroyed only at the next turn of the event loop, and an answer that
// came meanwhile (while the page was being pictured for its slide-out) would
// still find it and show its own texts. Write answers wait for it to go.
void pageClosing(QObject* page);
// Runs then at once when no page the user left is waiting to be destroyed,
// else once they all are: a handler then finds its page gone.
void afterClosingPages(std::function<void()> then);

// Held by the transport while a write's handler runs: the verdicts given
// meanwhile on this thread are the write's.
class WriteJudgement {
public:
    WriteJudgement();
    ~WriteJudgement();
    WriteJudgement(const WriteJudgement&) = delete;
    WriteJudgement& operator=(const WriteJudgement&) = delete;

    struct Verdict {
        WriteEnd end = WriteEnd::Failed;
        bool answered = false;
    };
    const std::optional<Verdict>& verdict() const { return m_verdict; }

private:
    friend void judgeWrite(WriteEnd end, bool answered);
    WriteJudgement* m_outer = nullptr;  // a handler run inside another's (a nested event loop)
    std::optional<Verdict> m_verdict;
};

// The page a write was sent from: gone() once a page that was given has
// been destroyed (a write sent without a page never counts as left).
class WritePage {
public:
    explicit WritePage(QObject* page) : m_page(page), m_tied(page != nullptr) {}
    bool gone() const { return m_tied && !m_page; }

private:
    QPointer<QObject> m_page;
    bool m_tied = false;
};

} // namespace net
