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

    QString address() const;
    void Show_Data();

private:
    QList<Json> m_topStudentList;
    bool m_isLoading = true;
    QPointer<FetchStream> m_read;
};
