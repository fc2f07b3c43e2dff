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

private:
    QList<Json> m_items;
};

// The rows (maps) of a JSON list, moved out of it; anything else in the list
// is skipped. nullopt when value is not a list, or is a list with entries
// but no row: such an answer is unusable, while [] is a real empty list.
std::optional<QList<Json>> jsonRows(Json value);
