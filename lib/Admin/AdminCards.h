#pragma once
// The small pieces the administration lists build their cards and app bars
// from, and the one way they report the answer to a change.

#include "Services/Network/Json.h"
#include "Widget/TapTracker.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <string_view>

class QToolButton;
class PageFrame;
class QVBoxLayout;
namespace net { struct AdminAnswer; }

namespace admin_cards {

// A row's text, empty where the server wrote null.
QString textOf(const Json& row, std::string_view key);

// A row that opens on a tap: a click without a drag, or Enter, Return or
// Space while it has the focus.
class TapRow : public QWidget {
    Q_OBJECT
public:
    explicit TapRow(QWidget* parent) : QWidget(parent) {}

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TapTracker m_tap;
};

// A one-pixel line across its layout's width; paintDivider gives its colour.
QWidget* divider(QWidget* parent, const QString& objectName = QString());
void paintDivider(QWidget* line, const QColor& colour);
// A one-pixel line that paints itself in the theme's divider colour.
QWidget* themeDivider(QWidget* parent, const QString& objectName);

QColor withAlpha(QColor colour, qreal alpha);

// A flat icon button of an app bar or a card.
QToolButton* iconButton(QWidget* parent, const QString& objectName, int iconSide);

// Tells the user how a change went: success on a success, nothing on a
// refusal (the change may be tried again), the connection hint on another
// status and failure otherwise. True on a success.
bool reportAnswer(const net::AdminAnswer& answer, QWidget* context, const QString& success, const QString& failure);

// A form column on a page frame's body: a scroll area holding the form,
// centred and at most maxWidth wide, its rows spacing apart.
struct CentredForm {
    QWidget* form = nullptr;
    QVBoxLayout* column = nullptr;
};
CentredForm centredForm(PageFrame* frame, const QString& areaName, int maxWidth, int spacing);

} // namespace admin_cards
