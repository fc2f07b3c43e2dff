#pragma once
// The explore page's latest school notifications of a signed-in student: a
// 140-high strip holding a row of small glass cards in deep colours (title
// and text on the front; a tap turns the card over to how long ago it came),
// five blank cards with a shine while loading, or "No Notifications". For
// anyone but a signed-in student the strip takes no space.

#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

class LazyRows;
class QLabel;
class StateView;
class QVariantAnimation;
class Shimmer;

namespace notification_strip {

inline constexpr int kStripHeight = 140;
inline constexpr int kRowPadding = 8;    // above and below the cards
inline constexpr int kEndPadding = 16;   // at the row's ends
inline constexpr int kCardWidth = 148;
inline constexpr int kCardHeight = kStripHeight - 2 * kRowPadding;
inline constexpr int kCardSpacing = 12;  // after each card
inline constexpr int kCornerRadius = 20;
inline constexpr int kFlipMs = 500;
inline constexpr int kEntranceMs = 480;
inline constexpr int kEntranceStaggerMs = 70;
inline constexpr int kEntranceDistance = 60;

// One notification: the front shows its title and text on a gradient of the
// card's colour pair, the back the relative time of its "date". A tap turns
// it over about its vertical axis; the next tap turns it back.
class GlassNotificationCard : public QWidget {
    Q_OBJECT
public:
    GlassNotificationCard(const Json& notification, int position, QWidget* parent = nullptr);
    ~GlassNotificationCard() override;

    int position() const { return m_position; }
    QString title() const { return m_title; }
    QString body() const { return m_body; }
    // The title as its pill shows it: one line, or two when one does not
    // hold it.
    QStringList titleLines() const;
    // Whether the pill shows the whole title, nothing cut or elided.
    bool titleFits() const;
    // The front's body, in the card's coordinates: the box its lines are
    // drawn (and clipped) in, and the rectangle its shown lines take at
    // their font's full height. Under a two-line title the box still holds
    // a whole line.
    QRectF bodyBox() const;
    QRectF bodyLinesRect() const;
    // The side that is up (or turning up).
    bool isFrontUp() const { return m_frontUp; }
    // The back's text: the relative time of "date", or of now when there is
    // no readable date.
    QString backText() const;
    // The turn, 0 (front) to 180 degrees (back).
    qreal angle() const { return m_angle; }
    void flip();

    // Slides in from the side and fades in after delayMs.
    void playEntrance(int delayMs);

    QSize sizeHint() const override { return {kCardWidth, kCardHeight}; }

signals:
    void flipped(bool frontUp);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintFace(QPainter& painter, bool front) const;
    void paintFront(QPainter& painter, const QRectF& content) const;
    void paintBack(QPainter& painter, const QRectF& content) const;
    struct BodyPlan;
    BodyPlan bodyPlan(const QRectF& content) const;

    Json m_notification;
    int m_position = 0;
    QString m_title;
    QString m_body;
    bool m_frontUp = true;
    qreal m_angle = 0;
    qreal m_entrance = 1;  // 0 before the entrance, 1 once in place
    QVariantAnimation* m_turn = nullptr;
    QVariantAnimation* m_enter = nullptr;
};

// The horizontal row of cards, one per notification in list order.
class NotificationRow : public QScrollArea {
    Q_OBJECT
public:
    explicit NotificationRow(QWidget* parent = nullptr);
    void setNotifications(const QList<Json>& notifications);
    const QList<Json>& notifications() const { return m_notifications; }
    // The cards made so far (those in view and a few more; the others as
    // the row is scrolled to them), in list order.
    QList<GlassNotificationCard*> cards() const;

private:
    QList<Json> m_notifications;
    QPointer<LazyRows> m_cards;
};

// Five blank cards under a shine, while the list loads.
class ShimmerRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCards = 5;
    explicit ShimmerRow(QWidget* parent = nullptr);
    Shimmer* shimmer() const { return m_shimmer; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeShapes();
    Shimmer* m_shimmer = nullptr;
};

// A notifications-off icon over "No Notifications".
class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(QWidget* parent = nullptr);
    QLabel* textLabel() const { return m_text; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
};

} // namespace notification_strip

class NotificationsStrip : public QWidget {
    Q_OBJECT
public:
    enum class Content { Hidden, Loading, Empty, Rows, Failed };

    explicit NotificationsStrip(QWidget* parent = nullptr);
    // Follows the signed-in state at each call: hidden unless a student is
    // signed in. The row is made again only when the list changed. A failed
    // read with nothing to show is a failure with a retry, never "empty".
    void setData(bool isLoading, const QList<Json>& notifications, bool failed = false);

    Content content() const { return m_content; }
    notification_strip::NotificationRow* row() const { return m_row; }
    notification_strip::ShimmerRow* shimmerRow() const { return m_shimmer; }
    notification_strip::EmptyState* emptyState() const { return m_empty; }
    StateView* failureView() const { return m_failure; }

signals:
    void retryRequested();

private:
    Content m_content = Content::Hidden;
    notification_strip::NotificationRow* m_row = nullptr;
    notification_strip::ShimmerRow* m_shimmer = nullptr;
    notification_strip::EmptyState* m_empty = nullptr;
    StateView* m_failure = nullptr;
    bool m_hasRows = false;
};

NotificationsStrip* buildNotification(bool isLoading, const QList<Json>& notifications, QWidget* parent = nullptr);
