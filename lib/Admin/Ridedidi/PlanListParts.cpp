/*
 * Builds the widgets that card-list screens are put together from, and the short texts for filters
 * and deadlines. A screen calls buildListPages once, keeps the returned ListPages, then passes it
 * to fillCards to lay out cards and to showListState to choose which of the three stacked pages is
 * visible. The filter controls report what the user does: setting them from code, as checkSegment
 * does, does not call the picked callback. Widgets belong to their Qt parents, so the pointers
 * handed out are valid only while those parents live. Labels with a meaning colour and the print
 * action read the theme again when their palette changes.
 */
#include "Admin/Ridedidi/PlanListParts.h"

#include "Services/Messages/UnsavedChangesGuard.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace plan_list_parts {

// The name is a fixed key kept apart from the label, so rewording what the user sees leaves the
// sent value alone.
QString statusFilterName(StatusFilter filter)
{
    switch (filter) {
    case StatusFilter::incomplete:
        return QStringLiteral("incomplete");
    case StatusFilter::completed:
        return QStringLiteral("completed");
    case StatusFilter::all:
        return QStringLiteral("all");
    }
    // Reached only by a value outside the enum. As the switch has no default case, a compiler can
    // warn when a new enumerator is left out.
    return QString();
}

// Has to stay in step with statusFilterName: a new enumerator needs a case in both, or its label
// comes out empty.
QString statusFilterLabel(StatusFilter filter)
{
    switch (filter) {
    case StatusFilter::incomplete:
        return QStringLiteral("غير مكتمل");
    case StatusFilter::completed:
        return QStringLiteral("مكتملة");
    case StatusFilter::all:
        return QStringLiteral("الكل");
    }
    return QString();
}

// Shows the two largest units and drops the rest. 1500 minutes are 25 hours, so days is 1 and
// hours % 24 is 1; a day and 59 minutes reads as 1 day and 0 hours. Below one hour the minutes
// stand alone, and below one minute they read 0.
QString remainingTime(std::chrono::milliseconds left)
{
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(left).count();
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (days >= 1)
        return QString::number(days) + QStringLiteral(" يوم و ") + QString::number(hours % 24)
            + QStringLiteral(" ساعة");
    if (hours >= 1)
        return QString::number(hours) + QStringLiteral(" ساعة و ") + QString::number(minutes % 60)
            + QStringLiteral(" دقيقة");
    return QString::number(minutes) + QStringLiteral(" دقيقة");
}

bool isUrgent(std::chrono::milliseconds left)
{
    // The cast drops the started hour, so 23 hours 59 minutes counts as 23 and is urgent, while
    // exactly 24 hours is not. That is the same point at which remainingTime begins to speak of
    // days. A deadline already passed gives zero or a negative count and is urgent too.
    return std::chrono::duration_cast<std::chrono::hours>(left).count() < 24;
}

namespace {

// One segment of the status control: the ends are rounded on their outer
// side, the selected segment is filled; no check mark.
class StatusSegment : public QAbstractButton {
public:
    // A place in reading order, not on the screen: in a right-to-left layout Start is the
    // rightmost segment.
    enum class Place { Start, Middle, End };

    StatusSegment(const QString& text, Place place, QWidget* parent) : QAbstractButton(parent), m_place(place)
    {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(withPixelSize(font(), AppScope::themeOf(parent).tokens.textBody, QFont::Medium));
        // Expanding lets the segments share the width of their row, while Fixed holds the height
        // at the 40 pixels of sizeHint.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The text is painted centred, so the extra 32 pixels leave 16 free on each side of it.
        return {metrics.horizontalAdvance(text()) + 32, 40};
    }
    // The same as the preferred size, so that a narrow row does not squeeze a segment until its
    // text is cut.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = height() / 2.0;
        // A pen one pixel wide is centred on its path. Moving the edges in by half a pixel keeps
        // the outline inside the widget and on whole pixels.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The start segment is rounded on the reading start, the end one on the other side.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const bool roundLeft = (m_place == Place::Start && !rtl) || (m_place == Place::End && rtl);
        const bool roundRight = (m_place == Place::Start && rtl) || (m_place == Place::End && !rtl);
        // The outline runs clockwise from the top left. Qt measures arc angles counter-clockwise
        // from three o'clock, so a sweep of -180 starting at 90 goes down the right side, and one
        // starting at 270 goes up the left side. A side that is not rounded gets a straight line
        // instead.
        QPainterPath path;
        path.moveTo(area.left() + (roundLeft ? radius : 0), area.top());
        path.lineTo(area.right() - (roundRight ? radius : 0), area.top());
        if (roundRight)
            path.arcTo(QRectF(area.right() - 2 * radius, area.top(), 2 * radius, area.height()), 90, -180);
        else
            path.lineTo(area.right(), area.bottom());
        path.lineTo(area.left() + (roundLeft ? radius : 0), area.bottom());
        if (roundLeft)
            path.arcTo(QRectF(area.left(), area.top(), 2 * radius, area.height()), 270, -180);
        else
            path.lineTo(area.left(), area.top());
        path.closeSubpath();
        // Filled before the outline and the text are drawn, so that both stay visible on top. An
        // unchecked segment shows whatever lies behind it.
        if (isChecked())
            painter.fillPath(path, theme.scheme->secondaryContainer);
        painter.setPen(QPen(theme.scheme->outline, 1));
        painter.drawPath(path);
        painter.setPen(isChecked() ? theme.scheme->onSecondaryContainer : theme.scheme->onSurface);
        QTextOption option(Qt::AlignCenter);
        option.setTextDirection(layoutDirection());
        painter.drawText(QRectF(rect()), text(), option);
    }

private:
    Place m_place;
};

} // namespace

QLabel* iconLabel(const QString& iconName, const QColor& colour, int side, QWidget* parent)
{
    return design::themedIconLabel(iconName, design::hueInk(colour), side, parent);
}

namespace {

// Keeps a label's meaning colour readable in the theme it is shown in: the
// hue darkened (lightened, in the dark theme) as far as the card under it
// needs, with room for a faint tint of the same hue behind the words.
class ReadableInk final : public QObject {
public:
    // A child of the label it serves, so it is deleted with the label and nobody has to keep a
    // pointer to it.
    explicit ReadableInk(QLabel* label) : QObject(label), m_label(label)
    {
        label->installEventFilter(this);
        apply();
    }
    // The theme is looked up through the label, so the ink is worked out again when the label is
    // shown, gets another parent or has its palette changed. A new "colour" property takes effect
    // at the next of these events. The result is false so that the label still handles the event
    // itself.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange
            || event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const ThemeData& theme = AppScope::themeOf(m_label);
        const QColor card = design::over(theme.cardColor, theme.pageBackground);
        // The meaning colour is the one the label names (it may change later).
        const QColor hue(m_label->property("colour").toString());
        // Without a readable colour name in the property, the label keeps the palette it has.
        if (!hue.isValid())
            return;
        const QColor ink = design::readableOn(hue, card, card, 5.5);
        // setPalette sends a PaletteChange of its own, which comes back here through the event
        // filter. Stopping once the ink is in place ends that loop.
        if (m_label->palette().color(QPalette::WindowText) == ink)
            return;
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, ink);
        m_label->setPalette(palette);
    }
    QLabel* m_label;
};

} // namespace

QLabel* textLabel(const QString& text, const QString& objectName, int pixels, QFont::Weight weight,
                  const QColor& colour, QWidget* parent)
{
    QLabel* label = styledLabel(text, objectName, pixels, weight, parent);
    if (colour.isValid()) {
        // Must be set before ReadableInk is made, because its constructor already reads the
        // property. The colour is stored as text such as "#4caf50", which QColor can parse back.
        label->setProperty("colour", colour.name());
        new ReadableInk(label);
    }
    return label;
}

// Being a child of the stack does not make a widget one of its pages; insertWidget does. The pages
// go in as 0, 1 and 2 in that order, because QStackedWidget appends when an index lies beyond its
// end, and another order could leave a page on an index that showListState uses for a different
// one.
ListPages buildListPages(QWidget* parent, const QString& name, const QString& listName, int roomBelow,
                         std::function<void()> retry)
{
    ListPages pages;
    pages.states = new QStackedWidget(parent);
    pages.states->setObjectName(name + QStringLiteral("States"));

    auto* listPage = new QWidget(pages.states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // Takes a copy of retry, so it has to come before the connection below, which moves retry
    // away.
    pages.notice = new RefreshNotice(std::function<bool()>(), retry, listPage);
    listColumn->addWidget(pages.notice);
    pages.area = design::contentScrollArea(listPage, listName);
    listColumn->addWidget(pages.area, 1);
    auto* holder = new QWidget(pages.area);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(12, 8, 12, roomBelow);
    pages.column = new QWidget(holder);
    // On a wide window the cards stop growing at this width; on a narrower one the column follows
    // the scroll area.
    pages.column->setMaximumWidth(kMaxListWidth);
    pages.cards = new QVBoxLayout(pages.column);
    pages.cards->setContentsMargins(0, 0, 0, 0);
    pages.cards->setSpacing(12);
    centre->addWidget(pages.column, 1);
    pages.area->setWidget(holder);
    pages.rows = new LazyRows(pages.area, pages.cards, 0, pages.area);
    pages.states->insertWidget(kListPage, listPage);

    auto* loading = new QWidget(pages.states);
    loading->setObjectName(name + QStringLiteral("Loading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    pages.ring = new ProgressRing(36, loading);
    pages.ring->setIndeterminate();
    loadingColumn->addWidget(pages.ring, 0, Qt::AlignCenter);
    pages.states->insertWidget(kLoadingPage, loading);

    // The empty list's text, or a failure in the page's language with the
    // retry (the sign-in when the session ended).
    auto* messagePage = new StateView(pages.states);
    messagePage->setObjectName(name + QStringLiteral("State"));
    pages.view = messagePage;
    pages.message = messagePage->messageLabel();
    pages.message->setObjectName(name + QStringLiteral("Message"));
    pages.retry = messagePage->retryButton();
    pages.retry->setObjectName(name + QStringLiteral("Retry"));
    QObject::connect(messagePage, &StateView::retryRequested, messagePage, [retry = std::move(retry)] {
        // Calling an empty std::function throws, and retry is empty by default.
        if (retry)
            retry();
    });
    pages.states->insertWidget(kMessagePage, messagePage);
    return pages;
}

// takeAt hands over the layout item but not the widget inside it, so the two are released
// separately. The widget is hidden at once and deleted later, since the call may come from a click
// inside that very card. A stretch has no widget and only its item is deleted. The list is emptied
// last, as its pointers are about to dangle.
void clearCards(QVBoxLayout* cards, QList<QWidget*>& widgets)
{
    while (QLayoutItem* item = cards->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    widgets.clear();
}

void fillCards(const ListPages& pages, bool show, int count, const std::function<QWidget*(int)>& make)
{
    // Hiding the list goes through the same call with a count of 0, so earlier cards do not linger
    // in the column.
    pages.rows->fillColumn(show ? count : 0, make);
}

// The first condition that holds decides: loading, then the error, then empty. A failed load that
// left no cards therefore shows its failure and not the text of an empty list. The notice is
// refreshed in each case, before the page is chosen.
void showListState(const ListPages& pages, bool loading, const std::optional<QString>& error, bool empty,
                   const QString& emptyText)
{
    if (pages.notice)
        pages.notice->refresh();
    if (loading) {
        pages.states->setCurrentIndex(kLoadingPage);
    } else if (error) {
        pages.view->showFailure(*error);
        pages.states->setCurrentIndex(kMessagePage);
    } else if (empty) {
        pages.view->showEmpty(emptyText);
        pages.states->setCurrentIndex(kMessagePage);
    } else {
        pages.states->setCurrentIndex(kListPage);
    }
}

// The icon is made in one fixed colour, so it does not follow a theme change by itself and has to
// be made again when the palette changes.
class PrintAction : public QToolButton {
public:
    explicit PrintAction(QWidget* parent) : QToolButton(parent) { paintIcon(); }

protected:
    void changeEvent(QEvent* event) override
    {
        QToolButton::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            paintIcon();
    }

private:
    void paintIcon()
    {
        const ThemeData& theme = AppScope::themeOf(this);
        // The colour of the app bar's own text comes first; a theme that sets none falls back to
        // the general text colour.
        const QColor colour = theme.appBarForeground.isValid() ? theme.appBarForeground : theme.scheme->onSurface;
        setIcon(assets::icon(QStringLiteral("print"), colour));
    }
};

QToolButton* printAction(QWidget* parent)
{
    auto* button = new PrintAction(parent);
    button->setObjectName(QStringLiteral("printButton"));
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(QStringLiteral("طباعة"));
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain QWidget does not paint its Window colour unless told to, so without this the line
    // would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppScope::themeOf(parent).scheme->outlineVariant);
    line->setPalette(palette);
    return line;
}

DropDown* addClassFilterRow(QVBoxLayout* column, QWidget* parent, QObject* context,
                            std::function<void(std::optional<int>)> picked)
{
    auto* classRow = new QHBoxLayout;
    classRow->setSpacing(8);
    classRow->addWidget(styledLabel(QStringLiteral("الصف: "), QStringLiteral("classFilterLabel"),
                                    AppScope::themeOf(parent).tokens.textBody, QFont::Medium, parent));
    auto* picker = new DropDown(parent);
    picker->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    picker->setObjectName(QStringLiteral("classFilterPicker"));
    picker->setPlaceholderText(QStringLiteral("كل الصفوف"));
    // The invalid QVariant marks the choice of all classes. It stays distinct from every class id,
    // 0 included.
    picker->addItem(QStringLiteral("كل الصفوف"), QVariant());
    for (const LookupRow& row : classesList())
        picker->addItem(row.title, row.id);
    picker->setCurrentIndex(0);
    // activated fires when the user picks an entry, not when code calls setCurrentIndex, so
    // restoring a choice does not start a reload. Picking the current entry again does call
    // picked.
    QObject::connect(picker, &QComboBox::activated, context, [picker, picked](int index) {
        const QVariant value = picker->itemData(index);
        picked(value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt);
    });
    classRow->addWidget(picker, 1);
    column->addLayout(classRow);
    return picker;
}

// No segment is checked at first; the caller does that with checkSegment. groupOwner is the parent
// of the button group and also the context of the connections, so both end with it.
QList<QAbstractButton*> addStatusSegments(QVBoxLayout* column, QWidget* parent, QObject* groupOwner,
                                          const QList<StatusChoice>& choices, std::function<void(int)> picked)
{
    auto* segments = new QWidget(parent);
    segments->setObjectName(QStringLiteral("statusSegments"));
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(groupOwner);
    group->setExclusive(true);
    QList<QAbstractButton*> made;
    using Place = StatusSegment::Place;
    for (int index = 0; index < choices.size(); ++index) {
        // With three choices, index 0 is Start, 1 is Middle and 2 is End.
        const Place place = index == 0 ? Place::Start : index == choices.size() - 1 ? Place::End : Place::Middle;
        auto* segment = new StatusSegment(choices.at(index).label, place, segments);
        segment->setObjectName(QStringLiteral("statusSegment"));
        segment->setProperty("status", choices.at(index).name);
        group->addButton(segment);
        row->addWidget(segment);
        made.append(segment);
        // clicked comes from the user, while toggled would also fire when checkSegment changes the
        // selection and call picked again.
        QObject::connect(segment, &QAbstractButton::clicked, groupOwner, [picked, index] { picked(index); });
    }
    column->addWidget(segments);
    return made;
}

// An exclusive group refuses to uncheck its checked button, so the old segment is cleared at the
// moment the matching one is checked. When no segment has the given name, the earlier selection
// therefore stays.
void checkSegment(const QList<QAbstractButton*>& segments, const QString& name)
{
    for (QAbstractButton* segment : segments)
        segment->setChecked(segment->property("status").toString() == name);
}

} // namespace plan_list_parts
