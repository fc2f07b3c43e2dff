#include "UI/Design/DropDown.h"

#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "Widget/PlainLabel.h"

#include <QAbstractItemView>
#include <QListView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {
constexpr int kChevronSize = 22;

// The list's items measured and drawn from their text cut before layout:
// an item's text may be a title of megabytes from the server, which the
// list would otherwise lay out whole to size and elide each row as it opens.
// The item keeps its whole text and data; only what is laid out is cut, to
// what one line of the list can show. An item given a background of its own
// (a mark) is drawn in the text colour that stays readable on that
// background laid over the list's, chosen as it is drawn: opening a list of
// hundreds of thousands of items looks at none but those shown.
class CutTextDelegate : public QStyledItemDelegate {
public:
    explicit CutTextDelegate(DropDown* box) : QStyledItemDelegate(box), m_box(box) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = shownText(option->text, DropDown::kItemTextLimit);
        const QVariant mark = index.data(Qt::BackgroundRole);
        if (!mark.canConvert<QBrush>())
            return;
        const ThemeData& theme = AppScope::themeOf(m_box);
        const QColor base = AppScope::paletteFor(theme).color(QPalette::Base);
        option->palette.setBrush(QPalette::Text,
                                 design::onColor(design::over(mark.value<QBrush>().color(), base), theme.scheme->onSurface));
    }

private:
    DropDown* m_box;
};
}

DropDown::DropDown(QWidget* parent) : QComboBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Not the box's own wheel focus: a wheel never gives it the focus.
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new CutTextDelegate(this));
    // Every item is one line of a cut text: the list lays out thousands of
    // them from the first one's height rather than measuring each.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    QFont f = font();
    f.setPixelSize(AppScope::themeOf(parent).tokens.textBody + 1);
    setFont(f);
    const auto remeasure = [this] { m_widest = -1; };
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    takeRows(first, last);
            });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, remeasure);
    connect(model(), &QAbstractItemModel::modelReset, this, remeasure);
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    m_widest = -1;
            });
}

DropDown::~DropDown()
{
    // A list of hundreds of thousands of items (a school's whole roster)
    // takes longer to free than a turn of the window may, and so does
    // taking its items out one by one: the box and its list let go of the
    // whole model, which is freed off the window's thread. Nobody hears of
    // it (the page around the box is being taken down).
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    if (!standard || standard->QObject::parent() != this || standard->rowCount() < net::kFreeAsideRows)
        return;
    const QSignalBlocker quiet(this);
    QItemSelectionModel* selection = view()->selectionModel();
    standard->setParent(nullptr);
    setModel(new QStandardItemModel(0, 1, this));
    // The list's former selection holds places in the model; it goes here.
    if (selection && selection != view()->selectionModel())
        delete selection;
    standard->disconnect();
    standard->moveToThread(nullptr);
    net::freeAside(std::shared_ptr<QStandardItemModel>(standard));
}

void DropDown::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_widest = -1;
    QComboBox::changeEvent(event);
}

namespace {

QVariant startAlignment()
{
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeading | Qt::AlignVCenter));
}

} // namespace

void DropDown::takeRows(int first, int last)
{
    // The list opens with its items at their start edge (items made by
    // replaceItems come aligned, and tell no change each).
    const QVariant start = startAlignment();
    for (int i = m_takingMade ? last + 1 : first; i <= last; ++i) {
        if (itemData(i, Qt::TextAlignmentRole) != start)
            setItemData(i, start, Qt::TextAlignmentRole);
    }
    if (m_widest < 0)
        return;
    const QFontMetrics metrics(font());
    for (int i = first; i <= std::min(last, kMeasuredItems - 1); ++i)
        m_widest = qMax(m_widest, metrics.horizontalAdvance(shownText(itemText(i), kItemTextLimit)));
}

DropDown::MadeItems::~MadeItems()
{
    qDeleteAll(m_items);
}

std::shared_ptr<DropDown::MadeItems> DropDown::makeItems(const QList<std::pair<QString, QVariant>>& items)
{
    auto made = std::make_shared<MadeItems>();
    made->m_items.reserve(items.size());
    const QVariant start = startAlignment();
    for (const auto& [text, data] : items) {
        auto* item = new QStandardItem(text);
        item->setData(data, Qt::UserRole);
        item->setData(start, Qt::TextAlignmentRole);
        made->m_items.append(item);
    }
    return made;
}

void DropDown::replaceItems(const QList<std::pair<QString, QVariant>>& items)
{
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    if (!standard) {
        clear();
        for (const auto& [text, data] : items)
            addItem(text, data);
        return;
    }
    replaceItems(*makeItems(items));
}

void DropDown::replaceItems(MadeItems& made)
{
    clear();
    const QList<QStandardItem*> items = std::exchange(made.m_items, {});
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    if (standard) {
        m_takingMade = true;
        standard->invisibleRootItem()->appendRows(items);
        m_takingMade = false;
        return;
    }
    for (QStandardItem* item : items)
        addItem(item->text(), item->data(Qt::UserRole));
    qDeleteAll(items);
}

QRect DropDown::chevronRect() const
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    const QRect logical(width() - tokens.spaceM - kChevronSize, (height() - kChevronSize) / 2, kChevronSize,
                        kChevronSize);
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

QRect DropDown::textRect() const
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    const QRect logical(tokens.spaceL, 0, width() - 2 * tokens.spaceL - kChevronSize - tokens.spaceS, height());
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

QSize DropDown::sizeHint() const
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    const QFontMetrics metrics(font());
    if (m_widest < 0) {
        m_widest = 0;
        for (int i = 0; i < std::min(count(), kMeasuredItems); ++i)
            m_widest = qMax(m_widest, metrics.horizontalAdvance(shownText(itemText(i), kItemTextLimit)));
    }
    const int widest = qMax(m_widest, metrics.horizontalAdvance(placeholderText()));
    return {widest + 2 * tokens.spaceL + kChevronSize + tokens.spaceS,
            qMax(tokens.controlHeight + 4, metrics.height() + 2 * tokens.spaceM)};
}

QSize DropDown::minimumSizeHint() const
{
    return sizeHint();
}

void DropDown::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(area, theme.tokens.radiusSmall, theme.tokens.radiusSmall);
    painter.fillPath(path, palette().color(QPalette::Base));
    painter.setPen(QPen(hasFocus() ? theme.scheme->primary : theme.scheme->outline, hasFocus() ? 2 : 1));
    painter.drawPath(path);
    // With nothing chosen the hint shows in its place.
    const bool hint = currentIndex() < 0;
    const QString shown = hint ? placeholderText() : currentText();
    if (!isEnabled())
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    else
        painter.setPen(hint ? theme.scheme->onSurfaceVariant : theme.scheme->onSurface);
    const Qt::Alignment start = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(textRect(), Qt::AlignVCenter | start | Qt::AlignAbsolute | Qt::TextSingleLine,
                     fontMetrics().elidedText(shownText(shown, kItemTextLimit), Qt::ElideRight, textRect().width()));
    painter.drawPixmap(chevronRect(),
                       assets::iconPixmap(QStringLiteral("expand_more"), theme.iconColor, kChevronSize, devicePixelRatioF()));
}

void DropDown::showPopup()
{
    // The list opens in the page's direction, its items aligned to the start.
    view()->setLayoutDirection(layoutDirection());
    QComboBox::showPopup();
}
