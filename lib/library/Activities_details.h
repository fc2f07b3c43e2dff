#pragma once
// One activity: its title (typed out once) and age in a header, the heart in
// the title bar, and its photos as a grid of circles from which the
// full-screen gallery opens. The photos are read again on every showing and
// on a pull.

#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class StateView;

class LikeButton;
class RefreshNotice;
class PageFrame;
class PullToRefresh;
class LazyRows;
class QLabel;
class QScrollArea;
class QStackedWidget;
namespace activity_details { class TypedTitle; }

class Activities_details : public QWidget {
    Q_OBJECT
public:
    // liked: whether the heart starts filled (the list passes its card's
    // state; the administration passes false). likes: the count as text,
    // "null" for none.
    Activities_details(const QString& id, const QString& title, const QString& createdate, bool liked,
                       const QString& likes, QWidget* parent = nullptr);

    ~Activities_details() override;

    QString id() const { return m_id; }
    // The photo list's address and the folder of the photos of activity id,
    // the id encoded as one query value and one folder name.
    static QString photosAddress(const QString& id);
    static QString photoFolder(const QString& id);
    bool isWaiting() const { return m_waiting; }
    // The last read brought no list of photos.
    bool hasFailed() const { return m_failed; }
    const QList<Json>& photos() const { return m_photos; }
    LikeButton* likeButton() const { return m_like; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    // The title as typed out so far.
    QString shownTitle() const;

protected:
    bool event(QEvent* event) override;

private:
    void getData();
    void redraw();
    void rebuildGrid();
    void retext();
    void openGallery(int index);

    QString m_id;
    QString m_createdate;
    bool m_waiting = true;
    bool m_failed = false;
    bool m_refreshFailed = false;
    RefreshNotice* m_notice = nullptr;
    StateView* m_failure = nullptr;
    QList<Json> m_photos;
    QPointer<FetchStream> m_stream;
    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    LikeButton* m_like = nullptr;
    QWidget* m_header = nullptr;
    activity_details::TypedTitle* m_title = nullptr;
    QLabel* m_time = nullptr;
    QStackedWidget* m_states = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_grid = nullptr;
    LazyRows* m_rows = nullptr;
    // The pictures of each row of the grid, made or not yet.
    QList<QStringList> m_lines;
    QLabel* m_empty = nullptr;
    PullToRefresh* m_pull = nullptr;
};
