#pragma once
// The home slider's images and their automatic movement: every 7 s the pager
// moves to the next slide (back to the first after the last). A long press on
// a slide switches the movement off or on.

#include "Providers/CachedRead.h"
#include "Providers/ChangeNotifier.h"
#include "Services/Network/Json.h"
#include "Providers/ScrollController.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QList>
#include <QPointer>
#include <QTimer>

class Slider_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit Slider_Provider(QObject* parent = nullptr);

    static QString enabledText() { return QStringLiteral("تم تفعيل التحريك التلقائي ✔"); }
    static QString disabledText() { return QStringLiteral(" تم تعطيل التحريك التلقائي X"); }

    bool isLoading() const { return m_isLoading; }
    // Rows with "img", a file of "uploads/Slider/".
    const QList<Json>& items() const { return m_items; }
    // The page the automatic movement went to last.
    int currentIndex() const { return m_currentIndex; }

    // The slider screen hands in its pager's controller (first page
    // currentIndex); the provider holds one of its own until then.
    PageController* pageController() const { return m_pageController; }
    void setPageController(PageController* controller);

    // Whether the automatic movement runs.
    bool isMoving() const { return m_moving && m_timer.isActive(); }
    // Whether the timer runs at all (the idle placeholder included).
    bool isTimerActive() const { return m_timer.isActive(); }

    QString address() const;

    // Reads the slider items; every answer restarts the automatic movement.
    // When the read cannot start (no server address), tries again after 3 s.
    void getData();
    // Switches the automatic movement off or on and says so.
    void changeTimer();
    // Stops the movement and drops answers still on their way.
    void close();

private:
    void startMovement();
    void step();

    bool m_isLoading = true;
    QList<Json> m_items;
    int m_currentIndex = 0;
    QPointer<PageController> m_pageController;
    QTimer m_timer;
    bool m_moving = false;
    QPointer<FetchStream> m_read;
    quint64 m_generation = 0;
    providers::StartRetry m_startRetry;
};
