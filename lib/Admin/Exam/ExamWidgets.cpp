/*
 * Builds the small widgets the exam screens share: toasts, filled input and picker fields, pills,
 * empty or failed states and type chips. The fields restyle existing controls from outside: event
 * filters swallow the paint events of a box or drop-down and draw in their place, asking for the
 * error state at each paint. Toasts are found again by object name, and their tag carries success
 * or failure. Pills and chips paint themselves from the theme in force at that moment, so their
 * text colour is worked out against the background they lie on.
 */
#include "Admin/Exam/ExamWidgets.h"

#include "Admin/Exam/ExamText.h"

#include "Services/FailureWords.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FailureLabel.h"
#include "UI/Design/RoundedBox.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QTextOption>
#include <QVBoxLayout>

#include <utility>

namespace exam_widgets {

const QString kToastName = QStringLiteral("examToast");
// The key under which a picker field keeps its error text: setPickerError writes it and the
// painter made in pickerField reads it, so both must use this constant.
const char* const kErrorProperty = "examFieldError";
constexpr int kToastDurationMs = 4000;
constexpr int kToastRadius = 10;
constexpr int kFieldIconSide = 20;
constexpr int kFieldInset = 14;

// Grey of the filled fields, at 8 % as the field's fill.
QColor fieldFill()
{
    QColor grey(0x9E, 0x9E, 0x9E);
    grey.setAlphaF(0.08f);
    return grey;
}

// The toast: green on success, red on failure, the theme's snack colours
// when neither (an invalid colour).
design::MessageBarLook toastLook(std::optional<bool> success)
{
    QColor fill;
    QColor text;
    if (success) {
        // The green and the red deepened only as far as white text on them
        // needs (white on the plain ones read 3.3:1 and 4.2:1).
        text = Qt::white;
        fill = design::fillFor(*success ? exam_ui::kToastSuccess : exam_ui::kToastFailure, text);
    }
    return {kToastName, QStringLiteral("examToastText"), fill, text, kToastRadius};
}

// Paints a filled field box on box, in place of its own painting: no border
// at rest, the primary colour while focus is in focusSource, red while error
// says so.
class FilledBoxPainter : public QObject {
public:
    // The box is the parent, so the painter needs no other owner and goes with it. Focus usually
    // sits in a child (the line edit or the drop-down), whose focus changes do not repaint the
    // box; hence the second filter on that widget.
    FilledBoxPainter(QWidget* box, QWidget* focusSource, std::function<bool()> error)
        : QObject(box), m_box(box), m_focus(focusSource), m_error(std::move(error))
    {
        box->installEventFilter(this);
        if (focusSource != box)
            focusSource->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true keeps the box's own paintEvent from running and drawing over this. Child
        // widgets get paint events of their own and still appear.
        if (watched == m_box && event->type() == QEvent::Paint) {
            paint();
            return true;
        }
        if (watched == m_focus && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            m_box->update();
        return QObject::eventFilter(watched, event);
    }

private:
    void paint()
    {
        const ThemeData& theme = AppScope::themeOf(m_box);
        QPainter painter(m_box);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 2 px outline is centred on the path and reaches 1 px to either side; without this
        // inset its outer half would be clipped at the widget's edge.
        const QRectF area = QRectF(m_box->rect()).adjusted(1, 1, -1, -1);
        const qreal radius = theme.tokens.radiusSmall;
        QPainterPath path;
        path.addRoundedRect(area, radius, radius);
        painter.fillPath(path, fieldFill());
        const bool error = m_error && m_error();
        const bool focused = m_focus && m_focus->hasFocus();
        // An error outranks focus: a focused field with an error stays red until the error is
        // cleared.
        if (error || focused) {
            painter.setPen(QPen(error ? exam_ui::kErrorBorder : theme.scheme->primary, 2));
            painter.drawPath(path);
        }
    }

    QWidget* m_box;
    // Guarded, because the focus widget is not owned here and may be deleted before the box; a
    // plain pointer would then dangle in paint().
    QPointer<QWidget> m_focus;
    std::function<bool()> m_error;
};

// Draws a drop-down's chosen text and chevron only; its box is the filled
// field's around it.
class BareDropDownPainter : public QObject {
public:
    explicit BareDropDownPainter(DropDown* picker) : QObject(picker), m_picker(picker)
    {
        picker->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Everything but the drop-down's paint event passes through, so opening, keys and focus
        // work as before.
        if (watched != m_picker || event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        const ThemeData& theme = AppScope::themeOf(m_picker);
        QPainter painter(m_picker);
        painter.setRenderHint(QPainter::Antialiasing);
        // A negative index means nothing is chosen: the placeholder is shown in the quieter
        // colour, unless the picker is disabled, when the disabled text colour wins.
        const bool hint = m_picker->currentIndex() < 0;
        const QString shown = hint ? m_picker->placeholderText() : m_picker->currentText();
        if (!m_picker->isEnabled())
            painter.setPen(m_picker->palette().color(QPalette::Disabled, QPalette::Text));
        else
            painter.setPen(hint ? theme.scheme->onSurfaceVariant : theme.scheme->onSurface);
        // The side is already chosen for the layout direction here. Qt::AlignAbsolute in the call
        // below stops the painter from mirroring it a second time, which would put right-to-left
        // text on the left.
        const Qt::Alignment start = m_picker->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        const QRect text = m_picker->textRect();
        painter.drawText(text, Qt::AlignVCenter | start | Qt::AlignAbsolute | Qt::TextSingleLine,
                         m_picker->fontMetrics().elidedText(shownText(shown, DropDown::kItemTextLimit),
                                                            Qt::ElideRight, text.width()));
        const QRect chevron = m_picker->chevronRect();
        painter.drawPixmap(chevron, assets::iconPixmap(QStringLiteral("expand_more"), theme.iconColor,
                                                       chevron.width(), m_picker->devicePixelRatioF()));
        return true;
    }

private:
    DropDown* m_picker;
};

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    const ThemeData& theme = AppScope::themeOf(parent);
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("fieldLabel"));
    // Plain text, so a label holding "<" or "&lt;" is shown as written and not read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(withPixelSize(label->font(), theme.tokens.textCaption, QFont::Medium));
    // The theme's quiet text colour, as the theme the page is shown in has it
    // (the field is often built before it joins the window).
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setContentsMargins(theme.tokens.spaceXs, 0, theme.tokens.spaceXs, 0);
    return label;
}

} // namespace exam_widgets

namespace exam_ui {

void showToast(QWidget* screen, const QString& message, std::optional<bool> success)
{
    auto* bar = design::showMessageBar(screen, message, exam_widgets::toastLook(success),
                                       exam_widgets::kToastDurationMs);
    // The tag is set only for a definite result. A neutral toast keeps an invalid tag, which
    // toastSuccess reads back as none.
    if (bar && success)
        bar->setTag(*success);
}

// Three results, not two: an Unknown outcome is neither success nor failure, so it gives none and
// the toast takes the neutral look. Every other outcome follows answer.succeeded().
std::optional<bool> answerStyle(const net::AdminAnswer& answer)
{
    if (answer.outcome == net::AnswerOutcome::Unknown)
        return std::nullopt;
    return answer.succeeded();
}

void showAnswer(QWidget* screen, const net::AdminAnswer& answer)
{
    showToast(screen, net::answerText(answer, {}, {}), answerStyle(answer));
}

QString toastText(const QWidget* screen)
{
    auto* bar = design::shownMessageBar(screen, exam_widgets::kToastName);
    return bar ? bar->text() : QString();
}

// None has two meanings here, no toast showing or a neutral one; toastText tells them apart as
// long as the message is not empty.
std::optional<bool> toastSuccess(const QWidget* screen)
{
    auto* bar = design::shownMessageBar(screen, exam_widgets::kToastName);
    if (!bar || !bar->tag().isValid())
        return std::nullopt;
    return bar->tag().toBool();
}

// Restyles a ready TextField rather than building a new control: the caption goes in above the
// box, the box gets the filled painting and the leading icon is resized. An empty label or icon
// name leaves that part out.
TextField* inputField(const QString& label, const QString& iconName, const QString& hint, QWidget* parent)
{
    auto* field = new TextField(parent);
    field->setObjectName(QStringLiteral("examInputField"));
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    if (!label.isEmpty()) {
        if (auto* column = qobject_cast<QVBoxLayout*>(field->layout()))
            column->insertWidget(0, exam_widgets::captionLabel(label, field));
    }
    field->setPlaceholderText(hint);
    // The label names the field for assistive tools too.
    field->lineEdit()->setAccessibleName(label);

    // The box is found by the object name TextField gives it. If that name changes, the field
    // still works but silently keeps its own look, so the two must stay in step.
    auto* box = field->findChild<QWidget*>(QStringLiteral("textFieldBox"));
    if (box) {
        if (auto* row = qobject_cast<QHBoxLayout*>(box->layout()))
            row->setContentsMargins(exam_widgets::kFieldInset, 2, exam_widgets::kFieldInset, 2);
        // The error is read from the field at each paint, not stored, so the outline cannot
        // disagree with the text. The captured field outlives the painter, which belongs to a box
        // inside it.
        new exam_widgets::FilledBoxPainter(box, field->lineEdit(),
                                           [field] { return !field->errorText().isEmpty(); });
    }
    if (!iconName.isEmpty()) {
        QLabel* icon = field->leadingIcon();
        // The label's size is fixed before the icon is set and its contents are scaled, so
        // whatever size the pixmap has, it fills 20 by 20.
        icon->setFixedSize(exam_widgets::kFieldIconSide, exam_widgets::kFieldIconSide);
        icon->setScaledContents(true);
        field->setLeadingIcon(iconName);
    }
    field->layout()->setSpacing(tokens.spaceXs);
    return field;
}

// Wraps a drop-down made by the caller in the same look as inputField: caption, filled box with an
// optional icon, and an error line below. The picker is moved into the field, and setPickerError
// later finds the parts by the object names given here.
QWidget* pickerField(DropDown* picker, const QString& label, const QString& iconName, QWidget* parent)
{
    auto* field = new QWidget(parent);
    field->setObjectName(QStringLiteral("examPickerField"));
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    auto* column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceXs);
    if (!label.isEmpty())
        column->addWidget(exam_widgets::captionLabel(label, field));

    auto* box = new QWidget(field);
    box->setObjectName(QStringLiteral("pickerBox"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(exam_widgets::kFieldInset, 0, 0, 0);
    row->setSpacing(0);
    if (!iconName.isEmpty()) {
        auto* icon = design::themedIconLabel(iconName, design::iconInk, exam_widgets::kFieldIconSide, box);
        icon->setObjectName(QStringLiteral("leadingIcon"));
        row->addWidget(icon);
    }
    // From here the field owns the picker through the box: deleting the field deletes it too, so a
    // pointer the caller kept is valid only while the field lives.
    picker->setParent(box);
    picker->setAccessibleName(label);
    new exam_widgets::BareDropDownPainter(picker);
    row->addWidget(picker, 1);
    column->addWidget(box);
    // The picker now has two filters. This one, installed last, is asked first; it uses the
    // picker's focus events to repaint the box and lets its paint event pass on to
    // BareDropDownPainter, as it swallows paint only for the box.
    new exam_widgets::FilledBoxPainter(box, picker, [field] {
        return !field->property(exam_widgets::kErrorProperty).toString().isEmpty();
    });

    auto* error = new QLabel(field);
    error->setObjectName(QStringLiteral("errorLine"));
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->setFont(withPixelSize(error->font(), tokens.textCaption));
    QPalette palette = error->palette();
    palette.setColor(QPalette::WindowText, exam_ui::kErrorBorder);
    error->setPalette(palette);
    error->setContentsMargins(tokens.spaceM, 0, tokens.spaceM, 0);
    // Hidden rather than left blank: a hidden widget takes no room in the layout, so the field has
    // no gap below it while it is valid.
    error->hide();
    column->addWidget(error);
    return field;
}

// Shows the error, or clears it when the text is empty. The property is what the outline depends
// on, the label is what the user reads; both are set here so that they change together. A null
// field is ignored.
void setPickerError(QWidget* field, const QString& error)
{
    if (!field)
        return;
    field->setProperty(exam_widgets::kErrorProperty, error);
    // Only direct children are searched, so a widget of the same name deeper inside the field
    // cannot be picked by mistake. pickerField must therefore keep the line and the box directly
    // under the field.
    if (auto* line = field->findChild<QLabel*>(QStringLiteral("errorLine"), Qt::FindDirectChildrenOnly)) {
        line->setText(error);
        line->setVisible(!error.isEmpty());
    }
    // Setting a dynamic property does not repaint the box; without this the outline would keep its
    // old colour until something else redrew it.
    if (auto* box = field->findChild<QWidget*>(QStringLiteral("pickerBox"), Qt::FindDirectChildrenOnly))
        box->update();
}

// ---------------------------------------------------------------------------

namespace exam_pill {
constexpr int kPillIcon = 13;
constexpr int kPillText = 12;
constexpr int kPillRadius = 6;
constexpr int kPillPadH = 8;
constexpr int kPillPadV = 4;
constexpr int kPillGap = 4;
} // namespace exam_pill

namespace {

// The card under a pill, opaque (the dark theme's card colour is itself
// laid over the page).
QColor cardBehind(const QWidget* widget)
{
    const ThemeData& theme = AppScope::themeOf(widget);
    return design::over(theme.cardColor, theme.pageBackground);
}

} // namespace

Pill::Pill(const QString& iconName, const QString& text, const QColor& colour, bool onDark, QWidget* parent)
    : QWidget(parent), m_iconName(iconName), m_text(text), m_colour(colour), m_onDark(onDark)
{
    setObjectName(QStringLiteral("examPill"));
    setFont(withPixelSize(font(), exam_pill::kPillText, QFont::DemiBold));
    // Fixed both ways: layouts give the pill exactly its sizeHint, so the hint has to count
    // everything paintEvent draws.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QString Pill::text() const
{
    return m_text;
}

// Adds up what paintEvent lays out. With an icon and a text measuring 40.2 px, the text counts 41
// + 1 = 42 and the width is 16 + 17 + 42 = 75; without the icon it is 58. The height is the taller
// of icon and font line, plus 4 px above and below.
QSize Pill::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int icon = m_iconName.isEmpty() ? 0 : exam_pill::kPillIcon + exam_pill::kPillGap;
    // Rounded up with a pixel to spare, so the text is never cut.
    if (m_textWidth < 0)
        m_textWidth = qCeil(QFontMetricsF(font()).horizontalAdvance(shownText(m_text))) + 1;
    const int text = m_textWidth;
    return {2 * exam_pill::kPillPadH + icon + text,
            2 * exam_pill::kPillPadV + qMax(exam_pill::kPillIcon, metrics.height())};
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // On a coloured header the pill is a shade darker than the header: a
    // lighter one left its white text under 4.5:1.
    QColor fill = m_onDark ? QColor(Qt::black) : m_colour;
    fill.setAlphaF(m_onDark ? 0.18f : 0.10f);
    // On a card the pill's hue is darkened (lightened in the dark theme) as
    // far as its text needs on the tinted fill.
    const QColor ink = m_onDark ? QColor(Qt::white)
                                : design::readableOn(m_colour, design::over(fill, cardBehind(this)));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), exam_pill::kPillRadius, exam_pill::kPillRadius);
    painter.fillPath(path, fill);

    const QFontMetrics metrics(font());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Positions are counted from the left and then mirrored by visualRect for right-to-left. In a
    // pill 75 px wide the icon lies at 8, mirrored at 75 - 8 - 13 = 54.
    int x = exam_pill::kPillPadH;
    if (!m_iconName.isEmpty()) {
        const QRect logical(x, (height() - exam_pill::kPillIcon) / 2, exam_pill::kPillIcon, exam_pill::kPillIcon);
        const QRect iconRect = QStyle::visualRect(layoutDirection(), rect(), logical);
        painter.drawPixmap(iconRect, assets::iconPixmap(m_iconName, ink, exam_pill::kPillIcon, devicePixelRatioF()));
        x += exam_pill::kPillIcon + exam_pill::kPillGap;
    }
    // The text gets what is left after the icon and the end padding: 75 - 25 - 8 = 42 px, just
    // what sizeHint set aside. It is elided only when the pill is made narrower than its hint.
    const QRect textLogical(x, 0, width() - x - exam_pill::kPillPadH, height());
    const QRect textRect = QStyle::visualRect(layoutDirection(), rect(), textLogical);
    painter.setPen(ink);
    QTextOption option(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(textRect), metrics.elidedText(shownText(m_text), Qt::ElideRight, textRect.width()), option);
}

void Pill::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        // The kept width belongs to the old font or direction. It has to be dropped before
        // updateGeometry makes the layout ask for the size again, or the old width would be handed
        // back.
        m_textWidth = -1;
        updateGeometry();
    }
}

// ---------------------------------------------------------------------------

namespace exam_empty {
constexpr int kEmptyIcon = 56;
const QColor kEmptyIconGrey(0xBD, 0xBD, 0xBD);
const QColor kEmptyLineGrey(0x75, 0x75, 0x75);
} // namespace exam_empty

// Builds a state whose button reloads. The empty action is there because the constructor makes a
// button only when it is given one; the real reload is attached afterwards. The refresh icon
// replaces the "add" icon the constructor sets.
EmptyState* EmptyState::failure(const QString& arabicTitle, const QString& englishTitle, const QString& line,
                                std::function<void()> reload, QWidget* parent)
{
    // The button is made with an action, then pressed through the guard.
    auto* state = new EmptyState(QStringLiteral("error_outline"), arabicTitle, line,
                                 failure_words::retryWords(false), [] {}, parent);
    state->wordAsFailure(arabicTitle, englishTitle);
    state->button()->setIconName(QStringLiteral("refresh"));
    UnsavedChangesGuard::reloadOnPress(state->button(), std::move(reload));
    return state;
}

EmptyState::EmptyState(const QString& iconName, const QString& title, const QString& line,
                       const QString& buttonLabel, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("examEmptyState"));
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(tokens.spaceXl, tokens.spaceXl, tokens.spaceXl, tokens.spaceXl);
    column->setSpacing(tokens.spaceS);
    // This stretch and the equal one at the end keep the content in the vertical middle, however
    // tall the widget is.
    column->addStretch(1);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("emptyIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(assets::iconPixmap(iconName, exam_empty::kEmptyIconGrey, exam_empty::kEmptyIcon, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    m_title = plainLabel(title, this);
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setFont(withPixelSize(m_title->font(), tokens.textLabel + 1, QFont::Bold));
    column->addWidget(m_title);

    // The label exists only when a line is given now. Without it setLine and tellFailure do
    // nothing and line() is empty, so a screen that means to fill the line later has to start with
    // some text.
    if (!line.isEmpty()) {
        m_line = plainLabel(line, this);
        m_line->setObjectName(QStringLiteral("emptyLine"));
        m_line->setAlignment(Qt::AlignCenter);
        m_line->setWordWrap(true);
        m_line->setFont(withPixelSize(m_line->font(), tokens.textBody));
        QPalette palette = m_line->palette();
        palette.setColor(QPalette::WindowText, exam_empty::kEmptyLineGrey);
        m_line->setPalette(palette);
        column->addWidget(m_line);
    }

    // A button needs both a label and a callable action; with either missing m_button stays null,
    // which wordAsFailure checks for.
    if (!buttonLabel.isEmpty() && action) {
        m_button = new AppButton(AppButton::Filled, buttonLabel, this);
        m_button->setObjectName(QStringLiteral("emptyAction"));
        m_button->setIconName(QStringLiteral("add"));
        m_button->setKeepsCase(true);
        connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
        column->addSpacing(tokens.spaceS);
        column->addWidget(m_button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

QString EmptyState::title() const
{
    return m_title->text();
}

QString EmptyState::line() const
{
    return m_line ? m_line->text() : QString();
}

void EmptyState::setLine(const QString& line)
{
    if (m_line)
        m_line->setText(line);
}

// Words the title and, where there is one, the button as a failure. It works on labels that
// already exist, which is why failure() calls it after construction.
void EmptyState::wordAsFailure(const QString& arabicTitle, const QString& englishTitle)
{
    failure_label::show(m_title, arabicTitle, englishTitle, QString());
    if (m_button)
        failure_label::wordRetry(m_button);
}

void EmptyState::tellFailure(const QString& arabicLead, const QString& englishLead, const QString& words)
{
    if (m_line)
        failure_label::show(m_line, arabicLead, englishLead, words);
}

// ---------------------------------------------------------------------------

namespace exam_chip {
constexpr int kChipHeight = 34;
constexpr int kChipPadH = 14;
constexpr int kChipText = 13;
} // namespace exam_chip

TypeChip::TypeChip(const QString& label, const QString& value, const QColor& colour, QWidget* parent)
    : QAbstractButton(parent), m_value(value), m_colour(colour)
{
    setObjectName(QStringLiteral("typeChip"));
    // The type may come from the server: an "&" in it is a letter, not a
    // shortcut.
    // A chip shows one line: a type of megabytes is measured and drawn cut.
    setText(buttonText(shownText(label, DropDown::kItemTextLimit)));
    // The full value is kept beside the label: text() may be cut and has its "&" escaped, so it
    // cannot stand in for the type when chips are compared with a field.
    setProperty("type", value);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(shownText(label));
}

// The selection is a state of its own, apart from the button's checked state; painting and
// labelFont follow m_selected alone. Setting the same state again returns early and costs no
// repaint.
void TypeChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateGeometry();
    update();
}

QFont TypeChip::labelFont() const
{
    return withPixelSize(font(), exam_chip::kChipText, m_selected ? QFont::Bold : QFont::Normal);
}

// A bold label 50 px wide gives 50 + 2 * 14 = 78 by 34, selected or not. The text is measured as
// shown, through shownButtonText, so an escaped "&" is not counted twice.
QSize TypeChip::sizeHint() const
{
    // Sized for the bold label so selecting a chip does not move its row.
    const QFontMetrics metrics(withPixelSize(font(), exam_chip::kChipText, QFont::Bold));
    return {metrics.horizontalAdvance(shownButtonText(text())) + 2 * exam_chip::kChipPadH, exam_chip::kChipHeight};
}

void TypeChip::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on pixel centres, where it is sharp and stays
    // inside the widget. At a height of 34 the area is 33 high and the radius 16.5, which makes
    // the ends full half circles.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = area.height() / 2;
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    QColor fill = m_colour;
    fill.setAlphaF(0.15f);
    // The tint is painted only for a selected chip; an unselected one shows whatever lies behind
    // it, with a neutral border.
    if (m_selected)
        painter.fillPath(path, fill);
    painter.setPen(QPen(m_selected ? m_colour : exam_text::lineColour(), 1));
    painter.drawPath(path);
    // Drawn after the border on the same path, so the thicker focus ring covers it, while the tint
    // and the bold label still show whether the chip is selected.
    if (hasFocus()) {
        painter.setPen(QPen(theme.scheme->primary, 2));
        painter.drawPath(path);
    }
    painter.setFont(labelFont());
    // The type's hue, as deep (or as light, in the dark theme) as its text
    // needs on the tint over the page and over the card it may lie on.
    painter.setPen(m_selected ? design::readableOn(design::readableOn(m_colour, design::over(fill, theme.pageBackground)),
                                                   design::over(fill, design::over(theme.cardColor, theme.pageBackground)))
                              : theme.scheme->onSurface);
    painter.drawText(rect(), Qt::AlignCenter, shownButtonText(text()));
}

} // namespace exam_ui
