#pragma once
// The administration's teaching units, page by page, with class and subject
// filters.

#include "Providers/PagedListProvider.h"

#include <optional>

class Admin_Unit_Manage_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_Unit_Manage_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    const std::optional<int>& subjectFilter() const { return m_subjectFilter; }
    const std::optional<QString>& classFilter() const { return m_classFilter; }

    // Stores both filters, empties the list, resets paging and the banner,
    // notifies and reads the first page; loadMore stays attached.
    void applyFilters(const std::optional<QString>& classId, const std::optional<int>& subjectId);
    void clearFilters();

    // Drops the loaded row of a deleted unit and notifies; the count dropped.
    qsizetype removeUnit(const QString& id);

private:
    std::optional<int> m_subjectFilter;
    std::optional<QString> m_classFilter;
};
