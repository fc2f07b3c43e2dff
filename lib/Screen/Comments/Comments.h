#pragma once
// The comments on one item (a post, news item, event, activity or short
// video): the list read through Comment_Provider, the add and edit sheets,
// the delete and report dialogs, likes, dislikes, spoilers, swipes and the
// doors to the replies, the commenter's profile and the likers.

#include "Services/Network/Json.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class Comment_Provider;
class RefreshNotice;
class LazyRows;
class LoadingStrip;
class NoMoreData;
class OverlayDialog;
class PageFrame;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ScrollController;
class StateView;
class AppButton;

namespace comments {

// Menu entries of a row: "حذف" and "تعديل" on the signed-in student's own
// comment, else only "أبلاغ".
bool isOwnComment(const Json& row);
QStringList menuEntries(const Json& row);
// Whether a tap on the like ("like") or dislike ("dislike") item adds (true)
// or withdraws (false) it.
bool tapAdds(const Json& row, const QString& likeType);
// Texts shorter than this many UTF-16 units are shown plain, justified.
constexpr int kShortTextLimit = 20;
bool isShortText(const QString& text);
// "News" and "Event" are embedded in another page, without a title bar.
bool isEmbedded(const QString& type);
bool isTransparent(const QString& type);

} // namespace comments

class Comments : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEmbeddedGap = 20;
    static constexpr int kSwipeThreshold = 80;

    Comments(const QString& id, const QString& type, const QString& author, QWidget* parent = nullptr);
    ~Comments() override;

    QString itemId() const { return m_id; }
    QString type() const { return m_type; }
    QString author() const { return m_author; }
    // The title bar's page, or null when embedded.
    PageFrame* frame() const { return m_frame; }
    StateView* stateView() const { return m_state; }
    QScrollArea* listArea() const { return m_area; }
    PullToRefresh* pullToRefresh() const { return m_refresh; }
    // The row widgets in list order.
    QList<QWidget*> rowWidgets() const;
    // The report choice: 0 none, else the report_type 1..3.
    int reportChoice() const { return m_reportChoice; }

    void openAddSheet();
    void openEditSheet(const Json& row);
    void openDeleteDialog(const Json& row);
    void openReportDialog(const Json& row);
    void openReplies(const Json& row);
    void openProfile(const Json& row);
    void openLikers(const Json& row, const QString& likeType);
    // A tap on the like or dislike item of row.
    void tapLike(const Json& row, const QString& likeType);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool holdsProvider() const;
    void takeProvider();
    void refresh();
    void rebuildRows();
    void refreshProducts(std::function<void()> done);
    void push(QWidget* page);
    bool signedIn();

    QString m_id;
    QString m_type;
    QString m_author;
    QPointer<Comment_Provider> m_provider;
    ScrollController* m_controller = nullptr;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    StateView* m_state = nullptr;
    AppButton* m_add = nullptr;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_rowColumn = nullptr;
    QLabel* m_empty = nullptr;
    LoadingStrip* m_strip = nullptr;
    NoMoreData* m_noMore = nullptr;
    PullToRefresh* m_refresh = nullptr;
    std::function<void()> m_refreshDone;
    LazyRows* m_rows = nullptr;
    // The rows the cards are made of.
    QList<Json> m_shown;
    QHash<QString, bool> m_expanded;
    // Whether the running first load has brought a list; a load that ends
    // without one shows the retry.
    bool m_gotList = false;
    RefreshNotice* m_notice = nullptr;
    bool m_loadFailed = false;
    bool m_shownOnce = false;
    int m_reportChoice = 0;
    QPointer<OverlayDialog> m_sheet;
};

// Registers "Comments" {id, type, author} in the screen registry.
void registerCommentScreens();
