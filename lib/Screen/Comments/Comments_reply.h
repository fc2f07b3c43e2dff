#pragma once
// The replies to one comment on a page of their own: the comment on top, its
// replies page by page, and a signed-in student's reply, edit, delete, like,
// dislike and report. The list lives in the shared Comment_reply_Provider;
// a replies screen shown again after another one above it took the provider
// over reads its own comment's replies again.

#include "Services/Network/Json.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AppButton;
class Comment_reply_Provider;
class LazyRows;
class RefreshNotice;
class ListFooter;
class OverlayDialog;
class PageFrame;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ScrollController;
class StateView;
struct ReportChoices;

namespace replies_screen {
// A reply author's picture: "image1" under "uploads/Student/", or the default
// avatar when the row names none.
QString avatarUrl(const Json& row);
} // namespace replies_screen

class Comments_reply : public QWidget {
    Q_OBJECT
public:
    // Texts shorter than this show plainly, longer ones fold.
    static constexpr int kShortTextLimit = 20;

    // comment: the comment row as the comments list holds it ("id", "user",
    // "comment", ...); type: the commented item's type, kept as given.
    Comments_reply(const Json& comment, const QString& type, QWidget* parent = nullptr);
    ~Comments_reply() override;

    const QString& commentId() const { return m_commentId; }
    const QString& commentAuthor() const { return m_commentAuthor; }
    const QString& itemType() const { return m_type; }

    PageFrame* frame() const { return m_frame; }
    AppButton* addButton() const { return m_add; }
    QScrollArea* listArea() const { return m_area; }
    StateView* failureView() const { return m_failure; }
    PullToRefresh* pullToRefresh() const { return m_refresh; }
    // The reply rows shown now, in list order.
    QList<QWidget*> rows() const;
    // How many rows the list holds, those made (rows()) and those made as
    // it scrolls to them.
    int rowCount() const;

    // The sheets and dialogs as the row's menu and the add button open them.
    OverlayDialog* openAddSheet();
    OverlayDialog* openEditSheet(const QString& id, const QString& text);
    OverlayDialog* openDeleteDialog(const QString& id);
    OverlayDialog* openReportDialog(const QString& id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads this comment's replies from the first page, whatever the
    // provider held before.
    void startOwnLoad();
    void refresh();
    void rebuildRows();
    void refreshProducts(const std::function<void()>& done);
    void openProfile(const Json& row);
    void openLikers(const QString& id, const QString& likeType);
    void push(QWidget* page);

    QString m_commentId;
    QString m_commentAuthor;
    QString m_type;
    RefreshNotice* m_notice = nullptr;
    QPointer<Comment_reply_Provider> m_provider;
    ScrollController* m_controller = nullptr;
    std::shared_ptr<ReportChoices> m_choices;
    QHash<QString, bool> m_expanded;
    // Whether the provider's rows are this comment's (a list arrived for it).
    bool m_listIsOwn = false;

    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    StateView* m_failure = nullptr;
    AppButton* m_add = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    LazyRows* m_rows = nullptr;
    // The rows the cards are made of.
    QList<Json> m_shown;
    ListFooter* m_footer = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    PullToRefresh* m_refresh = nullptr;
};

// Registers "Comments_reply" {comment (the row as JSON text), type}.
void registerReplyScreens();
