#pragma once
// One user's profile: avatar, names, the counts of posts, followers and
// followed users, follow and bell for a signed-in student, and the user's
// posts from the shared Profile_User_Post provider. Scrolling the page
// brings further pages of posts.

#include "UI/Design/PageFrame.h"

#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>

#include <memory>

class ConfirmationDialog;
class FetchStream;
class LazyRows;
class QScrollArea;
class QVBoxLayout;
class QToolButton;
class QLabel;
class QPushButton;
class RefreshNotice;
class ScrollController;
class StateView;
struct ReportChoices;

class ProfileUser : public PageFrame {
    Q_OBJECT
public:
    enum class View { Own, Visitor, GuestVisitor, SignIn };

    ProfileUser(const QString& user, const QString& fullName, const QString& image, const QString& userName,
                const QString& mode, QWidget* parent = nullptr);
    ~ProfileUser() override;

    View view() const { return m_view; }
    const QString& user() const { return m_user; }
    // Every opener passes "other"; the screen looks the same in every mode.
    const QString& mode() const { return m_mode; }
    // The counts were read (until then, and after a failure with none read,
    // they show as "—").
    bool countsRead() const { return m_countsRead; }
    // Why the counts could not be read, in the reader's words; empty when
    // the last read of them succeeded.
    const QString& countsFailure() const { return m_countsFailure; }
    int postCount() const { return m_posts; }
    int followerCount() const { return m_followers; }
    int followingCount() const { return m_following; }
    bool isFollowing() const { return m_isFollowing; }
    bool isBellOn() const { return m_bell; }
    bool isBusy() const { return m_busy; }
    // A follow or bell request is on its way; presses wait for it.
    bool isFollowRunning() const { return m_followRunning; }
    bool isBellRunning() const { return m_bellRunning; }
    // The page's scroll, and the posts' cards made so far (as it scrolls to
    // them), in the order of the rows.
    QScrollArea* listArea() const { return m_area; }
    QList<QWidget*> postCards() const;

    // The counts, in the form the view asks for.
    void getTotal();
    void do_Follow();
    void do_Follow_Noti();
    // Deletes one of the listed posts ("img" the row's text or "Null"), then
    // closes the dialog.
    void PostsDelete_Code(const QString& postId, const QString& images, ConfirmationDialog* dialog);
    // Asks for the deletion of the listed post as its menu does.
    void confirmDelete(const QString& postId, const QString& images);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader(QVBoxLayout* column);
    void buildCounts(QVBoxLayout* column);
    void buildSignIn(QVBoxLayout* column);
    void takeProvider();
    // The shared list follows this page (its user and its scroll).
    bool holdsProvider() const;
    void redrawCounts();
    void redrawFollow();
    // Colours taken from the theme of the window the page is shown in.
    void restyle();
    void redrawPosts();
    void setBusy(bool busy);

    const QString m_user;
    const QString m_fullName;
    const QString m_image;
    const QString m_userName;
    const QString m_mode;
    View m_view;

    int m_posts = 0;
    int m_followers = 0;
    int m_following = 0;
    bool m_isFollowing = false;
    bool m_bell = false;
    bool m_busy = false;
    bool m_followRunning = false;
    bool m_bellRunning = false;
    bool m_started = false;
    bool m_countsRead = false;
    QString m_countsFailure;
    // The counts' read: a retry drops the one before.
    QPointer<FetchStream> m_countsReader;

    QScrollArea* m_area = nullptr;
    ScrollController* m_controller = nullptr;
    QWidget* m_postsArea = nullptr;
    QVBoxLayout* m_postsColumn = nullptr;
    // The posts' cards, made as the page scrolls to them, and the rows they show.
    LazyRows* m_rows = nullptr;
    QList<Json> m_shown;
    QWidget* m_postsLoading = nullptr;
    QWidget* m_postsEmpty = nullptr;
    StateView* m_postsFailure = nullptr;
    RefreshNotice* m_postsNotice = nullptr;
    QWidget* m_moreStrip = nullptr;
    QWidget* m_noMore = nullptr;
    QPushButton* m_followButton = nullptr;
    QToolButton* m_bellButton = nullptr;
    QLabel* m_handle = nullptr;
    QToolButton* m_editButton = nullptr;
    QPointer<QObject> m_scope;
    QWidget* m_countsRow = nullptr;
    RefreshNotice* m_countsNotice = nullptr;
    QPushButton* m_writeButton = nullptr;
    std::shared_ptr<ReportChoices> m_choices;
};

// Registers "ProfileUser" {user, fullName, image, userName, mode}.
void registerProfileScreens();
