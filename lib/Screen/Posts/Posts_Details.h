#pragma once
// One post on a page of its own: the caller's header, the whole text, the
// like and comments actions and all pictures. Loads nothing.

#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class LikeButton;
class PageFrame;
class QLabel;
class QToolButton;
namespace posts_details { class AgoText; }

class Posts_Details : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QStringList images;
        QString postId;
        QString author;
        QString totalLikes;
        QString totalComments;
        QString like;   // the row's "like" as text while a student is signed in, else "null"
        QString text;
        QString date;
        // Builds the caller's header for this post (shown unchanged).
        std::function<QWidget*(QWidget* parent)> header;
    };

    static constexpr int kGridColumns = 3;
    static constexpr int kTileHeight = 170;

    explicit Posts_Details(Args args, QWidget* parent = nullptr);
    ~Posts_Details() override;

    const Args& args() const { return m_args; }
    // The values of a post row; header as given.
    static Args argsFor(const Json& row, std::function<QWidget*(QWidget* parent)> header);

    // The screen's like state.
    bool isLiked() const { return m_liked; }
    // Whether a like request is on its way (taps wait for it).
    bool isLikeRunning() const { return m_likeRunning; }
    LikeButton* likeButton() const { return m_like; }
    QToolButton* commentsButton() const { return m_comments; }
    QToolButton* shareButton() const { return m_share; }
    // The picture tiles in order; none when the post has no pictures.
    QList<QWidget*> tiles() const { return m_tiles; }
    PageFrame* frame() const { return m_frame; }

    // The address folder of this post's pictures.
    QString imageBase() const;

protected:
    bool event(QEvent* event) override;

private:
    bool onLikeTap(bool liked);
    void openLikers();
    void openComments();
    void openGallery(int index);
    void restyle();

    Args m_args;
    bool m_liked = false;
    bool m_likeRunning = false;
    PageFrame* m_frame = nullptr;
    QLabel* m_text = nullptr;
    posts_details::AgoText* m_ago = nullptr;
    LikeButton* m_like = nullptr;
    QToolButton* m_comments = nullptr;
    QToolButton* m_share = nullptr;
    QLabel* m_noImages = nullptr;
    QList<QWidget*> m_tiles;
    QPointer<QObject> m_scope;
};
