#pragma once

#include "Widget/LazyRows.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class AppButton;
class DropDown;
class QAbstractButton;
class QLabel;
class ProgressRing;
class QObject;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RefreshNotice;
class StateView;
class QWidget;

// Pieces shared by the plan and template lists: the class filter row, the
// status segmented control and a few small painters.
namespace plan_list_parts {

// The completion filter of the template lists.
enum class StatusFilter { incomplete, completed, all };
// As sent ("incomplete", "completed", "all") and as labelled.
QString statusFilterName(StatusFilter filter);
QString statusFilterLabel(StatusFilter filter);

// The time left before a deadline: "1 يوم و 1 ساعة", "23 ساعة و 59 دقيقة",
// "40 دقيقة".
QString remainingTime(std::chrono::milliseconds left);
// Under 24 whole hours: shown in orange.
bool isUrgent(std::chrono::milliseconds left);

// Colours that carry a meaning on the plan cards and dashboards.
inline const QColor kGreen{0x4C, 0xAF, 0x50};
inline const QColor kOrange{0xFF, 0x98, 0x00};
inline const QColor kRed{0xF4, 0x43, 0x36};
inline const QColor kBlueGrey{0x60, 0x7D, 0x8B};
inline const QColor kGrey{0x9E, 0x9E, 0x9E};

constexpr int kMaxListWidth = 760;
constexpr int kSmallIcon = 16;

// Pages of a list's state stack.
constexpr int kListPage = 0;
constexpr int kLoadingPage = 1;
constexpr int kMessagePage = 2;

// The state stack of a card list: the cards in a centred column at most
// kMaxListWidth wide inside a scroll area (listName), a loading ring and a
// shared state view (the empty list's text, or a failure with a retry). The
// pages are named name + "States", "Loading" and "State", its label
// name + "Message", its button name + "Retry".
struct ListPages {
    QStackedWidget* states = nullptr;
    // Over the cards: the line that marks cards kept from before a failed
    // reload (shown while the screen's setShownWhen holds; its retry runs
    // the list's retry).
    RefreshNotice* notice = nullptr;
    QScrollArea* area = nullptr;
    QWidget* column = nullptr;
    QVBoxLayout* cards = nullptr;
    // The cards fillCards lays into cards, made as the list scrolls to them.
    LazyRows* rows = nullptr;
    ProgressRing* ring = nullptr;
    // The message page: the empty list's text or the failure; its label
    // and its retry button.
    StateView* view = nullptr;
    QLabel* message = nullptr;
    AppButton* retry = nullptr;
};
// retry runs on the failure's button (none when empty).
ListPages buildListPages(QWidget* parent, const QString& name, const QString& listName, int roomBelow,
                         std::function<void()> retry = {});

// Removes the cards of a list (and its closing stretch) and forgets them.
void clearCards(QVBoxLayout* cards, QList<QWidget*>& widgets);
// Replaces the cards by count new ones that make builds from their index,
// followed by a stretch; none when show is false. They are made as the list
// scrolls to them (pages.rows holds those made so far).
void fillCards(const ListPages& pages, bool show, int count, const std::function<QWidget*(int)>& make);
// Shows the loading page, the failure in the user's words (see
// PlanError::userText) in the page's language over the retry button,
// emptyText when the list is empty, or the list.
void showListState(const ListPages& pages, bool loading, const std::optional<QString>& error, bool empty,
                   const QString& emptyText);

// A label of the given pixel size and weight, in colour when one is given
// (also kept in its "colour" property).
QLabel* textLabel(const QString& text, const QString& objectName, int pixels, QFont::Weight weight,
                  const QColor& colour, QWidget* parent);

QLabel* iconLabel(const QString& iconName, const QColor& colour, int side, QWidget* parent);

// A thin line in the outline-variant colour of the theme.
QWidget* divider(QWidget* parent);

// The app bar's print action (hidden until there is something to print);
// its icon follows the theme of the page it stands on.
QToolButton* printAction(QWidget* parent);

// The "class" label and a picker holding "all classes" then every class
// (item data: the class id, none for all). Added to column as one row;
// picked is called with the chosen class, or none for all, while context lives.
DropDown* addClassFilterRow(QVBoxLayout* column, QWidget* parent, QObject* context,
                            std::function<void(std::optional<int>)> picked);

// One status choice of the segmented control: the name kept in the
// segment's "status" property and the text shown.
struct StatusChoice {
    QString name;
    QString label;
};

// The exclusive segmented control, one segment per choice in order, added to
// column; picked is called with the index of the clicked choice. The button
// group belongs to groupOwner.
QList<QAbstractButton*> addStatusSegments(QVBoxLayout* column, QWidget* parent, QObject* groupOwner,
                                          const QList<StatusChoice>& choices, std::function<void(int)> picked);

// Checks the segment whose "status" property is name and clears the others.
void checkSegment(const QList<QAbstractButton*>& segments, const QString& name);

} // namespace plan_list_parts
