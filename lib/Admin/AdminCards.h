#pragma once
// The small pieces the administration lists build their cards, app bars and
// filters from, the one way they report the answer to a change, and how they
// open the pages their rows lead to.

#include "Services/Network/Json.h"
#include "Widget/PlainLabel.h"
#include "Widget/TapTracker.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <string_view>

class AdminSheet;
class Card;
class FloatingButton;
class PageFrame;
class QHBoxLayout;
class QFontMetrics;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
struct ThemeData;
namespace net { struct AdminAnswer; }

namespace admin_cards {

// A row's text, empty where the server wrote null.
QString textOf(const Json& row, std::string_view key);
// The same as far as a card lays it out (kShownTextLimit characters and the
// one that tells a cut): a text of megabytes costs no more than that.
QString shownTextOf(const Json& row, std::string_view key);
// The same as one line of a card shows it: read no further than the widest
// line holds, a longer text ending in the cut mark.
QString lineTextOf(const Json& row, std::string_view key);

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

// Gives label the text fit(width) at each of its own resizes, so a text cut
// to the label's width is cut to the width the label really got (a card's
// own resize comes before its layout has placed the label).
void fitToWidth(QLabel* label, std::function<QString(int width)> fit);

// A flat icon button of an app bar or a card.
QToolButton* iconButton(QWidget* parent, const QString& objectName, int iconSide);

// Tells the user how a change went: success on a success, nothing on a
// refusal (the change may be tried again), the connection hint on another
// status and failure otherwise. True on a success. A null context is a page
// the user has left: the outcome goes to the application's notice instead.
bool reportAnswer(const net::AdminAnswer& answer, QWidget* context, const QString& success, const QString& failure);

// A form column on a page frame's body: a scroll area holding the form,
// centred and at most maxWidth wide, its rows spacing apart.
struct CentredForm {
    QWidget* form = nullptr;
    QVBoxLayout* column = nullptr;
};
CentredForm centredForm(PageFrame* frame, const QString& areaName, int maxWidth, int spacing);

// The filter card above an admin list, in the list's side margins: a row
// holding the filter sign (its pixmap the caller's) and then what the caller
// adds. It goes into the frame's body at once.
struct FilterBar {
    Card* card = nullptr;
    QHBoxLayout* row = nullptr;
    QLabel* icon = nullptr;
};
FilterBar filterBar(PageFrame* frame, const QString& objectName);

// A card's action: an icon (20 px) and a label in one colour, as a flat text
// button; icon only without a label. setAllowed(false) disables it at half
// opacity, its colour kept.
class ActionButton : public QToolButton {
public:
    ActionButton(const QString& iconName, const QString& label, const QString& name, QWidget* parent);

    void setColour(const QColor& colour);
    void setAllowed(bool allowed);

private:
    QString m_iconName;
};

// The colours of a card's view, edit and remove actions, a shade lighter over
// a dark page.
struct ActionHues {
    QColor view, edit, remove;
};
ActionHues actionHues(const ThemeData& theme);

// Places a floating button of that size in over's bottom corner at the end of
// the reading direction, margin away from both edges, above its siblings.
void placeAtReadingEnd(QWidget* button, const QWidget* over, QSize size, int margin);
// The same for a round floating button, at its fixed size.
void placeAtReadingEnd(FloatingButton* button, const QWidget* over, int margin);

// Slides page in on from's navigator; without a navigator the page is
// deleted. A null page does nothing.
void pushPage(const QWidget* from, QWidget* page);
// The same for the page make makes, which makes it again on a language
// switch; nothing is pushed when make gives no page.
void pushPage(const QWidget* from, const std::function<QWidget*()>& make, const QString& name = {});

// Opens the profile of the student a row names (stud_id, stud_name, image1,
// stud_username) on from's navigator.
void openStudentProfile(QWidget* from, const Json& row);

using ::kLineTextLimit;

// text on one line of width, ending in an ellipsis when cut; no more of it
// is measured than the widest line holds.
QString withinLine(const QString& text, const QFontMetrics& metrics, int width);

// text cut to at most lines lines of width, read in direction; the last one
// ends in an ellipsis when more would follow.
QString withinLines(const QString& text, const QFont& font, int width, int lines,
                    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);

// A card's view, edit and delete actions spread evenly over one row; while a
// deletion runs the loading dots (90 by 50) stand in for the delete button.
// The objectNames start with prefix: ViewButton, EditButton, DeleteSlot,
// DeleteButton, DeletingDots. The caller connects the buttons.
struct ViewEditDelete {
    QHBoxLayout* row = nullptr;
    ActionButton* view = nullptr;
    ActionButton* edit = nullptr;
    QStackedWidget* deleteSlot = nullptr;
    ActionButton* remove = nullptr;

    void showDeleting(bool deleting) const;
};
ViewEditDelete viewEditDelete(QWidget* parent, const QString& prefix, int height);

// The website lists' action colours: the edit label in the view's orange
// beside a teal icon, the delete red. view may be null.
void paintActions(const ThemeData& theme, ActionButton* view, ActionButton* edit, ActionButton* remove);

// A round badge of side pixels with the school's short name, wrapped inside
// inset pixels from either edge, in the theme's primary container colours.
class SchoolBadge : public QWidget {
public:
    SchoolBadge(int side, int inset, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_inset;
};

// The deletion sheet of an admin list, on owner and not yet open: its
// question, text and red "حذف الان"; the caller sets the request.
AdminSheet* deletionSheet(QWidget* owner, const QString& objectName, const QString& text);

} // namespace admin_cards
