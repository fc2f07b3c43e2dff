#pragma once
// The staff files, page by page, with staff and class filters (no season code).

#include "Providers/PagedListProvider.h"

#include <optional>

class Admin_AdsStaffShow_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_AdsStaffShow_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    const std::optional<QString>& staffFilter() const { return m_staffFilter; }
    const std::optional<QString>& classFilter() const { return m_classFilter; }
    // Each sets its filter and notifies; the screen reloads.
    void changeClass(const std::optional<QString>& classId);
    void changeStaff(const std::optional<QString>& staffId);

protected:

private:
    std::optional<QString> m_staffFilter;
    std::optional<QString> m_classFilter;
};
