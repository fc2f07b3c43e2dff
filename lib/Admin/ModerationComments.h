#pragma once
// What the comment and reply moderation lists share: the card of one entry
// (avatar, name, the text or its spoiler button, the likes shown as "0" that
// do nothing, the menu whose one entry is "حذف"), its height at a width, the
// delete confirmation, the messages of a failed removal, the amber end band
// that stays hidden once tapped, and the screen around the list (app bar,
// the list on the shared provider, the loading strip and the band).

#include "Admin/AdminListScaffold.h"
#include "Services/Network/Json.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Card;
class LoadingStrip;
class OverlayDialog;
class PageFrame;
class PagedListProvider;
class QLabel;
class ScrollController;
namespace net { struct Reply; }

namespace moderation_entry {
// The author's picture under "uploads/Student/", or the default one when the
// row names none.
QString avatarUrl(const Json& row);
} // namespace moderation_entry

namespace moderation {

// Texts shorter than this many UTF-16 units show plain and justified.
inline constexpr int kShortTextLimit = 20;
bool isShortText(const QString& text);

enum class EntryKind {
    Comment,  // name above the text, the actions row below; swipes act
    Reply,    // the text above the name and its actions; no swipe
};

struct EntryActions {
    // The menu's "حذف", and for a comment the swipe towards the reading end.
    std::function<void()> remove;
    // The replies bubble and the swipe against the reading direction.
    std::function<void()> replies;
    // The spoiler button: the text shows from then on.
    std::function<void()> reveal;
    // A long text unfolded (true) or folded again.
    std::function<void(bool expanded)> expanded;
};

// One comment or reply of a moderation list. A sideways drag of a comment
// shows the action behind the card and runs it past kSwipeThreshold on
// release; the card always returns to its place.
class EntryCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwipeThreshold = 80;

    EntryCard(EntryKind kind, const Json& row, bool expanded, EntryActions actions, QWidget* parent = nullptr);

    // The pixel height of the card of row at width; host lends the fonts and
    // the style the card will have.
    static int heightFor(EntryKind kind, const Json& row, int width, bool expanded, QWidget* host);

    QString entryId() const;
    const Json& row() const { return m_row; }
    Card* card() const { return m_card; }
    // How far the card is dragged now (0 at rest).
    int swipeOffset() const { return m_offset; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool swipes() const;
    // A drag by offset pixels points towards the reading end.
    bool towardsEnd(int offset) const;
    void placeCard();
    void applyTheme();

    EntryKind m_kind;
    Json m_row;
    EntryActions m_actions;
    Card* m_card = nullptr;
    QList<QWidget*> m_themed;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    int m_offset = 0;
};

// "تاكيد عملية الحذف" over context; onConfirm runs on "موافق" once the
// dialog has closed, "الغاء الأمر" only closes it.
OverlayDialog* openDeleteCommentDialog(QWidget* context, std::function<void()> onConfirm);

// How a removal sent to path went, when it did not: "تاكد من الاتصال بالانترنيت"
// for a status outside 200-299, "لم يتم حذف بنجاح" when it was not sent whole,
// and net::unknownText when it was sent whole and no answer came (the entry
// may be gone). Any 2xx shows nothing. With context gone (null) the outcome is
// told in the application's notice.
void reportRemoval(const net::Reply& reply, const QString& path, QWidget* context);
// The text shown when a removal could not be sent at all.
QString notDeletedText();

// The amber band at the end of a list: "ليس هناك المزيد من البيانات" in black.
class EndBand : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 10;
    explicit EndBand(QWidget* parent = nullptr);
    QLabel* label() const { return m_label; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_label;
    bool m_pressed = false;
};

// The screen of a comment or reply moderation list: its app bar, a 5-pixel
// gap, the list on the shared provider (the scaffold's loading, empty text,
// pull to refresh and F5, and close when the screen goes), the loading strip
// while a further page loads and the end band while the provider has no
// further page, until the band is tapped.
class CommentModerationList : public QWidget {
    Q_OBJECT
public:
    ~CommentModerationList() override;

    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    LoadingStrip* strip() const { return m_strip; }
    EndBand* endBand() const { return m_band; }
    bool isBandDismissed() const { return m_bandDismissed; }
    // The entry cards made now, in no particular order.
    QList<EntryCard*> entryCards() const;

    // Pull to refresh: close, then a first load from page 0.
    void _refreshProducts();

protected:
    CommentModerationList(EntryKind kind, const QString& title, QWidget* parent);

    // Takes the subclass's list (made on its prepared provider, opened) and
    // places it with the empty text.
    void setList(AdminListScaffold* list, const QString& emptyText);
    // The cards of the list; they ask actionsFor for what they do.
    AdminListScaffold::Cards cards();
    virtual EntryActions actionsFor(const Json& row, int index) = 0;

    void changeEvent(QEvent* event) override;

private:
    int heightOf(const Json& row);
    void syncEnd();
    void followController();
    void onExpanded(const QString& id, bool expanded);

    EntryKind m_kind;
    PageFrame* m_frame = nullptr;
    AdminListScaffold* m_list = nullptr;
    LoadingStrip* m_strip = nullptr;
    EndBand* m_band = nullptr;
    QWidget* m_measureHost = nullptr;
    QPointer<ScrollController> m_followed;
    bool m_bandDismissed = false;
    bool m_rebuildQueued = false;
    QHash<QString, bool> m_expanded;
    QHash<QString, int> m_heights;
};

} // namespace moderation
