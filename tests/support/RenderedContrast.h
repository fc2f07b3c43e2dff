#pragma once
// Text contrast as the user sees it: every visible text of a window (labels,
// buttons, line edits, drop-downs, and the items of a drop-down's open list)
// is found in the picture the window paints, and its ink is measured against
// the background actually drawn behind it. Nothing is read from palettes or
// style sheets, so a colour picked by hand anywhere is caught.
//
// Inside the text's box the background is the colour most of the box shows,
// and the ink the pixel that contrasts most with it (the cores of the
// glyphs; their anti-aliased edges only fade towards the background). Text of
// at least 18 pt, or 14 pt bold, needs 3:1, any other 4.5:1.
//
// Disabled controls are left out, as the contrast rule leaves out inactive
// controls; placeholder text is not, it is text the user has to read. Also
// left out: decoration without a letter or digit (a rule of dashes), the text
// of an icon-only tool button (not drawn), and a box where nothing at all is
// drawn (one colour throughout: the text lies under another widget).

#include "UI/Design/DropDown.h"
#include "UI/Theme/DesignTokens.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace renderedcontrast {

struct Reading {
    QString what;
    QColor ink;
    QColor background;
    double ratio = 0;
    double needed = design::kMinTextContrast;
    // The widget read, where a reading is of one widget's icon.
    const QWidget* widget = nullptr;

    bool passes() const { return ratio >= needed; }
    QString describe() const
    {
        return QStringLiteral("%1: %2 on %3 = %4:1 (needs %5:1)")
            .arg(what, ink.name(), background.name())
            .arg(ratio, 0, 'f', 2)
            .arg(needed, 0, 'f', 1);
    }
};

// The large-text rule: 18 pt, or 14 pt bold (24 and 18.67 pixels), may go
// down to 3:1.
inline double neededFor(const QFont& font)
{
    const QFontInfo info(font);
    const double points = info.pixelSize() * 0.75;
    const bool bold = info.weight() >= QFont::Bold;
    return points >= 18 || (bold && points >= 14) ? 3.0 : design::kMinTextContrast;
}

// Background and ink inside box (physical pixels of image); none when the box
// holds too few pixels to judge.
inline std::optional<std::pair<QColor, QColor>> backgroundAndInk(const QImage& image, const QRect& box)
{
    const QRect area = box & image.rect();
    if (area.isEmpty())
        return std::nullopt;
    if (area.width() < 2 || area.height() < 4)
        return std::nullopt;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            counts[line[x] | 0xFF000000u] += 1;
    }
    if (counts.size() < 2)
        return std::nullopt;
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const QColor back = QColor::fromRgb(background);
    QColor ink = back;
    double farthest = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = design::contrastRatio(QColor::fromRgb(it.key()), back);
        if (ratio > farthest) {
            farthest = ratio;
            ink = QColor::fromRgb(it.key());
        }
    }
    return std::make_pair(back, ink);
}

inline QString shortText(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
}

inline QString nameOf(const QWidget* widget, const QString& text)
{
    const QString name = widget->objectName().isEmpty() ? QString() : QLatin1Char('#') + widget->objectName();
    return QStringLiteral("%1%2 \"%3\"").arg(QString::fromLatin1(widget->metaObject()->className()), name, shortText(text));
}

// The box widget draws its text in (its own coordinates) and that text;
// an empty box for a widget without text to judge.
inline bool hasWords(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

inline std::pair<QRect, QString> textBox(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!label->pixmap().isNull() || !hasWords(label->text()))
            return {};
        return {label->contentsRect(), label->text()};
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
        if (shown.trimmed().isEmpty())
            return {};
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->contentsRect();
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        return {edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).adjusted(1, 1, -1, -1), shown};
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // An editable drop-down shows its text in its line edit.
        if (box->isEditable())
            return {};
        const QString shown = box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
        if (shown.trimmed().isEmpty())
            return {};
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        // The design's drop-down draws its text where it says, not in the
        // style's field.
        if (auto* drop = qobject_cast<DropDown*>(box))
            field = drop->textRect();
        if (!field.isValid())
            field = box->rect().adjusted(4, 4, -4, -4);
        return {field, shown};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (!hasWords(button->text()))
            return {};
        if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QStyle::SubElement contents =
                qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            return {button->style()->subElementRect(contents, &option, button), button->text()};
        }
        // The middle band, clear of rounded corners where the page shows
        // through; the text is centred on it.
        const int side = button->height() / 2;
        const int band = button->height() / 5;
        QRect middle = button->rect().adjusted(side, band, -side, -band);
        if (middle.width() < button->width() / 2)
            middle = button->rect().adjusted(2, band, -2, -band);
        return {middle, button->text()};
    }
    return {};
}

// One window's picture, grabbed once for all its texts.
class Pictures {
public:
    const QImage& of(QWidget* window)
    {
        auto found = m_images.find(window);
        if (found == m_images.end())
            found = m_images.emplace(window, window->grab().toImage().convertToFormat(QImage::Format_RGB32)).first;
        return found->second;
    }

private:
    std::map<QWidget*, QImage> m_images;
};

inline QRect physical(const QRect& logical, qreal ratio)
{
    return QRect(qRound(logical.left() * ratio), qRound(logical.top() * ratio), qRound(logical.width() * ratio),
                 qRound(logical.height() * ratio));
}

inline std::optional<Reading> measure(Pictures& pictures, QWidget* window, const QRect& inWindow, const QString& what,
                                      const QFont& font)
{
    const QImage& image = pictures.of(window);
    const auto found = backgroundAndInk(image, physical(inWindow, image.devicePixelRatio()));
    if (!found)
        return std::nullopt;
    Reading reading;
    reading.what = what;
    reading.background = found->first;
    reading.ink = found->second;
    reading.ratio = design::contrastRatio(reading.ink, reading.background);
    reading.needed = neededFor(font);
    return reading;
}

// The visible items of an open drop-down list.
inline QList<Reading> readList(Pictures& pictures, QComboBox* box)
{
    QList<Reading> readings;
    QAbstractItemView* view = box->view();
    if (!view || !view->isVisible())
        return readings;
    QWidget* popup = view->window();
    QAbstractItemModel* model = box->model();
    const QRect viewport = view->viewport()->rect();
    for (int row = 0; row < model->rowCount(box->rootModelIndex()); ++row) {
        const QModelIndex index = model->index(row, box->modelColumn(), box->rootModelIndex());
        const auto* list = qobject_cast<const QListView*>(view);
        if ((list && list->isRowHidden(row)) || !(model->flags(index) & Qt::ItemIsEnabled))
            continue;
        const QRect item = view->visualRect(index) & viewport;
        if (item.isEmpty())
            continue;
        const QRect inPopup(view->viewport()->mapTo(popup, item.topLeft()), item.size());
        const QString text = index.data(Qt::DisplayRole).toString();
        // An item without words (a blank first choice) has no text to read.
        if (!hasWords(text))
            continue;
        QFont font = view->font();
        if (const QVariant own = index.data(Qt::FontRole); own.canConvert<QFont>())
            font = own.value<QFont>();
        if (auto reading = measure(pictures, popup, inPopup.adjusted(2, 1, -2, -1),
                                   QStringLiteral("%1 list item \"%2\"").arg(nameOf(box, QString()), shortText(text)), font))
            readings << *reading;
    }
    return readings;
}

// Text a widget paints itself (a paintEvent's drawText, an item delegate, a
// painted chip or badge) has no widget of its own to read. The window is
// painted a second time onto a device that draws nothing and only notes
// where each run of text goes, in which pen and font, as far as the clips
// in force let it show; the ink is that pen laid over the background the
// real picture shows there.
struct PaintedText {
    QRect box;  // device pixels of the window's picture
    QString text;
    QColor pen;
    QFont font;
    QPointer<QWidget> widget;  // the widget whose paint event drew it
    // The outline drawn around it (copies in another pen on every side),
    // if any: the text is read against that.
    QColor halo;
};

class TextRecorder final : public QPaintEngine {
public:
    TextRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawTextItem(const QPointF& point, const QTextItem& item) override
    {
        const QString text = item.text();
        if (!hasWords(text) || item.width() <= 0)
            return;
        QPainter* painter = this->painter();
        const QPen pen = painter->pen();
        if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color().alpha() == 0)
            return;
        const QRectF run(point.x(), point.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        QRectF shown = painter->deviceTransform().mapRect(run);
        if (painter->hasClipping())
            shown &= painter->deviceTransform().mapRect(painter->clipBoundingRect());
        if (!systemClip().isEmpty())
            shown &= QRectF(systemClip().boundingRect());
        const QRect box = shown.toAlignedRect();
        if (box.width() < 2 || box.height() < 4)
            return;
        m_texts.append({box, text, pen.color(), item.font(), m_current, QColor()});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<PaintedText> m_texts;
    QPointer<QWidget> m_current;
};

// Notes which widget is painting: each widget's paint event reaches the
// application's filters just before it is delivered, and the widget paints
// until the next one's.
class PaintingWidget final : public QObject {
public:
    explicit PaintingWidget(TextRecorder* recorder)
        : m_recorder(recorder)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintingWidget() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            m_recorder->m_current = static_cast<QWidget*>(watched);
        return false;
    }

private:
    TextRecorder* m_recorder;
};

class TextRecordingDevice final : public QPaintDevice {
public:
    TextRecordingDevice(QSize size, qreal ratio)
        : m_size(size)
        , m_ratio(ratio)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    TextRecorder* recorder() { return &m_engine; }
    const QList<PaintedText>& texts() const { return m_engine.m_texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7FFFFFFF;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return qRound(m_ratio);
        case PdmDevicePixelRatioScaled:
            return qRound(m_ratio * QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    qreal m_ratio;
    mutable TextRecorder m_engine;
};

// The background behind a run in pen: in a tight box over a picture the
// glyphs' own colour may be the commonest, so the commonest colour unlike
// the ink is taken, unless nearly the whole box is like the ink (text as
// good as invisible on its background).
inline QColor backgroundBehind(const QImage& image, const QRect& box, const QColor& pen, const QColor& commonest)
{
    const QRect area = box & image.rect();
    QHash<QRgb, int> counts;
    int unlike = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = QColor::fromRgb(line[x] | 0xFF000000u);
            if (design::contrastRatio(design::over(pen, pixel), pixel) < 1.05 || pixel == design::over(pen, pixel))
                continue;
            if (design::contrastRatio(pixel, design::over(pen, commonest)) < 1.05)
                continue;
            counts[line[x] | 0xFF000000u] += 1;
            ++unlike;
        }
    }
    if (unlike < area.width() * area.height() * 3 / 10)
        return commonest;
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

// Runs of text painted in window, in the picture's device pixels.
inline QList<PaintedText> paintedTexts(QWidget* window, qreal ratio)
{
    TextRecordingDevice device(window->size(), ratio);
    const PaintingWidget noting(device.recorder());
    window->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // A run drawn again a pixel or two away in another pen is a shadow under
    // the text, or a halo: only the one painted last, on top, is the text.
    // Copies on every side (four or more) make an outline.
    QList<PaintedText> texts = device.texts();
    QHash<qsizetype, int> copies;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype later = i + 1; later < texts.size(); ++later) {
            const QPoint apart = texts.at(later).box.center() - texts.at(i).box.center();
            if (texts.at(later).text == texts.at(i).text && texts.at(later).widget == texts.at(i).widget
                && apart.manhattanLength() <= 4 * ratio) {
                copies[later] += 1 + copies.value(i);
                if (copies[later] >= 4)
                    texts[later].halo = texts.at(i).pen;
                copies.remove(i);
                texts.removeAt(i);
                QHash<qsizetype, int> shifted;
                for (auto it = copies.cbegin(); it != copies.cend(); ++it)
                    shifted.insert(it.key() > i ? it.key() - 1 : it.key(), it.value());
                copies = shifted;
                --i;
                break;
            }
        }
    }
    return texts;
}

// The painted runs measured on the window's picture: the background is the
// colour most of the run's box shows, the ink the pen over it. A run whose
// box shows one colour only is hidden under something else. With an owner,
// only what the owner and the widgets inside it paint (not a page lying
// under it).
inline QList<Reading> readPainted(Pictures& pictures, QWidget* window, const QRect& within,
                                  const QWidget* owner = nullptr)
{
    QList<Reading> readings;
    const QImage& image = pictures.of(window);
    const QRect area = physical(within, image.devicePixelRatio());
    for (const PaintedText& text : paintedTexts(window, image.devicePixelRatio())) {
        // Text of a disabled widget, or of one whose own text is read above
        // (a label, button, line edit or drop-down), is not read again.
        QWidget* painter = text.widget;
        if (!area.intersects(text.box) || !painter || !painter->isEnabled() || !textBox(painter).first.isEmpty())
            continue;
        if (owner && painter != owner && !owner->isAncestorOf(painter))
            continue;
        const auto found = backgroundAndInk(image, text.box.adjusted(-1, -1, 1, 1));
        if (!found)
            continue;
        Reading reading;
        reading.what = QStringLiteral("painted in %1").arg(nameOf(painter, text.text));
        reading.background = backgroundBehind(image, text.box.adjusted(-1, -1, 1, 1), text.pen, found->first);
        if (text.halo.isValid())
            reading.background = design::over(text.halo, reading.background);
        reading.ink = design::over(text.pen, reading.background);
        reading.ratio = design::contrastRatio(reading.ink, reading.background);
        reading.needed = neededFor(text.font);
        readings << reading;
    }
    return readings;
}

// Every visible, enabled text under root, and the items of its open lists;
// with ownOnly, of the texts widgets paint themselves only root's own (for a
// sheet or a page laid over another page).
inline QList<Reading> readAll(QWidget* root, bool ownOnly = false)
{
    Pictures pictures;
    QList<Reading> readings;
    QWidget* window = root->window();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : std::as_const(widgets)) {
        if (auto* box = qobject_cast<QComboBox*>(widget))
            readings << readList(pictures, box);
        if (!widget->isVisibleTo(window) || !widget->isVisible() || !widget->isEnabled())
            continue;
        const auto [area, text] = textBox(widget);
        if (area.isEmpty())
            continue;
        // Only what is not clipped away by a scroll area or the window.
        const QRect shown = area & widget->visibleRegion().boundingRect();
        if (shown.isEmpty())
            continue;
        // A text cut by the edge of its scroll area or window shows less
        // than a line: it is read once scrolled into view, not as a sliver.
        if (shown.height() < std::min(area.height(), QFontMetrics(widget->font()).height()))
            continue;
        const QRect inWindow(widget->mapTo(window, shown.topLeft()), shown.size());
        if (auto reading = measure(pictures, window, inWindow & window->rect(), nameOf(widget, text), widget->font()))
            readings << *reading;
    }
    readings << readPainted(pictures, window, QRect(root->mapTo(window, QPoint(0, 0)), root->size()),
                            ownOnly ? root : nullptr);
    return readings;
}

inline QStringList failures(const QList<Reading>& readings)
{
    QStringList found;
    for (const Reading& reading : readings) {
        if (!reading.passes())
            found << reading.describe();
    }
    return found;
}

// Controls without text (a tick box, an icon button) are read as shapes,
// which need 3:1 against what lies next to them.
inline constexpr double kMinShapeContrast = 3.0;

// The colour most of the band just outside box shows (device pixels).
inline std::optional<QColor> aroundOf(const QImage& image, const QRect& box, int band)
{
    QHash<QRgb, int> counts;
    const QRect outer = box.adjusted(-band, -band, band, band) & image.rect();
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (!box.contains(x, y))
                counts[line[x] | 0xFF000000u] += 1;
        }
    }
    if (counts.isEmpty())
        return std::nullopt;
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return QColor::fromRgb(most.key());
}

// Each visible, enabled tick box under root: the pixel of its indicator
// (border, fill or tick) that stands out most from the card around it. A box
// that shows nothing apart from the card reads 1:1.
inline QList<Reading> readTickBoxes(QWidget* root)
{
    Pictures pictures;
    QList<Reading> readings;
    QWidget* window = root->window();
    const QImage& image = pictures.of(window);
    for (QCheckBox* box : root->findChildren<QCheckBox*>()) {
        if (!box->isVisible() || !box->isEnabled() || !box->visibleRegion().boundingRect().isValid())
            continue;
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QRect device = physical(QRect(box->mapTo(window, indicator.topLeft()), indicator.size()),
                                      image.devicePixelRatio());
        const auto around = aroundOf(image, device, qRound(3 * image.devicePixelRatio()));
        if (!around)
            continue;
        Reading reading;
        reading.what = QStringLiteral("tick box of %1").arg(nameOf(box, box->text()));
        reading.background = *around;
        reading.ink = *around;
        reading.ratio = 1;
        reading.needed = kMinShapeContrast;
        const QRect area = device & image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = QColor::fromRgb(line[x] | 0xFF000000u);
                const double ratio = design::contrastRatio(pixel, *around);
                if (ratio > reading.ratio) {
                    reading.ratio = ratio;
                    reading.ink = pixel;
                }
            }
        }
        readings << reading;
    }
    return readings;
}

// An icon-only button: its icon against the ground the button shows behind
// it (its own fill, or the bar it sits on). An icon lost in a box of its own
// colour reads 1:1.
inline Reading readIcon(Pictures& pictures, QAbstractButton* button)
{
    QWidget* window = button->window();
    const QImage& image = pictures.of(window);
    const QSize size = button->iconSize().boundedTo(button->size());
    const QRect icon(button->mapTo(window, QPoint((button->width() - size.width()) / 2,
                                                  (button->height() - size.height()) / 2)),
                     size);
    Reading reading;
    reading.what = QStringLiteral("icon of %1").arg(nameOf(button, QString()));
    reading.widget = button;
    reading.needed = kMinShapeContrast;
    reading.ratio = 1;
    const QRect device = physical(icon, image.devicePixelRatio());
    if (const auto found = backgroundAndInk(image, device)) {
        reading.background = found->first;
        reading.ink = found->second;
        reading.ratio = design::contrastRatio(reading.ink, reading.background);
    } else {
        const QRect area = device & image.rect();
        if (!area.isEmpty())
            reading.background = reading.ink = image.pixelColor(area.center());
    }
    return reading;
}

inline Reading readIcon(QAbstractButton* button)
{
    Pictures pictures;
    return readIcon(pictures, button);
}

// Whether button shows an icon and no words (a tool button of the bar, a
// round icon button), wholly in view, enabled: what readIcons reads.
inline bool showsIconOnly(QAbstractButton* button)
{
    if (button->icon().isNull() || !button->isVisible() || !button->isEnabled())
        return false;
    if (hasWords(button->text())) {
        auto* tool = qobject_cast<QToolButton*>(button);
        if (!tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
            return false;
    }
    const QSize size = button->iconSize().boundedTo(button->size());
    const QRect icon(QPoint((button->width() - size.width()) / 2, (button->height() - size.height()) / 2), size);
    return !icon.isEmpty() && button->visibleRegion().boundingRect().contains(icon)
        && button->window()->rect().contains(QRect(button->mapTo(button->window(), icon.topLeft()), icon.size()));
}

// Every icon-only button under root (showsIconOnly), read on one picture of
// its window.
inline QList<Reading> readIcons(QWidget* root)
{
    Pictures pictures;
    QList<Reading> readings;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (showsIconOnly(button))
            readings << readIcon(pictures, button);
    }
    return readings;
}

// The one colour of an icon drawn in one colour (every pixel it inks has the
// same hue, only its edges fade out), or nothing for a picture of many.
inline std::optional<QColor> oneInk(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return std::nullopt;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    std::optional<QRgb> ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 255)
                continue;
            const QRgb colour = line[x] & 0x00FFFFFFu;
            if (ink && *ink != colour)
                return std::nullopt;
            ink = colour;
        }
    }
    if (!ink)
        return std::nullopt;
    return QColor::fromRgb(*ink);
}

// A sign in one colour ink, read as a shape (3:1) against the commonest
// colour of counts (the ground around it in the picture).
inline Reading signReading(const QString& what, const QWidget* widget, const QColor& ink,
                           const QHash<QRgb, int>& counts)
{
    Reading reading;
    reading.what = what;
    reading.widget = widget;
    reading.ink = ink;
    reading.background = QColor::fromRgb(std::max_element(counts.cbegin(), counts.cend()).key());
    reading.ratio = design::contrastRatio(reading.ink, reading.background);
    reading.needed = kMinShapeContrast;
    return reading;
}

// Every visible label under root showing an icon in one colour (oneInk):
// that colour against the ground the label shows it on, the commonest colour
// in the window's picture right around the icon's ink.
inline QList<Reading> readIconLabels(QWidget* root)
{
    Pictures pictures;
    QList<Reading> readings;
    QWidget* window = root->window();
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->isEnabled() || label->pixmap().isNull())
            continue;
        const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                        -label->margin());
        if (box.isEmpty() || !label->visibleRegion().boundingRect().contains(box))
            continue;
        const QRect inWindow(label->mapTo(window, box.topLeft()), box.size());
        if (!window->rect().contains(inWindow))
            continue;
        const QPixmap pixmap = label->pixmap();
        const std::optional<QColor> ink = oneInk(pixmap);
        if (!ink)
            continue;
        // Where the label draws its picture, in the label.
        const QSize shown = label->hasScaledContents() ? box.size() : pixmap.deviceIndependentSize().toSize();
        const QRect drawn = QStyle::alignedRect(label->layoutDirection(),
                                                QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                                shown, box);
        const QImage icon = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage& image = pictures.of(window);
        const qreal ratio = image.devicePixelRatio();
        const QRect area = physical(inWindow, ratio) & image.rect();
        const QPoint origin = label->mapTo(window, QPoint(0, 0));
        // The ground is what the icon touches: the bare pixels within two
        // pixels of its ink (a badge's ring, not the photo beyond it).
        const int reach = qMax(1, qRound(2 * icon.devicePixelRatio()));
        const auto nearInk = [&icon, reach](const QPoint& at) {
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const QPoint next = at + QPoint(dx, dy);
                    if (icon.rect().contains(next) && qAlpha(icon.pixel(next)) >= 128)
                        return true;
                }
            }
            return false;
        };
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                const QPointF inLabel = QPointF(x, y) / ratio - QPointF(origin);
                if (!drawn.contains(inLabel.toPoint()))
                    continue;
                const QPoint at(int((inLabel.x() - drawn.left()) * icon.width() / drawn.width()),
                                int((inLabel.y() - drawn.top()) * icon.height() / drawn.height()));
                if (!icon.rect().contains(at) || qAlpha(icon.pixel(at)) > 0 || !nearInk(at))
                    continue;
                counts[line[x] | 0xFF000000u] += 1;
            }
        }
        if (counts.isEmpty())
            continue;
        QString what = QStringLiteral("icon %1").arg(nameOf(label, QString()));
        // A label without a name is told by the nearest named widget around it.
        for (const QWidget* up = label->parentWidget(); label->objectName().isEmpty() && up; up = up->parentWidget()) {
            if (!up->objectName().isEmpty()) {
                what += QStringLiteral(" in #") + up->objectName();
                break;
            }
        }
        readings << signReading(what, label, *ink, counts);
    }
    return readings;
}

// Every enabled item of an open menu showing an icon in one colour (oneInk):
// that colour against the ground of its item, the commonest colour of the
// item's box in the menu's picture.
inline QList<Reading> readMenuIcons(QMenu* menu)
{
    QList<Reading> readings;
    if (!menu->isVisible())
        return readings;
    const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int side = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || !action->isEnabled() || action->isSeparator() || action->icon().isNull()
            || !action->isIconVisibleInMenu())
            continue;
        const std::optional<QColor> ink = oneInk(action->icon().pixmap(QSize(side, side), image.devicePixelRatio()));
        if (!ink)
            continue;
        QHash<QRgb, int> counts;
        const QRect area = physical(menu->actionGeometry(action), image.devicePixelRatio()) & image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                counts[line[x] | 0xFF000000u] += 1;
        }
        if (counts.isEmpty())
            continue;
        readings << signReading(QStringLiteral("icon of the item \"%1\" of %2")
                                    .arg(shortText(action->text()), nameOf(menu, QString())),
                                menu, *ink, counts);
    }
    return readings;
}

} // namespace renderedcontrast
