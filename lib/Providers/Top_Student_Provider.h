#pragma once
// The top students, as the server sends them.

#include "Providers/ChangeNotifier.h"
#include "Services/Network/Json.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QList>
#include <QPointer>

class Top_Student_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit Top_Student_Provider(QObject* parent = nullptr);

    const QList<Json>& topStudentList() const { return m_topStudentList; }
    bool isLoading() const { return m_isLoading; }
    // Whether a list has arrived (cached or fresh) at all: a failed first
    // read clears the loading flag with nothing to show.
    bool hasList() const { return m_hasList; }
    // The last read brought no list (no answer, or not a list) and no
    // student is held: the screen says so and offers a retry.
    bool hasFailed() const { return m_failed && m_topStudentList.isEmpty(); }
    // Why the last read failed, in the reader's words.
    const QString& failure() const { return m_failure; }
    // The students held could not be read again (the last read failed):
    // they stay shown, marked as not refreshed.
    bool isStale() const { return m_stale && !m_topStudentList.isEmpty(); }

    QString address() const;
    void Show_Data();

private:
    QList<Json> m_topStudentList;
    bool m_isLoading = true;
    bool m_hasList = false;
    bool m_failed = false;
    QString m_failure;
    bool m_stale = false;
    QPointer<FetchStream> m_read;
};
