#pragma once
// The header of a post: the author's avatar, the name line with the school
// account's verified mark, the relative time and edit stamp, and a menu with
// one entry: "حذف" for a signed-in student's own post, "أبلاغ" otherwise.
// It acts on the post it was built for (values captured when built), also
// when shown on the post details page or after the feed reloaded.

#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Json.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

class CachedNetworkImage;
class QAction;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The three report reasons, kept by the feed so they survive the sheet.
struct ReportChoices {
    bool annoying = false;  // "1"
    bool abuse = false;     // "2"
    bool other = false;     // "3"
    // The first ticked reason's number, empty when none.
    QString reportType() const;
    void clear() { annoying = abuse = other = false; }
};

// Where a header is shown: the feed (its menu deletes a signed-in student's
// own post and reports the others; the school account's posts carry the
// verified mark) or the moderation list (its menu deletes every post; no mark).
enum class PostHeaderUse { Feed, Moderation };

class PostHeader : public QWidget {
    Q_OBJECT
public:
    PostHeader(const Json& row, std::shared_ptr<ReportChoices> choices, QWidget* parent = nullptr,
               PostHeaderUse use = PostHeaderUse::Feed);
    ~PostHeader() override;
    const QString& postId() const { return m_postId; }
    // Shows another row as a header built for it would (a reused feed card).
    void setRow(const Json& row);
    // Opens the menu's one action as a tap on it does (tests).
    void triggerMenuAction();

private:
    QString m_postId;
    QString m_author;
    QString m_images;
    std::shared_ptr<ReportChoices> m_choices;
    PostHeaderUse m_use;
    CachedNetworkImage* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_mark = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_edited = nullptr;
    QHBoxLayout* m_nameRow = nullptr;
    QVBoxLayout* m_column = nullptr;
    QAction* m_action = nullptr;
    QToolButton* m_menuButton = nullptr;
};

PostHeader* buildPostUpBar(const Json& row, std::shared_ptr<ReportChoices> choices, QWidget* parent = nullptr,
                           PostHeaderUse use = PostHeaderUse::Feed);

// Sends the delete request of a post ("img" the row's text, or "Null") and
// says how it went; done runs at the end in every case (it closes the
// confirmation dialog). A deleted post leaves the feed's list.
void PostsDelete_Code(const QString& postId, const QString& images, QWidget* context, std::function<void()> done);
// What a post's deletion tells on its page: done, another status, or not
// deleted (may have been, when sent whole without a readable answer); a
// refusal tells nothing.
QString postDeletionText(const net::AdminAnswer& answer);
// Sends the report request (type "Post"), without waiting for it; a 200
// answer says "تم الابلاغ عن المنشور بنجاح ✔".
void Report_Comment(const QString& reportType, const QString& postId, QWidget* context);
