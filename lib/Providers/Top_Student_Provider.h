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

    QString address() const;
    void Show_Data();

private:
    QList<Json> m_topStudentList;
    bool m_isLoading = true;
    bool m_hasList = false;
    QPointer<FetchStream> m_read;
};
