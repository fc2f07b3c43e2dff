/*
 * Shows an event's photos as a grid of square cells that open a gallery viewer. The constructor
 * starts the read, and success and failure both end in setAlbum(), which replaces the rows, drops
 * the old cells and asks the parent for a new height. placeCells() then makes cells just for the
 * rows in or near the view; move and resize events call it again, so scrolling fills in the rest.
 * The parent must therefore scroll by moving this widget.
 */
#include "Home/Events_Photos.h"

#include "Home/HomeRecords.h"
#include "Providers/CachedRead.h"
#include "Providers/ProviderQuery.h"
#include "Services/Network/Network.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/HeroFlight.h"
#include "UI/Navigator.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LottieWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace event_photos {

constexpr int kAnimationSide = 220;
// The room above and below the view whose photos are made beforehand.
constexpr int kAhead = 600;
constexpr int kCellPadding = 3;
constexpr qreal kCellRadius = 10;
const QColor kAmber(0xFF, 0xC1, 0x07);

// An amber card holding one photo; a press and release on it opens it.
class PhotoCell : public QWidget {
public:
    PhotoCell(const QString& url, int index, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("eventPhotoCell"));
        setCursor(Qt::PointingHandCursor);
        m_photo = buildCachedNetworkImage(url, this);
        m_photo->setObjectName(QStringLiteral("eventPhoto"));
        // Presses go through the photo to the cell, which tells taps from other releases.
        m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Slightly rounder inside than a square photo and tighter than the card, so the amber rim
        // follows the corner.
        m_photo->setCornerRadius(kCellRadius - 2);
        hero::setTag(m_photo, QString::number(index));
    }

    CachedNetworkImage* photo() const { return m_photo; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kCellRadius, kCellRadius);
        painter.fillPath(path, kAmber);
    }
    void resizeEvent(QResizeEvent*) override
    {
        m_photo->setGeometry(rect().adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Remembers a left press, so that a release begun elsewhere does not open the photo.
        // Accepting the event keeps it from going on to the parent.
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        // Cleared before the callback runs, and also when the release is no tap.
        m_pressed = false;
        event->accept();
        if (tap && m_onTap)
            m_onTap();
    }

private:
    CachedNetworkImage* m_photo;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace event_photos

using namespace event_photos;

Events_Photos::Events_Photos(const QString& id, QWidget* parent) : QWidget(parent), m_id(id)
{
    setObjectName(QStringLiteral("eventPhotos"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a parent ask for the height at its own width, on which the number of pixels per row
    // depends.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_animation = new LottieWidget(QStringLiteral("assets/images/Animation/photo-activities.json"), this);
    m_animation->setObjectName(QStringLiteral("eventPhotosLoading"));
    // Comes last, because setAlbum() hides the animation and so needs it to exist.
    GetImg();
}

Events_Photos::~Events_Photos()
{
    providers::dropRead(m_stream);
    // A long album takes long to free: it goes off the window's thread.
    net::freeAside(std::move(m_photos));
}

void Events_Photos::GetImg()
{
    const QString url = net::apiAddress(QStringLiteral("API/Events_Photos.php?code=") + providers::seasonCode()
                                        + QStringLiteral("&x=") + providers::q(m_id));
    providers::cachedRows(
        this, m_stream, url, [this](QList<Json>&& rows) { setAlbum(std::move(rows)); },
        // A failure shows no photo.
        [this](const QString&) { setAlbum({}); });
}

void Events_Photos::setAlbum(QList<Json> rows)
{
    // Set before the geometry update below, since heightForWidth() answers with the animation's
    // height while loading.
    m_loading = false;
    // The album replaced goes aside when long.
    net::freeAside(std::exchange(m_photos, std::move(rows)));
    m_animation->hide();
    // Cells are keyed by index alone, and placeCells() skips an index it already has, so old cells
    // would go on showing photos of the replaced album.
    qDeleteAll(m_cells);
    m_cells.clear();
    placeCells();
    updateGeometry();
    emit albumChanged();
}

void Events_Photos::openPhoto(int index)
{
    // The index was fixed when the cell was made, so it is checked against the album held now.
    if (index < 0 || index >= m_photos.size())
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The album's rows are shared with the viewer, not copied.
    navigator->push(SlideRightRoute([rows = m_photos, index, base = home::eventPhotosBase(m_id)]() -> QWidget* {
        return new GalleryPhotosWidget(rows, index, QStringLiteral("event"), QStringLiteral("image1"), base);
    }, QStringLiteral("GalleryPhotosWidget")));
}

int Events_Photos::cellSide(int width) const
{
    // What is left after the side insets and the gaps between columns is shared equally. A very
    // narrow width still gives a side of 1, not zero or less.
    return std::max(1, (width - 2 * kSideInset - (kColumns - 1) * kGap) / kColumns);
}

int Events_Photos::heightForWidth(int width) const
{
    if (m_loading)
        return kAnimationSide + 2 * kEndInset;
    // Rounds up to whole rows: with 3 columns, say, 7 photos take (7 + 2) / 3 = 3. An empty album
    // takes no height at all.
    const int rows = (int(m_photos.size()) + kColumns - 1) / kColumns;
    if (rows == 0)
        return 0;
    return 2 * kEndInset + rows * cellSide(width) + (rows - 1) * kGap;
}

QSize Events_Photos::sizeHint() const
{
    const int width = std::max(300, this->width());
    return {width, heightForWidth(width)};
}

void Events_Photos::resizeEvent(QResizeEvent*)
{
    placeCells();
}

void Events_Photos::moveEvent(QMoveEvent*)
{
    // Scrolling moves this widget under its parent, so this is where rows coming near get their
    // cells.
    placeCells();
}

// Makes missing cells near the view and places all existing ones. Cells scrolled away are kept
// until the album is replaced.
void Events_Photos::placeCells()
{
    m_animation->setGeometry((width() - kAnimationSide) / 2, kEndInset, kAnimationSide, kAnimationSide);
    if (m_photos.isEmpty())
        return;
    const int side = cellSide(width());
    const int pitch = side + kGap;
    // The part of the page in view (the page scrolls under its parent's
    // top), and the rows in it and near it.
    const int viewTop = parentWidget() ? std::max(0, -y()) : 0;
    const int viewHeight = parentWidget() ? parentWidget()->height() : height();
    const int lastRowOfAlbum = (int(m_photos.size()) - 1) / kColumns;
    // Leaving the inset aside, a pitch of 200 and a viewTop of 1000 give (1000 - 600) / 200 = row
    // 2. The clamp holds both ends inside the album.
    const int firstRow = std::clamp((viewTop - kAhead - kEndInset) / pitch, 0, lastRowOfAlbum);
    const int lastRow = std::clamp((viewTop + viewHeight + kAhead - kEndInset) / pitch, 0, lastRowOfAlbum);
    // The last row may be partly filled, so the loop also stops at the number of photos.
    for (int index = firstRow * kColumns; index < std::min(int(m_photos.size()), (lastRow + 1) * kColumns); ++index) {
        if (m_cells.contains(index))
            continue;
        auto* cell = new PhotoCell(home::eventPhotoUrl(m_id, m_photos.at(index)), index,
                                   [this, index] { openPhoto(index); }, this);
        cell->show();
        m_cells.insert(index, cell);
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Older cells are placed again too, because a new width changes the side and pitch of the
    // whole grid.
    for (auto cell = m_cells.cbegin(); cell != m_cells.cend(); ++cell) {
        const int column = cell.key() % kColumns;
        const int row = cell.key() / kColumns;
        const int left = kSideInset + column * pitch;
        // Mirrored from the right edge, so the first photo of a row stands at the start of the
        // line.
        const int x = rightToLeft ? width() - left - side : left;
        cell.value()->setGeometry(x, kEndInset + row * pitch, side, side);
    }
}
