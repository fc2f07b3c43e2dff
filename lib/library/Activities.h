#pragma once
// The school's activities as picture cards with their title, age, likes and
// comments, from the shared activities provider. With the origin "explore"
// it is a page of its own with a title bar; any other origin ("no", the main
// shell's page) shows none. A card opens the activity's details, a long
// press on its heart the students who liked it, its bubble the comments.

#include <QPointer>
#include <QString>
#include <QWidget>

class Activities_Provider;
class ListFooter;
class PageFrame;
class PullToRefresh;
class QScrollArea;
class QStackedWidget;
class ScrollController;
namespace activities_list { class ActivitiesColumn; }

class Activities : public QWidget {
    Q_OBJECT
public:
    explicit Activities(const QString& origin, QWidget* parent = nullptr);
    ~Activities() override;

    QString origin() const { return m_origin; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    QScrollArea* area() const { return m_area; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void retext();
    void refreshProducts();

    QString m_origin;
    QPointer<Activities_Provider> m_provider;
    QPointer<QObject> m_scope;
    ScrollController* m_controller = nullptr;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QScrollArea* m_area = nullptr;
    activities_list::ActivitiesColumn* m_column = nullptr;
    ListFooter* m_footer = nullptr;
    PullToRefresh* m_pull = nullptr;
};
