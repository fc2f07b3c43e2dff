/*
 * Shows a picture from a network address in a widget, going from file cache to decoded image to a
 * copy fitted to the widget's size. load() settles the state; a small picture is only noted by its
 * path and decoded when first needed, a larger one is decoded in the worker pool. Painting looks
 * for a fitted copy in the shared store, builds one from the decoded image when needed, and asks
 * redecode() for the picture when neither is there. Each load raises m_generation, and callbacks
 * holding an older number do nothing.
 */
#include "Widget/CachedNetworkImage.h"

#include "Services/Download/FileCache.h"
#include "Services/WorkPool.h"
#include "UI/AnimationTiming.h"
#include "UI/Assets.h"
#include "UI/ImageDecoders.h"

#include <QCache>
#include <QFile>
#include <QFutureWatcher>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <optional>

namespace cachedpicture {

// Pictures larger than this on a side are decoded smaller: no screen shows
// more, and it bounds one entry's cost in the decoded pictures' cache.
constexpr int kMaxDecodedSide = 2560;
// The pictures scaled, cropped and rounded for display, shared by every
// widget showing the same address (and the placeholders) at the same size.
constexpr qsizetype kDisplayLimitBytes = 96LL * 1024 * 1024;

const QColor kBrokenBoxColor(0xE8, 0xE4, 0xDE);

// Everything that changes the look of a fitted copy belongs here, or two different looks would
// share one copy. Ratio and radius are held as whole hundredths so that they compare exactly: a
// ratio of 1.25 is 125, a radius of 12.5 is 1250.
struct DisplayKey {
    QString source;  // address, "placeholder:<asset path>" or "broken"
    QSize pixels;
    int dprPercent = 100;
    int radiusPercent = 0;
    bool topOnly = false;
    QList<QPair<qreal, QColor>> overlay;

    bool operator==(const DisplayKey&) const = default;
};

// Has to agree with operator==: equal keys must give equal hashes. It sits in the key's namespace
// so that QCache finds it by argument-dependent lookup.
size_t qHash(const DisplayKey& key, size_t seed = 0)
{
    size_t hash = ::qHash(key.source, seed);
    hash = hash * 31 + size_t(key.pixels.width());
    hash = hash * 31 + size_t(key.pixels.height());
    hash = hash * 31 + size_t(key.dprPercent);
    hash = hash * 31 + size_t(key.radiusPercent);
    hash = hash * 31 + size_t(key.topOnly);
    for (const auto& [stop, color] : key.overlay)
        hash = hash * 31 + ::qHash(stop) + color.rgba();
    return hash;
}

// One caller waiting for a decode. The guarded pointer turns null when context is destroyed, which
// is how the answer is dropped.
struct Waiter {
    QPointer<QObject> context;
    std::function<void(const QImage&)> done;
};

// State shared by all the widgets. Both caches count their cost in bytes and own their entries, so
// a pointer taken from them lasts only until the entry is evicted or cleared. An address is in
// decoding just while its decode runs. There is no lock: the pool runs decodeFile, which does not
// use the store.
struct Store {
    QCache<QString, QImage> decoded{CachedNetworkImage::kMemoryCacheBytes};  // by address
    QCache<DisplayKey, QPixmap> display{kDisplayLimitBytes};
    QHash<QString, QList<Waiter>> decoding;  // by address
    quint64 epoch = 0;                       // counts clearCache calls
};

Store& store()
{
    static Store instance;
    return instance;
}

// The decoder a file's first bytes call for; empty (guess) for the rest.
// Using only it keeps the reader from loading every image plug-in to ask each.
QByteArray formatOfContents(const QByteArray& head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    // RIFF is a container for other kinds of file too, so the tag in bytes 8 to 11 decides. That
    // is why callers look at 12 bytes.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

QImage decodeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // peek leaves the file at its start, where the reader has to begin.
    const QByteArray format = formatOfContents(file.peek(12));
    QImageReader reader(&file, format);
    assets::useOnlyDecoderOf(reader, format);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A 5120 x 2560 picture is read as 2560 x 1280. The limit is a square, so it holds equally for
    // a picture that the auto transform then turns on its side. Without a valid size in the header
    // the picture is read at full size.
    if (size.isValid() && std::max(size.width(), size.height()) > kMaxDecodedSide)
        reader.setScaledSize(size.scaled(kMaxDecodedSide, kMaxDecodedSide, Qt::KeepAspectRatio));
    return assets::toDrawingFormat(reader.read());
}

// What a picture file's header tells without decoding it.
struct Header {
    QSize size;
    // Whether the picture has an alpha channel; empty when only its pixels
    // can tell (a palette may hold alpha).
    std::optional<bool> alpha;
};

// Only the header is read.
std::optional<Header> readHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray format = formatOfContents(file.peek(12));
    // Without a known format there is no header, and load() then leaves the picture to the worker
    // pool.
    if (format.isEmpty())
        return std::nullopt;
    QImageReader reader(&file, format);
    assets::useOnlyDecoderOf(reader, format);
    Header header{reader.size(), std::nullopt};
    switch (reader.imageFormat()) {
    // For these formats the alpha stays unknown, and isOpaque() has to look at the decoded
    // picture.
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        break;
    default:
        // A one-pixel image is made just to ask whether the format carries alpha.
        header.alpha = QImage(1, 1, reader.imageFormat()).hasAlphaChannel();
    }
    return header;
}

// True when the header gives a picture small enough to be decoded when
// first drawn.
bool decodesWhenDrawn(const Header& header)
{
    const QSize size = header.size;
    // Counted at 4 bytes a pixel: 1000 x 500 is weighed as 2,000,000 bytes. The product is taken
    // in qsizetype so that large sides do not overflow int.
    return size.isValid() && !size.isEmpty()
        && qsizetype(size.width()) * size.height() * 4 <= CachedNetworkImage::kDecodeWhenDrawnBytes;
}

// The decoded picture of url from the file at path: at once when in memory,
// otherwise decoded off the interface thread, one decode per address however
// many ask. done never runs after context is gone.
void decode(const QString& url, const QString& path, QObject* context, std::function<void(const QImage&)> done)
{
    Store& shared = store();
    // On a hit done runs before decode returns, so callers must be ready for an immediate answer.
    if (const QImage* hit = shared.decoded.object(url)) {
        done(*hit);
        return;
    }
    // A decode of this address is already running; the caller joins its list and gets the same
    // image.
    auto pending = shared.decoding.find(url);
    if (pending != shared.decoding.end()) {
        pending->append(Waiter{context, std::move(done)});
        return;
    }
    shared.decoding.insert(url, {Waiter{context, std::move(done)}});
    const quint64 epoch = shared.epoch;
    auto* watcher = new QFutureWatcher<QImage>();
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher, [watcher, url, epoch] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        Store& current = store();
        // Taken out before any waiter is called, so a waiter that asks for the same address again
        // does not join a list that has already been answered.
        const QList<Waiter> waiters = current.decoding.take(url);
        // A decode started before the cache was cleared still answers its
        // askers but is not kept.
        if (!image.isNull() && epoch == current.epoch)
            current.decoded.insert(url, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
        // A failed decode is passed on as a null image; the waiters tell failure by that.
        for (const Waiter& waiter : waiters) {
            if (waiter.context)
                waiter.done(image);
        }
    });
    // Set after the connection is made, so the finished signal cannot be missed.
    watcher->setFuture(QtConcurrent::run(workpool::pool(), decodeFile, path));
}

QPainterPath shapeOf(const QRectF& rect, qreal radius, bool topOnly)
{
    QPainterPath path;
    // Capped at half of each side so the corners cannot overlap: a radius of 30 on a 100 x 40
    // rectangle becomes 20.
    radius = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (radius <= 0) {
        path.addRect(rect);
    } else if (!topOnly) {
        path.addRoundedRect(rect, radius, radius);
    } else {
        const qreal d = 2 * radius;
        // Clockwise from the bottom left; the negative sweeps turn each arc clockwise, and the
        // bottom corners stay square.
        path.moveTo(rect.bottomLeft());
        path.lineTo(rect.left(), rect.top() + radius);
        path.arcTo(QRectF(rect.left(), rect.top(), d, d), 180, -90);
        path.lineTo(rect.right() - radius, rect.top());
        path.arcTo(QRectF(rect.right() - d, rect.top(), d, d), 90, -90);
        path.lineTo(rect.bottomRight());
        path.closeSubpath();
    }
    return path;
}

// source scaled to cover pixels, its middle kept. Very large reductions take
// a quick step first so the smooth pass reads few pixels.
QImage coverScaled(const QImage& source, const QSize& pixels)
{
    const qreal scale = std::max(pixels.width() / qreal(source.width()), pixels.height() / qreal(source.height()));
    const int width = std::clamp(int(std::lround(pixels.width() / scale)), 1, source.width());
    const int height = std::clamp(int(std::lround(pixels.height() / scale)), 1, source.height());
    const int x = (source.width() - width) / 2;
    const int y = (source.height() - height) / 2;
    // A view into source's pixels (32-bit formats), no copy.
    QImage part(source.constBits() + qsizetype(y) * source.bytesPerLine() + qsizetype(x) * 4, width, height,
                source.bytesPerLine(), source.format());
    // A 1200 x 1200 part for 100 x 100 first drops to 300 x 300 quickly, and the smooth pass reads
    // only that.
    if (width > 3 * pixels.width() && height > 3 * pixels.height())
        part = part.scaled(pixels * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A deep copy, because part may still point into source's memory and the result must outlive
    // it.
    if (part.size() == pixels)
        return part.copy();
    return part.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void paintOverlay(QPainter& painter, const QPainterPath& shape, const QList<QPair<qreal, QColor>>& overlay)
{
    if (overlay.isEmpty())
        return;
    const QRectF bounds = shape.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    // QGradient refuses stops outside 0 to 1, so they are clamped to the ends.
    for (const auto& [stop, color] : overlay)
        gradient.setColorAt(std::clamp<qreal>(stop, 0, 1), color);
    painter.fillPath(shape, gradient);
}

QPixmap compose(const QImage& source, const DisplayKey& key)
{
    const qreal dpr = key.dprPercent / 100.0;
    QImage scaled = coverScaled(source, key.pixels);
    // Nothing to round or tint, so the scaled picture is used directly, without a second image or
    // a painter.
    if (key.radiusPercent <= 0 && key.overlay.isEmpty()) {
        QPixmap plain = QPixmap::fromImage(std::move(scaled));
        plain.setDevicePixelRatio(dpr);
        return plain;
    }
    QImage out(key.pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        // The inner block ends the painter before out is moved away below.
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = shapeOf(QRectF(out.rect()), key.radiusPercent / 100.0 * dpr, key.topOnly);
        // The picture is the brush and the shape is filled with it, which gives smooth corners
        // where a clip path would leave jagged ones. Both start at 0,0 with the same size, so the
        // brush does not repeat. The radius is in device pixels: 1250 at ratio 2 gives 25.
        painter.fillPath(shape, QBrush(scaled));
        paintOverlay(painter, shape, key.overlay);
    }
    QPixmap result = QPixmap::fromImage(std::move(out));
    result.setDevicePixelRatio(dpr);
    return result;
}

QPixmap composeBrokenBox(const DisplayKey& key)
{
    const qreal dpr = key.dprPercent / 100.0;
    QImage out(key.pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = shapeOf(QRectF(out.rect()), key.radiusPercent / 100.0 * dpr, key.topOnly);
        painter.fillPath(shape, kBrokenBoxColor);
        // The icon in logical pixels: a third of the shorter side, 16 to 48.
        const QSizeF logical = QSizeF(key.pixels) / dpr;
        // A 90 x 60 box gets a 20 pixel icon. A box whose shorter side is 12 still asks for 16,
        // which does not fit, so it stays a plain box.
        const int iconSize = std::clamp(int(std::min(logical.width(), logical.height()) / 3), 16, 48);
        QColor ink(Qt::white);
        ink.setAlphaF(0.54f);
        const QPixmap icon = assets::iconPixmap(QStringLiteral("broken_image"), ink, iconSize, dpr);
        if (!icon.isNull() && std::min(logical.width(), logical.height()) >= iconSize) {
            const int side = icon.width();
            painter.drawPixmap((out.width() - side) / 2, (out.height() - side) / 2, icon);
        }
        paintOverlay(painter, shape, key.overlay);
    }
    QPixmap result = QPixmap::fromImage(std::move(out));
    result.setDevicePixelRatio(dpr);
    return result;
}

// Stores the pixmap at 4 bytes a pixel and hands back the cache's own pointer. The caller must not
// delete it or keep it, and must cope with null.
const QPixmap* remember(const DisplayKey& key, QPixmap pixmap)
{
    const qsizetype cost = std::max<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * 4);
    auto* stored = new QPixmap(std::move(pixmap));
    Store& shared = store();
    if (!shared.display.insert(key, stored, cost))
        return nullptr;  // larger than the whole cache; insert deleted it
    return shared.display.object(key);
}

} // namespace cachedpicture


CachedNetworkImage::CachedNetworkImage(const QString& url, QWidget* parent) : QWidget(parent), m_url(url)
{
    setObjectName(QStringLiteral("cachedNetworkImage"));
    setPlaceholderAsset(QStringLiteral("assets/images/loading.jpg"));
    // load() can settle at once, for an empty address or a picture in memory, before the caller
    // has connected to ready or failed. The flag makes announce() queue the signal until the event
    // loop runs.
    m_constructing = true;
    load();
    m_constructing = false;
}

CachedNetworkImage::~CachedNetworkImage() = default;

// Gives the decoded picture without a widget. done gets a null image for an empty address, a
// failed fetch or an unreadable file, and runs before this returns when the address is empty or
// the picture is in memory.
void CachedNetworkImage::fetchDecoded(const QString& url, QObject* context, std::function<void(const QImage&)> done)
{
    if (url.isEmpty()) {
        done({});
        return;
    }
    if (const QImage* hit = cachedpicture::store().decoded.object(url)) {
        done(*hit);
        return;
    }
    fileCache().getFile(url, context, [url, context, done = std::move(done)](const QString& path, const QString&) {
        if (path.isEmpty())
            done({});
        else
            cachedpicture::decode(url, path, context, done);
    });
}

void CachedNetworkImage::setUrl(const QString& url)
{
    // Setting the same address again does nothing unless it failed; then it is a retry.
    if (url == m_url && m_state != State::Failed)
        return;
    m_url = url;
    load();
}

void CachedNetworkImage::setPlaceholderAsset(const QString& assetName)
{
    m_placeholder = assetName;
    // Only its size is read here: the placeholder is decoded at the size it
    // is drawn, into the shared display copies, when it is first painted.
    m_hasPlaceholder = !assetName.isEmpty() && assets::pixelSize(assetName).isValid();
    update();
}

QImage CachedNetworkImage::image() const
{
    if (m_state != State::Ready)
        return {};
    return decoded();
}

// Looks in memory first and otherwise decodes m_file on the calling thread. m_file is set only for
// pictures that passed decodesWhenDrawn, which bounds that wait. A null result means the picture
// has to come through redecode().
QImage CachedNetworkImage::decoded() const
{
    cachedpicture::Store& shared = cachedpicture::store();
    if (const QImage* hit = shared.decoded.object(m_url))
        return *hit;
    if (m_file.isEmpty())
        return {};
    QImage image = cachedpicture::decodeFile(m_file);
    if (image.isNull()) {
        // The file went with the file cache (it is fetched again, see
        // redecode) or cannot be read (the picture fails).
        const bool unreadable = QFile::exists(m_file);
        // Forgotten so that later paints do not try the same file again.
        m_file.clear();
        if (unreadable) {
            const quint64 generation = m_generation;
            auto* self = const_cast<CachedNetworkImage*>(this);
            // Queued because this can run in the middle of a paint or a const query, where
            // changing the state and emitting failed would be out of place. By then a new address
            // may be set, hence the check of generation and state.
            QMetaObject::invokeMethod(
                self,
                [self, generation] {
                    if (generation == self->m_generation && self->m_state == State::Ready)
                        self->fail();
                },
                Qt::QueuedConnection);
        }
        return {};
    }
    shared.decoded.insert(m_url, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    return image;
}

void CachedNetworkImage::load()
{
    // From here on, callbacks of the previous address and of its redecodes see an older number and
    // return.
    const quint64 generation = ++m_generation;
    if (m_fade)
        m_fade->stop();
    // A stopped fade leaves the opacity at its middle value, so it is set back after the stop.
    m_opacity = 1.0;
    m_redecoding = false;
    // Both sizes belong to the previous address. Clearing them allows a new redecode at the same
    // size and keeps the stretched fallback from looking for a copy never made for this address.
    m_redecodedPixels = {};
    m_lastPixels = {};
    m_file.clear();
    if (m_url.isEmpty()) {
        fail();
        return;
    }
    // Already in memory: shown at once at full opacity, without passing through Loading or fading
    // in.
    if (cachedpicture::store().decoded.object(m_url)) {
        m_state = State::Ready;
        update();
        announce(State::Ready);
        return;
    }
    m_state = State::Loading;
    update();
    fileCache().getFile(m_url, this, [this, generation](const QString& path, const QString&) {
        if (generation != m_generation)
            return;
        if (path.isEmpty()) {
            fail();
            return;
        }
        // For a small picture the header is enough: the path is kept, the state turns Ready and
        // the pixels are read when decoded() is first asked for them. A larger picture goes to the
        // worker pool so that painting does not wait for it.
        if (!cachedpicture::store().decoded.object(m_url)) {
            const std::optional<cachedpicture::Header> header = cachedpicture::readHeader(path);
            if (header && cachedpicture::decodesWhenDrawn(*header)) {
                m_file = path;
                m_alphaByHeader = header->alpha;
                finish();
                return;
            }
        }
        cachedpicture::decode(m_url, path, this, [this, generation](const QImage& image) {
            if (generation != m_generation)
                return;
            if (image.isNull())
                fail();
            else
                finish(image);
        });
    });
}

void CachedNetworkImage::finish(const QImage& image)
{
    m_state = State::Ready;
    const int duration = animation::scaled(m_fadeMs);
    // A hidden widget gets the full picture straight away, as nobody would see the fade.
    if (duration > 0 && isVisible()) {
        // Only one fade runs; a new url stops the old one in load().
        auto* fade = new QVariantAnimation(this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(duration);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_opacity = value.toReal();
            update();
        });
        connect(fade, &QVariantAnimation::finished, this, [this] {
            m_opacity = 1.0;
            update();
        });
        // Set before the first frame so that the picture does not flash at full strength.
        m_opacity = 0.0;
        m_fade = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_opacity = 1.0;
    }
    // A picture decoded off-thread may already be evicted when memory is
    // tight: draw it at the current size now so the first paint does not
    // decode it again.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // image is null when only the header was read, and then there is nothing to prepare.
    if (!image.isNull() && !cachedpicture::store().decoded.object(m_url) && !pixels.isEmpty() && isVisible()) {
        // Has to be built just as paintLook() builds its key, or the copy would be stored but not
        // found.
        const cachedpicture::DisplayKey key{m_url, pixels, qRound(dpr * 100), qRound(m_radius * 100),
                                            m_topOnly, m_overlay};
        cachedpicture::remember(key, cachedpicture::compose(image, key));
    }
    update();
    announce(State::Ready);
}

void CachedNetworkImage::fail()
{
    m_state = State::Failed;
    update();
    announce(State::Failed);
}

// Emits the signal for a settled state, directly or, during construction, through the event loop.
// The queued form carries the generation, so an address set in the meantime silences the old
// result.
void CachedNetworkImage::announce(State state)
{
    if (!m_constructing) {
        if (state == State::Ready)
            emit ready();
        else if (state == State::Failed)
            emit failed();
        return;
    }
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, state] {
            if (generation != m_generation)
                return;
            if (state == State::Ready)
                emit ready();
            else if (state == State::Failed)
                emit failed();
        },
        Qt::QueuedConnection);
}

// Brings back a picture that is in neither cache. One try is made for each size in a row: without
// the size check, a failing fetch would call update(), paint again and come straight back here.
// load() resets the check.
void CachedNetworkImage::redecode(const QSize& pixels)
{
    if (m_redecoding || pixels == m_redecodedPixels || m_url.isEmpty())
        return;
    m_redecoding = true;
    m_redecodedPixels = pixels;
    const quint64 generation = m_generation;
    fileCache().getFile(m_url, this, [this, generation](const QString& path, const QString&) {
        if (generation != m_generation)
            return;
        if (path.isEmpty()) {
            m_redecoding = false;
            update();
            return;
        }
        cachedpicture::decode(m_url, path, this, [this, generation](const QImage& image) {
            if (generation != m_generation)
                return;
            m_redecoding = false;
            const qreal dpr = devicePixelRatioF();
            // Measured again, since the widget may have been resized while the decode ran; resizes
            // in that time start no decode of their own.
            const QSize now = (QSizeF(size()) * dpr).toSize();
            if (!image.isNull() && !now.isEmpty()) {
                const cachedpicture::DisplayKey key{m_url, now, qRound(dpr * 100), qRound(m_radius * 100),
                                                    m_topOnly, m_overlay};
                // The fitted copy is stored here so that the repaint finds it even if the decoded
                // picture could not stay in memory.
                cachedpicture::remember(key, cachedpicture::compose(image, key));
            }
            update();
        });
    });
}

// Draws the current state at the given logical size. Returns false only when the state is Ready
// but the picture is not available at this size, even if something stood in for it; paintEvent()
// answers that with redecode().
bool CachedNetworkImage::paintLook(QPainter& painter, const QSize& size, qreal dpr) const
{
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    if (pixels.isEmpty())
        return true;
    const QRect target(QPoint(0, 0), size);
    cachedpicture::DisplayKey key{QString(), pixels, qRound(dpr * 100), qRound(m_radius * 100), m_topOnly, m_overlay};
    cachedpicture::Store& shared = cachedpicture::store();

    // Overwrites key.source, so lookups under the picture's address have to come before it. The
    // copy is shared by asset path among widgets of the same size and look.
    auto drawPlaceholder = [&] {
        if (!m_hasPlaceholder)
            return;
        key.source = QStringLiteral("placeholder:") + assets::path(m_placeholder);
        const QPixmap* shown = shared.display.object(key);
        if (!shown) {
            const QImage source = assets::coverImage(m_placeholder, pixels);
            if (!source.isNull())
                shown = cachedpicture::remember(key, cachedpicture::compose(source, key));
        }
        if (shown)
            painter.drawPixmap(target, *shown);
    };

    switch (m_state) {
    case State::Loading:
        drawPlaceholder();
        return true;
    case State::Failed:
        if (m_failure == Failure::BrokenBox) {
            key.source = QStringLiteral("broken");
            const QPixmap* shown = shared.display.object(key);
            if (!shown)
                shown = cachedpicture::remember(key, cachedpicture::composeBrokenBox(key));
            if (shown)
                painter.drawPixmap(target, *shown);
        }
        return true;
    case State::Ready:
        break;
    }

    key.source = m_url;
    const QPixmap* shown = shared.display.object(key);
    // The decoded picture is fetched only when no fitted copy exists, so an ordinary repaint
    // decodes nothing.
    const QImage picture = shown ? QImage() : decoded();
    // While the size keeps changing, the picture is painted directly, so the shared cache is not
    // filled with a copy for each passing size.
    if (!shown && m_live && !picture.isNull()) {
        if (m_opacity < 1.0)
            drawPlaceholder();
        const qreal before = painter.opacity();
        // Multiplied with the painter's own opacity, so a caller's setting still counts, and
        // restored afterwards.
        painter.setOpacity(before * m_opacity);
        paintLive(painter, picture, size, dpr);
        painter.setOpacity(before);
        return true;
    }
    if (!shown && !picture.isNull())
        shown = cachedpicture::remember(key, cachedpicture::compose(picture, key));
    // Noted before the stretched copy is tried: that one fills the gap but must not count as
    // found, or no redecode would follow.
    bool found = shown != nullptr;
    if (!shown && m_lastPixels.isValid()) {
        // The size changed while the picture is out of memory: the copy of
        // the old size, stretched, until it is decoded again.
        cachedpicture::DisplayKey last = key;
        last.pixels = m_lastPixels;
        shown = shared.display.object(last);
        if (shown)
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    // During a fade the placeholder lies underneath, so the picture blends in over it rather than
    // over an empty widget.
    if (!shown || m_opacity < 1.0)
        drawPlaceholder();
    if (shown) {
        const qreal before = painter.opacity();
        painter.setOpacity(before * m_opacity);
        painter.drawPixmap(target, *shown);
        painter.setOpacity(before);
    }
    return found;
}

void CachedNetworkImage::paintLive(QPainter& painter, const QImage& decoded, const QSize& size, qreal dpr) const
{
    if (decoded.isNull() || size.isEmpty())
        return;
    // Drawn straight, a picture reduced to less than half aliases; it is
    // drawn from a copy reduced once to about the size it covers.
    const qreal needed =
        dpr * std::max(size.width() / qreal(decoded.width()), size.height() / qreal(decoded.height()));
    const QImage* source = &decoded;
    if (needed < 0.5) {
        const qreal kept = m_liveSource.isNull() ? 0 : m_liveSource.width() / qreal(decoded.width());
        // The reduced copy is reused while the need stays between 0.5 and 1.25 times its scale. A
        // 2000 x 1000 picture at 400 x 200 needs 0.2; at 300 x 150 the ratio is 0.75 and the copy
        // stays, at 600 x 300 it is 1.5 and a new one is made.
        if (kept <= 0 || needed / kept < 0.5 || needed / kept > 1.25) {
            const QSize reduced(std::max(1, int(std::lround(decoded.width() * needed))),
                                std::max(1, int(std::lround(decoded.height() * needed))));
            m_liveSource = decoded.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        source = &m_liveSource;
    }
    const qreal scale = std::max(size.width() / qreal(source->width()), size.height() / qreal(source->height()));
    QTransform place;
    // Centres the covering picture: 400 x 200 over 100 x 100 has scale 0.5, is 200 wide and moves
    // 50 to the left. The move is set before the scale so that it counts in widget units.
    place.translate((size.width() - source->width() * scale) / 2, (size.height() - source->height() * scale) / 2);
    place.scale(scale, scale);
    QBrush brush(*source);
    brush.setTransform(place);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = cachedpicture::shapeOf(QRectF(QPointF(0, 0), QSizeF(size)), m_radius, m_topOnly);
    painter.fillPath(shape, brush);
    cachedpicture::paintOverlay(painter, shape, m_overlay);
    painter.restore();
}

void CachedNetworkImage::setLiveResize(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    // Leaving live mode frees the reduced copy and repaints, which brings back the stored fitted
    // copy.
    if (!live) {
        m_liveSource = QImage();
        update();
    }
}

bool CachedNetworkImage::isOpaque() const
{
    // While loading, failed or fading, whatever lies behind the widget may show through.
    if (m_state != State::Ready || m_opacity < 1.0)
        return false;
    // A picture not decoded yet answers from its header: laying cards out
    // (at every frame of a swipe) decodes nothing before it is drawn.
    if (!m_file.isEmpty() && m_alphaByHeader && !cachedpicture::store().decoded.object(m_url))
        return !*m_alphaByHeader;
    // Without an answer from the header the pixels must be at hand, and this may decode them on
    // the spot. A picture that is not available counts as not opaque.
    const QImage picture = decoded();
    return !picture.isNull() && !picture.hasAlphaChannel();
}

void CachedNetworkImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    if (paintLook(painter, size(), dpr)) {
        // Remembers the size whose copy can be stretched later. Live painting stores no copy, so
        // its sizes are not recorded.
        if (m_state == State::Ready && !m_live)
            m_lastPixels = (QSizeF(size()) * dpr).toSize();
    } else {
        redecode((QSizeF(size()) * dpr).toSize());
    }
}

QPixmap CachedNetworkImage::snapshot() const
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (pixels.isEmpty())
        return {};
    QPixmap result(pixels);
    result.setDevicePixelRatio(dpr);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The result is ignored: a snapshot takes whatever can be drawn now, perhaps the placeholder,
    // and starts no redecode.
    paintLook(painter, size(), dpr);
    return result;
}

void CachedNetworkImage::clearCache()
{
    cachedpicture::Store& shared = cachedpicture::store();
    shared.decoded.clear();
    shared.display.clear();
    // Decodes still running hold the old number, so their pictures reach the waiters but do not
    // refill the emptied cache.
    ++shared.epoch;
    fileCache().clear();
}

void CachedNetworkImage::setMemoryCacheLimit(qsizetype bytes)
{
    // Limits the decoded pictures only; the fitted copies keep their own limit. Lowering it evicts
    // entries at once.
    cachedpicture::store().decoded.setMaxCost(std::max<qsizetype>(1, bytes));
}

int CachedNetworkImage::memoryCacheCount()
{
    return int(cachedpicture::store().decoded.count());
}

// The parent owns the new widget; without one, the caller does.
CachedNetworkImage* buildCachedNetworkImage(const QString& url, QWidget* parent)
{
    return new CachedNetworkImage(url, parent);
}
