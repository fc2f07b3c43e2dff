/*
 * Shows a set of photos one at a time, under a title bar and above a bar with counter, arrows and
 * slider. m_photos supplies the addresses and m_position the current index; keys, wheel, swipes,
 * arrows and slider change it through next(), previous() or moveTo(), and showCurrent() then
 * brings the screen into line. Pages exist only near the current photo and are tracked in m_views.
 * When a paged list is behind the photos, readFurther() asks it for more and takeGrowth() widens
 * the range as they arrive.
 */
#include "Services/Viewer/GalleryPhotosWidget.h"

#include "Providers/PagedListProvider.h"
#include "Services/Setting/showType.h"
#include "Services/SlidingAppBar.h"
#include "Services/Viewer/ViewerChrome.h"
#include "Services/Viewer/ViewerSettingsSheet.h"
#include "Services/Viewer/ZoomablePhotoView.h"
#include "Services/Viewer/saveImageToDevice.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <cstdlib>
#include <utility>

namespace {

// Shared by the galleries of one run: bars hidden in one are still hidden in the next, until they
// are toggled or resetRunState() is called.
bool& barsShownForRun()
{
    static bool shown = true;
    return shown;
}

// The order matters: openSettings() stores index 1 as vertical and any other index as horizontal.
QStringList showTypeChoices()
{
    return {QStringLiteral("افقي"), QStringLiteral("عمودي")};
}

} // namespace

// This constructor and the next two only wrap their source in gallery::Photos; the last one builds
// the widget.
GalleryPhotosWidget::GalleryPhotosWidget(const Json& items, int startIndex, const QString& kind, const QString& key,
                                         const QString& base, QWidget* parent)
    : GalleryPhotosWidget(gallery::Photos(items, kind, key, base), startIndex, parent)
{
}

GalleryPhotosWidget::GalleryPhotosWidget(const QList<Json>& rows, int startIndex, const QString& kind,
                                         const QString& key, const QString& base, QWidget* parent)
    : GalleryPhotosWidget(gallery::Photos(rows, kind, key, base), startIndex, parent)
{
}

GalleryPhotosWidget::GalleryPhotosWidget(PagedListProvider* list, int startIndex, const QString& kind,
                                         const QString& key, const QString& base, QWidget* parent)
    : GalleryPhotosWidget(gallery::Photos(list, kind, key, base), startIndex, parent)
{
}

// Members are initialised in the order they are declared, so m_photos has to be declared before
// m_position, which is built from its count.
GalleryPhotosWidget::GalleryPhotosWidget(gallery::Photos photos, int startIndex, QWidget* parent)
    : QWidget(parent)
    , m_photos(std::move(photos))
    , m_position(m_photos.count(), startIndex)
    , m_backgroundChoice(BackgroundChoice::stored())
{
    setObjectName(QStringLiteral("galleryPhotos"));
    // Needed for the paging keys to reach keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    const Languages& texts = AppScope::textsOf(parent ? parent : this);

    m_background = new PhotoBackground(this);
    m_background->setBlurred(m_backgroundChoice.blurred);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("galleryPages"));
    m_pages->setStyleSheet(QStringLiteral("#galleryPages { background: transparent; }"));

    // App bar: title, rotation switch, settings.
    m_bar = viewers::photoAppBar(texts.imageViewer(), kAppBarHeight, this);
    m_rotationButton = new QPushButton(m_bar);
    m_rotationButton->setObjectName(QStringLiteral("rotationButton"));
    m_rotationButton->setFlat(true);
    m_rotationButton->setCursor(Qt::PointingHandCursor);
    m_rotationButton->setStyleSheet(QStringLiteral("QPushButton { color: black; border: none; padding: 0 6px; }"));
    // Only the pages that exist now are switched here; later ones take m_rotationEnabled in
    // buildPage(). applyBars() renews the button's text.
    connect(m_rotationButton, &QPushButton::clicked, this, [this] {
        m_rotationEnabled = !m_rotationEnabled;
        for (const auto& view : std::as_const(m_views)) {
            if (view) {
                view->setRotationEnabled(m_rotationEnabled);
                if (!m_rotationEnabled)
                    view->resetView();
            }
        }
        applyBars();
    });
    m_bar->addAction(m_rotationButton);
    QToolButton* settings = viewers::iconButton(QStringLiteral("settings"), Qt::black, 22, texts.displaySettings(),
                                                QStringLiteral("settingsButton"), m_bar);
    connect(settings, &QToolButton::clicked, this, &GalleryPhotosWidget::openSettings);
    m_bar->addAction(settings);
    m_slidingBar = new SlidingAppBar(m_bar, kSlideMs, this);

    // Bottom bar: counter, previous and next, slider (1 : 2 : 5).
    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("galleryBottomBar"));
    m_bottomBar->setAttribute(Qt::WA_StyledBackground);
    m_bottomBar->setStyleSheet(QStringLiteral("#galleryBottomBar { background: rgba(255, 255, 255, 199); }"));
    auto* row = new QHBoxLayout(m_bottomBar);
    row->setContentsMargins(8, 0, 8, 0);
    m_counter = new QPushButton(m_bottomBar);
    m_counter->setObjectName(QStringLiteral("counterButton"));
    m_counter->setFlat(true);
    m_counter->setStyleSheet(QStringLiteral("QPushButton { color: black; font-weight: bold; border: none; }"));
    connect(m_counter, &QPushButton::clicked, this, &GalleryPhotosWidget::toggleBars);
    row->addWidget(m_counter, 1);
    auto* arrows = new QHBoxLayout;
    QToolButton* previous = viewers::iconButton(QStringLiteral("arrow_back"), Qt::black, 18,
                                                texts.choose(QStringLiteral("Previous"), QStringLiteral("السابق")),
                                                QStringLiteral("previousButton"), m_bottomBar);
    QToolButton* next = viewers::iconButton(QStringLiteral("tab"), Qt::black, 18,
                                            texts.choose(QStringLiteral("Next"), QStringLiteral("التالي")),
                                            QStringLiteral("nextButton"), m_bottomBar);
    connect(previous, &QToolButton::clicked, this, &GalleryPhotosWidget::previous);
    connect(next, &QToolButton::clicked, this, &GalleryPhotosWidget::next);
    arrows->addWidget(previous);
    arrows->addWidget(next);
    row->addLayout(arrows, 2);
    m_slider = new QSlider(Qt::Horizontal, m_bottomBar);
    m_slider->setObjectName(QStringLiteral("gallerySlider"));
    m_slider->setRange(0, m_position.sliderMaximum());
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickInterval(1);
    m_slider->setTickPosition(QSlider::NoTicks);
    m_slider->setEnabled(m_position.count() > 1);
    // A drag moves the counter at once; the photo follows where the handle
    // is let go (or rests), not every photo it passes. Keys and clicks on
    // the groove move at once.
    m_slider->setTracking(false);
    connect(m_slider, &QSlider::valueChanged, this, &GalleryPhotosWidget::moveTo);
    m_sliderRest = new QTimer(this);
    m_sliderRest->setSingleShot(true);
    m_sliderRest->setInterval(kSliderRestMs);
    // Each movement restarts the single-shot timer, so it fires only once the handle has kept
    // still for kSliderRestMs.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) {
        showNumber(value);
        m_sliderRest->start();
    });
    connect(m_sliderRest, &QTimer::timeout, this, [this] {
        // If the handle has been let go in the meantime, the slider's own valueChanged takes care
        // of the move.
        if (m_slider->isSliderDown())
            moveTo(m_slider->sliderPosition());
    });
    row->addWidget(m_slider, 5);

    m_saveButton = viewers::photoSaveButton(this);
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        // Read at the click, so it is the photo on screen at that moment, not the one the gallery
        // opened with.
        const QString url = currentUrl();
        if (!url.isEmpty())
            saveImageToDevice(url, this);
    });

    applyDirection();
    // The position must know whether more photos may come before the list is followed.
    // followList() in turn has to wait until the counter and slider exist, because takeGrowth()
    // writes to them.
    m_position.grow(m_photos.count(), m_photos.mayGrow());
    followList();
    showCurrent();
    m_slidingBar->setBarVisible(barsShownForRun());
    applyBars();
}

GalleryPhotosWidget::~GalleryPhotosWidget() = default;

bool GalleryPhotosWidget::barsShown()
{
    return barsShownForRun();
}

// A gallery already open does not change at once; it picks the value up at its next applyBars().
void GalleryPhotosWidget::resetRunState()
{
    barsShownForRun() = true;
}

QString GalleryPhotosWidget::currentUrl() const
{
    return m_position.isEmpty() ? QString() : m_photos.url(m_position.index());
}

// Goes by the count of m_photos, which can be ahead of m_position until takeGrowth() has run.
QStringList GalleryPhotosWidget::urls() const
{
    QStringList all;
    for (int index = 0; index < m_photos.count(); ++index)
        all << m_photos.url(index);
    return all;
}

QString GalleryPhotosWidget::counterText() const
{
    return m_position.counterText();
}

// The setting is read on every call and not kept here, so keys and swipes follow it without being
// told of a change.
bool GalleryPhotosWidget::isVertical() const
{
    return gallery::isVertical(showChapterType());
}

// Null for an empty gallery, and also while the current page has not been built.
ZoomablePhotoView* GalleryPhotosWidget::currentView() const
{
    return m_position.isEmpty() ? nullptr : m_views.value(m_position.index()).data();
}

// Drops the pages too far from index, along with entries whose view is already gone. The reach on
// each side is half of kPagesKept, rounded down: a value of 5 at index 10 would keep 8 to 12.
void GalleryPhotosWidget::keepPagesNear(int index)
{
    for (auto page = m_views.begin(); page != m_views.end();) {
        ZoomablePhotoView* view = page.value();
        if (view && std::abs(page.key() - index) <= kPagesKept / 2) {
            ++page;
            continue;
        }
        if (view) {
            QWidget* holder = view->parentWidget();
            m_pages->removeWidget(holder);
            holder->hide();
            // Later: the page may be the one whose swipe brought the move.
            holder->deleteLater();
        }
        // erase() returns the entry after the removed one, so only the branch that keeps a page
        // advances by itself.
        page = m_views.erase(page);
    }
}

// Does nothing for an index out of range or a page that already exists, so callers can ask for
// both neighbours without checking for the ends of the album.
void GalleryPhotosWidget::buildPage(int index)
{
    if (index < 0 || index >= m_position.count() || m_views.value(index))
        return;
    // A page is made when it is shown or next to the one shown, never one
    // for every photo of an album.
    auto* holder = new QWidget(m_pages);
    holder->setAttribute(Qt::WA_TranslucentBackground);
    m_pages->addWidget(holder);
    auto* view = new ZoomablePhotoView(holder);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->setRotationEnabled(m_rotationEnabled);
    connect(view, &ZoomablePhotoView::tapped, this, &GalleryPhotosWidget::toggleBars);
    connect(view, &ZoomablePhotoView::swiped, this, [this](const QPoint& delta) {
        // A swipe of (-120, 10) in horizontal paging goes forward when the layout runs left to
        // right and back when it runs right to left. In vertical paging the same swipe is dropped
        // below, since it runs across the paging direction.
        const bool forward = isVertical() ? delta.y() < 0 : (isRightToLeft() ? delta.x() > 0 : delta.x() < 0);
        const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
        if (sideways == !isVertical()) {
            if (forward)
                next();
            else
                previous();
        }
    });
    // Neighbours load ahead of time too, so only the view on screen may set the background.
    connect(view, &ZoomablePhotoView::photoLoaded, this, [this, view] {
        if (view == currentView())
            m_background->setPhoto(view->photo());
    });
    // Entered before load(), so that a photo that is ready at once already finds its view through
    // currentView().
    m_views.insert(index, view);
    view->load(m_photos.url(index));
}

// Leaves m_position alone, because a drag also shows numbers of photos it merely passes.
void GalleryPhotosWidget::showNumber(int index)
{
    m_counter->setText(m_position.counterText(index));
    m_slider->setToolTip(m_position.sliderLabel(index));
}

// Called after each change of m_position: updates the number and slider, drops far pages, builds
// the near ones and turns to the current one. Close to the end it also asks the list for more.
void GalleryPhotosWidget::showCurrent()
{
    showNumber(m_position.index());
    // A handle still held keeps where the hand has it.
    if (!m_slider->isSliderDown()) {
        // Unblocked, setValue() would emit valueChanged and lead back here through moveTo().
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_position.index());
    }
    // With no photos there is no page to build, and currentView() would be null below.
    if (m_position.isEmpty())
        return;
    const int index = m_position.index();
    keepPagesNear(index);
    // This page has to exist before currentView() is used below.
    buildPage(index);
    // The neighbours load ahead so paging shows them at once.
    buildPage(index - 1);
    buildPage(index + 1);
    ZoomablePhotoView* view = currentView();
    m_pages->setCurrentWidget(view->parentWidget());
    // A photo still loading gives an empty pixmap for now; its photoLoaded handler supplies the
    // real one later.
    m_background->setPhoto(view && view->hasPhoto() ? view->photo() : QPixmap());
    // Near the last photo read so far the next page is asked for, again
    // after one that failed.
    if (index + kPagesKept >= m_position.count()) {
        // Any count is above -1. If the list starts no reading now, readFurther() puts this value
        // back, and the list's next change makes takeGrowth() ask again.
        m_askedAt = -1;
        readFurther();
    }
}

void GalleryPhotosWidget::followList()
{
    PagedListProvider* list = m_photos.list();
    if (!list)
        return;
    // A page added at the end is followed; any other change leaves the
    // photos as they were when it came.
    const auto keep = [this] { m_photos.keepAsIs(); };
    // These signals come before the change, while the photos can still be kept in their old order.
    connect(list, &QAbstractItemModel::modelAboutToBeReset, this, keep);
    connect(list, &QAbstractItemModel::rowsAboutToBeRemoved, this, keep);
    connect(list, &QAbstractItemModel::rowsAboutToBeMoved, this, keep);
    connect(list, &QAbstractItemModel::layoutAboutToBeChanged, this, keep);
    connect(list, &QAbstractItemModel::rowsAboutToBeInserted, this, [this, list](const QModelIndex&, int first) {
        // With 20 rows, an insertion at 20 is an append and is followed. One at 0 would shift the
        // index of every photo, so the photos are kept as they stand.
        if (first < list->size())
            m_photos.keepAsIs();
    });
    connect(list, &JsonListModel::changed, this, &GalleryPhotosWidget::takeGrowth);
    readFurther();
}

// m_askedAt holds the photo count at the latest request, and takeGrowth() compares with it to tell
// whether that request brought anything.
void GalleryPhotosWidget::readFurther()
{
    PagedListProvider* list = m_photos.list();
    if (!list || !m_photos.mayGrow())
        return;
    // Noted first: a page that fails at once must not ask again from here.
    const int askedBefore = std::exchange(m_askedAt, m_photos.count());
    // No reading began, so the earlier mark is restored; takeGrowth() must not measure against a
    // request that was never made.
    if (!list->loadNextPage())
        m_askedAt = askedBefore;
}

// Runs on each change of the list. Asked at 20 photos and now holding 40, it reads on, since 40 >
// 20. If the next page brings none, 40 > 40 fails and reading stops. The next request is queued so
// that it starts from the event loop and not inside the list's own signal.
void GalleryPhotosWidget::takeGrowth()
{
    const int count = m_photos.count();
    const bool more = m_photos.mayGrow();
    if (count != m_position.count() || more != m_position.mayGrow()) {
        m_position.grow(count, more);
        {
            // setRange() can adjust the slider's value, and that must not turn the page.
            const QSignalBlocker block(m_slider);
            m_slider->setRange(0, m_position.sliderMaximum());
        }
        m_slider->setEnabled(m_position.count() > 1);
        // During a drag the counter keeps showing the number under the handle, not the photo on
        // screen.
        showNumber(m_slider->isSliderDown() ? m_slider->sliderPosition() : m_position.index());
        // The current photo may have been the last one until now, so its next neighbour could not
        // be built earlier.
        if (!m_position.isEmpty())
            buildPage(m_position.index() + 1);
    }
    // Page after page while each brings photos: the count and the arrows
    // reach the whole album. One that brings none ends it until the user
    // comes near the end.
    if (count > m_askedAt)
        QMetaObject::invokeMethod(this, &GalleryPhotosWidget::readFurther, Qt::QueuedConnection);
}

// Redraws only when m_position reports a move; previous() and moveTo() work the same way.
void GalleryPhotosWidget::next()
{
    if (m_position.next())
        showCurrent();
}

void GalleryPhotosWidget::previous()
{
    if (m_position.previous())
        showCurrent();
}

// Reached from the slider's valueChanged and from the rest timer during a drag.
void GalleryPhotosWidget::moveTo(int index)
{
    if (m_position.moveTo(index))
        showCurrent();
}

void GalleryPhotosWidget::toggleBars()
{
    barsShownForRun() = !barsShownForRun();
    applyBars();
}

// Brings the rotation text, both bars, the save button and the background into line with the
// stored choices. Call it after changing any of them. The save button also stays hidden when there
// is no photo to save.
void GalleryPhotosWidget::applyBars()
{
    const bool shown = barsShownForRun();
    const Languages& texts = AppScope::textsOf(this);
    m_rotationButton->setText(m_rotationEnabled ? texts.turnOffRotation() : texts.turnOnRotation());
    m_slidingBar->setBarVisible(shown);
    m_bottomBar->setVisible(shown);
    m_saveButton->setVisible(shown && !m_position.isEmpty());
    m_background->showChoice(m_backgroundChoice);
}

void GalleryPhotosWidget::applyDirection()
{
    // Paging follows the direction: arrow keys, wheel and swipes.
    m_pages->setProperty("vertical", isVertical());
}

void GalleryPhotosWidget::openSettings()
{
    const Languages& texts = AppScope::textsOf(this);
    ViewerSettingsSheet::Content content;
    content.title = texts.displaySettings();
    content.colourHeading = texts.backgroundColor();
    content.colours = BackgroundChoice::labels();
    content.showTypeHeading = texts.showTypeTitle();
    content.showTypes = showTypeChoices();
    content.height = 600;
    ViewerSettingsSheet* sheet = ViewerSettingsSheet::open(this, content);
    // The colour is chosen by its label; the index is ignored, unlike for the show type below.
    connect(sheet, &ViewerSettingsSheet::colourChosen, this, [this](int, const QString& label) {
        m_backgroundChoice.choose(label);
        applyBars();
    });
    connect(sheet, &ViewerSettingsSheet::showTypeChosen, this, [this](int index, const QString&) {
        settingShowType(index == 1 ? QStringLiteral("vertical") : QStringLiteral("horizontal"));
        applyDirection();
    });
}

void GalleryPhotosWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// The bars lie over the photo, so the parts are placed by hand and not by a layout. In a window
// 800 wide, a save button 120 wide goes to x = 664, or to 16 when the layout runs right to left.
void GalleryPhotosWidget::place()
{
    m_background->setGeometry(rect());
    m_pages->setGeometry(rect());
    m_slidingBar->setGeometry(0, 0, width(), kAppBarHeight);
    m_bottomBar->setGeometry(0, height() - kBottomBarHeight, width(), kBottomBarHeight);
    const QSize save = m_saveButton->sizeHint();
    const int x = isRightToLeft() ? 16 : width() - save.width() - 16;
    m_saveButton->setGeometry(x, height() - kBottomBarHeight - save.height() - 16, save.width(), save.height());
    // Stacking from bottom to top: background, pages, the two bars, save button. Raised last, the
    // button stays clickable above the rest.
    m_background->lower();
    m_slidingBar->raise();
    m_bottomBar->raise();
    m_saveButton->raise();
}

// Page Up and Page Down work in both paging directions; arrow keys count only along the current
// one. In horizontal paging from right to left, Left means next. Keys not used here go to QWidget,
// which leaves them for the parent.
void GalleryPhotosWidget::keyPressEvent(QKeyEvent* event)
{
    const bool vertical = isVertical();
    const bool rtl = isRightToLeft();
    switch (event->key()) {
    case Qt::Key_PageDown:
        next();
        return;
    case Qt::Key_PageUp:
        previous();
        return;
    case Qt::Key_Right:
        if (!vertical) {
            rtl ? previous() : next();
            return;
        }
        break;
    case Qt::Key_Left:
        if (!vertical) {
            rtl ? next() : previous();
            return;
        }
        break;
    case Qt::Key_Down:
        if (vertical) {
            next();
            return;
        }
        break;
    case Qt::Key_Up:
        if (vertical) {
            previous();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void GalleryPhotosWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Only the stronger axis counts, and the remainder is kept between events: three trackpad
    // steps of -50 make -150, which gives one next() and leaves -30.
    m_wheel += std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x();
    // One notch (or a trackpad's worth of it) per page.
    while (m_wheel <= -120) {
        m_wheel += 120;
        next();
    }
    while (m_wheel >= 120) {
        m_wheel -= 120;
        previous();
    }
    // Accepted even when no page was turned, so that a scrolling parent does not move as well.
    event->accept();
}
