#include "Home/Events_Photos.h"

#include "Home/HomeRecords.h"
#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Providers/ProviderQuery.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/HeroFlight.h"
#include "UI/Navigator.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LottieWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace event_photos {

constexpr int kAnimationSide = 220;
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
        m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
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
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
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
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_animation = new LottieWidget(QStringLiteral("assets/images/Animation/photo-activities.json"), this);
    m_animation->setObjectName(QStringLiteral("eventPhotosLoading"));
    GetImg();
}

Events_Photos::~Events_Photos()
{
    providers::dropRead(m_stream);
}

void Events_Photos::GetImg()
{
    const QString url = net::apiAddress(QStringLiteral("API/Events_Photos.php?code=") + providers::seasonCode()
                                        + QStringLiteral("&x=") + providers::q(m_id));
    providers::cachedRead(
        this, m_stream, url, net::Shape::List,
        [this](const Json& value) { setAlbum(jsonRows(value).value_or(QList<Json>{})); },
        // A failure shows no photo.
        [this](const QString&) { setAlbum({}); });
}

void Events_Photos::setAlbum(QList<Json> rows)
{
    m_loading = false;
    m_photos = std::move(rows);
    m_animation->hide();
    qDeleteAll(m_cells);
    m_cells.clear();
    for (int index = 0; index < m_photos.size(); ++index) {
        auto* cell = new PhotoCell(home::eventPhotoUrl(m_id, m_photos.at(index)), index,
                                   [this, index] { openPhoto(index); }, this);
        cell->show();
        m_cells.append(cell);
    }
    placeCells();
    updateGeometry();
    emit albumChanged();
}

void Events_Photos::openPhoto(int index)
{
    if (index < 0 || index >= m_photos.size())
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    Json rows = Json::array();
    for (const Json& row : m_photos)
        rows.push_back(row);
    navigator->push(SlideRightRoute([rows, index, base = home::eventPhotosBase(m_id)]() -> QWidget* {
        return new GalleryPhotosWidget(rows, index, QStringLiteral("event"), QStringLiteral("image1"), base);
    }, QStringLiteral("GalleryPhotosWidget")));
}

int Events_Photos::cellSide(int width) const
{
    return std::max(1, (width - 2 * kSideInset - (kColumns - 1) * kGap) / kColumns);
}

int Events_Photos::heightForWidth(int width) const
{
    if (m_loading)
        return kAnimationSide + 2 * kEndInset;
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

void Events_Photos::placeCells()
{
    m_animation->setGeometry((width() - kAnimationSide) / 2, kEndInset, kAnimationSide, kAnimationSide);
    const int side = cellSide(width());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int index = 0; index < m_cells.size(); ++index) {
        const int column = index % kColumns;
        const int row = index / kColumns;
        const int left = kSideInset + column * (side + kGap);
        const int x = rightToLeft ? width() - left - side : left;
        m_cells.at(index)->setGeometry(x, kEndInset + row * (side + kGap), side, side);
    }
}
