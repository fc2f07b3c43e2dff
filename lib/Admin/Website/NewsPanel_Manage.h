#pragma once
// The home news ticker's lines: the whole list in one uncached request, with
// a live preview of the scrolling line under the app bar. A card opens the
// line's edit screen or its deletion (confirmed in a sheet); the floating
// button opens the add screen. The list loads again when either screen is
// left and after a deletion; a reload keeps the rows shown until its answer
// replaces them, and a load that fails changes nothing.

#include "Admin/AdminSheet.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class FloatingButton;
class LazyRows;
class PageFrame;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ScrollingLine;
class RefreshNotice;
class StateView;

class NewsPanel_Manage : public QWidget {
    Q_OBJECT
public:
    // Between two lines of the preview.
    static QString separator() { return QStringLiteral("        ,        "); }
    // The preview of rows: each row's "panel_title" in its text form, joined
    // by the separator.
    static QString tickerTextOf(const QList<Json>& rows);

    explicit NewsPanel_Manage(QWidget* parent = nullptr);
    ~NewsPanel_Manage() override;

    // Loads the lines (see the class comment).
    void Get_Data();
    // What the floating button and a card's buttons do.
    void add();
    void edit(const QString& panelTitle, const QString& panelId);
    // The whole "panel_title" of the row with panelId (cards show it cut).
    QString wholeTitle(const QString& panelId) const;
    void NewsPanelDelete(const QString& title, const QString& id);
    void NewsPanelDelete_Code(const QString& id, AdminSheet::Done done = {});

    const QList<Json>& panelList() const { return m_panelList; }
    QString tickerText() const { return m_tickerText; }
    bool isLoading() const { return m_loading; }
    // The last read failed (rows held stay shown).
    bool hasFailed() const { return m_failed; }
    bool isDeleting() const { return m_deleting; }
    PageFrame* frame() const { return m_frame; }
    // The 30-high strip under the app bar and the band inside it.
    QWidget* strip() const { return m_strip; }
    QWidget* band() const { return m_band; }
    ScrollingLine* scrollingLine() const { return m_line; }
    QStackedWidget* states() const { return m_states; }
    QWidget* loadingView() const { return m_loadingView; }
    StateView* failureView() const { return m_failure; }
    QScrollArea* area() const { return m_area; }
    QLabel* emptyLabel() const { return m_empty; }
    FloatingButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

signals:
    // A load has been answered (whatever the answer) or has failed.
    void loadFinished();
    // A deletion has ended, whatever its outcome.
    void deleteFinished();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void setDeleting(bool deleting);
    void applyTheme();

    QList<Json> m_panelList;
    QString m_tickerText;
    bool m_loading = true;
    bool m_deleting = false;
    bool m_failed = false;
    quint64 m_loadGeneration = 0;
    QPointer<QObject> m_scope;
    QPointer<AdminSheet> m_sheet;
    PageFrame* m_frame = nullptr;
    QWidget* m_strip = nullptr;
    QWidget* m_band = nullptr;
    ScrollingLine* m_line = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    StateView* m_failure = nullptr;
    RefreshNotice* m_notice = nullptr;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_column = nullptr;
    LazyRows* m_cards = nullptr;
    // The lines the cards stand for, made or not yet.
    QList<Json> m_cardRows;
    QLabel* m_empty = nullptr;
    FloatingButton* m_add = nullptr;
};

// Makes "NewsPanel_Manage", "NewsPanel_Add" and "NewsPanel_Edit" (panelTitle,
// panelId) known to the screen registry.
void registerNewsPanelScreens();
