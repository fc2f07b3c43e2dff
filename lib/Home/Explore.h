#pragma once
// The first tab of the home page: one scrolling column of the school's latest
// public content, in a fixed order: the picture slider, a line, the news
// ticker, the school card, the announcement blocks, a signed-in student's
// latest school notifications, the news carousel, the events grid and the
// programme footer. The page sends no request itself: it starts the loads of
// its providers (once a run for the explore content), updates each block in
// place when they change, and reloads everything on a pull to refresh.
// Until the page's first frame only the sections within its first screenful
// take their data (none once that frame is being painted, nor while the page
// is seen only as the splash's picture of it); the rest follow one per turn
// of the event loop after it (or at once when scrolled near), so answers
// already cached do not delay the first frame.

#include "Services/Network/Json.h"
#include "localization/Languages.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class AdsBlocks;
class ElidedLabel;
class EventsGrid;
class LottieWidget;
class NewsCarousel;
class NewsPanel;
class NotificationsStrip;
class PullToRefresh;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;
class SliderBlock;

namespace explore_page {

// The heading above a section: a 40-high looping animation, the title
// filling the row and a bordered "More>" button running the action.
class SectionHeaderRow : public QWidget {
    Q_OBJECT
public:
    enum class Entrance { FromStart, FromAbove };
    static constexpr int kEntranceMs = 775;

    SectionHeaderRow(const QString& title, const QString& animationAsset, const QString& buttonLabel,
                     std::function<void()> action, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QPushButton* button() const { return m_button; }
    LottieWidget* animation() const { return m_animation; }
    void setTexts(const QString& title, const QString& buttonLabel);
    // The way the row comes in the first time it is shown.
    void setEntrance(Entrance entrance) { m_entrance = entrance; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeBody();
    void restyle();

    QWidget* m_body = nullptr;
    LottieWidget* m_animation = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_button = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    QVariantAnimation* m_enter = nullptr;
    Entrance m_entrance = Entrance::FromStart;
    qreal m_progress = 1;
    bool m_entered = false;
};

} // namespace explore_page

// A 5-high line in #F29F63 at 80 % across the page that fades and slides in
// over 575 ms.
QWidget* buildLinePreferredSizeAnimation(QWidget* parent = nullptr);

class Explore : public QWidget {
    Q_OBJECT
public:
    explicit Explore(QWidget* parent = nullptr);
    ~Explore() override;

    QScrollArea* scrollArea() const { return m_scroll; }
    PullToRefresh* pullToRefresh() const { return m_refresh; }
    SliderBlock* slider() const { return m_slider; }
    NewsPanel* newsPanel() const { return m_newsPanel; }
    AdsBlocks* adsBlocks() const { return m_ads; }
    // The notification heading and strip together.
    QWidget* notificationsSection() const { return m_notificationsSection; }
    NotificationsStrip* notificationsStrip() const { return m_notifications; }
    NewsCarousel* newsCarousel() const { return m_news; }
    EventsGrid* eventsGrid() const { return m_events; }
    explore_page::SectionHeaderRow* notificationsHeader() const { return m_notificationsHeader; }
    explore_page::SectionHeaderRow* newsHeader() const { return m_newsHeader; }
    explore_page::SectionHeaderRow* eventsHeader() const { return m_eventsHeader; }
    // The carousel's height: the window's width when the page was first
    // shown, up to kMaxCarouselHeight. A desktop window is far wider than a
    // phone's, and a carousel as high as it is wide would not fit on screen.
    static constexpr qreal kMaxCarouselHeight = 440;
    static qreal carouselHeightFor(int windowWidth);
    qreal carouselHeight() const;
    // The ticker as the page shows it: the provider's titles, each isolated.
    static QString shownTicker();

    // For a signed-in student: reloads the school notification counts and
    // list and asks whether notifications may be shown (explaining why they
    // are needed when they may not); done runs after that question. For
    // anyone else done runs at once.
    void _initNotifications(std::function<void()> done = {});
    // Starts the explore loads (only the first time in a run).
    void _initExploreData();
    // The pull to refresh: the notification start-up, then the explore
    // loads again; done runs when they have all answered or failed.
    void _onRefresh(std::function<void()> done);

    // Whether a section still waits to take what its provider holds (until
    // shortly after the page's first frame).
    bool hasPendingSections() const;

signals:
    // The last waiting section has taken its data.
    void sectionsBuilt();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Translated {
        QPointer<QLabel> label;
        Languages::Accessor text;
    };

    // The sections filled from the providers, in the page's order.
    enum class Section { Ads, Notifications, News, Events };
    static constexpr int kSectionCount = 4;

    void updateExploreBlocks();
    void updateNotificationBlocks();
    // Gives section its data now when the first frame has been painted or
    // the section lies within the first screenful; otherwise later.
    void fill(Section section);
    void apply(Section section);
    QWidget* sectionWidget(Section section) const;
    // Whether section's top lies less than reach below the shown part's
    // bottom (the window's height stands for the page's before it is laid out).
    bool isNear(Section section, int reach) const;
    void fillNear(int reach);
    void buildNextPendingSoon();
    void buildNextPending();
    // Watches the page's window for its next frame (a grab of the page, as
    // the splash makes, is none).
    void watchFirstFrame();
    void followScope();
    void retranslate();
    void restyle();
    explore_page::SectionHeaderRow* _buildSectionHeader(const QString& animationAsset, std::function<void()> action,
                                                        Languages::Accessor title);
    QWidget* _buildUniversityCard();
    QWidget* _buildFooter();
    void _launchWebsite();
    void openNotifications();
    QLabel* translatedLabel(Languages::Accessor text, QWidget* parent);

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    PullToRefresh* m_refresh = nullptr;
    SliderBlock* m_slider = nullptr;
    NewsPanel* m_newsPanel = nullptr;
    AdsBlocks* m_ads = nullptr;
    QWidget* m_notificationsSection = nullptr;
    NotificationsStrip* m_notifications = nullptr;
    NewsCarousel* m_news = nullptr;
    EventsGrid* m_events = nullptr;
    explore_page::SectionHeaderRow* m_notificationsHeader = nullptr;
    explore_page::SectionHeaderRow* m_newsHeader = nullptr;
    explore_page::SectionHeaderRow* m_eventsHeader = nullptr;
    QList<QPair<explore_page::SectionHeaderRow*, Languages::Accessor>> m_headers;
    QList<Translated> m_translated;
    QLabel* m_schoolIcon = nullptr;
    QLabel* m_schoolTitle = nullptr;
    ElidedLabel* m_slogan = nullptr;
    QWidget* m_divider = nullptr;
    QPointer<QObject> m_scope;
    qreal m_carouselHeight = 0;
    // What the blocks were last given, so an unrelated change leaves them be.
    QList<Json> m_shownNews;
    QList<Json> m_shownEvents;
    quint64 m_shownAdsRevision = 0;
    bool m_shownNewsLoading = true;
    bool m_shownEventsLoading = true;
    bool m_shownAdsLoading = true;
    bool m_shownAdsFailed = false;
    bool m_blocksFilled = false;
    std::array<bool, kSectionCount> m_pending{};
    QPointer<QWidget> m_frameWindow;
    // The window repaint holding the first frame has begun / has ended.
    bool m_frameStarted = false;
    bool m_painted = false;
    bool m_passQueued = false;
};
