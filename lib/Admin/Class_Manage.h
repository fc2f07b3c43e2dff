#pragma once
// The season's classes with their fees, from the shared class provider: a
// card per class opens its details or the edit form; classes are neither
// added nor deleted here. The list reloads on pull to refresh and when the
// edit form closes.

#include "Services/Network/Json.h"

#include <QList>
#include <QWidget>

#include <string_view>

class LazyRows;
class PageFrame;
class PullToRefresh;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QLabel;
class StateView;

// A fee of a class row as a card shows it: grouped in thousands when it is a
// number, "0" when it is missing or empty, else its text as received; then a
// blank and the row's currency (nothing after the blank without one).
QString classFeeText(const Json& row, std::string_view key);

class Class_Manage : public QWidget {
    Q_OBJECT
public:
    explicit Class_Manage(QWidget* parent = nullptr);

    void details(const Json& row);
    // Opens the edit form and reloads the list once it closes.
    void edit(const Json& row);

    PageFrame* frame() const { return m_frame; }
    QScrollArea* area() const { return m_area; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    bool showsLoading() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void applyTheme();

    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    StateView* m_failure = nullptr;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    LazyRows* m_lazyCards = nullptr;
    // The rows the cards are made from.
    QList<Json> m_rows;
    QLabel* m_empty = nullptr;
    PullToRefresh* m_pull = nullptr;
};
