#pragma once
// Rows of server records (JSON maps as the server sent them) held by a
// provider and shown as a Qt list model. Every change to the rows goes through
// the protected operations so views see exact inserts and removals; changed()
// is the providers' own notification, emitted where each provider says.

#include "Services/Network/Json.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class JsonListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles {
        RowRole = Qt::UserRole + 1,  // the whole row (Json)
        IdRole,                      // text of "id", else of "post_id"
    };

    explicit JsonListModel(QObject* parent = nullptr);

    const QList<Json>& items() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    // The row at index, or null when out of range.
    Json itemAt(qsizetype index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void notifyListeners() { emit changed(); }

    // The id a row is known by: "id", or "post_id" for rows that have none.
    static QString rowId(const Json& row);

    // The last load of the list brought no fresh list from the server. With
    // no rows the list failed to load (not an empty list); with rows (cached
    // or held from before) they could not be refreshed. loadError says what
    // went wrong, in a few words.
    bool hasLoadFailed() const { return m_loadFailed; }
    const QString& loadError() const { return m_loadError; }

signals:
    void changed();
    void messageRequested(const QString& text);

protected:
    void replaceItems(QList<Json> rows);
    void appendItems(QList<Json> rows);
    void insertItem(qsizetype index, Json row);
    // Puts rows in place of the count rows from first (clamped to the list).
    void replaceRange(qsizetype first, qsizetype count, QList<Json> rows);
    // Removes every row for which matches holds; the count removed.
    qsizetype removeItemsIf(const std::function<bool(const Json&)>& matches);
    // Applies change to the row at index (nothing when out of range).
    void updateItem(qsizetype index, const std::function<void(Json&)>& change);

    // Called after the rows were replaced, appended to or had rows removed,
    // before any notification, so derived state stays in step.
    virtual void onRowsChanged() {}
    // Called after replaceItems only (after onRowsChanged).
    virtual void onItemsReplaced() {}

    // Marks the last load as failed (with what went wrong) or clears it; the
    // caller notifies.
    void setLoadFailed(bool failed, const QString& error = {})
    {
        m_loadFailed = failed;
        m_loadError = failed ? error : QString();
    }

private:
    QList<Json> m_items;
    bool m_loadFailed = false;
    QString m_loadError;
};

// What a list screen shows: loading, empty and a failed load are three
// states. A failed load with no rows is Failed (never Empty), also while a
// provider that tries again is still at it; rows held after a failed load
// are Rows (the screen says they could not be refreshed, hasLoadFailed).
enum class ListState { Loading, Empty, Failed, Rows };
inline ListState listStateOf(const JsonListModel& list, bool loading)
{
    if (list.items().isEmpty() && list.hasLoadFailed())
        return ListState::Failed;
    if (loading)
        return ListState::Loading;
    return list.items().isEmpty() ? ListState::Empty : ListState::Rows;
}

// The rows (maps) of a JSON list, moved out of it; anything else in the list
// is skipped. nullopt when value is not a list, or is a list with entries
// but no row: such an answer is unusable, while [] is a real empty list.
std::optional<QList<Json>> jsonRows(Json value);
