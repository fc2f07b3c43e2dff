#pragma once
// A whole server list read in one go through the cached reader, with a
// loading flag that the first answer (or a failed read) clears. The rows are
// the model's rows; a read that brings no fresh list marks the load failed
// (hasLoadFailed), with the rows held so far kept.

#include "Providers/JsonListModel.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QPointer>

class WholeListProvider : public JsonListModel {
    Q_OBJECT
public:
    bool isLoading() const { return m_isLoading; }
    ListState listState() const { return listStateOf(*this, m_isLoading); }
    virtual QString address() const = 0;

    // Every list that arrives replaces the rows; anything else is dropped.
    // Called again after a failure, the list shows loading until it ends.
    void Get_Data();

protected:
    explicit WholeListProvider(QObject* parent = nullptr);

private:
    bool m_isLoading = true;
    QPointer<FetchStream> m_read;
};
