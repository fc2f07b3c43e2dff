#pragma once
// Whether a widget can be seen: shown, in a window that is neither minimised
// nor reported not exposed by the windowing system (wholly covered, where
// the system tells), and on a navigator page that no page pushed over it
// covers. Endless animations follow it, so that they neither
// draw nor wake the process while nobody can see them, and go on when they
// can be seen again.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QWidget;

class OnScreenWatch : public QObject {
    Q_OBJECT
public:
    // Watches widget; the watch is its child.
    explicit OnScreenWatch(QWidget* widget);
    ~OnScreenWatch() override;

    bool isOnScreen() const { return m_onScreen; }
    // The same question answered now, without a watch.
    static bool onScreen(const QWidget* widget);
    // Whether a page pushed over widget's page covers it (a navigator's
    // transition under way covers nothing).
    static bool coveredByPage(const QWidget* widget);

signals:
    void changed(bool onScreen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows the window, its platform window and the navigators above the
    // widget, as they are now.
    void hook();
    void unhook();
    void recheck();

    QPointer<QWidget> m_widget;
    QList<QPointer<QObject>> m_filtered;
    QList<QMetaObject::Connection> m_connections;
    bool m_onScreen = false;
};
