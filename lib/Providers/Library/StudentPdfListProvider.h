#pragma once
// The family of the student area's per-student PDF lists (grade files,
// weekly reports): one whole list per request, no paging. A signed-in
// student asks for their own rows by id, an administrator or the owner for
// every student's ("admin=true"); nobody else asks. The rows belong to the
// identity that asked: when the next load is for another identity (a
// student switch, a sign-in, a log-out) the rows are cleared, the loading
// flag is set again and the earlier identity's answers are dropped.

#include "Providers/ChangeNotifier.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QString>

class StudentPdfListProvider : public ChangeNotifier {
    Q_OBJECT
public:
    const QList<Json>& items() const { return m_items; }
    bool isLoading() const { return m_isLoading; }
    // The last load brought no list (no answer with nothing cached, or an
    // answer that is not a list): a failure, not an empty list.
    bool hasLoadFailed() const { return m_loadFailed; }
    // What the failed load said, in the user's words.
    const QString& loadFailure() const { return m_loadFailure; }
    // Rows are shown (cached or read before) but the last read of the
    // server failed: they may be out of date.
    bool hasRefreshFailed() const { return m_refreshFailed && !m_items.isEmpty(); }

    // The request of the current session; empty when it may not ask.
    QString address() const;

protected:
    // path under the API, idKey the query key of the student's id ("&id=").
    StudentPdfListProvider(const QString& path, const QString& idKey, QObject* parent);

    // Starts loading and returns at once; the rows replace the list as each
    // answer (cached, then fresh when different) arrives.
    void load();

private:
    QString m_path;
    QString m_idKey;
    QString m_heldFor;
    QList<Json> m_items;
    bool m_isLoading = true;
    bool m_loadFailed = false;
    QString m_loadFailure;
    bool m_refreshFailed = false;
    QPointer<FetchStream> m_read;
};
