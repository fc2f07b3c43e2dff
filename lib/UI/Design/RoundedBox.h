#pragma once
// A rounded box painted behind its content: a fill and an optional border,
// with corners of a fixed radius or the theme's small radius. The message bar
// the screens float over their bottom edge is one such box.

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class Scheduler;

namespace design {

class RoundedBox : public QWidget {
    Q_OBJECT
public:
    // The radius that stands for the theme's small radius (chips, fields).
    static constexpr qreal kSmallRadius = -1;

    explicit RoundedBox(QWidget* parent = nullptr);
    RoundedBox(const QColor& fill, qreal radius, QWidget* parent = nullptr);

    // An invalid colour paints no fill; setCardFill follows the theme's card
    // colour instead of a fixed one.
    void setFill(const QColor& fill);
    void setCardFill();
    // An invalid or transparent colour paints no border.
    void setBorder(const QColor& colour, qreal width = 1);
    void setRadius(qreal radius);
    // How far the outline stands in from the edges: half a pixel unless set,
    // so that a border of one pixel stays sharp.
    void setInset(qreal inset);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The colours at paint time; a subclass may take them from the theme.
    virtual QColor fillColour() const;
    virtual QColor borderColour() const;
    // The rounded outline in widget coordinates.
    QPainterPath outline() const;

private:
    QColor m_fill;
    QColor m_border;
    qreal m_borderWidth = 1;
    qreal m_radius = kSmallRadius;
    qreal m_inset = 0.5;
    bool m_cardFill = false;
};

// The look of a message bar: the names tests and callers find it by, its
// colours (invalid: the theme's snack colours) and its corner radius.
struct MessageBarLook {
    QString name;
    QString textName;
    QColor fill;
    QColor textColour;
    qreal radius = 4;
};

// A message floating 12 from the sides and the bottom of its screen, at least
// 48 high, following the screen's size. It lets the mouse through: a message
// never stands in the way of the controls under it.
class MessageBar : public RoundedBox {
    Q_OBJECT
public:
    MessageBar(QWidget* screen, const QString& text, const MessageBarLook& look);
    QString text() const;
    // What the caller keeps with the message (its outcome, say).
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant& tag) { m_tag = tag; }

protected:
    QColor fillColour() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_screen;
    QLabel* m_label = nullptr;
    bool m_themeFill;
    QVariant m_tag;
};

// Shows text in a bar of look on screen for durationMs (timed by scheduler,
// real time when null); it replaces at once any bar of the same name there.
MessageBar* showMessageBar(QWidget* screen, const QString& text, const MessageBarLook& look, int durationMs,
                           Scheduler* scheduler = nullptr);
// The bar named name shown on screen now, or null.
MessageBar* shownMessageBar(const QWidget* screen, const QString& name);

} // namespace design
