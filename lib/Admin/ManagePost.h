#pragma once
// The administrators' moderation list of the social feed: the same posts as
// the public feed, from the same Post_Provider, each of which can be deleted
// whoever wrote it, with its comments leading to their moderation. The app
// bar writes a new post as the school account. Compared with the feed card,
// the moderation card has no like button, no hashtags, no links in short
// texts and no verified mark.

#include "Services/Network/Json.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class AdminListScaffold;
class LottieWidget;
class PageFrame;
class Post_Provider;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace manage_post {

// The picture grid of a moderation card, as the feed's rule gives it:
// columns as the pictures up to three, tiles 150 high, an area 140 high
// below four pictures and 300 from four, "+N" on the sixth tile beyond six.
inline constexpr int kTileHeight = 150;

} // namespace manage_post

class ManagePost : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPlaceholderCount = 6;

    explicit ManagePost(QWidget* parent = nullptr);
    ~ManagePost() override;

    // Pull to refresh: close, then a first load from page 0.
    void _refreshProducts();
    // The app bar's add action: the post form as the school account ("0").
    void openPostAdd();
    // What a card's parts open.
    void openDetails(const Json& row);
    void openComments(const QString& postId);
    void openGallery(const Json& row, int index);

    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    QToolButton* addButton() const { return m_add; }
    // The stand-in cards are shown (the first load runs).
    bool isShowingPlaceholders() const;
    QWidget* placeholders() const { return m_placeholders; }
    LottieWidget* emptyAnimation() const { return m_emptyAnimation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int heightOf(const Json& row, int index);
    void syncStates();
    void placeEmptyAnimation();
    void push(const std::function<QWidget*()>& make);

    QPointer<Post_Provider> m_provider;
    PageFrame* m_frame = nullptr;
    QToolButton* m_add = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_placeholders = nullptr;
    AdminListScaffold* m_list = nullptr;
    LottieWidget* m_emptyAnimation = nullptr;
    QWidget* m_measureHost = nullptr;
    QHash<QString, int> m_heights;
};

// Registers "ManagePost" (no arguments) in the screen registry.
void registerModerationScreens();
