#pragma once
// A whole server list read in one go through the cached reader, with a
// loading flag that the first answer (or a failed read) clears. The rows are
// the model's rows; a read that brings no fresh list marks the load failed
// (hasLoadFailed), with the rows held so far kept.

#include "Providers/JsonListModel.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QPointer>

#include <any>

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

    // What the reader's worker makes of the list beside its rows (records
    // of a provider's own); none by default.
    virtual FetchStream::Prepare preparer() const { return {}; }
    // Takes what preparer's function made of an answer, once its rows have
    // replaced the list (empty when it made nothing).
    virtual void takePrepared(std::any& /*prepared*/) {}

private:
    bool m_isLoading = true;
    QPointer<FetchStream> m_read;
};
