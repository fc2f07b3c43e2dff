#pragma once
// The videos published on the school web site, page by page on the run's
// Admin_Video_Provider: one card each with the poster, the description, the
// age, the size and the hashtags, and per video play, edit and delete. A
// deletion marks only its own card while it runs, so several can run at once;
// a video the server deleted leaves the list at once.

#include "Services/Network/Json.h"
#include "UI/Design/Card.h"
#include "Widget/OverlayDialog.h"
#include "Widget/TapTracker.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class Admin_Video_Provider;
class AdminListScaffold;
class AppButton;
class CachedNetworkImage;
class PageFrame;
class ProgressRing;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
namespace video_manage { class ClampedText; class PosterThumb; }

class _VideoCard : public Card {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onTap;
        std::function<void()> onView;
        std::function<void()> onEdit;
        std::function<void()> onDelete;
        std::function<void(const QString& tag)> onHashtagTap;
    };

    static constexpr int kPosterSide = 92;

    _VideoCard(const Json& item, bool isDeleting, Actions actions, QWidget* parent = nullptr);

    // The poster's address, or empty when the row has none ("null", empty
    // or missing): the card then shows the app's picture and asks nothing.
    static QString posterUrlOf(const Json& item);

    bool isDeleting() const { return m_deleting; }
    // "بدون وصف" when the row has no description.
    QString descriptionText() const;
    QString timeText() const;
    // Empty when the row records no size.
    QString sizeText() const;
    // What the hashtag chips read, in order ("#" and the tag).
    QStringList chipTexts() const;
    QString posterUrl() const { return m_posterUrl; }
    // The poster's network picture once the card was shown; null without a
    // poster.
    CachedNetworkImage* posterPicture() const;
    QToolButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }
    ProgressRing* busyIndicator() const { return m_busy; }
    // Runs the menu's entry of that value: "view", "edit" or "delete".
    void choose(const QString& value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    Actions m_actions;
    bool m_deleting = false;
    bool m_theming = false;
    QString m_posterUrl;
    TapTracker m_tap;
    video_manage::PosterThumb* m_poster = nullptr;
    video_manage::ClampedText* m_description = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_storage = nullptr;
    QLabel* m_size = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    ProgressRing* m_busy = nullptr;
    QList<QWidget*> m_chips;
    QWidget* m_chipStrip = nullptr;
};

class Video_Manage : public QWidget {
    Q_OBJECT
public:
    explicit Video_Manage(QWidget* parent = nullptr);
    ~Video_Manage() override;

    // Pull to refresh: the provider starts again from its first page.
    void _refreshProducts();
    // The player of a row ("عرض" and a tap on its card).
    void _openPlayer(const Json& row);
    // The edit screen of a row ("تعديل").
    void _openEdit(const Json& row);
    void _openHashtag(const QString& tag);
    // The add button: the upload screen.
    void openAdd();
    // Asks before deleting; "حذف" in the dialog sends the deletion.
    void _confirmDelete(const QString& description, const QString& id, const QString& video, const QString& poster);
    void _deleteVideo(const QString& id, const QString& video, const QString& poster);

    const QSet<QString>& deletingIds() const { return _deletingIds; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    QLabel* countLabel() const { return m_count; }
    AppButton* addButton() const { return m_add; }
    OverlayDialog* dialog() const { return m_dialog; }

signals:
    // A deletion's answer has been told, whatever it was.
    void deleteFinished(const QString& id);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    _VideoCard* makeCard(const Json& row, int index, QWidget* parent);
    int cardHeight(const Json& row);
    void confirmDeleteOf(const Json& row);
    void setDeleting(const QString& id, bool deleting);
    void followProvider();
    void placeAddButton();
    void placeEmptyParts();
    void applyTheme();

    QPointer<Admin_Video_Provider> videoProvider;
    QSet<QString> _deletingIds;
    QPointer<QObject> m_scope;
    QPointer<OverlayDialog> m_dialog;
    PageFrame* m_frame = nullptr;
    QLabel* m_count = nullptr;
    AdminListScaffold* m_list = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyHint = nullptr;
    AppButton* m_add = nullptr;
    QHash<QString, int> m_heights;
};

// Makes "Users_Show", "Contact_List" and "Video_Manage" known to the screen
// registry (none takes arguments).
void registerWebsiteUsersAndVideos();
