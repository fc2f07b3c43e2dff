/*
 * Builds the parts the report tabs are made of and turns report answers into either kept data or
 * an error to show. A tab starts with scrollColumn, then hands the returned column to
 * addTabControls, which finds its page through that column. Coloured parts draw a light tint of
 * their colour and take their text colour from readableInk, worked out for that same tint.
 * takeAnswer and ErrorBox::setError share one convention: no value means success and a hidden box,
 * while a value, even an empty text, is a failure.
 */
#include "Admin/Attendance/ReportWidgets.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/DateRangePicker.h"
#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Clock.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FailureLabel.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/PlainLabel.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace report_ui {

namespace report_widgets {

const QColor kErrorRed{0xC6, 0x28, 0x28};
constexpr int kActionHeight = 50;
// Used both to create the ring and to place it, so the two sizes cannot drift apart.
constexpr int kSpinnerSide = 18;
constexpr int kMaxWidth = 760;

// Writes colour for a style sheet, with alpha from 0 to 255: kErrorRed at 26 gives "rgba(198, 40,
// 40, 26)".
QString rgba(const QColor& colour, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// colour, as deep (or as light, in the dark theme) as text needs on its own
// tint of alpha (out of 255) over a card of the theme.
design::ThemeColour readableInk(const QColor& colour, int alpha)
{
    // Captured by value, because the returned function is kept and called again after this call
    // has ended.
    return [colour, alpha](const ThemeData& theme) {
        // The layers are flattened from the bottom up, page, card, then tint, so the ink is judged
        // against the colour the eye finally sees.
        const QColor card = design::over(theme.cardColor, theme.pageBackground);
        QColor tint = colour;
        tint.setAlpha(alpha);
        return design::readableOn(colour, design::over(tint, card));
    };
}

// The same over the card under parent.
QColor readable(const QColor& colour, int alpha, const QWidget* parent)
{
    // Resolved once, for the theme at the time of the call. Where the colour has to follow a theme
    // change, pass readableInk itself on instead.
    return readableInk(colour, alpha)(AppScope::themeOf(parent));
}

} // namespace report_widgets

// Without a parent there is no direction to ask for, so right to left is assumed. Callers that
// want centred text set the alignment again afterwards.
QLabel* text(const QString& content, int pixels, QFont::Weight weight, QWidget* parent, const QColor& colour)
{
    QLabel* label = plainLabel(content, parent);
    label->setFont(withPixelSize(label->font(), pixels, weight));
    // A Latin name starts where the page's lines start, not where its own script would.
    const bool rtl = parent ? parent->layoutDirection() == Qt::RightToLeft : true;
    // AlignAbsolute keeps the side chosen here. Without it Qt swaps left and right in a
    // right-to-left context and the text would land on the opposite edge.
    label->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    // Without a colour of its own the text follows the theme's palette.
    if (colour.isValid())
        setTextColour(label, colour);
    return label;
}

QWidget* sectionCard(QWidget* control, const QString& iconName, const QString& title, QWidget* parent)
{
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("reportSection"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(design::themedIconLabel(iconName, design::primaryInk, 20, card));
    QLabel* caption = text(title, 15, QFont::DemiBold, card);
    caption->setObjectName(QStringLiteral("reportSectionTitle"));
    heading->addWidget(caption, 1);
    column->addLayout(heading);
    // The card takes control over from whatever parent it was built with, and from here on deletes
    // it with itself. addTabControls relies on this for the range button, which it first creates
    // on the page.
    control->setParent(card);
    column->addWidget(control);
    return card;
}

QWidget* stat(const QString& label, const QString& value, const QColor& colour, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("reportStat"));
    // The raw label and value are also kept on the box itself, so they can be read without looking
    // for the labels inside.
    box->setProperty("label", label);
    box->setProperty("value", value);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Alpha 0 means no tint: the value stands on the bare card, so its ink is chosen against the
    // card alone.
    QLabel* shown = text(value, 22, QFont::Bold, box, report_widgets::readable(colour, 0, parent));
    shown->setObjectName(QStringLiteral("reportStatValue"));
    shown->setAlignment(Qt::AlignCenter);
    column->addWidget(shown);
    QLabel* caption = text(label, 12, QFont::Normal, box, AppScope::themeOf(parent).scheme->onSurfaceVariant);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    return box;
}

QLabel* tag(const QString& content, const QColor& colour, QWidget* parent)
{
    // The 30 here and in the background below belong together: the ink is only right for the tint
    // it was worked out on.
    const QColor ink = report_widgets::readable(colour, 30, parent);
    QLabel* pill = text(content, 12, QFont::DemiBold, parent, ink);
    pill->setObjectName(QStringLiteral("reportTag"));
    pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 2px 8px; }")
                            .arg(report_widgets::rgba(colour, 30), ink.name()));
    // Keeps the pill at the size of its text; a layout would otherwise stretch the tinted
    // background across the spare room.
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return pill;
}

QWidget* miniStat(const QString& label, const QString& value, const QString& iconName, const QColor& colour,
                  QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("reportMiniStat"));
    box->setProperty("label", label);
    box->setProperty("value", value);
    // Has the style sheet's background painted for this bare box.
    box->setAttribute(Qt::WA_StyledBackground);
    // Selected by object name so that the tint and the round corners stay on the box; a rule
    // without a selector would pass down to the labels inside too.
    box->setStyleSheet(QStringLiteral("#reportMiniStat { background: %1; border-radius: 12px; }")
                           .arg(report_widgets::rgba(colour, 28)));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    // The icon receives the function and the two texts below a resolved colour, all for the alpha
    // 28 of the background above.
    column->addWidget(design::themedIconLabel(iconName, report_widgets::readableInk(colour, 28), 24, box), 0, Qt::AlignHCenter);
    const QColor ink = report_widgets::readable(colour, 28, parent);
    QLabel* shown = text(value, 20, QFont::Bold, box, ink);
    shown->setObjectName(QStringLiteral("reportMiniStatValue"));
    shown->setAlignment(Qt::AlignCenter);
    column->addWidget(shown);
    QLabel* caption = text(label, 12, QFont::Normal, box, ink);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    return box;
}

// An empty name still gives a sign, so a badge made from it is not blank.
QString initialOf(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A letter outside the basic plane takes two UTF-16 units.
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}

// iconName wins: when it is set, content is not shown at all. Sizes follow from diameter in whole
// numbers: 38 gives a corner radius of 19, a letter of 15 pixels (76 / 5) or an icon of 22 (114 /
// 5).
QLabel* badge(const QString& content, const QString& iconName, const QColor& colour, int diameter, QWidget* parent)
{
    auto* circle = new QLabel(parent);
    circle->setObjectName(QStringLiteral("reportBadge"));
    circle->setFixedSize(diameter, diameter);
    circle->setAlignment(Qt::AlignCenter);
    // The initial and the sign read on the disc in the theme it is shown in.
    design::followTheme(circle, [circle, colour, diameter](const ThemeData& theme) {
        circle->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; }")
                                  .arg(report_widgets::rgba(colour, 36), report_widgets::readableInk(colour, 36)(theme).name())
                                  .arg(diameter / 2));
    });
    if (!iconName.isEmpty()) {
        design::setThemedIcon(circle, iconName, report_widgets::readableInk(colour, 36), diameter * 3 / 5);
        circle->setProperty("icon", iconName);
    } else {
        // The content is shown as it is; by default QLabel guesses whether a text is rich text.
        circle->setTextFormat(Qt::PlainText);
        circle->setText(content);
        circle->setFont(withPixelSize(circle->font(), diameter * 2 / 5, QFont::Bold));
    }
    return circle;
}

// rate is a percentage and is clamped before it is kept: 85 gives a share of 0.85, 120 gives 1 and
// -5 gives 0. Painting can therefore not run past the track.
RateBar::RateBar(double rate, QWidget* parent) : QWidget(parent), m_share(qBound(0.0, rate / 100.0, 1.0))
{
    setObjectName(QStringLiteral("reportRateBar"));
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RateBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A QRectF, whose right() is exactly x plus width; the integer QRect would answer one less and
    // shift the right-aligned fill. At the fixed height of 8 the radius is 4, which makes the ends
    // half circles.
    const QRectF track = QRectF(rect());
    const qreal radius = track.height() / 2;
    painter.setBrush(QColor(0x2E, 0x7D, 0x32, 40));
    painter.drawRoundedRect(track, radius, radius);
    // Starts as a copy of the track, so it keeps the left edge until moved. With a width of 200
    // and a share of 0.25 it is 50 wide, from 0 to 50, or from 150 to 200 when reading right to
    // left.
    QRectF filled = track;
    filled.setWidth(track.width() * m_share);
    // The bar fills from the start of the reading direction.
    if (layoutDirection() == Qt::RightToLeft)
        filled.moveRight(track.right());
    painter.setBrush(attendance_report::kRateHigh);
    painter.drawRoundedRect(filled, radius, radius);
}

RangeButton::RangeButton(attendance_report::DateRange range, QWidget* parent)
    : AppButton(AppButton::Outlined, QString(), parent)
{
    setObjectName(QStringLiteral("reportRangeButton"));
    setIconName(QStringLiteral("calendar_month"));
    setKeepsCase(true);
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRange(range);
    connect(this, &QAbstractButton::clicked, this, [this] { pickRange(); });
}

// Does not emit rangeChanged, so code that sets a range has to act on it itself; only a confirmed
// pick is announced. Each date has its own isolate, so the digits stay in order while the pair
// still follows the direction of the text around it.
void RangeButton::setRange(attendance_report::DateRange range)
{
    m_range = range;
    // Dates read left to right inside the Arabic line.
    setText(QChar(0x2066) + attendance_report::fmtDate(range.start) + QChar(0x2069) + QStringLiteral("   →   ")
            + QChar(0x2066) + attendance_report::fmtDate(range.end) + QChar(0x2069));
}

void RangeButton::pickRange()
{
    // The picker answers through a callback, and the button may have been deleted with its page by
    // then; the guarded pointer turns null in that case.
    QPointer<RangeButton> self(this);
    DateRangePicker::pick(this, m_range, [self](std::optional<attendance_report::DateRange> range) {
        if (!self || !range)
            return;
        // Stored before the signal, so a listener that asks range() already gets the new one. The
        // signal is sent even when the same range is confirmed again.
        self->setRange(*range);
        emit self->rangeChanged(*range);
    });
}

ActionButton::ActionButton(QWidget* parent) : AppButton(AppButton::Filled, QString(), parent)
{
    setObjectName(QStringLiteral("reportSearchButton"));
    setKeepsCase(true);
    setMinimumHeight(report_widgets::kActionHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spinner = new ProgressRing(report_widgets::kSpinnerSide, this);
    m_spinner->setObjectName(QStringLiteral("reportSearchSpinner"));
    m_spinner->setIndeterminate();
    m_spinner->hide();
    // Comes last because setBusy uses m_spinner; it also gives the button its first text and icon.
    setBusy(false);
}

// Changes the flag and the look but does not disable the button, so a press still emits clicked. A
// caller that must not start a second search asks isBusy() first.
void ActionButton::setBusy(bool busy)
{
    m_busy = busy;
    // Set before placeSpinner, which measures the current text.
    setText(busy ? QStringLiteral("جارِ البحث...") : QStringLiteral("عرض التقرير"));
    setIconName(busy ? QString() : QStringLiteral("search"));
    m_spinner->setColor(foregroundColor());
    m_spinner->setVisible(busy);
    placeSpinner();
}

void ActionButton::resizeEvent(QResizeEvent* event)
{
    AppButton::resizeEvent(event);
    placeSpinner();
}

// Called after a change of text and after a change of size, since the position depends on both. In
// a button 300 by 50 with a text 92 wide, half is (92 + 18 + 10) / 2 = 60 and the centre is 150: x
// is 192 right to left and 90 left to right, and y is 16.
void ActionButton::placeSpinner()
{
    // Where the icon stands: before the text in the reading direction.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int side = report_widgets::kSpinnerSide;
    const int gap = 10;
    const int half = (textWidth + side + gap) / 2;
    const int centre = width() / 2;
    const int x = layoutDirection() == Qt::RightToLeft ? centre + half - side : centre - half;
    m_spinner->setGeometry(x, (height() - side) / 2, side, side);
}

ErrorBox::ErrorBox(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("reportErrorBox"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(withPixelSize(font(), 14, QFont::Medium));
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 12px; }")
                      .arg(report_widgets::rgba(report_widgets::kErrorRed, 26), report_widgets::kErrorRed.name()));
    hide();
}

void ErrorBox::setError(const std::optional<QString>& error)
{
    // An empty text counts as an error here, as takeAnswer returns one for an answer that could
    // not be read. The state is copied into the lambda, so the words can be asked for after the
    // caller's error is gone.
    if (error)
        failure_label::show(this, failure_words::errorLead(false), failure_words::errorLead(true),
                            [state = *error] { return attendance::failureWords(state); });
    else
        failure_label::clear(this);
    setVisible(error.has_value());
}

QVBoxLayout* scrollColumn(QWidget* tab, const QString& areaName)
{
    auto* outer = new QVBoxLayout(tab);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* area = design::contentScrollArea(tab, areaName);
    auto* page = new QWidget(area);
    page->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(12, 12, 12, 16);
    // The column lives on this inner widget, which carries the width limit. A page 1000 wide
    // leaves 976 between the margins; the widget takes 760 of it and 108 stay free on each side.
    auto* centred = new QWidget(page);
    centred->setMaximumWidth(report_widgets::kMaxWidth);
    auto* column = new QVBoxLayout(centred);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    row->addWidget(centred, 1);
    area->setWidget(page);
    outer->addWidget(area);
    return column;
}

// Each entry carries as its data the index of its course in courses, not the course. The caller
// must read it against the same list in the same order.
DropDown* courseDropDown(const QList<Course>& courses, QWidget* parent)
{
    auto* field = new DropDown(parent);
    field->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    field->setObjectName(QStringLiteral("reportCourseField"));
    field->setPlaceholderText(QStringLiteral("اختر الكورس"));
    // In one insertion: a season may hold thousands of courses.
    QList<std::pair<QString, QVariant>> items;
    items.reserve(courses.size());
    for (int index = 0; index < courses.size(); ++index)
        items.append({courses.at(index).subjectTitle() + QStringLiteral(" • ") + courses.at(index).weekday, index});
    field->replaceItems(items);
    // Nothing is chosen at first, which is what lets the placeholder show.
    field->setCurrentIndex(-1);
    // With the policy below, the width is asked for by eight characters instead of the longest
    // entry, so a long title cannot widen the page.
    field->setMinimumContentsLength(8);
    field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return field;
}

// The order of the calls is the order on the page. column must already sit on a widget, as the one
// from scrollColumn does, because that widget becomes the parent of everything made here.
TabControls addTabControls(QVBoxLayout* column, const QString& rangeTitle, const QString& resultName, int resultSpacing)
{
    QWidget* page = column->parentWidget();
    TabControls controls;
    controls.range = new RangeButton(attendance_report::defaultRange(services().clock().now()), page);
    column->addWidget(sectionCard(controls.range, QStringLiteral("calendar_month"), rangeTitle, page));
    controls.search = new ActionButton(page);
    column->addWidget(controls.search);
    controls.errorBox = new ErrorBox(page);
    column->addWidget(controls.errorBox);
    controls.resultView = new QWidget(page);
    controls.resultView->setObjectName(resultName);
    controls.resultLayout = new QVBoxLayout(controls.resultView);
    controls.resultLayout->setContentsMargins(0, 0, 0, 0);
    controls.resultLayout->setSpacing(resultSpacing);
    column->addWidget(controls.resultView);
    return controls;
}

void showChoice(DropDown* field, int index)
{
    if (field->currentIndex() != index) {
        // Blocks the field's signals to the end of this block. Whatever a listener would have done
        // on the change is left to the caller.
        const QSignalBlocker quiet(field);
        field->setCurrentIndex(index);
    }
}

// take runs only for an answer that is done, so it need not check the state again; returning false
// is how it reports an unexpected shape.
std::optional<QString> takeAnswer(const Json& answer, const std::function<bool(const Json&)>& take)
{
    if (attendance::isDone(answer))
        return take(answer) ? std::nullopt : std::optional<QString>(QStringLiteral("unexpected_format"));
    // An answer without a state is one that could not be read, never an
    // empty result.
    if (const Json* state = json::member(answer, "state"); state && !state->is_null())
        return attendance::stateText(answer);
    // A value holding an empty text, not std::nullopt, which would count as success.
    return QString();
}

std::optional<QString> takeSummaryAnswer(const Json& answer, std::optional<Json>& into)
{
    return takeAnswer(answer, [&into](const Json& done) {
        if (!attendance_report::dataRows(done) || !attendance_report::summaryOf(done))
            return false;
        // Written only after both parts were found, so any failure leaves the previous content of
        // into untouched. A caller that wants it empty then has to reset it.
        into = done;
        return true;
    });
}

// Accepts null and goes one level deep: spacers and nested layouts have no widget and are passed
// over.
void showItems(QLayout* layout)
{
    for (int index = 0; layout && index < layout->count(); ++index) {
        if (QWidget* widget = layout->itemAt(index)->widget())
            widget->show();
    }
}

void clearLayout(QLayout* layout)
{
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once because deleteLater waits for the event loop; until then the old
            // widget would still be seen among its replacements.
            widget->hide();
            // Deferred so that a widget can be cleared away from within its own event handler, as
            // happens when a tap leads to a rebuild.
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // Emptied first, since deleting a layout does not delete the widgets it arranges.
            clearLayout(inner);
        }
        // takeAt hands the item over to the caller. For a widget this frees just the wrapper, for
        // a nested layout the layout itself.
        delete item;
    }
}

} // namespace report_ui
