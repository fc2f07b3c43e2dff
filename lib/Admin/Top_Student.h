#pragma once
// The top students kept by the administration: the public list's year
// groups, each entry numbered within its group and deletable; the floating
// button opens the add form. The list loads when the screen opens, on pull
// to refresh and after each deletion that went through.

#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AppButton;
class LazyRows;
class PageFrame;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RefreshNotice;
class StateView;

class Top_Student : public QWidget {
    Q_OBJECT
public:
    explicit Top_Student(QWidget* parent = nullptr);
    ~Top_Student() override;

    void load();
    // The confirmation sheet for an entry; its button closes it at once.
    void confirmDelete(const QString& topId, const QString& name);
    // Sends the deletion; a success reloads the list.
    void deleteEntry(const QString& topId);
    void add();

    const QList<Json>& groups() const { return m_groups; }
    bool isLoading() const { return m_loading; }
    PageFrame* frame() const { return m_frame; }
    QStackedWidget* states() const { return m_states; }
    QWidget* loadingView() const { return m_loadingView; }
    QWidget* emptyView() const { return m_emptyView; }
    StateView* failureView() const { return m_failure; }
    QScrollArea* area() const { return m_area; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    AppButton* addButton() const { return m_add; }

signals:
    void loadFinished();
    void deleteFinished();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A row of the list: a year's heading (entry < 0) or an entry's card at
    // its place in the group, by their places in the groups read.
    struct ListRow {
        qsizetype group = 0;
        qsizetype entry = -1;
        int position = 0;
        // What its card shows: the entry, or the group's year for its heading.
        Json shown;

        bool operator==(const ListRow&) const = default;
    };
    static QList<ListRow> listRowsOf(const QList<Json>& groups);
    QWidget* makeRow(int index);
    void rebuild();
    // The colours of the theme on the groups' lines and headings under root.
    void colourGroup(QWidget* root);
    void showState();
    void applyTexts();

    QList<Json> m_groups;
    QList<ListRow> m_listRows;
    bool m_loading = true;
    bool m_failed = false;
    // The last read failed while groups were shown: they stay, marked.
    bool m_stale = false;
    // What the last failed read said, in the user's words.
    QString m_failureWords;
    QPointer<FetchStream> m_read;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    QLabel* m_loadingText = nullptr;
    QWidget* m_emptyView = nullptr;
    QLabel* m_emptyText = nullptr;
    StateView* m_failure = nullptr;
    RefreshNotice* m_notice = nullptr;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_column = nullptr;
    LazyRows* m_rows = nullptr;
    PullToRefresh* m_pull = nullptr;
    AppButton* m_add = nullptr;
};
