/*
 * Holds an ordered list of JSON rows behind Qt's list-model interface. Each operation that adds or
 * removes rows wraps its edit in the matching begin and end calls, then runs onRowsChanged so a
 * subclass can bring derived state up to date. No operation emits changed(); that stays with the
 * caller. jsonRows turns a parsed answer into the row list these operations take.
 */
#include "Providers/JsonListModel.h"

#include "Services/Network/Network.h"

#include <algorithm>
#include <utility>

JsonListModel::JsonListModel(QObject* parent) : QAbstractListModel(parent) {}

Json JsonListModel::itemAt(qsizetype index) const
{
    if (index < 0 || index >= m_items.size())
        return Json();
    return m_items.at(index);
}

int JsonListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant JsonListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Json& row = m_items.at(index.row());
    switch (role) {
    case RowRole:
        return QVariant::fromValue(row);
    case IdRole:
        return rowId(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> JsonListModel::roleNames() const
{
    return {{RowRole, QByteArrayLiteral("row")}, {IdRole, QByteArrayLiteral("id")}};
}

QString JsonListModel::rowId(const Json& row)
{
    // Only a missing "id" key selects "post_id"; a row with both goes by "id", even if that is
    // null.
    if (row.is_object() && !row.contains("id") && row.contains("post_id"))
        return json::field(row, "post_id");
    return json::field(row, "id");
}

void JsonListModel::replaceItems(QList<Json> rows)
{
    beginResetModel();
    QList<Json> replaced = std::exchange(m_items, std::move(rows));
    endResetModel();
    // A long list's rows go off the window's thread.
    net::freeAside(std::move(replaced));
    onRowsChanged();
    onItemsReplaced();
}

void JsonListModel::appendItems(QList<Json> rows)
{
    if (rows.isEmpty())
        return;
    // Qt wants the last index inclusive: 20 rows held and 5 added announce 20 to 24.
    const int first = int(m_items.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    for (Json& row : rows)
        m_items.append(std::move(row));
    endInsertRows();
    onRowsChanged();
}

void JsonListModel::insertItem(qsizetype index, Json row)
{
    index = std::clamp<qsizetype>(index, 0, m_items.size());
    beginInsertRows(QModelIndex(), int(index), int(index));
    m_items.insert(index, std::move(row));
    endInsertRows();
    onRowsChanged();
}

void JsonListModel::replaceRange(qsizetype first, qsizetype count, QList<Json> rows)
{
    first = std::clamp<qsizetype>(first, 0, m_items.size());
    // Clamped after first, whose final value it needs: with 10 rows, first 8 and count 5 remove 2.
    count = std::clamp<qsizetype>(count, 0, m_items.size() - first);
    if (count == 0 && rows.isEmpty())
        return;
    if (count > 0) {
        beginRemoveRows(QModelIndex(), int(first), int(first + count - 1));
        m_items.remove(first, count);
        endRemoveRows();
    }
    if (!rows.isEmpty()) {
        beginInsertRows(QModelIndex(), int(first), int(first + rows.size() - 1));
        for (qsizetype i = 0; i < rows.size(); ++i)
            m_items.insert(first + i, std::move(rows[i]));
        endInsertRows();
    }
    onRowsChanged();
}

qsizetype JsonListModel::removeItemsIf(const std::function<bool(const Json&)>& matches)
{
    qsizetype removed = 0;
    // From the end, one contiguous run at a time, so the indexes stay valid.
    qsizetype index = m_items.size() - 1;
    // With matches at 1, 2 and 4, row 4 goes first, then 1 to 2, and 3 is returned. The row that
    // ends a run is tested twice, so matches must give the same answer each time.
    while (index >= 0) {
        if (!matches(m_items.at(index))) {
            --index;
            continue;
        }
        qsizetype first = index;
        while (first > 0 && matches(m_items.at(first - 1)))
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(index));
        m_items.remove(first, index - first + 1);
        endRemoveRows();
        removed += index - first + 1;
        index = first - 1;
    }
    if (removed > 0)
        onRowsChanged();
    return removed;
}

void JsonListModel::updateItem(qsizetype index, const std::function<void(Json&)>& change)
{
    if (index < 0 || index >= m_items.size())
        return;
    // onRowsChanged isn't called here, so state derived from a row's content must be updated by
    // the caller.
    change(m_items[index]);
    const QModelIndex changedIndex = this->index(int(index));
    emit dataChanged(changedIndex, changedIndex);
}

std::optional<QList<Json>> jsonRows(Json value)
{
    if (!value.is_array())
        return std::nullopt;
    QList<Json> rows;
    rows.reserve(qsizetype(value.size()));
    for (Json& row : value) {
        if (json::isRow(row))
            rows.append(std::move(row));
    }
    // Moved-out rows still leave their slots in value, so value.empty() tells [] from [1, 2],
    // which gives nullopt.
    if (rows.isEmpty() && !value.empty())
        return std::nullopt;
    return rows;
}
