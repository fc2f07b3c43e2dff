#pragma once
// The signed-in student's school notifications: one card per notification in
// the server's order, with the icon and colour of its kind, its title, text
// and age, and a mark while it is unseen. A tap opens the screen the
// notification is about. Opening the list reloads it and tells the server
// that the student has seen the school notifications once the server's list
// has come (a failed read marks nothing). The page has its own light look in
// the light theme and the theme's dark surfaces in the dark one.

#include "Services/Network/Json.h"
#include "UI/Router.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class LottieWidget;
class Notifications_Provider;
class PageFrame;
class QLabel;
class QScrollArea;
class QStackedWidget;
namespace notification_list {
class CardColumn;
class CountChip;
}

class Notifications : public QWidget {
    Q_OBJECT
public:
    // Where a tap on a notification leads: a screen of the shell's route
    // factory, the news list, or nowhere.
    struct Target {
        enum class Kind { None, Route, News };
        Kind kind = Kind::None;
        RoutePage page = RoutePage::Home;
        RouteParams params;
        bool operator==(const Target& other) const = default;
    };

    // The colours of the page's light look (the teal in both themes).
    static inline const QColor kNavy{0x1A, 0x2A, 0x3A};
    static inline const QColor kTeal{0x00, 0x96, 0x88};
    static inline const QColor kTealLight{0x4D, 0xB6, 0xAC};
    static inline const QColor kBackground{0xF4, 0xF6, 0xF9};

    // Every caller passes "school"; the page always shows the school list.
    explicit Notifications(const QString& type, QWidget* parent = nullptr);
    ~Notifications() override;

    // The kind of a notification is the text form of its "payload" ("" for
    // null); the letter case matters ("Schedule").
    static QString payloadOf(const Json& row);
    static QString _iconForPayload(const QString& payload);
    static QColor _colorForPayload(const QString& payload);
    // The screen a tap opens; type is the text form of the row's "type"
    // (read for "ads" only).
    static Target _navigateTarget(const QString& payload, const QString& type);

    // Opens the notification's screen with the shared route; nothing for a
    // payload that leads nowhere. No mark changes.
    void _navigate(const Json& row);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Marks the student's school notifications as seen on the server; the
    // answer is not read and a failure only logged.
    void Notification_CheckView();
    // Reads the list again; it is marked seen once the server's list comes.
    void reload();
    void refresh();
    void retext();
    // The page's colours for the theme: its bar, list, cards and empty state.
    void restyleBar();

    QPointer<Notifications_Provider> m_provider;
    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    notification_list::CountChip* m_chip = nullptr;
    QStackedWidget* m_states = nullptr;
    LottieWidget* m_loading = nullptr;
    QLabel* m_emptyText = nullptr;
    QScrollArea* m_area = nullptr;
    notification_list::CardColumn* m_column = nullptr;
    bool m_markPending = false;
};
