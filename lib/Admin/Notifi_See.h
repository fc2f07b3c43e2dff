#pragma once
// The three lists of the administration notification screen: what the
// students have seen, what they have not, and the rest. They differ only in
// their provider, their empty text and the seen list's coloured cards and
// group key, so one class serves all three; Notifi_See, Notifi_NotSee and
// Notifi_Other are its named configurations. Each page takes its own
// provider when it is made and closes it when it goes.
//
// A tapped row is shown again on this computer as a local notification
// built from the row.

#include "Admin/AdminListOpenings.h"
#include "Services/Network/Json.h"

#include <QString>
#include <QWidget>

#include <optional>

class PagedListProvider;

namespace admin_notifications {

// The arguments of a row shown again as a local notification.
struct ShowAgain {
    QString id;
    QString title;
    QString picture;
    QString body;
    QString screen;   // the row's "payload"
    QString type;
    QString data;
    bool withImage = false;
    QString groupKey;
    int userId = 0;
};

// The notification a tap on row shows; none when the row's "id" is not a
// whole number or its "title", "data" or "body" is not a text. Only the
// seen list puts the row's "user" after the group key.
std::optional<ShowAgain> showAgainOf(const Json& row, bool seenList);

} // namespace admin_notifications

namespace admin {

class NotificationTabList : public QWidget {
    Q_OBJECT
public:
    using Tab = admin_lists::NotificationTab;

    static constexpr int kCardHeight = 168;

    NotificationTabList(Tab tab, QWidget* parent);

    static QString emptyTextOf(Tab tab);

    Tab tab() const { return m_tab; }
    AdminListScaffold* list() const { return m_list; }
    PagedListProvider* provider() const;

    // Shows row again as a local notification; nothing for a row that
    // cannot be one.
    void showAgain(const Json& row);

private:
    const Tab m_tab;
    AdminListScaffold* m_list = nullptr;
};

class Notifi_See : public NotificationTabList {
    Q_OBJECT
public:
    explicit Notifi_See(QWidget* parent = nullptr) : NotificationTabList(Tab::Seen, parent) {}
};

class Notifi_NotSee : public NotificationTabList {
    Q_OBJECT
public:
    explicit Notifi_NotSee(QWidget* parent = nullptr) : NotificationTabList(Tab::NotSeen, parent) {}
};

class Notifi_Other : public NotificationTabList {
    Q_OBJECT
public:
    explicit Notifi_Other(QWidget* parent = nullptr) : NotificationTabList(Tab::Other, parent) {}
};

} // namespace admin
