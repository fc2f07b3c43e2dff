#pragma once
// The outcome of a write whose page was left before its answer came. The
// request layers send writes untied from their page (a change sent is stored
// or not whether the page stays); while the page lives its handler shows the
// outcome, and once it is gone the outcome is handed here, for the
// application to tell in one neutral notice.

#include <QObject>
#include <QPointer>
#include <QString>

namespace net {

enum class WriteEnd { Done, Failed, Unknown };

class LeftPageWrites : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // url: the write's address, naming the list to check when Unknown.
    void ended(net::WriteEnd end, const QString& url);
};

// The one instance of the run.
LeftPageWrites& leftPageWrites();

// Every write's start and end, told on the thread that sent it, the end
// after the sender's handler ran: a page that asks before it is left knows
// whether what it holds is on its way, and how its save ended.
class WriteActivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void started(quint64 id, const QString& url);
    // Done: a whole answer came (its sender reads whether it was refused);
    // Failed: not sent whole; Unknown: sent whole, no answer.
    void ended(quint64 id, const QString& url, net::WriteEnd end);
};

WriteActivity& writeActivity();

// Hands over the outcome of a write whose page is gone.
void tellLeftPage(WriteEnd end, const QString& url);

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
