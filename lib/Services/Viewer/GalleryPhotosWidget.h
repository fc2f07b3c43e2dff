#pragma once
// The full-screen photo gallery: pages through the photos of a post, an
// announcement, an album, an event, an activity or the home slider, from
// the photo the user tapped, with zoom, optional rotation, a counter, a
// slider with one step per photo, a blurred-photo or coloured background, a
// horizontal or vertical page direction and a save button.
//
// Whether the bars are shown carries over from one gallery to the next for
// the rest of the run; the page direction is the run's showChapterType.
//
// Only the photo shown and its neighbours have pages; the others are freed
// as the position moves, and each photo is decoded off the window's thread.
// A drag of the slider moves the counter; the pages follow where the handle
// is let go, or where it rests. Over a list read page by page the gallery
// reads its further pages, so its count and arrows reach the whole album.

#include "Services/Network/Json.h"
#include "Services/Viewer/GalleryRules.h"
#include "Services/Viewer/PhotoBackground.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class PagedListProvider;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class SlidingAppBar;
class ViewerAppBar;
class ZoomablePhotoView;

class GalleryPhotosWidget : public QWidget {
    Q_OBJECT
public:
    // items: file names for kind "Post", rows for "photos", "event",
    // "activities" and "slider"; key: the rows' file-name key; base: the
    // address prefix of every file name.
    GalleryPhotosWidget(const Json& items, int startIndex, const QString& kind, const QString& key,
                        const QString& base, QWidget* parent = nullptr);
    // The same over a list's rows, shared with the list rather than copied.
    GalleryPhotosWidget(const QList<Json>& rows, int startIndex, const QString& kind, const QString& key,
                        const QString& base, QWidget* parent = nullptr);
    // The same over a list read page by page (none: an empty gallery): its
    // rows as they are and those its further pages bring.
    GalleryPhotosWidget(PagedListProvider* list, int startIndex, const QString& kind, const QString& key,
                        const QString& base, QWidget* parent = nullptr);
    GalleryPhotosWidget(gallery::Photos photos, int startIndex, QWidget* parent = nullptr);
    ~GalleryPhotosWidget() override;

    static constexpr int kAppBarHeight = 35;
    static constexpr int kBottomBarHeight = 42;
    static constexpr int kSlideMs = 400;
    // A slider's handle held still this long shows the photo under it.
    static constexpr int kSliderRestMs = 250;
    // The pages kept: the photo shown and one on each side.
    static constexpr int kPagesKept = 3;

    int currentIndex() const { return m_position.index(); }
    int count() const { return m_position.count(); }
    QString currentUrl() const;
    // The address of every page, made on asking.
    QStringList urls() const;
    QString counterText() const;
    // The photo pages alive now.
    int pageCount() const { return int(m_views.size()); }

    bool isVertical() const;
    bool rotationEnabled() const { return m_rotationEnabled; }
    bool isBlurred() const { return m_backgroundChoice.blurred; }
    QColor backgroundColor() const { return m_backgroundChoice.color; }

    void next();
    void previous();
    void moveTo(int index);
    void toggleBars();
    void openSettings();

    // The run-wide "bars shown" value; true at the start of a run.
    static bool barsShown();
    static void resetRunState();

    ZoomablePhotoView* currentView() const;
    QSlider* slider() const { return m_slider; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildPage(int index);
    // Frees the pages of every photo but the one at index and its neighbours.
    void keepPagesNear(int index);
    void showCurrent();
    // The counter and the slider's label for the photo at index.
    void showNumber(int index);
    void followList();
    // Asks the list followed for its next page when further photos may come.
    void readFurther();
    void takeGrowth();
    void applyBars();
    void applyDirection();
    void place();

    gallery::Photos m_photos;
    gallery::Position m_position;
    bool m_rotationEnabled = true;
    BackgroundChoice m_backgroundChoice;
    int m_wheel = 0;
    // The photos' count when the next page was last asked for: a page that
    // brought none (failed, or the end) ends the reading ahead.
    int m_askedAt = -1;

    PhotoBackground* m_background;
    QStackedWidget* m_pages;
    // The pages made so far (those shown and their neighbours), by index.
    QHash<int, QPointer<ZoomablePhotoView>> m_views;
    ViewerAppBar* m_bar;
    SlidingAppBar* m_slidingBar;
    QPushButton* m_rotationButton;
    QWidget* m_bottomBar;
    QPushButton* m_counter;
    QSlider* m_slider;
    QTimer* m_sliderRest;
    QPushButton* m_saveButton;
};
