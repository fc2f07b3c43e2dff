#pragma once
// The administrators' announcements, page by page, with a class filter.

#include "Providers/PagedListProvider.h"

#include <optional>

class Admin_AdsShow_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_AdsShow_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    const std::optional<QString>& classFilter() const { return m_classFilter; }
    // Sets the filter and notifies; the screen reloads.
    void changeClass(const std::optional<QString>& classId);

protected:

private:
    std::optional<QString> m_classFilter;
};
