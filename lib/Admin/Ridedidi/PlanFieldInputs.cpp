/*
 * Builds the input widget for one lesson plan field and carries what the teacher enters back to
 * the plan. buildFieldWidget maps the field's type to a prefix through plan_inputs::keyPrefix,
 * makes the input for that prefix and names it prefix plus field id. Each input reads the field's
 * value from the shared PlanFormController while it is built, and after a change stores the
 * field's whole value there again. Nothing is written during building, so opening a form leaves
 * the plan as it was. Inputs do not watch the controller: a value changed there from elsewhere
 * shows once the inputs are built anew.
 */
#include "Admin/Ridedidi/PlanFieldInputs.h"

#include "Admin/Ridedidi/PlanFormController.h"
#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Platform/DateTimePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Chip.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/RoundedBox.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "Widget/FlowLayout.h"
#include "Widget/PlainLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace plan_field_inputs {

const QColor kDeleteRed{0xC6, 0x28, 0x28};
// A day's editor grows with its text between these two bounds: one line of text still gets two
// lines of height, three get three, and nine get four and scroll.
constexpr int kWeeklyMinLines = 2;
constexpr int kWeeklyMaxLines = 4;
constexpr int kTextareaLines = 4;
constexpr int kChipGap = 8;
constexpr int kCellWidth = 160;

// The text a value shows as: its printed form, empty for none.
QString shownText(const Json& value)
{
    return value.is_null() ? QString() : plan_json::printed(value);
}

// Texts of a JSON list, each in its printed form; empty for anything else.
QStringList printedList(const Json* value)
{
    QStringList texts;
    // The pointer may be null, as when a looked-up member is absent, so callers can pass a
    // lookup's result straight in and take the empty list as "not given".
    if (value && value->is_array()) {
        for (const Json& element : *value)
            texts.append(plan_json::printed(element));
    }
    return texts;
}

// A stored value that is a JSON object written as text reads as that object;
// other values, and texts that do not decode, stay as they are.
Json decodedObjectText(const Json& value)
{
    if (!value.is_string())
        return value;
    // The check for a leading brace comes before the parse so that ordinary text such as "12" or
    // "true", which is also valid JSON, is never turned into a number or a boolean. Text such as
    // "{unfinished" passes the check, fails to parse and is returned unchanged; callers then see
    // that it is no object.
    const QString text = json::fromStd(value.get_ref<const std::string&>());
    if (!text.trimmed().startsWith(QLatin1Char('{')))
        return value;
    const std::optional<Json> decoded = json::parse(text);
    return decoded ? *decoded : value;
}

QString labelOf(const TemplateField& field)
{
    return field.isRequired ? field.labelEn + QStringLiteral(" *") : field.labelEn;
}

// Without a controller a template counts as not weekly, so the field gets the ordinary input for
// its type.
bool weeklyTemplate(const PlanFormController* controller)
{
    return controller && controller->planTemplate().isWeeklyBuzz();
}

// Gives JSON null when there is no controller. shownText prints null as an empty text, so an input
// built without a controller starts blank.
Json currentValue(const PlanFormController* controller, int fieldId)
{
    return controller ? controller->getValue(fieldId) : Json();
}

// The single way from the inputs to the plan. The value replaces the field's earlier one as a
// whole, so inputs made of several parts must pass all their parts each time. Without a controller
// the change stays in the widget. The pointer is not owned here: the controller has to live as
// long as the inputs that write to it.
void store(PlanFormController* controller, int fieldId, Json value)
{
    if (controller)
        controller->setValue(fieldId, std::move(value));
}

// A label over a control, in the page's direction whatever script the label
// starts with; a few lines of it at most, as a form lays its labels out again
// at every change of its height.
QLabel* fieldLabel(const QString& text, QWidget* parent, bool bold = false, int pixels = 0)
{
    QLabel* label = plainLabel(bidi::inDirection(shownText(text, plan_inputs::kCaptionLimit), true), parent);
    label->setObjectName(QStringLiteral("fieldLabel"));
    label->setWordWrap(true);
    // Zero pixels means the theme's body size; the weekly heading passes 16 to stand out from its
    // day labels.
    const int size = pixels > 0 ? pixels : AppScope::themeOf(parent).tokens.textBody;
    label->setFont(withPixelSize(label->font(), size, bold ? QFont::Bold : QFont::Medium));
    return label;
}

QVBoxLayout* column(QWidget* box, int spacing = 4)
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A table that shows every row (the form scrolls, not the table) and
// scrolls sideways when its columns are wider than the form; its height
// follows its rows and the sideways scroll bar whenever either changes.
class SidewaysTable : public QTableWidget {
public:
    explicit SidewaysTable(QWidget* parent) : QTableWidget(parent)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        verticalHeader()->hide();
        setSelectionMode(QAbstractItemView::NoSelection);
        // The cells hold widgets of their own (line edits, radio buttons, a delete button), so the
        // table itself neither selects, edits nor takes the keyboard focus.
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        horizontalHeader()->setMinimumSectionSize(48);
        horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fitHeight(); });
    }

    void fitHeight()
    {
        // Row heights have to be settled before they are summed. The method is safe to run from
        // resizeEvent, although it changes the height itself: the second pass arrives at the same
        // height, and setting an unchanged fixed height causes no further resize.
        resizeRowsToContents();
        int height = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
        for (int row = 0; row < rowCount(); ++row)
            height += rowHeight(row);
        height += 2 * frameWidth();
        // A maximum above zero means the columns are wider than the view and the bar is shown. Its
        // height is added because it would otherwise cover the last row, which could not be
        // scrolled into view with the vertical bar switched off.
        if (horizontalScrollBar()->maximum() > 0)
            height += horizontalScrollBar()->sizeHint().height();
        setFixedHeight(height);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTableWidget::resizeEvent(event);
        fitHeight();
    }
};

QTableWidget* sidewaysTable(QWidget* parent, const QString& objectName)
{
    auto* table = new SidewaysTable(parent);
    table->setObjectName(objectName);
    return table;
}

void fitTableHeight(QTableWidget* table)
{
    // The cast is unchecked, so the table must be one made by sidewaysTable; a plain QTableWidget
    // passed here would be undefined behaviour.
    static_cast<SidewaysTable*>(table)->fitHeight();
}

// The line count a plain text editor needs for its text, kept between the
// smallest and largest height it may take.
void fitLines(QPlainTextEdit* edit, int minLines, int maxLines)
{
    // One part of a long stored text gets the room of a long text, and its
    // bar of parts more.
    const auto* stored = qobject_cast<const StoredTextEdit*>(edit);
    const bool parts = stored && stored->isPartShown();
    // A plain text editor's document reports its height in lines, not pixels, which is why it can
    // be bounded by line counts directly. Equal bounds, as the text area passes them, give a fixed
    // height.
    const int lines = parts ? qMax(maxLines, form_pieces::EditBox::kRoomLines)
                            : qBound(minLines, int(edit->document()->size().height()), maxLines);
    // Turns lines into pixels. With a line spacing of 20, a document margin of 4, no frame, no
    // contents margins and no bar of parts, four lines come to 4 * 20 + 8 + 4 = 92 pixels and two
    // lines to 52. The frame width is read here, so this has to run after the editor's frame shape
    // is set.
    const QFontMetrics metrics(edit->font());
    const int margins = int(2 * edit->document()->documentMargin()) + 2 * edit->frameWidth() +
                        edit->contentsMargins().top() + edit->contentsMargins().bottom();
    edit->setFixedHeight(lines * metrics.lineSpacing() + margins + 4 + (stored ? stored->partBarHeight() : 0));
}

// --- Inline inputs ---------------------------------------------------------

QWidget* textInput(const TemplateField& field, PlanFormController* controller, const QString& key, bool numeric,
                   QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    QVBoxLayout* layout = column(box);
    layout->addWidget(fieldLabel(labelOf(field), box));
    auto* input = new TextField(box);
    input->setObjectName(QStringLiteral("fieldInput"));
    input->setText(shownText(currentValue(controller, field.id)));
    // The hint only suggests a keyboard to the platform; it checks nothing. What is typed into a
    // number field is stored as text, just as in a text field.
    if (numeric)
        input->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(input);
    const int fieldId = field.id;
    // textEdited comes from the user's typing and not from setText, so filling in the stored value
    // does not write it back. A stored number 5 therefore stays a number until someone edits it,
    // and is then stored as the text typed.
    QObject::connect(input->lineEdit(), &QLineEdit::textEdited, box, [controller, fieldId](const QString& text) {
        store(controller, fieldId, json::toStd(text));
    });
    return box;
}

// A plain text editor whose paragraphs keep their own direction and start on
// the page's reading side; a stored text set in it goes back as read.
StoredTextEdit* plainEdit(const QWidget* page)
{
    // The editor is made without a parent. The caller must hand it to a TextAreaBox, whose
    // constructor takes it over and so sees to its deletion.
    auto* edit = new StoredTextEdit;
    QTextOption option = edit->document()->defaultTextOption();
    option.setTextDirection(Qt::LayoutDirectionAuto);
    // Without AlignAbsolute Qt mirrors left and right in right-to-left paragraphs, and an Arabic
    // paragraph on a right-to-left page would then start on the left.
    option.setAlignment(Qt::AlignAbsolute | (page && page->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    edit->document()->setDefaultTextOption(option);
    return edit;
}

// A text box four lines high whose longer text scrolls.
class TextAreaBox : public QWidget {
public:
    TextAreaBox(QPlainTextEdit* edit, QWidget* parent) : QWidget(parent), m_edit(edit)
    {
        auto* layout = new QVBoxLayout(this);
        const int inset = AppScope::themeOf(parent).tokens.spaceS;
        layout->setContentsMargins(inset, inset / 2, inset, inset / 2);
        edit->setParent(this);
        edit->setFrameShape(QFrame::NoFrame);
        edit->viewport()->setAutoFillBackground(false);
        edit->setBackgroundVisible(false);
        layout->addWidget(edit);
        // The box paints the focus mark but the editor inside it gets the focus, so the box has to
        // watch the editor's focus events to know when to repaint.
        edit->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        design::paintFieldBox(painter, QRectF(rect()).adjusted(1, 1, -1, -1), theme, palette().color(QPalette::Base),
                              false, m_edit->hasFocus());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        // The filter only observes: the event goes on to the editor, which needs it for its
        // cursor.
        return QWidget::eventFilter(watched, event);
    }

private:
    QPlainTextEdit* m_edit;
};

QWidget* textAreaInput(const TemplateField& field, PlanFormController* controller, const QString& key,
                       QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    QVBoxLayout* layout = column(box);
    layout->addWidget(fieldLabel(labelOf(field), box));
    auto* edit = plainEdit(box);
    edit->setObjectName(QStringLiteral("fieldInput"));
    // The stored text is set before textChanged is connected below. That signal also fires for
    // text set by code, so with the order reversed merely opening the form would write to the
    // plan.
    edit->setStoredText(shownText(currentValue(controller, field.id)));
    edit->setTabChangesFocus(true);
    // The box removes the editor's frame, which fitLines counts in the height, so it is made
    // before the height is worked out.
    auto* frame = new TextAreaBox(edit, box);
    fitLines(edit, kTextareaLines, kTextareaLines);
    layout->addWidget(frame);
    const int fieldId = field.id;
    QObject::connect(edit, &QPlainTextEdit::textChanged, box, [controller, fieldId, edit] {
        // The text comes from value() and not from the visible document, as the editor may be
        // showing one part of a long stored text.
        store(controller, fieldId, json::toStd(edit->value()));
    });
    return box;
}

QWidget* selectInput(const TemplateField& field, PlanFormController* controller, const QString& key,
                     QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    QVBoxLayout* layout = column(box);
    layout->addWidget(fieldLabel(labelOf(field), box));
    auto* picker = new DropDown(box);
    picker->setObjectName(QStringLiteral("fieldInput"));
    const QStringList options = field.optionTexts();
    // The shown text carries direction marks, so the plain option travels along as item data and
    // is what gets stored. Reading the item's visible text instead would put the marks into the
    // plan.
    for (const QString& option : options)
        picker->addItem(bidi::isolate(option), option);
    // A stored value that is no longer an option shows no choice.
    const Json stored = currentValue(controller, field.id);
    picker->setCurrentIndex(stored.is_null() ? -1 : int(options.indexOf(plan_json::printed(stored))));
    layout->addWidget(picker);
    const int fieldId = field.id;
    // activated fires for a choice made by the user, not for setCurrentIndex, so neither the
    // preselected option nor a stored value missing from the options is written back by opening
    // the form.
    QObject::connect(picker, &QComboBox::activated, box, [controller, fieldId, picker](int index) {
        if (index >= 0)
            store(controller, fieldId, json::toStd(picker->itemData(index).toString()));
    });
    return box;
}

QWidget* checkboxInput(const TemplateField& field, PlanFormController* controller, const QString& key,
                       QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    QVBoxLayout* layout = column(box);
    // A template label: a "&" in it stays a character, never a shortcut mark.
    auto* check = new QCheckBox(buttonText(bidi::inDirection(labelOf(field), true)), box);
    check->setObjectName(QStringLiteral("fieldInput"));
    // The tick is set before toggled is connected, as toggled also fires for changes made by code.
    // After a click the value is a JSON boolean, even where the text "true" was stored.
    check->setChecked(plan_inputs::isTicked(currentValue(controller, field.id)));
    layout->addWidget(check);
    const int fieldId = field.id;
    QObject::connect(check, &QCheckBox::toggled, box,
                     [controller, fieldId](bool ticked) { store(controller, fieldId, Json(ticked)); });
    return box;
}

} // namespace plan_field_inputs

namespace pfi = plan_field_inputs;

// --- Shared rules ------------------------------------------------------------

namespace plan_inputs {

const std::vector<std::pair<QString, QString>>& schoolDays()
{
    // The first text of each pair is the key under which the day is saved in the plan, the second
    // the label shown. A changed key would leave the texts already saved under the old one
    // unfound; labels can change freely. The order here is the order on the form.
    static const std::vector<std::pair<QString, QString>> days = {
        {QStringLiteral("sunday"), QStringLiteral("الأحد / Sunday")},
        {QStringLiteral("monday"), QStringLiteral("الاثنين / Monday")},
        {QStringLiteral("tuesday"), QStringLiteral("الثلاثاء / Tuesday")},
        {QStringLiteral("wednesday"), QStringLiteral("الأربعاء / Wednesday")},
        {QStringLiteral("thursday"), QStringLiteral("الخميس / Thursday")},
    };
    return days;
}

QStringList defaultRatingScale()
{
    // Used when a rating field names no levels. The level's text is itself what is stored, so a
    // reworded level would no longer match ratings saved with the old wording.
    return {QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("Needs Support")};
}

QString keyPrefix(const TemplateField& field, bool weeklyBuzz)
{
    const QString& type = field.fieldType;
    const auto is = [&type](const char* name) { return type == QLatin1String(name); };
    // This test comes first because in a weekly template the free text types all become the
    // five-day input: field 7 of type "textarea" gives "weekly_" there and "textarea_" elsewhere.
    // "weekly_days" has no other branch, so outside a weekly template it ends with the empty
    // prefix.
    if (weeklyBuzz && (is("text") || is("textarea") || is("rich_text") || is("weekly_days")))
        return QStringLiteral("weekly_");
    if (is("text"))
        return QStringLiteral("text_");
    if (is("textarea") || is("rich_text"))
        return QStringLiteral("textarea_");
    if (is("number"))
        return QStringLiteral("number_");
    if (is("date"))
        return QStringLiteral("date_");
    if (is("select"))
        return QStringLiteral("select_");
    if (is("multiselect"))
        return QStringLiteral("multiselect_");
    if (is("checkbox"))
        return QStringLiteral("checkbox_");
    if (is("table"))
        return QStringLiteral("table_");
    if (is("rating"))
        return QStringLiteral("rating_");
    return {};
}

bool isTicked(const Json& value)
{
    // Only the boolean true and the exact text "true" count. A number 1 or the text "True" shows
    // as not ticked.
    return (value.is_boolean() && value.get<bool>()) ||
           (value.is_string() && value.get_ref<const std::string&>() == "true");
}

} // namespace plan_inputs

QWidget* buildFieldWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent)
{
    // Field keys, types and values stay out of the log: a plan holds what
    // teachers write about named students.
    const QString prefix = plan_inputs::keyPrefix(field, pfi::weeklyTemplate(controller));
    const QString key = prefix + QString::number(field.id);
    QWidget* input = nullptr;
    // The prefix picks the widget, so a new field type needs a branch both in keyPrefix and here;
    // with only the first it would fall through to the empty placeholder below.
    if (prefix == QLatin1String("weekly_"))
        input = new WeeklyDaysWidget(field, controller, parent);
    else if (prefix == QLatin1String("text_"))
        input = pfi::textInput(field, controller, key, false, parent);
    else if (prefix == QLatin1String("textarea_"))
        input = pfi::textAreaInput(field, controller, key, parent);
    else if (prefix == QLatin1String("number_"))
        input = pfi::textInput(field, controller, key, true, parent);
    else if (prefix == QLatin1String("date_"))
        input = new DateFieldWidget(field, controller, parent);
    else if (prefix == QLatin1String("select_"))
        input = pfi::selectInput(field, controller, key, parent);
    else if (prefix == QLatin1String("multiselect_"))
        input = new MultiSelectWidget(field, controller, parent);
    else if (prefix == QLatin1String("checkbox_"))
        input = pfi::checkboxInput(field, controller, key, parent);
    else if (prefix == QLatin1String("table_"))
        input = new DynamicTableWidget(field, controller, parent);
    else if (prefix == QLatin1String("rating_"))
        input = new RatingWidget(field, controller, parent);
    if (!input) {
        // "file" and unknown types: nothing to fill in.
        input = new QWidget(parent);
        // Callers get a widget back for an unknown type as well and can lay it out without a null
        // check. It takes no room and is left without an object name.
        input->setFixedSize(0, 0);
        return input;
    }
    input->setObjectName(key);
    return input;
}

// --- Weekly days -------------------------------------------------------------

WeeklyDaysWidget::WeeklyDaysWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent)
    : QWidget(parent), m_fieldId(field.id), m_controller(controller)
{
    setObjectName(QStringLiteral("weekly_") + QString::number(field.id));
    // The week may be stored as an object or as that object written as text: {"sunday": "Reading"}
    // in either form fills the Sunday editor and leaves the other four blank. Any other value
    // opens as an empty week.
    const Json stored = pfi::decodedObjectText(pfi::currentValue(controller, field.id));
    const Json days = stored.is_object() ? stored : Json::object();

    const ThemeData& theme = AppScope::themeOf(parent);
    auto* outer = pfi::column(this);
    auto* frame = new design::RoundedBox(this);
    frame->setObjectName(QStringLiteral("weeklyFrame"));
    frame->setRadius(design::RoundedBox::kSmallRadius);
    frame->setBorder(theme.scheme ? theme.scheme->outline : QColor(Qt::gray));
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(theme.tokens.spaceM, theme.tokens.spaceM, theme.tokens.spaceM, theme.tokens.spaceM);
    layout->setSpacing(theme.tokens.spaceS);
    layout->addWidget(pfi::fieldLabel(pfi::labelOf(field), frame, true, 16));

    for (const auto& [dayKey, dayLabel] : plan_inputs::schoolDays()) {
        layout->addWidget(pfi::fieldLabel(dayLabel, frame));
        auto* edit = pfi::plainEdit(this);
        edit->setObjectName(QStringLiteral("day_") + dayKey);
        edit->setTabChangesFocus(true);
        const auto it = days.find(json::toStd(dayKey));
        edit->setStoredText(it == days.end() ? QString() : pfi::shownText(*it));
        auto* box = new pfi::TextAreaBox(edit, frame);
        layout->addWidget(box);
        // The first fit is done by hand, as textChanged is connected only afterwards; the stored
        // text was set earlier for the same reason, so that loading does not store anything.
        pfi::fitLines(edit, pfi::kWeeklyMinLines, pfi::kWeeklyMaxLines);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
            pfi::fitLines(edit, pfi::kWeeklyMinLines, pfi::kWeeklyMaxLines);
            // A change in one day writes the whole week, since the five texts are one value of the
            // controller.
            write();
        });
        m_ctrls.append({dayKey, edit});
    }
}

QPlainTextEdit* WeeklyDaysWidget::dayInput(const QString& dayKey) const
{
    for (const auto& [key, edit] : m_ctrls) {
        if (key == dayKey)
            return edit;
    }
    // Null for a key that is not among schoolDays(), so callers have to check it.
    return nullptr;
}

void WeeklyDaysWidget::write()
{
    Json days = Json::object();
    // The cast holds because the editors in m_ctrls all come from plainEdit. A day without text is
    // stored as an empty text, so the object has all five keys after the first change.
    for (const auto& [key, edit] : m_ctrls)
        // The days left alone go back as read.
        days[json::toStd(key)] = json::toStd(static_cast<const StoredTextEdit*>(edit)->value());
    pfi::store(m_controller, m_fieldId, std::move(days));
}

// --- Date --------------------------------------------------------------------

namespace plan_field_inputs {

// Both ends can be chosen. They serve twice, as the limits given to the picker and as the bounds
// of the day it opens on.
const QDate kFirstDay(2020, 1, 1);
const QDate kLastDay(2035, 1, 1);

// Taps on the read-only line open the picker.
class TapFilter : public QObject {
public:
    TapFilter(std::function<void()> onTap, QObject* parent) : QObject(parent), m_onTap(std::move(onTap)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Returning true keeps the release from the line edit. The press before it is not
            // caught and still gives the line its focus, so that Space or Enter can open the
            // picker too.
            m_onTap();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onTap();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onTap;
};

} // namespace plan_field_inputs

DateFieldWidget::DateFieldWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent)
    : QWidget(parent), m_fieldId(field.id), m_controller(controller)
{
    setObjectName(QStringLiteral("date_") + QString::number(field.id));
    QVBoxLayout* layout = pfi::column(this);
    layout->addWidget(pfi::fieldLabel(pfi::labelOf(field), this));
    auto* input = new TextField(this);
    input->setObjectName(QStringLiteral("fieldInput"));
    input->setLeadingIcon(QStringLiteral("calendar_month"));
    m_text = input->lineEdit();
    m_text->setReadOnly(true);
    m_text->setCursor(Qt::PointingHandCursor);
    // The stored value is shown as printed and is not rewritten as a date. It stays in the plan in
    // that form until a day is picked.
    m_text->setText(pfi::shownText(pfi::currentValue(controller, field.id)));
    // The filter belongs to this widget and is destroyed with it, so the captured this does not
    // outlive its object.
    m_text->installEventFilter(new pfi::TapFilter([this] { openPicker(); }, this));
    layout->addWidget(input);
}

QString DateFieldWidget::text() const
{
    return m_text->text();
}

QDate DateFieldWidget::pickerStartDay() const
{
    const QString text = m_text->text().trimmed();
    QDate day;
    if (const std::optional<QDateTime> parsed = plan_json::parseIsoDateTime(text))
        day = parsed->date();
    // An empty or unreadable text leaves the day invalid, and the picker then opens on today in
    // local time. The clock service supplies the time, so today follows that clock and not the
    // system's directly.
    if (!day.isValid())
        day = services().clock().now().toLocalTime().date();
    // The picker offers no day outside its range: a stored day beyond it
    // opens on the nearest end.
    return qBound(pfi::kFirstDay, day, pfi::kLastDay);
}

void DateFieldWidget::openPicker()
{
    DateTimePicker* picker = platform().dateTimePicker();
    if (!picker)
        return;
    // The answer comes through a callback, and the form may have replaced its inputs by then. The
    // guarded pointer turns null with the widget, and a late answer is dropped. An answer without
    // a day changes nothing.
    QPointer<DateFieldWidget> self(this);
    picker->pickDate(this, pickerStartDay(), pfi::kFirstDay, pfi::kLastDay, [self](std::optional<QDate> day) {
        if (self && day && day->isValid())
            self->applyPicked(*day);
    });
}

void DateFieldWidget::applyPicked(const QDate& day)
{
    const QString text = day.toString(Qt::ISODate);
    // The guard needs the earlier text, so it has to be told before the line is overwritten. The
    // widget's object name, "date_" and the field id, tells it which choice changed.
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
        guard->noteChoice(objectName(), m_text->text(), text);
    m_text->setText(text);
    // Setting the text by code does not count as an edit, so the value has to be stored
    // explicitly.
    pfi::store(m_controller, m_fieldId, json::toStd(text));
}

// --- Multi-select ------------------------------------------------------------

MultiSelectWidget::MultiSelectWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent)
    : QWidget(parent), m_fieldId(field.id), m_controller(controller), m_options(field.optionTexts())
{
    setObjectName(QStringLiteral("multiselect_") + QString::number(field.id));
    const Json stored = pfi::currentValue(controller, field.id);
    // The whole stored list is kept, including texts that are no longer options. They have no
    // chip, but they go back with each write: with ["A", "Old"] stored and options A and B,
    // ticking B stores ["A", "Old", "B"].
    if (stored.is_array())
        m_selected = pfi::printedList(&stored);

    auto* flow = new FlowLayout(this, pfi::kChipGap);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& option : m_options) {
        auto* chip = new Chip(buttonText(bidi::isolate(option)), this);
        chip->setObjectName(QStringLiteral("optionChip"));
        // The chip's caption is escaped and carries direction marks, so the plain option is kept
        // as a property for refreshChips to compare with.
        chip->setProperty("option", option);
        // A ticked option is a choice of the form's (see UnsavedChangesGuard).
        chip->setProperty("unsavedChoice", true);
        flow->addWidget(chip);
        m_chips.append(chip);
        connect(chip, &QAbstractButton::clicked, this,
                [this, option](bool checked) { setOptionChecked(option, checked); });
    }
    refreshChips();
}

void MultiSelectWidget::setOptionChecked(const QString& option, bool checked)
{
    // The list keeps the order in which options were ticked, not the template's order. Unticking
    // the last one stores an empty list, not null.
    if (checked)
        m_selected.append(option);
    else
        m_selected.removeOne(option);
    refreshChips();
    Json list = Json::array();
    for (const QString& text : m_selected)
        list.push_back(json::toStd(text));
    pfi::store(m_controller, m_fieldId, std::move(list));
}

void MultiSelectWidget::refreshChips()
{
    for (QWidget* widget : m_chips) {
        auto* chip = static_cast<Chip*>(widget);
        // The marks follow m_selected here, so the chips' own signals are held back while they are
        // set.
        const QSignalBlocker block(chip);
        chip->setChecked(m_selected.contains(chip->property("option").toString()));
        chip->updateGeometry();
    }
}

// --- Table -------------------------------------------------------------------

DynamicTableWidget::DynamicTableWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent)
    : QWidget(parent), m_fieldId(field.id), m_controller(controller), m_columns(field.optionTexts())
{
    setObjectName(QStringLiteral("table_") + QString::number(field.id));
    const Json stored = pfi::currentValue(controller, field.id);
    const Json* storedRows = stored.is_object() ? json::member(stored, "rows") : nullptr;
    // An existing list of rows is taken as it is, even when empty, and then no row shows. The
    // single blank row is offered only when there is no such list.
    if (storedRows && storedRows->is_array()) {
        for (const Json& element : *storedRows) {
            Json row = Json::object();
            // An element that is no object becomes an empty row, so the number and order of rows
            // are kept. In the others each value becomes text, 7 turning into "7" and null into an
            // empty text, and keys outside the current columns stay in the row and are written
            // back with it.
            if (element.is_object()) {
                for (auto it = element.begin(); it != element.end(); ++it)
                    row[it.key()] = json::toStd(pfi::shownText(it.value()));
            }
            m_rows.push_back(std::move(row));
        }
    } else {
        Json row = Json::object();
        for (const QString& name : m_columns)
            row[json::toStd(name)] = "";
        m_rows.push_back(std::move(row));
    }

    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    QVBoxLayout* layout = pfi::column(this, tokens.spaceS);
    layout->addWidget(pfi::fieldLabel(field.labelEn, this, true));
    m_table = pfi::sidewaysTable(this, QStringLiteral("rowsTable"));
    layout->addWidget(m_table);
    auto* add = new AppButton(AppButton::Text, QStringLiteral("إضافة صف"), this);
    add->setObjectName(QStringLiteral("addRowButton"));
    add->setIconName(QStringLiteral("add"));
    connect(add, &QAbstractButton::clicked, this, [this] { addRow(); });
    layout->addWidget(add, 0, Qt::AlignLeading);
    rebuildTable();
}

void DynamicTableWidget::setCell(int row, int column, const QString& text)
{
    // An index outside the table is ignored before anything is touched or stored.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_columns.size())
        return;
    m_rows[std::size_t(row)][json::toStd(m_columns.at(column))] = json::toStd(text);
    // When the teacher types, the cell already holds this text and is left alone; setting it again
    // would throw the cursor to the end at each keystroke. Only a call from code finds a
    // difference, and its signal is blocked while the cell catches up.
    if (auto* edit = qobject_cast<QLineEdit*>(m_table->cellWidget(row, column)); edit && edit->text() != text) {
        const QSignalBlocker block(edit);
        edit->setText(text);
    }
    write();
}

void DynamicTableWidget::addRow()
{
    Json row = Json::object();
    for (const QString& name : m_columns)
        row[json::toStd(name)] = "";
    m_rows.push_back(std::move(row));
    rebuildTable();
    write();
}

void DynamicTableWidget::removeRow(int row)
{
    // The last remaining row can be removed as well; the table is then down to its header and the
    // add button brings a row back.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows.erase(m_rows.begin() + row);
    rebuildTable();
    write();
}

void DynamicTableWidget::rebuildTable()
{
    m_table->setRowCount(0);
    m_table->clear();
    // One column more than the template names, for the delete buttons: three named columns give
    // four, with the button in column 3. Named columns get a fixed starting width and can be
    // dragged, while the last keeps fitting its content.
    m_table->setColumnCount(int(m_columns.size()) + 1);
    QStringList headers;
    for (const QString& name : m_columns)
        headers.append(bidi::isolate(name));
    headers.append(QString());
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(int(m_rows.size()));
    for (int c = 0; c < m_columns.size(); ++c) {
        m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
        m_table->setColumnWidth(c, pfi::kCellWidth);
    }
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const Json& row = m_rows[std::size_t(r)];
        for (int c = 0; c < m_columns.size(); ++c) {
            auto* edit = new QLineEdit;
            edit->setObjectName(QStringLiteral("tableCell"));
            edit->setFrame(false);
            // A row saved before a column existed lacks that key and shows an empty cell. The key
            // enters the row once the cell is edited.
            edit->setText(json::field(row, json::toStd(m_columns.at(c)), QString()));
            // The row index is read when the text changes: a removal above
            // rebuilds every cell, so it is never stale.
            connect(edit, &QLineEdit::textEdited, this, [this, r, c](const QString& text) { setCell(r, c, text); });
            // The table takes ownership of the cell's widget, which is why it is made without a
            // parent.
            m_table->setCellWidget(r, c, edit);
        }
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("deleteRowButton"));
        remove->setAutoRaise(true);
        remove->setIcon(assets::icon(QStringLiteral("delete"), pfi::kDeleteRed));
        remove->setToolTip(QStringLiteral("حذف الصف"));
        remove->setCursor(Qt::PointingHandCursor);
        connect(remove, &QAbstractButton::clicked, this, [this, r] { removeRow(r); });
        m_table->setCellWidget(r, int(m_columns.size()), remove);
    }
    // The number of rows may have changed, so the height is fitted once all cells are in place.
    pfi::fitTableHeight(m_table);
}

void DynamicTableWidget::write()
{
    Json columns = Json::array();
    for (const QString& name : m_columns)
        columns.push_back(json::toStd(name));
    Json value = Json::object();
    // The column names go along with the rows, in the template's order, so the stored value says
    // which columns it was filled with.
    value["columns"] = std::move(columns);
    value["rows"] = m_rows;
    pfi::store(m_controller, m_fieldId, std::move(value));
}

// --- Rating ------------------------------------------------------------------

RatingWidget::RatingWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent)
    : QWidget(parent), m_fieldId(field.id), m_controller(controller)
{
    setObjectName(QStringLiteral("rating_") + QString::number(field.id));
    if (field.optionsMap) {
        m_scale = pfi::printedList(json::member(*field.optionsMap, "scale"));
        m_criteria = pfi::printedList(json::member(*field.optionsMap, "criteria"));
    }
    // The levels come from the first source that has some: the options map's "scale", then the
    // plain option list, then the default scale. Without criteria the field itself is the one
    // thing rated, under its plain label and without the mark for required fields, since this text
    // becomes the key in the stored value.
    if (m_scale.isEmpty())
        m_scale = field.optionTexts();
    if (m_scale.isEmpty())
        m_scale = plan_inputs::defaultRatingScale();
    m_singleCriterion = m_criteria.isEmpty();
    if (m_singleCriterion)
        m_criteria = QStringList{field.labelEn};

    // The stored levels, with criteria matched loosely where the template's
    // wording drifted since the value was saved.
    std::vector<std::pair<QString, QString>> loaded;
    const Json stored = pfi::decodedObjectText(pfi::currentValue(controller, field.id));
    if (stored.is_object()) {
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            if (!it.value().is_null())
                loaded.emplace_back(json::fromStd(it.key()), plan_json::printed(it.value()));
        }
    }
    // The stored pairs are kept as read and matches are added beside them, never in their place.
    // With "reading " stored as "Good" and a criterion "Reading", the exact search fails, the
    // trimmed lower-case one succeeds, and ("Reading", "Good") is added; both keys are written at
    // the next choice.
    m_selections = loaded;
    for (const QString& criterion : m_criteria) {
        if (levelOf(criterion))
            continue;
        const QString wanted = criterion.trimmed().toLower();
        for (const auto& [key, level] : loaded) {
            if (key.trimmed().toLower() == wanted) {
                m_selections.emplace_back(criterion, level);
                break;
            }
        }
    }
    // With one criterion and one stored level there is no doubt what the level belongs to, so it
    // is taken whatever its key: {"Old title": "Good"} marks "Good" under a renamed label. With
    // two or more stored levels nothing is guessed.
    if (m_singleCriterion && !levelOf(m_criteria.first()) && loaded.size() == 1)
        m_selections.emplace_back(m_criteria.first(), loaded.front().second);

    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    QVBoxLayout* layout = pfi::column(this, tokens.spaceS);
    if (m_singleCriterion) {
        layout->addWidget(pfi::fieldLabel(pfi::labelOf(field), this, true));
        auto* chips = new QWidget(this);
        chips->setObjectName(QStringLiteral("levelChips"));
        // The shared wrapping layout has one gap, between chips and lines alike.
        auto* flow = new FlowLayout(chips, pfi::kChipGap);
        flow->setContentsMargins(0, 0, 0, 0);
        QList<QAbstractButton*> buttons;
        const QString criterion = m_criteria.first();
        for (const QString& level : m_scale) {
            auto* chip = new Chip(buttonText(bidi::isolate(level)), chips);
            chip->setObjectName(QStringLiteral("levelChip"));
            chip->setProperty("level", level);
            chip->setProperty("unsavedChoice", true);
            flow->addWidget(chip);
            buttons.append(chip);
            connect(chip, &QAbstractButton::clicked, this, [this, criterion, level] { choose(criterion, level); });
        }
        // m_buttons runs parallel to m_criteria, one list for each criterion; refreshMarks relies
        // on the same index in both. The single criterion has its chips at index 0.
        m_buttons.append(buttons);
        layout->addWidget(chips);
    } else {
        layout->addWidget(pfi::fieldLabel(field.labelEn, this, true));
        QTableWidget* table = pfi::sidewaysTable(this, QStringLiteral("criteriaTable"));
        table->setColumnCount(int(m_scale.size()) + 1);
        QStringList headers{QStringLiteral("المعيار")};
        for (const QString& level : m_scale)
            headers.append(bidi::isolate(level));
        table->setHorizontalHeaderLabels(headers);
        table->setRowCount(int(m_criteria.size()));
        for (int r = 0; r < m_criteria.size(); ++r) {
            const QString criterion = m_criteria.at(r);
            auto* name = new QTableWidgetItem(bidi::isolate(criterion));
            name->setFlags(Qt::ItemIsEnabled);
            table->setItem(r, 0, name);
            // Each radio button sits in a cell widget of its own, and Qt makes radio buttons
            // exclusive by themselves only among siblings. The group joins the buttons of one row,
            // so a choice in one row leaves the others alone.
            auto* group = new QButtonGroup(table);
            group->setExclusive(true);
            QList<QAbstractButton*> buttons;
            for (int c = 0; c < m_scale.size(); ++c) {
                const QString level = m_scale.at(c);
                auto* cell = new QWidget;
                auto* centre = new QHBoxLayout(cell);
                centre->setContentsMargins(0, 0, 0, 0);
                auto* radio = new QRadioButton(cell);
                radio->setObjectName(QStringLiteral("levelRadio"));
                radio->setProperty("level", level);
                radio->setProperty("criterion", criterion);
                radio->setAccessibleName(criterion + QStringLiteral(": ") + level);
                centre->addWidget(radio, 0, Qt::AlignCenter);
                group->addButton(radio);
                buttons.append(radio);
                connect(radio, &QAbstractButton::clicked, this, [this, criterion, level] { choose(criterion, level); });
                // Column 0 holds the criterion's name, so level c stands in column c + 1, in line
                // with the headers.
                table->setCellWidget(r, c + 1, cell);
            }
            m_buttons.append(buttons);
        }
        pfi::fitTableHeight(table);
        layout->addWidget(table);
    }
    refreshMarks();
}

std::optional<QString> RatingWidget::levelOf(const QString& criterion) const
{
    // The comparison is exact; loose matching happens once, in the constructor. Keys in
    // m_selections are unique, as they come from a JSON object and a new one is added only after
    // this search has failed.
    for (const auto& [key, level] : m_selections) {
        if (key == criterion)
            return level;
    }
    return std::nullopt;
}

void RatingWidget::choose(const QString& criterion, const QString& level)
{
    bool found = false;
    for (auto& [key, chosen] : m_selections) {
        if (key == criterion) {
            chosen = level;
            found = true;
            break;
        }
    }
    if (!found)
        m_selections.emplace_back(criterion, level);
    // The marks are set again from m_selections because a click may have changed the button's own
    // mark. Clicking the chosen chip a second time therefore leaves it marked: a rating can be
    // changed here, not cleared.
    refreshMarks();
    Json value = Json::object();
    // The pairs are written as they stand in m_selections, so stored ones that belong to no
    // current criterion survive a change to another.
    for (const auto& [key, chosen] : m_selections)
        value[json::toStd(key)] = json::toStd(chosen);
    pfi::store(m_controller, m_fieldId, std::move(value));
}

void RatingWidget::refreshMarks()
{
    // The rows are matched by index, and the second bound keeps the lookup inside m_criteria
    // should the two lists ever differ in length.
    for (int r = 0; r < m_buttons.size() && r < m_criteria.size(); ++r) {
        const std::optional<QString> level = levelOf(m_criteria.at(r));
        const QList<QAbstractButton*>& buttons = m_buttons.at(r);
        // An exclusive group cannot clear its last mark by itself; a level the
        // scale no longer has marks nothing.
        QButtonGroup* group = buttons.isEmpty() ? nullptr : buttons.first()->group();
        // Chips belong to no group, so this step is skipped for them and their marks are simply
        // set one by one.
        if (group)
            group->setExclusive(false);
        for (QAbstractButton* button : buttons) {
            const QSignalBlocker block(button);
            // A criterion without a level clears the whole row, as the missing level makes the
            // condition false for each button.
            button->setChecked(level && button->property("level").toString() == *level);
        }
        if (group)
            group->setExclusive(true);
    }
}
