#pragma once
// One full-screen page of the short-video feed: the video, playing and
// looping, with its author, description, hashtags and caption, and the
// like, dislike, comments and site actions. Likes and dislikes go through
// the feed's provider: a guest's tap asks them to sign in and changes
// nothing; a student's tap adds the like (or dislike) unless the row says
// it is there ("1"), which removes it; taps on an action whose request is
// still in flight are ignored.

#include "Services/Network/Json.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ExpandableText;
class LikeButton;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class Video_Tiktok_Provider;
class VideoProgressBar;
class VideoSurface;

// The values of one feed row as the page takes them.
struct ShortVideoItem {
    QString id;
    int index = 0;
    QString videoUrl;        // apiBaseUrl + "Video/" + "video"
    QString description;
    QString hashtag;         // tags joined by ", "; "null" or empty for none
    QString dislikeStatus;   // "user_dislike_status" for a student, "false" otherwise
    QString dislikeCount;
    QString likeStatus;      // "user_like_status" for a student, "false" otherwise
    QString likeCount;
    QString commentCount;
    QString fullName;        // empty when missing
    QString userName;        // empty when missing
    QString user;            // the author's id
    QString image;           // the author's picture; "null" for none

    // The page's values for row at index of the provider's list.
    static ShortVideoItem fromRow(const Json& row, int index);
};

// The screens the page opens; each is pushed on the navigator. Missing
// screens leave their action without effect.
struct ShortVideoScreens {
    std::function<QWidget*(const QString& id, const QString& type, const QString& user)> comments;
    std::function<QWidget*(const QString& id, const QString& type, const QString& likeType)> likers;
    std::function<QWidget*(const QString& tag, const QString& type)> hashtag;
    std::function<QWidget*(const QString& user, const QString& fullName, const QString& image, const QString& userName,
                           const QString& kind)> profile;
};
void setShortVideoScreens(ShortVideoScreens screens);

class TikTokPlayer : public QWidget {
    Q_OBJECT
public:
    TikTokPlayer(const ShortVideoItem& item, Video_Tiktok_Provider* provider, QWidget* parent = nullptr);
    ~TikTokPlayer() override;

    // A request counts as in flight until a like request comes back, the
    // row changes, or at the latest the request's own time-out has passed.
    static int inFlightTimeoutMs();

    const ShortVideoItem& item() const { return m_item; }
    VideoSurface* surface() const { return m_surface; }
    LikeButton* likeButton() const { return m_like; }
    LikeButton* dislikeButton() const { return m_dislike; }
    bool isLoading() const;
    bool likeInFlight() const { return m_likePending.active; }
    bool dislikeInFlight() const { return m_dislikePending.active; }
    QStringList hashtags() const;
    QString avatarUrl() const;
    QWidget* descriptionWidget() const { return m_description; }

    // What the page's handlers do with a tap; return the state to show.
    bool onLikeTap(bool liked);
    bool onDislikeTap(bool disliked);
    void togglePlay();
    void openProfile();
    void openSite();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Pending {
        bool active = false;
        QString statusAtTap;
        QTimer* timeout = nullptr;
    };
    bool onTap(bool current, const QString& likeType, Pending& pending);
    void syncFromProvider();
    void pushScreen(QWidget* page, std::function<void()> whenBack = {});
    void place();
    void updatePlayIcon();

    ShortVideoItem m_item;
    QPointer<Video_Tiktok_Provider> m_provider;
    Pending m_likePending;
    Pending m_dislikePending;

    QStackedWidget* m_stack;
    VideoSurface* m_surface;
    VideoProgressBar* m_progress;
    QLabel* m_playIcon;
    QWidget* m_info;
    QWidget* m_description;
    QWidget* m_actions;
    LikeButton* m_like;
    LikeButton* m_dislike;
    QPushButton* m_comments;
};
