/*
 * Shows the six texts of one book, centred over a blurred and darkened photograph. The constructor
 * stacks three layers as children: the Backdrop, a column of selectable labels, and a PageFrame
 * reduced to its title bar; resizeEvent() fits them to the page. blurredCover() makes the
 * background through repeated boxBlur() passes on a small copy, and Backdrop keeps the result
 * until its size changes. The bar is translucent: eventFilter() paints its tint just before the
 * bar paints itself.
 */
#include "Home/LibraryDetails.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Navigator.h"
#include "Widget/PlainLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace library_details {

const char* const kPictureAsset = "assets/images/Library.jpg";
// The blur's sigma in pixels of the full-size page. blurredCover() divides it by its shrink
// factor, so 10 becomes 2.5 on the small copy.
constexpr qreal kBlur = 10;
const QColor kVeil(0, 0, 0, 31);            // black at 12 %
const QColor kBarTint(255, 255, 255, 100);  // white at an alpha of 100
const QColor kBarText(0x19, 0x1C, 0x20);
constexpr int kSidePadding = 24;
constexpr int kLineGap = 14;

// One pass of a box blur of radius r along the rows (horizontal) or the
// columns of a premultiplied image.
void boxBlur(QImage& image, int r, bool horizontal)
{
    // Both directions share one loop: a line is a row or a column, and at(i) steps along it. The
    // pixels must be 32 bits wide, because the scan lines are read as QRgb.
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // The line as it was before this pass. at(i) is overwritten in place, yet the window still has
    // to subtract the old value of pixel i when it has moved r steps on.
    QList<QRgb> source(length);
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(line))[i]
                              : reinterpret_cast<QRgb*>(image.scanLine(i))[line];
        };
        for (int i = 0; i < length; ++i)
            source[i] = at(i);
        int sum[4] = {0, 0, 0, 0};
        // Indexes beyond either end count as the end pixel, so the window has 2r + 1 entries
        // everywhere and the borders do not darken. With r = 2 the window at pixel 0 reads pixels
        // 0, 0, 0, 1 and 2. The clamp needs a length of at least 1.
        const auto add = [&](int i, int sign) {
            const QRgb pixel = source[std::clamp(i, 0, length - 1)];
            sum[0] += sign * qAlpha(pixel);
            sum[1] += sign * qRed(pixel);
            sum[2] += sign * qGreen(pixel);
            sum[3] += sign * qBlue(pixel);
        };
        // Fills the window for pixel 0. The loop below slides it with one addition and one
        // subtraction per pixel, so the cost per pixel does not grow with r.
        for (int i = -r; i <= r; ++i)
            add(i, 1);
        const int span = 2 * r + 1;
        for (int i = 0; i < length; ++i) {
            at(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
            add(i + r + 1, 1);
            add(i - r, -1);
        }
    }
}

// The picture covering size, Gaussian-blurred by sigma: three box blurs
// (close to a Gaussian) on a quarter-size copy, stretched back smoothly. Only
// that copy is ever decoded.
QImage blurredCover(const QString& assetName, const QSize& size, qreal sigma)
{
    const QSize natural = assets::pixelSize(assetName);
    if (!natural.isValid() || natural.isEmpty() || size.isEmpty())
        return {};
    constexpr int kShrink = 4;
    // The smallest size of the same proportions that covers the page. A 1600 x 900 picture on a
    // 400 x 800 page becomes 1422 x 800, is blurred at 355 x 200, and after stretching loses 511
    // pixels on the left to the final crop.
    const QSize cover = natural.scaled(size, Qt::KeepAspectRatioByExpanding);
    const QSize small(std::max(1, cover.width() / kShrink), std::max(1, cover.height() / kShrink));
    QImage image = assets::image(assetName, small, Qt::IgnoreAspectRatio);
    if (image.isNull())
        return {};
    if (image.size() != small)
        image = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // boxBlur() needs this layout, and premultiplied channels can be averaged one by one without
    // transparent pixels tinting their neighbours.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Box width for three passes matching sigma at the small scale.
    const qreal smallSigma = sigma / kShrink;
    // Three passes of radius r have a variance of r * r + r; solving that for sigma squared gives
    // this formula. Sigma 2.5 yields (sqrt(26) - 1) / 2 = 2.05, so r = 2. The lower bound of 1
    // keeps a tiny sigma from blurring nothing.
    const int radius = std::max(1, int(std::lround((std::sqrt(4.0 * smallSigma * smallSigma + 1.0) - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, radius, true);
        boxBlur(image, radius, false);
    }
    image = image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.copy((cover.width() - size.width()) / 2, (cover.height() - size.height()) / 2, size.width(),
                      size.height());
}

// The page's background: the picture covering it, blurred, under the veil;
// a dark gradient when the picture is missing. Drawn once per size.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("libraryDetailsBackdrop"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Gives hasPicture() an answer before the first paint. It can still turn false later, when
        // paintEvent() fails to make the picture.
        m_hasPicture = assets::pixelSize(QString::fromLatin1(kPictureAsset)).isValid();
    }

    bool hasPicture() const { return m_hasPicture; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_cache = QImage();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // An empty widget is left out: blurredCover() would return a null image for it, the next
        // lines would take that for a broken file, and the gradient would stay for the widget's
        // whole life.
        if (m_hasPicture && !size().isEmpty() && m_cache.size() != size()) {
            m_cache = blurredCover(QString::fromLatin1(kPictureAsset), size(), kBlur);
            m_hasPicture = !m_cache.isNull();  // a broken file is not read again on every paint
        }
        if (!m_hasPicture) {
            QLinearGradient fill(0, 0, width() * 0.4, height());
            fill.setColorAt(0, QColor(0x2B, 0x32, 0x45));
            fill.setColorAt(1, QColor(0x10, 0x13, 0x1C));
            painter.fillRect(rect(), fill);
        } else {
            painter.drawImage(0, 0, m_cache);
        }
        painter.fillRect(rect(), kVeil);
    }

private:
    bool m_hasPicture = false;
    QImage m_cache;
};

QLabel* valueLabel(const QString& text, int pixels, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(shownText(text, kPageTextLimit), parent);
    label->setObjectName(QStringLiteral("libraryDetailsValue"));
    // Markup inside a book's data is shown as typed instead of being interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    // Keeps white text readable over the light parts of the picture.
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 150));
    label->setGraphicsEffect(shadow);
    return label;
}

} // namespace library_details

LibraryDetails::LibraryDetails(const QString& title, const QString& author, const QString& publisher,
                               const QString& genre, const QString& quantity, const QString& time, QWidget* parent)
    : QWidget(parent), m_values{title, author, publisher, genre, quantity, time}
{
    setObjectName(QStringLiteral("libraryDetails"));
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, Qt::black);
    setPalette(page);

    m_backdrop = new library_details::Backdrop(this);

    // The page extends behind its title bar.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("libraryDetailsContent"));
    const int barHeight = AppScope::themeOf(parent ? parent : this).tokens.appBarHeight;
    auto* column = new QVBoxLayout(m_content);
    // The content fills the page behind the bar, so the top margin adds the bar's height to keep
    // the texts clear of it. The stretches above and below centre them in the rest.
    column->setContentsMargins(library_details::kSidePadding, barHeight + library_details::kSidePadding,
                               library_details::kSidePadding, library_details::kSidePadding);
    column->setSpacing(library_details::kLineGap);
    column->addStretch(1);
    for (int i = 0; i < m_values.size(); ++i) {
        // The title leads; the other five follow alike.
        QLabel* label = library_details::valueLabel(m_values[i], i == 0 ? 26 : 19,
                                                    i == 0 ? QFont::Bold : QFont::Medium, m_content);
        // Library_Book::openBook() finds the age label by this number, 5, so the numbering has to
        // follow the order of m_values.
        label->setProperty("valueIndex", i);
        column->addWidget(label);
    }
    column->addStretch(1);

    // The title is the same in every interface language.
    m_frame = new PageFrame(QStringLiteral("Library Book Details"), this);
    m_frame->setObjectName(QStringLiteral("libraryDetailsFrame"));
    m_frame->setAutoFillBackground(false);
    // Only the bar of the frame is used; with the body hidden, the added stretch takes up spare
    // height below the bar.
    m_frame->bodyWidget()->hide();
    if (auto* frameColumn = qobject_cast<QBoxLayout*>(m_frame->layout()))
        frameColumn->addStretch(1);
    QWidget* bar = m_frame->appBar();
    bar->setAutoFillBackground(false);
    // Comes after m_frame is set, because eventFilter() reads that pointer for each event it
    // receives.
    bar->installEventFilter(this);
    QLabel* titleLabel = m_frame->titleLabel();
    QPalette titlePalette = titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, library_details::kBarText);
    titleLabel->setPalette(titlePalette);
    // A back arrow of its own: the frame's follows the theme's bar colour,
    // which is not this bar's.
    m_frame->backButton()->hide();
    m_back = new BackButton(bar);
    m_back->setObjectName(QStringLiteral("libraryDetailsBack"));
    m_back->setColor(library_details::kBarText);
    if (auto* row = qobject_cast<QBoxLayout*>(bar->layout()))
        row->insertWidget(0, m_back);
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->maybePop();
    });
}

bool LibraryDetails::hasPicture() const
{
    return m_backdrop->hasPicture();
}

bool LibraryDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame->appBar() && event->type() == QEvent::Paint) {
        QPainter painter(m_frame->appBar());
        painter.fillRect(m_frame->appBar()->rect(), library_details::kBarTint);
        // False lets the bar go on to handle its own paint event, over the tint.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void LibraryDetails::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_backdrop->setGeometry(rect());
    m_content->setGeometry(rect());
    // Only the bar: the texts under it stay reachable.
    m_frame->setGeometry(0, 0, width(), m_frame->appBar()->height());
    // The bar overlaps the top of the content, which fills the whole page, so it has to be the
    // uppermost layer to receive clicks on the back arrow.
    m_frame->raise();
}
