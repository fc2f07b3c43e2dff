/*
 * Edits a lesson-plan template: buildForm lays out the page once, and the list of sections is
 * drawn anew from m_state whenever its shape changes. The cards hold no data of their own; their
 * controls write into m_state by index, and a build generation silences controls of an earlier
 * drawing. A template to edit or copy is read by loadTemplateInto, whose own generation drops
 * answers that a later load has overtaken. Saving and previewing both run validateSections first
 * and then work on copies of the drafts. Callbacks that may outlive the screen, such as the save's
 * answer and the dialogs, hold it through a QPointer.
 */
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/Print/PrintoutTexts.h"
#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"
#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Admin/Ridedidi/Template/TemplatePreviewBuilder.h"
#include "Model/PushRequest.h"
#include "Services/FailureWords.h"
#include "Services/Network/AdminAnswer.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/Platform/DateTimePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RoundedBox.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "Widget/FlowLayout.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace template_editor {

constexpr int kMaxFormWidth = 760;
constexpr int kSaveHeight = 50;
constexpr int kSmallRing = 18;
constexpr int kIconSide = 20;
constexpr int kCopyListHeight = 400;

const QString kStaffPath = QStringLiteral("API/Ridedidi/get_staff_list.php");
const QString kAvailablePath = QStringLiteral("API/Ridedidi/get_available_templates.php");
// Names the kind of drag that DragHandle starts and SectionCard takes. Both sides must use the
// same text, and a drag of another kind is not accepted by the cards.
const char* const kSectionMime = "application/x-template-section";

// Base hues rather than finished colours: text and icons take them through design::hueInk, which
// fits them to the theme, while the border of the hint box uses the amber as it stands.
const QColor kDanger{0xC6, 0x28, 0x28};
const QColor kDarkOrange{0xE6, 0x51, 0x00};
const QColor kAmber{0xFF, 0xB3, 0x00};
const QColor kGreyBlue{0x60, 0x7D, 0x8B};
const QColor kGrey{0x75, 0x75, 0x75};

// The words for teacher id 0. The picker, its note and teacherLabel all take them from here, so
// the three agree.
QString anyTeacher()
{
    return QStringLiteral("أي معلم");
}

// colour as deep (or as light, in the dark theme) as a text needs to read on
// context's page and on its cards.
QColor readable(const QColor& colour, const QWidget* context)
{
    // hueInk gives a function of the theme, which is called at once here. The result is therefore
    // a fixed colour for the theme of this moment, and whoever uses it has to ask again when the
    // theme changes, as refreshDates does.
    return design::hueInk(colour, design::kMinTextContrast)(AppScope::themeOf(context));
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Both roles are set because which of them a widget draws its text with depends on its kind;
    // the rest of the palette stays as it was.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel* caption(const QString& text, QWidget* parent, const QColor& colour = kGrey)
{
    auto* label = plainLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(withPixelSize(label->font(), AppScope::themeOf(parent).tokens.textCaption));
    // A caption is made before it joins its page: it takes its colour from
    // the theme it is shown in, and again on every change.
    design::followTheme(label, [label, colour](const ThemeData& theme) {
        template_editor::setTextColour(label, design::hueInk(colour, design::kMinTextContrast)(theme));
    });
    return label;
}

// A label over a control, with an optional caption under it.
QWidget* labelled(const QString& label, QWidget* control, const QString& note = {}, const QString& objectName = {})
{
    // The box is made without a parent and gets one from the layout the caller puts it in. The
    // control is taken into the box, so the caller hands over one it has just made and then places
    // only the box. An empty object name leaves the box unnamed, and an empty note adds no
    // caption.
    auto* box = new QWidget;
    if (!objectName.isEmpty())
        box->setObjectName(objectName);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Labels keep the page's direction even when they start in Latin
    // letters or a quotation mark.
    auto* title = plainLabel(bidi::inDirection(label, true), box);
    title->setObjectName(QStringLiteral("fieldLabel"));
    column->addWidget(title);
    control->setParent(box);
    column->addWidget(control);
    if (!note.isEmpty())
        column->addWidget(caption(bidi::inDirection(note, true), box));
    return box;
}

QToolButton* iconButton(const QString& icon, design::ThemeColour colour, const QString& tip, const QString& objectName,
                        QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    design::setThemedIcon(button, icon, std::move(colour));
    button->setIconSize(QSize(kIconSide, kIconSide));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* iconLabel(const QString& icon, design::ThemeColour colour, QWidget* parent, int side = kIconSide)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    design::setThemedIcon(label, icon, std::move(colour), side);
    return label;
}

// A widget that runs onTap on a click anywhere on it not taken by a child.
class TapArea : public design::RoundedBox {
public:
    explicit TapArea(QWidget* parent = nullptr) : design::RoundedBox(QColor(), kSmallRadius, parent)
    {
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release has to land inside the area, so a press that is dragged off before letting
        // go does nothing. The tap may hide this very widget and mark it for deletion, as toggling
        // a collapsed section does, so nothing of it is touched after onTap returns.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
        else
            QWidget::mouseReleaseEvent(event);
    }
    // Outlined like a text field, so it reads as one.
    QColor borderColour() const override { return AppScope::themeOf(this).scheme->outline; }
};

// The handle a section is dragged by; the drag carries the section's index.
class DragHandle : public QLabel {
public:
    // The index is fixed for the life of the handle. That holds only because rebuildSections makes
    // new handles whenever sections move, appear or go.
    DragHandle(int index, QWidget* parent) : QLabel(parent), m_index(index)
    {
        setObjectName(QStringLiteral("dragHandle"));
        setCursor(Qt::OpenHandCursor);
        setToolTip(QStringLiteral("اسحب لإعادة الترتيب"));
        setFixedSize(kIconSide + 4, kIconSide + 4);
        setAlignment(Qt::AlignCenter);
        design::setThemedIcon(this, QStringLiteral("menu"), design::hueInk(kGreyBlue), kIconSide);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressedAt = event->position().toPoint();
        // Press and release are both accepted here so that they do not reach the parent. In a
        // collapsed header the parent is a TapArea, which would open the section on a mere click
        // on its handle.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag starts only once the pointer has moved the platform's drag distance from where it
        // was pressed, so a small tremble of the hand during a click is not taken for a drag.
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(kSectionMime), QByteArray::number(m_index));
        drag->setMimeData(mime);
        // The picture under the pointer is the handle's parent: the whole card for an open
        // section, the tap row for a collapsed one. This is why the builders give the handle its
        // parent themselves.
        if (QWidget* card = parentWidget())
            drag->setPixmap(card->grab());
        // exec returns when the drag has ended, so the drop is handled while this call is still on
        // the stack and this handle is still in use. reorderSections therefore puts off the redraw
        // that would replace it.
        drag->exec(Qt::MoveAction);
    }

private:
    int m_index;
    QPoint m_pressedAt;
};

// A section's card that takes the drop of another section: above its middle
// the dragged one goes before it, below after it.
class SectionCard : public Card {
public:
    SectionCard(int index, QWidget* parent) : Card(parent), m_index(index) { setAcceptDrops(true); }
    // The old and the new index, the new one counting the dragged section
    // still in place.
    std::function<void(int from, int to)> onDropped;

protected:
    // Qt delivers moves and the drop only to a widget that accepted the drag on entry, so the
    // format is tested here already and again on each move.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(QString::fromLatin1(kSectionMime)))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (event->mimeData()->hasFormat(QString::fromLatin1(kSectionMime)))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        bool ok = false;
        // The payload is the index as decimal text. A text that is not a number leaves the event
        // unaccepted, and nothing moves.
        const int from = event->mimeData()->data(QString::fromLatin1(kSectionMime)).toInt(&ok);
        if (!ok || !onDropped)
            return;
        event->acceptProposedAction();
        // For the card at index 2 with a height of 80, a drop at y 30 asks for place 2, before the
        // card, and a drop at y 50 asks for place 3, after it. Exactly on the middle, at 40,
        // counts as before.
        const bool after = event->position().y() > height() / 2.0;
        onDropped(from, m_index + (after ? 1 : 0));
    }

private:
    int m_index;
};

// A light rounded box behind a hint or a field row.
design::RoundedBox* tintBox(const QColor& fill, const QColor& border, QWidget* parent)
{
    auto* box = new design::RoundedBox(fill, design::RoundedBox::kSmallRadius, parent);
    box->setBorder(border);
    return box;
}

// A small circle holding a section's position.
class NumberBadge : public QWidget {
public:
    NumberBadge(int number, const QColor& colour, QWidget* parent)
        : QWidget(parent), m_number(number), m_colour(colour)
    {
        setObjectName(QStringLiteral("sectionNumber"));
        setFixedSize(26, 26);
    }
    int number() const { return m_number; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Deep enough for the white number to read on it.
        painter.setBrush(design::readableOn(m_colour, Qt::white));
        // The circle is drawn a pixel inside the widget on each side, which leaves room for its
        // smoothed edge.
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(12);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    QColor m_colour;
};

// An absent member and a JSON null both read as an empty text, while a value that is not a text,
// such as a number, is printed rather than dropped.
QString printedOrEmpty(const Json* value)
{
    return value && !value->is_null() ? plan_json::printed(*value) : QString();
}

// A template's answer read into the editor's values; the first problem
// leaves error set and the rest unread.
struct LoadedTemplate {
    // Set once the name and the description below have been read. With typeRead it tells
    // loadTemplateInto which groups of values it may put into the form when a later part of the
    // answer turned out unreadable.
    bool templateRead = false;
    QString name;
    QString description;
    TemplateType type = TemplateType::ratingReport;
    std::optional<Json> typeAsRead;  // the stored text or null; none when absent
    // Covers more than the type: the class and the dates are read right after it by steps that
    // cannot fail, so they are valid whenever this is true.
    bool typeRead = false;
    std::optional<int> classId;
    std::optional<QDateTime> deadline;
    std::optional<QDate> weekStartDate;
    // Stays unset unless the whole list was read, so a partial list never reaches the editor. An
    // empty list that was read is a value, not a failure.
    std::optional<QList<SectionDraft>> sections;
    // A note for the log; the user gets other words from loadTemplateInto.
    QString error;
};

std::optional<int> parsedOrNone(const Json* value)
{
    // An absent value is handed to the parser as the text "null", so it goes the same way as a
    // text without digits and needs no branch of its own.
    return plan_json::parseDecimal(value ? plan_json::printed(*value) : QStringLiteral("null"));
}

// Only a row that is not an object fails. For the rest there are fallbacks: the key stands in for
// a missing or empty label, "text" for a missing type, and options that are not a list are left
// unset. A copy takes no id, because the ids belong to the fields of the source template.
std::optional<FieldDraft> readField(const Json& row, bool asCopy)
{
    if (!row.is_object())
        return std::nullopt;
    FieldDraft field;
    const Json* options = json::member(row, "options");
    if (options && options->is_array()) {
        QStringList texts;
        for (const Json& option : *options)
            texts.append(plan_json::printed(option));
        field.options = texts;
    }
    field.fieldKey = printedOrEmpty(json::member(row, "field_key"));
    if (!asCopy)
        field.id = parsedOrNone(json::member(row, "id"));
    const QString label = printedOrEmpty(json::member(row, "label_en"));
    field.labelEn = label.isEmpty() ? field.fieldKey : label;
    const Json* type = json::member(row, "field_type");
    field.fieldType = type && !type->is_null() ? plan_json::printed(*type) : QStringLiteral("text");
    field.isRequired = plan_json::trueOnly(json::member(row, "is_required"));
    return field;
}

// Stricter than readField: besides being an object, the section must have a "fields" list with
// readable elements, and one bad field fails the whole section. An empty list passes here and is
// caught later, when validateSections asks for at least one field.
std::optional<SectionDraft> readSection(const Json& row, bool asCopy)
{
    if (!row.is_object())
        return std::nullopt;
    SectionDraft section;
    if (!asCopy)
        section.id = parsedOrNone(json::member(row, "id"));
    section.nameEn = printedOrEmpty(json::member(row, "name_en"));
    const Json* teacher = json::member(row, "assigned_teacher_id");
    // The teacher may come as a number or as a text: 12 and "12" both give 12. A missing, null or
    // unparsable value gives 0, which means any teacher.
    if (teacher && teacher->is_number_integer())
        section.assignedTeacherId = teacher->get<int>();
    else
        section.assignedTeacherId =
            plan_json::parseDecimal(teacher && !teacher->is_null() ? plan_json::printed(*teacher) : QStringLiteral("0"))
                .value_or(0);
    const Json* fields = json::member(row, "fields");
    // A missing list is not read as an empty one. The section would then look as if it had no
    // fields, and a save would send it back that way.
    if (!fields || !fields->is_array())
        return std::nullopt;
    for (const Json& element : *fields) {
        std::optional<FieldDraft> field = readField(element, asCopy);
        if (!field)
            return std::nullopt;
        section.fields.append(std::move(*field));
    }
    return section;
}

// Reads in stages and returns at the first problem with error set, so the flags tell how far it
// came. The order is name and description, then type, class and dates, then sections. A template
// whose sections are broken thus still yields its name, its type and its class.
LoadedTemplate readTemplate(const Json& answer, bool asCopy)
{
    LoadedTemplate loaded;
    const Json* object = json::member(answer, "template");
    if (!object || !object->is_object()) {
        loaded.error = QStringLiteral("template: not an object");
        return loaded;
    }
    const Json& t = *object;
    loaded.name = printedOrEmpty(json::member(t, "name_en"));
    if (asCopy)
        loaded.name += QStringLiteral(" (نسخة)");
    loaded.description = printedOrEmpty(json::member(t, "description"));
    loaded.templateRead = true;
    bool ok = true;
    loaded.type = plan_enums::templateTypeFromJson(json::member(t, "template_type"), ok);
    if (!ok) {
        loaded.error = QStringLiteral("template_type: not a text");
        return loaded;
    }
    if (const Json* type = json::member(t, "template_type"))
        loaded.typeAsRead = *type;
    loaded.typeRead = true;
    const Json* classId = json::member(t, "class_id");
    if (classId && classId->is_number_integer())
        loaded.classId = classId->get<int>();
    else
        loaded.classId = plan_json::parseDecimal(printedOrEmpty(classId));
    // Deadline and week belong to the source's own time, so a copy leaves them unset and the user
    // chooses new ones.
    if (!asCopy) {
        loaded.deadline = plan_json::looseDateTime(json::member(t, "deadline"));
        // The loose reader gives a date with a time; only its day is kept, since the editor holds
        // the week as a plain date.
        if (std::optional<QDateTime> week = plan_json::looseDate(json::member(t, "week_start_date")))
            loaded.weekStartDate = week->date();
    }
    const Json* sections = json::member(answer, "sections");
    if (!sections || !sections->is_array()) {
        loaded.error = QStringLiteral("sections: not a list");
        return loaded;
    }
    // Collected apart and moved into loaded only after the last section was read, so an early
    // return leaves loaded.sections unset.
    QList<SectionDraft> drafts;
    for (const Json& element : *sections) {
        std::optional<SectionDraft> section = readSection(element, asCopy);
        if (!section) {
            loaded.error = QStringLiteral("sections: an unreadable section");
            return loaded;
        }
        drafts.append(std::move(*section));
    }
    loaded.sections = std::move(drafts);
    return loaded;
}

// One row of the previous templates' list.
struct PreviousTemplate {
    QString name;
    TemplateType type = TemplateType::ratingReport;
    // A row without an id is still listed, but chooseTemplate disables it, because there is
    // nothing to load it by.
    std::optional<int> id;
};

// The rows of the previous templates' answer: "templates", or "data" when
// that is absent or null, or none at all. Fails (none) on anything else.
std::optional<QList<PreviousTemplate>> readPrevious(const Json& answer)
{
    if (!answer.is_object())
        return std::nullopt;
    const Json* list = json::member(answer, "templates");
    if (!list || list->is_null())
        list = json::member(answer, "data");
    QList<PreviousTemplate> rows;
    if (!list || list->is_null())
        return rows;
    if (!list->is_array())
        return std::nullopt;
    for (const Json& element : *list) {
        if (!element.is_object())
            return std::nullopt;
        PreviousTemplate row;
        row.name = printedOrEmpty(json::member(element, "name_en"));
        // A type that cannot be read does not cost the row its place in the list. The type only
        // labels the row here; when the template is copied, its type is read again from the full
        // answer.
        bool ok = true;
        row.type = plan_enums::templateTypeFromJson(json::member(element, "template_type"), ok);
        if (!ok)
            row.type = TemplateType::ratingReport;
        // "template_id" is preferred, and "id" is looked at only when the first is absent or null.
        // Both may come as a number or as a text.
        const Json* id = json::member(element, "template_id");
        if (!id || id->is_null())
            id = json::member(element, "id");
        row.id = parsedOrNone(id);
        rows.append(row);
    }
    return rows;
}

// A question with "إلغاء" and "استبدال"; yes runs only for "استبدال".
OverlayDialog* askReplace(QWidget* context, const QString& title, const QString& text, const QString& objectName,
                          std::function<void()> yes)
{
    // The buttons do no more than end the dialog with a result, and the decision falls in one
    // place, the finished handler. A result other than Accepted leaves yes unrun, so the current
    // sections stay untouched.
    auto* dialog = new OverlayDialog(context);
    dialog->setObjectName(objectName);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setTitle(title, true);
    dialog->setText(text);
    AppButton* cancel = dialog->addAction(QStringLiteral("إلغاء"), QStringLiteral("cancelReplaceButton"));
    AppButton* accept = dialog->addAction(QStringLiteral("استبدال"), QStringLiteral("confirmReplaceButton"));
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Rejected); });
    QObject::connect(accept, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    QObject::connect(dialog, &OverlayDialog::finished, dialog, [yes = std::move(yes)](int result) {
        if (result == OverlayDialog::Accepted && yes)
            yes();
    });
    dialog->open();
    return dialog;
}

// The dialog listing the earlier templates; chosen gets the tapped row's id.
OverlayDialog* chooseTemplate(QWidget* context, const QList<PreviousTemplate>& rows, std::function<void(int id)> chosen)
{
    const ThemeData& theme = AppScope::themeOf(context);
    auto* dialog = new OverlayDialog(context);
    dialog->setObjectName(QStringLiteral("previousTemplatesDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setTitle(QStringLiteral("اختر قالبًا لنسخه"), true);

    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("previousTemplatesList"));
    area->setFixedHeight(kCopyListHeight);
    area->setMinimumWidth(360);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    design::useThinScrollBars(area);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Shared by the rows, which write the chosen id, and by the finished handler, which reads it.
    // It is shared because those callbacks run after this function has returned. Passing the
    // choice on from finished means that a question opened by chosen appears when this dialog has
    // already ended.
    auto picked = std::make_shared<std::optional<int>>();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PreviousTemplate& row = rows[i];
        if (i > 0) {
            auto* divider = new QFrame(list);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme->outlineVariant.name()));
            column->addWidget(divider);
        }
        auto* item = new QToolButton(list);
        item->setObjectName(QStringLiteral("previousTemplateRow"));
        // An invalid QVariant marks a row without an id, which keeps it apart from a row whose id
        // is 0.
        item->setProperty("templateId", row.id ? QVariant(*row.id) : QVariant());
        item->setAutoRaise(true);
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        item->setEnabled(row.id.has_value());
        auto* line = new QHBoxLayout(item);
        line->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = plainLabel(row.name, item);
        title->setObjectName(QStringLiteral("previousTemplateName"));
        title->setFont(withPixelSize(title->font(), theme.tokens.textLabel, QFont::Bold));
        texts->addWidget(title);
        auto* subtitle = caption(CreateTemplateScreen::typeLabel(row.type), item);
        subtitle->setObjectName(QStringLiteral("previousTemplateType"));
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        line->addWidget(iconLabel(QStringLiteral("content_copy"), design::primaryInk, item));
        // The labels lie on top of the button and would take the clicks meant for it. The loop has
        // to come after the last label is added, or that one would keep catching them.
        for (QLabel* label : item->findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setMinimumHeight(56);
        if (row.id) {
            const int id = *row.id;
            QObject::connect(item, &QAbstractButton::clicked, dialog, [dialog, picked, id] {
                *picked = id;
                dialog->done(OverlayDialog::Accepted);
            });
        }
        column->addWidget(item);
    }
    // Keeps a short list at the top of the fixed-height area instead of spreading its rows over
    // it.
    column->addStretch(1);
    area->setWidget(list);
    dialog->setContent(area);
    AppButton* cancel = dialog->addAction(QStringLiteral("إلغاء"), QStringLiteral("cancelCopyButton"));
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Rejected); });
    QObject::connect(dialog, &OverlayDialog::finished, dialog, [picked, chosen = std::move(chosen)](int result) {
        if (result == OverlayDialog::Accepted && *picked && chosen)
            chosen(**picked);
    });
    dialog->open();
    return dialog;
}

} // namespace template_editor

// Three modes come out of two arguments. No id gives an empty new template; id 7 without copy
// edits template 7; id 7 with copy sets m_copyId and leaves m_editId empty, so the screen behaves
// as a creation that starts prefilled. At most one of the two ids is set, and isEditMode decides
// from then on which controls exist.
CreateTemplateScreen::CreateTemplateScreen(std::optional<int> templateId, bool copy, QWidget* parent)
    : PageFrame(templateId && !copy ? QStringLiteral("تعديل القالب") : QStringLiteral("إنشاء قالب جديد"), parent),
      m_editId(copy ? std::nullopt : templateId),
      m_copyId(copy ? templateId : std::nullopt)
{
    setObjectName(QStringLiteral("createTemplateScreen"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    setLayoutDirection(Qt::RightToLeft);

    m_previewButton = template_editor::iconButton(QStringLiteral("visibility"), design::barInk,
                                                  QStringLiteral("معاينة القالب"), QStringLiteral("previewButton"),
                                                  this);
    connect(m_previewButton, &QAbstractButton::clicked, this, [this] { previewTemplate(); });
    addAction(m_previewButton);

    // The form comes first because the loads work on its widgets: loadTemplateInto switches the
    // stacked pages before it even sends its request. The staff and the template are then fetched
    // side by side and may answer in either order, which is why each redraws the sections when it
    // is done.
    buildForm();
    loadStaffList();
    if (m_editId)
        loadTemplateInto(*m_editId, false);
    else if (m_copyId)
        loadTemplateInto(*m_copyId, true);
}

CreateTemplateScreen::~CreateTemplateScreen() = default;

// --- Building ------------------------------------------------------------

void CreateTemplateScreen::buildForm()
{
    namespace ed = template_editor;
    const ThemeData& theme = AppScope::themeOf(this);

    // The order in which pages are added fixes their numbers: 0 for loading, 1 for the form, 2 for
    // the load failure. loadTemplateInto and the end of this method switch by these numbers, so a
    // page put in between would shift them.
    m_stack = new QStackedWidget(bodyWidget());
    m_stack->setObjectName(QStringLiteral("editorStates"));
    body()->addWidget(m_stack, 1);

    auto* loadingPage = new QWidget(m_stack);
    loadingPage->setObjectName(QStringLiteral("loadingPage"));
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    auto* ring = new ProgressRing(36, loadingPage);
    ring->setIndeterminate();
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    m_stack->addWidget(loadingPage);

    auto* formPage = new QWidget(m_stack);
    formPage->setObjectName(QStringLiteral("formPage"));
    auto* pageColumn = new QVBoxLayout(formPage);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    auto* area = new QScrollArea(formPage);
    area->setObjectName(QStringLiteral("editorArea"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    design::useThinScrollBars(area);
    pageColumn->addWidget(area, 1);
    m_stack->addWidget(formPage);

    m_loadFailure = new StateView(m_stack);
    m_loadFailure->setObjectName(QStringLiteral("templateLoadFailure"));
    m_loadFailure->setFailureHeading(QStringLiteral("فشل تحميل القالب: "), QStringLiteral("Could not load the template: "),
                                     false);
    // Only an edit has something to load again, as a failed copy goes back to the form instead.
    // The m_loading test keeps a second press from starting another load while one is running.
    connect(m_loadFailure, &StateView::retryRequested, this, [this] {
        if (m_editId && !m_loading)
            loadTemplateInto(*m_editId, false);
    });
    m_stack->addWidget(m_loadFailure);

    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("editorHolder"));
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(16, 16, 16, 16);
    auto* form = new QWidget(holder);
    form->setObjectName(QStringLiteral("editorForm"));
    form->setMaximumWidth(ed::kMaxFormWidth);
    centre->addWidget(form);
    area->setWidget(holder);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Class: chosen on creation, fixed afterwards.
    if (!isEditMode()) {
        m_classPicker = new DropDown;
        m_classPicker->setObjectName(QStringLiteral("classPicker"));
        for (const LookupRow& row : classesList())
            m_classPicker->addItem(row.title, row.id);
        // Nothing is chosen beforehand. m_classId stays empty until the user picks a class, and
        // save refuses to create a template without one.
        m_classPicker->setCurrentIndex(-1);
        // activated fires for the user's choice and not when the index is set from code, so
        // refreshHeader can move the picker without coming back here.
        connect(m_classPicker, &QComboBox::activated, this,
                [this](int index) { m_classId = m_classPicker->itemData(index).toInt(); });
        column->addWidget(ed::labelled(QStringLiteral("الصف / المرحلة"), m_classPicker, {},
                                       QStringLiteral("classField")));
    } else {
        // Empty and hidden until the template's class has been read; refreshHeader then fills and
        // shows it.
        m_classLine = ed::caption(QString(), form, ed::kGreyBlue);
        m_classLine->setObjectName(QStringLiteral("classLine"));
        m_classLine->hide();
        column->addWidget(m_classLine);
    }

    m_nameField = new TextField;
    m_nameField->setObjectName(QStringLiteral("templateNameField"));
    column->addWidget(ed::labelled(QStringLiteral("اسم القالب"), m_nameField));
    m_descriptionField = new TextField;
    m_descriptionField->setObjectName(QStringLiteral("templateDescriptionField"));
    column->addWidget(ed::labelled(QStringLiteral("الوصف (اختياري)"), m_descriptionField));

    m_typePicker = new DropDown;
    m_typePicker->setObjectName(QStringLiteral("typePicker"));
    if (!isEditMode()) {
        // The enum's number goes along as item data. refreshHeader finds the entry by that number,
        // so the order of the entries is free to change.
        for (TemplateType type : {TemplateType::ratingReport, TemplateType::buzzFlat, TemplateType::buzzGrouped})
            m_typePicker->addItem(typeLabel(type), int(type));
        connect(m_typePicker, &QComboBox::activated, this,
                [this](int index) { m_state.templateType = TemplateType(m_typePicker->itemData(index).toInt()); });
    } else {
        // Left empty here: refreshHeader gives it a single entry with the stored type.
        m_typePicker->setEnabled(false);
    }
    column->addWidget(ed::labelled(QStringLiteral("نوع القالب"), m_typePicker,
                                   isEditMode() ? QStringLiteral("نوع القالب لا يتغير بعد الإنشاء")
                                                : QStringLiteral("يحدّد شكل الطباعة/المعاينة: تقييم أم نشاط أسبوعي"),
                                   QStringLiteral("typeField")));

    // An edit has no starting block, so m_previousButton stays null there, and refreshSaveButton
    // tests it before use.
    if (!isEditMode()) {
        auto* start = new Card(form);
        start->setObjectName(QStringLiteral("startFromBlock"));
        auto* startColumn = new QVBoxLayout(start);
        startColumn->setContentsMargins(14, 12, 14, 12);
        startColumn->setSpacing(8);
        auto* heading = plainLabel(QStringLiteral("البدء من قالب (اختياري)"), start);
        heading->setFont(withPixelSize(heading->font(), theme.tokens.textLabel, QFont::Bold));
        startColumn->addWidget(heading);
        startColumn->addWidget(ed::caption(
            QStringLiteral("اختر قالبًا جاهزًا أو انسخ قالبًا سابقًا لتعبئة الأقسام والحقول، ثم عدّلها كما تريد."), start));
        auto* buttons = new QWidget(start);
        auto* grid = new QVBoxLayout(buttons);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
        auto* previous = new AppButton(AppButton::Outlined, QStringLiteral("استخدام قالب سابق"), buttons);
        previous->setObjectName(QStringLiteral("previousTemplateButton"));
        previous->setKeepsCase(true);
        previous->setIconName(QStringLiteral("content_copy"));
        previous->setMinimumHeight(40);
        connect(previous, &QAbstractButton::clicked, this, [this] { pickPreviousTemplate(); });
        m_previousButton = previous;
        grid->addWidget(previous);
        // The presets wrap on a narrow page.
        auto* presetHolder = new QWidget(buttons);
        auto* presetRow = new FlowLayout(presetHolder, 6);
        presetRow->setContentsMargins(0, 0, 0, 0);
        const QList<QPair<TemplateType, QString>> presets{
            {TemplateType::ratingReport, QStringLiteral("presetRatingButton")},
            {TemplateType::buzzFlat, QStringLiteral("presetFlatButton")},
            {TemplateType::buzzGrouped, QStringLiteral("presetGroupedButton")}};
        for (const auto& [type, name] : presets) {
            auto* button = new AppButton(AppButton::Outlined, template_catalog::presetButtonLabel(type), presetHolder);
            button->setObjectName(name);
            button->setKeepsCase(true);
            button->setMinimumHeight(40);
            // The type is captured through an initialiser because it is a structured binding,
            // which C++17 does not let a lambda capture by its plain name.
            connect(button, &QAbstractButton::clicked, this, [this, type = type] { confirmApplyPreset(type); });
            presetRow->addWidget(button);
        }
        grid->addWidget(presetHolder);
        startColumn->addWidget(buttons);
        column->addWidget(start);
    }

    // Deadline.
    {
        // The whole box opens the picker, apart from the clear button in it, which takes its own
        // clicks.
        auto* box = new ed::TapArea;
        box->setObjectName(QStringLiteral("deadlineBox"));
        box->setMinimumHeight(theme.tokens.controlHeight);
        box->onTap = [this] { pickDeadline(); };
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(12, 4, 4, 4);
        m_deadlineText = plainLabel(QString(), box);
        m_deadlineText->setObjectName(QStringLiteral("deadlineText"));
        row->addWidget(m_deadlineText, 1);
        auto* calendar = ed::iconLabel(QStringLiteral("calendar_month"), design::primaryInk, box);
        // refreshDates finds the sign by this name and shows it while no deadline is set; the
        // clear button takes its place once there is one.
        calendar->setObjectName(QStringLiteral("deadlineCalendarSign"));
        row->addWidget(calendar);
        m_deadlineClear = ed::iconButton(QStringLiteral("close"), design::hueInk(ed::kGrey), QStringLiteral("إزالة الموعد"),
                                         QStringLiteral("clearDeadlineButton"), box);
        connect(m_deadlineClear, &QAbstractButton::clicked, this, [this] { clearDeadline(); });
        row->addWidget(m_deadlineClear);
        column->addWidget(ed::labelled(QStringLiteral("آخر موعد لتعبئة القالب (اختياري)"), box, {},
                                       QStringLiteral("deadlineField")));
    }
    // Week.
    {
        auto* box = new ed::TapArea;
        box->setObjectName(QStringLiteral("weekBox"));
        box->setMinimumHeight(theme.tokens.controlHeight);
        box->onTap = [this] { pickWeekStartDate(); };
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(12, 4, 4, 4);
        m_weekText = plainLabel(QString(), box);
        m_weekText->setObjectName(QStringLiteral("weekText"));
        row->addWidget(m_weekText, 1);
        m_weekClear = ed::iconButton(QStringLiteral("close"), design::hueInk(ed::kGrey), QStringLiteral("إزالة تحديد الأسبوع"),
                                     QStringLiteral("clearWeekButton"), box);
        connect(m_weekClear, &QAbstractButton::clicked, this, [this] { clearWeekStartDate(); });
        row->addWidget(m_weekClear);
        column->addWidget(ed::labelled(QStringLiteral("الأسبوع (تاريخ يوم الأحد)"), box,
                                       QStringLiteral("حدّد أحد أي أسبوع — الحالي أو القادم أو أبعد"),
                                       QStringLiteral("weekField")));
    }

    // Sections heading and tools.
    auto* tools = new QWidget(form);
    tools->setObjectName(QStringLiteral("sectionsTools"));
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 6, 0, 0);
    toolRow->setSpacing(6);
    m_sectionsHeading = plainLabel(QString(), tools);
    m_sectionsHeading->setObjectName(QStringLiteral("sectionsHeading"));
    m_sectionsHeading->setFont(withPixelSize(m_sectionsHeading->font(), theme.tokens.textTitle, QFont::Bold));
    toolRow->addWidget(m_sectionsHeading);
    // The tools follow the heading and wrap onto more lines on a narrow page
    // rather than push the form past its edge.
    auto* toolButtons = new QWidget(tools);
    toolButtons->setObjectName(QStringLiteral("sectionsToolButtons"));
    auto* toolFlow = new FlowLayout(toolButtons, 6);
    toolFlow->setContentsMargins(0, 0, 0, 0);
    toolRow->addWidget(toolButtons, 1);
    auto* collapseAll = new AppButton(AppButton::Text, QStringLiteral("طي الكل"), toolButtons);
    collapseAll->setObjectName(QStringLiteral("collapseAllButton"));
    collapseAll->setKeepsCase(true);
    // The explicit this-> is needed because the local button of the same name hides the method
    // inside the lambda. The same goes for expandAll below and for addField in buildSectionCard.
    connect(collapseAll, &QAbstractButton::clicked, this, [this] { this->collapseAll(); });
    m_collapseAllButton = collapseAll;
    toolFlow->addWidget(collapseAll);
    auto* expandAll = new AppButton(AppButton::Text, QStringLiteral("فتح الكل"), toolButtons);
    expandAll->setObjectName(QStringLiteral("expandAllButton"));
    expandAll->setKeepsCase(true);
    connect(expandAll, &QAbstractButton::clicked, this, [this] { this->expandAll(); });
    m_expandAllButton = expandAll;
    toolFlow->addWidget(expandAll);
    auto* add = new AppButton(AppButton::Filled, QStringLiteral("إضافة قسم"), toolButtons);
    add->setObjectName(QStringLiteral("addSectionButton"));
    add->setKeepsCase(true);
    add->setIconName(QStringLiteral("add"));
    connect(add, &QAbstractButton::clicked, this, [this] { addSection(); });
    toolFlow->addWidget(add);
    column->addWidget(tools);

    m_sectionsHost = new QWidget(form);
    m_sectionsHost->setObjectName(QStringLiteral("sectionsList"));
    m_sectionsLayout = new QVBoxLayout(m_sectionsHost);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(10);
    column->addWidget(m_sectionsHost);
    column->addStretch(1);

    // The save button under the scrolling form.
    auto* bar = new QWidget(formPage);
    bar->setObjectName(QStringLiteral("saveBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 8, 16, 12);
    // Made without words: refreshSaveButton sets its text, icon and state, both here and after
    // each change of m_saving or m_loadFailed.
    m_saveButton = new AppButton(AppButton::Filled, QString(), bar);
    m_saveButton->setObjectName(QStringLiteral("saveTemplateButton"));
    m_saveButton->setKeepsCase(true);
    m_saveButton->setFixedHeight(ed::kSaveHeight);
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { save(); });
    // A plain child of the button, outside of any layout. refreshSaveButton looks it up by name,
    // centres it and brings it to the front when a save starts.
    auto* saveRing = new ProgressRing(ed::kSmallRing + 4, m_saveButton);
    saveRing->setObjectName(QStringLiteral("savingRing"));
    saveRing->setColor(Qt::white);
    saveRing->setIndeterminate();
    saveRing->hide();
    barRow->addWidget(m_saveButton);
    pageColumn->addWidget(bar);

    // These calls stay last because they touch widgets that the lines above create. The form is
    // the page shown first; a load that the constructor starts afterwards switches to the loading
    // page.
    m_stack->setCurrentIndex(1);
    refreshHeader();
    // The dates' words take the colours of the theme they are shown in.
    design::followTheme(this, [this](const ThemeData&) { refreshDates(); });
    refreshSaveButton();
    rebuildSections();
}

void CreateTemplateScreen::refreshHeader()
{
    // findData gives -1 for a class that is not in the list. The picker then shows no choice,
    // although m_classId keeps the id that was read.
    if (m_classPicker)
        m_classPicker->setCurrentIndex(m_classId ? m_classPicker->findData(*m_classId) : -1);
    if (m_classLine) {
        m_classLine->setVisible(m_classId.has_value());
        if (m_classId) {
            // The dash stays when the stored class is not among the known ones, so the line still
            // appears and still says that the class is fixed.
            QString title = QStringLiteral("—");
            for (const LookupRow& row : classesList()) {
                if (row.id == *m_classId) {
                    title = row.title;
                    break;
                }
            }
            m_classLine->setText(QStringLiteral("الصف / المرحلة: ") + bidi::isolate(title)
                                 + QStringLiteral(" (لا يمكن تغييره بعد الإنشاء)"));
        }
    }
    // In an edit the picker is only a display and is refilled each time with one entry. Text
    // stored under an unknown name is shown in place of the label of the type it was read as.
    if (isEditMode()) {
        m_typePicker->clear();
        // A type this version does not know shows as stored, never as another.
        const bool unknown = m_readType && m_readType->is_string()
            && !plan_enums::knownTemplateType(json::fromStd(m_readType->get<std::string>()));
        m_typePicker->addItem(unknown ? json::fromStd(m_readType->get<std::string>()) : typeLabel(m_state.templateType),
                              int(m_state.templateType));
        m_typePicker->setCurrentIndex(0);
    } else {
        m_typePicker->setCurrentIndex(m_typePicker->findData(int(m_state.templateType)));
    }
}

void CreateTemplateScreen::refreshDates()
{
    namespace ed = template_editor;
    const ThemeData& theme = AppScope::themeOf(this);
    if (m_deadline) {
        // The digits are isolated as left-to-right so that day, month and year keep their order,
        // while the line as a whole stays in the page's right-to-left direction.
        m_deadlineText->setText(bidi::inDirection(bidi::isolateLtr(formatDeadlineDisplay(*m_deadline)), true));
        ed::setTextColour(m_deadlineText, theme.scheme->onSurface);
    } else {
        m_deadlineText->setText(QStringLiteral("بلا موعد نهائي"));
        ed::setTextColour(m_deadlineText, ed::readable(ed::kGrey, this));
    }
    m_deadlineClear->setVisible(m_deadline.has_value());
    // The sign and the clear button share one place at the end of the box, so exactly one of them
    // is made visible.
    if (QWidget* sign = m_deadlineText->parentWidget()->findChild<QWidget*>(QStringLiteral("deadlineCalendarSign")))
        sign->setVisible(!m_deadline.has_value());
    if (m_weekStartDate) {
        m_weekText->setText(bidi::inDirection(bidi::isolateLtr(formatDateDisplay(*m_weekStartDate)), true));
        ed::setTextColour(m_weekText, theme.scheme->onSurface);
    } else {
        m_weekText->setText(QStringLiteral("لم يُحدَّد (يُفترض الأسبوع الحالي)"));
        ed::setTextColour(m_weekText, ed::readable(ed::kGrey, this));
    }
}

void CreateTemplateScreen::refreshSaveButton()
{
    // After a failed load the button stays off, since saving would send a form that was never
    // filled from the stored template. A running preview does not switch it off.
    m_saveButton->setEnabled(!m_saving && !m_loadFailed);
    m_saveButton->setText(m_saving ? QString()
                                   : (isEditMode() ? QStringLiteral("حفظ التعديلات") : QStringLiteral("حفظ ونشر")));
    m_saveButton->setIconName(m_saving ? QString() : QStringLiteral("save"));
    if (auto* ring = m_saveButton->findChild<ProgressRing*>(QStringLiteral("savingRing"))) {
        ring->setVisible(m_saving);
        if (m_saving) {
            const int side = ring->width();
            // The ring has no layout to hold it, so its place is worked out from the button's
            // present size: a button 300 wide and a ring 22 wide put it at x 139.
            ring->move((m_saveButton->width() - side) / 2, (m_saveButton->height() - side) / 2);
            ring->raise();
        }
    }
    if (m_previousButton)
        m_previousButton->setEnabled(!m_busy);
}

void CreateTemplateScreen::rebuildSections()
{
    // Raised before the old cards are touched. Hiding a name field that has the focus makes it
    // report that editing has finished, and with the old number that report would fill in fields
    // and start another redraw in the middle of this one.
    ++m_buildGeneration;
    while (QLayoutItem* item = m_sectionsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the list at once; deleted later, as the redraw may come
            // from one of its own controls.
            widget->hide();
            // Leaving the parent at once also keeps searches among the children of the list from
            // finding cards that are only waiting to be deleted.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const qsizetype count = m_state.sections.size();
    m_sectionsHeading->setText(QStringLiteral("الأقسام (") + QString::number(count) + QLatin1Char(')'));
    // Collapsing or opening all makes sense from two sections on, so a single section leaves both
    // buttons out.
    m_collapseAllButton->setVisible(count >= 2);
    m_expandAllButton->setVisible(count >= 2);
    // A card gets its place in the list at the moment of drawing and keeps it. Whatever changes
    // the order or the number of sections therefore has to come back through this method.
    for (int i = 0; i < int(count); ++i)
        m_sectionsLayout->addWidget(m_state.sections[i].collapsed ? buildCollapsedHeader(i) : buildSectionCard(i));
}

QWidget* CreateTemplateScreen::dragHandle(int index)
{
    // Made without a parent: the caller sets the widget whose picture the drag will show.
    return new template_editor::DragHandle(index, nullptr);
}

QWidget* CreateTemplateScreen::buildSectionCard(int index)
{
    namespace ed = template_editor;
    const ThemeData& theme = AppScope::themeOf(this);
    // The handlers below keep this number and do nothing once m_buildGeneration has moved on.
    // Without the test, an event from a replaced card could write to whichever section now has its
    // index.
    const quint64 generation = m_buildGeneration;
    // A reference into the list, good only while the card is being built. The handlers capture the
    // index instead, as adding or removing sections may move the drafts in memory.
    const SectionDraft& section = m_state.sections[index].draft;

    auto* card = new ed::SectionCard(index, m_sectionsHost);
    card->setObjectName(QStringLiteral("sectionCard"));
    card->setProperty("sectionIndex", index);
    card->onDropped = [this](int from, int to) { reorderSections(from, to); };
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    QWidget* handle = dragHandle(index);
    handle->setParent(card);
    top->addWidget(handle, 0, Qt::AlignTop);
    auto* name = new TextField;
    name->setObjectName(QStringLiteral("sectionName"));
    // Filled before the signal is connected, so showing the stored name does not count as typing.
    name->setText(section.nameEn);
    // Each letter goes straight into the draft without a redraw, which would replace the field and
    // take the cursor away from the user.
    connect(name->lineEdit(), &QLineEdit::textChanged, this, [this, index, generation](const QString& text) {
        if (generation == m_buildGeneration)
            setSectionName(index, text);
    });
    // Leaving the name (focus out or Enter) proposes its fields.
    connect(name->lineEdit(), &QLineEdit::editingFinished, this, [this, index, generation] {
        if (generation == m_buildGeneration)
            autoFillFields(index);
    });
    top->addWidget(ed::labelled(QStringLiteral("اسم القسم"), name,
                                QStringLiteral("اكتب اسم مادة (مثل English) لتُعبّأ حقولها تلقائيًا")),
                   1);
    auto* collapse = ed::iconButton(QStringLiteral("minimize"), design::hueInk(ed::kGreyBlue), QStringLiteral("طي القسم"),
                                    QStringLiteral("collapseSectionButton"), card);
    connect(collapse, &QAbstractButton::clicked, this, [this, index, generation] {
        if (generation == m_buildGeneration)
            toggleCollapse(index);
    });
    top->addWidget(collapse, 0, Qt::AlignTop);
    auto* remove = ed::iconButton(QStringLiteral("delete"), design::hueInk(ed::kDanger), QStringLiteral("حذف القسم"),
                                  QStringLiteral("removeSectionButton"), card);
    connect(remove, &QAbstractButton::clicked, this, [this, index, generation] {
        if (generation == m_buildGeneration)
            removeSection(index);
    });
    top->addWidget(remove, 0, Qt::AlignTop);
    column->addLayout(top);

    // Teacher.
    const QString teacherNote = QStringLiteral("\"") + ed::anyTeacher() + QStringLiteral("\"")
                                + QStringLiteral(" يعني أي معلم بالخطة يقدر يملأ هذا القسم");
    // Until the staff answer is there, a picker could not name the teacher already assigned, so a
    // ring stands in its place. loadStaffList redraws the sections when the answer comes, whether
    // it was good or not.
    if (m_staffLoading) {
        auto* ring = new ProgressRing(ed::kSmallRing);
        ring->setObjectName(QStringLiteral("teacherLoadingRing"));
        ring->setIndeterminate();
        column->addWidget(ed::labelled(QStringLiteral("المعلم المسؤول عن هذا القسم"), ring, teacherNote));
    } else {
        auto* teacher = new DropDown;
        teacher->setObjectName(QStringLiteral("teacherSelector"));
        teacher->addItem(ed::anyTeacher(), 0);
        for (const StaffOption& option : std::as_const(m_staff))
            teacher->addItem(option.name, option.id);
        // Entry 0 stands for any teacher. An id that the staff list does not hold shows that entry
        // too, but the draft keeps its id until the user picks something, since setting the index
        // does not fire activated.
        const int shown = teacher->findData(section.assignedTeacherId);
        teacher->setCurrentIndex(section.assignedTeacherId != 0 && shown > 0 ? shown : 0);
        connect(teacher, &QComboBox::activated, this, [this, teacher, index, generation](int chosen) {
            if (generation == m_buildGeneration)
                setSectionTeacher(index, chosen >= 0 ? teacher->itemData(chosen).toInt() : 0);
        });
        column->addWidget(ed::labelled(QStringLiteral("المعلم المسؤول عن هذا القسم"), teacher, teacherNote));
    }

    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme->outlineVariant.name()));
    column->addWidget(divider);

    // The same condition makes validateSections refuse the template, so the hint tells the user
    // beforehand what saving or previewing would complain about.
    if (section.fields.isEmpty()) {
        QColor fill = ed::kAmber;
        fill.setAlphaF(0.15f);
        auto* hint = ed::tintBox(fill, ed::kAmber, card);
        hint->setObjectName(QStringLiteral("noFieldsHint"));
        auto* hintRow = new QHBoxLayout(hint);
        hintRow->setContentsMargins(10, 8, 10, 8);
        hintRow->addWidget(ed::iconLabel(QStringLiteral("warning"), design::hueInk(ed::kDarkOrange), hint), 0, Qt::AlignTop);
        auto* hintText = plainLabel(
            QStringLiteral("كل قسم يحتاج حقلاً واحدًا على الأقل ليتمكن المعلم من الإجابة — أضف حقلاً أو احذف القسم."), hint);
        hintText->setWordWrap(true);
        hintRow->addWidget(hintText, 1);
        column->addWidget(hint);
    }
    for (int f = 0; f < int(section.fields.size()); ++f) {
        // The row comes without a parent and is given the card as one before it joins the column.
        QWidget* row = buildFieldRow(index, f);
        row->setParent(card);
        column->addWidget(row);
    }
    auto* addField = new AppButton(AppButton::Text, QStringLiteral("إضافة حقل"), card);
    addField->setObjectName(QStringLiteral("addFieldButton"));
    addField->setKeepsCase(true);
    addField->setIconName(QStringLiteral("add"));
    connect(addField, &QAbstractButton::clicked, this, [this, index, generation] {
        if (generation == m_buildGeneration)
            this->addField(index);
    });
    column->addWidget(addField, 0, Qt::AlignLeading);
    return card;
}

QWidget* CreateTemplateScreen::buildCollapsedHeader(int index)
{
    namespace ed = template_editor;
    const ThemeData& theme = AppScope::themeOf(this);
    const quint64 generation = m_buildGeneration;
    const SectionDraft& section = m_state.sections[index].draft;
    const QString name = section.nameEn.trimmed();
    const bool noFields = section.fields.isEmpty();
    // Marks the first two problems that validateSections looks for, a missing name and a section
    // without fields. Bad keys and missing options do not show on a collapsed header; they come up
    // on saving or previewing, when fail opens the section.
    const bool warn = name.isEmpty() || noFields;

    auto* card = new ed::SectionCard(index, m_sectionsHost);
    card->setObjectName(QStringLiteral("collapsedSection"));
    card->setProperty("sectionIndex", index);
    card->onDropped = [this](int from, int to) { reorderSections(from, to); };
    auto* outer = new QHBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* tap = new ed::TapArea(card);
    tap->setObjectName(QStringLiteral("collapsedHeaderRow"));
    tap->onTap = [this, index, generation] {
        if (generation == m_buildGeneration)
            toggleCollapse(index);
    };
    outer->addWidget(tap);
    auto* row = new QHBoxLayout(tap);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    QWidget* handle = dragHandle(index);
    handle->setParent(tap);
    row->addWidget(handle);
    // Counted from 1, like the number that validateSections puts into its message for a section
    // without a name, so the user can find the section by it.
    row->addWidget(new ed::NumberBadge(index + 1, warn ? ed::kAmber : ed::kGreyBlue, tap));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = plainLabel(name.isEmpty() ? QStringLiteral("(بلا اسم)") : name, tap);
    // AlignAbsolute keeps the title on the right-hand side as such; without it the right-to-left
    // layout would mirror the alignment to the left.
    title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    title->setObjectName(QStringLiteral("collapsedTitle"));
    title->setFont(withPixelSize(title->font(), theme.tokens.textLabel, QFont::Bold));
    // A label with selectable text would take the click, and the tap that opens the section would
    // be lost on its title.
    title->setTextInteractionFlags(Qt::NoTextInteraction);
    if (name.isEmpty())
        ed::setTextColour(title, ed::readable(ed::kDarkOrange, this));
    texts->addWidget(title);
    QLabel* subtitle = noFields ? ed::caption(QStringLiteral("بلا حقول"), tap, ed::kDarkOrange)
                                : ed::caption(QString::number(section.fields.size()) + QStringLiteral(" حقول • ")
                                                  + bidi::isolate(teacherLabel(section)),
                                              tap);
    subtitle->setObjectName(QStringLiteral("collapsedSubtitle"));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    if (warn) {
        auto* warning = ed::iconLabel(QStringLiteral("warning"), design::hueInk(ed::kAmber), tap);
        warning->setObjectName(QStringLiteral("sectionWarning"));
        row->addWidget(warning);
    }
    row->addWidget(ed::iconLabel(QStringLiteral("expand_more"), design::hueInk(ed::kGreyBlue), tap));
    auto* remove = ed::iconButton(QStringLiteral("delete"), design::hueInk(ed::kDanger), QStringLiteral("حذف القسم"),
                                  QStringLiteral("removeSectionButton"), tap);
    connect(remove, &QAbstractButton::clicked, this, [this, index, generation] {
        if (generation == m_buildGeneration)
            removeSection(index);
    });
    row->addWidget(remove);
    return card;
}

QWidget* CreateTemplateScreen::buildFieldRow(int sectionIndex, int fieldIndex)
{
    namespace ed = template_editor;
    const ThemeData& theme = AppScope::themeOf(this);
    const quint64 generation = m_buildGeneration;
    // As with the section in buildSectionCard, this reference serves only the drawing; the
    // handlers go by the two indexes, which setters check again.
    const FieldDraft& field = m_state.sections[sectionIndex].draft.fields[fieldIndex];

    auto* box = ed::tintBox(QColor(), theme.scheme->outlineVariant, nullptr);
    box->setObjectName(QStringLiteral("fieldRow"));
    box->setProperty("fieldIndex", fieldIndex);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto* key = new TextField;
    key->setObjectName(QStringLiteral("fieldKey"));
    // Set before the connection below, and this matters more than for the name: setFieldKey
    // overwrites the label as well, so merely showing a field would replace a stored label that
    // differs from its key.
    key->setText(field.fieldKey);
    connect(key->lineEdit(), &QLineEdit::textChanged, this,
            [this, sectionIndex, fieldIndex, generation](const QString& text) {
        if (generation == m_buildGeneration)
            setFieldKey(sectionIndex, fieldIndex, text);
    });
    column->addWidget(ed::labelled(QStringLiteral("field_key (مثال: Reading)"), key));

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* type = new DropDown;
    type->setObjectName(QStringLiteral("fieldType"));
    for (const QString& name : fieldTypes())
        type->addItem(name, name);
    // A stored type that fieldTypes does not list gives -1, and the picker shows no choice. The
    // draft still holds the stored type and loses it only if the user picks another.
    type->setCurrentIndex(type->findData(field.fieldType));
    connect(type, &QComboBox::activated, this, [this, type, sectionIndex, fieldIndex, generation](int chosen) {
        if (generation == m_buildGeneration && chosen >= 0)
            setFieldType(sectionIndex, fieldIndex, type->itemData(chosen).toString());
    });
    line->addWidget(ed::labelled(QStringLiteral("نوع الحقل"), type), 1);
    auto* required = new QCheckBox(QStringLiteral("إلزامي"), box);
    required->setObjectName(QStringLiteral("fieldRequired"));
    required->setChecked(field.isRequired);
    connect(required, &QCheckBox::toggled, this, [this, sectionIndex, fieldIndex, generation](bool checked) {
        if (generation == m_buildGeneration)
            setFieldRequired(sectionIndex, fieldIndex, checked);
    });
    line->addWidget(required, 0, Qt::AlignBottom);
    auto* remove = ed::iconButton(QStringLiteral("delete"), design::hueInk(ed::kDanger), QStringLiteral("حذف الحقل"),
                                  QStringLiteral("removeFieldButton"), box);
    connect(remove, &QAbstractButton::clicked, this, [this, sectionIndex, fieldIndex, generation] {
        if (generation == m_buildGeneration)
            removeField(sectionIndex, fieldIndex);
    });
    line->addWidget(remove, 0, Qt::AlignBottom);
    column->addLayout(line);

    const QString& kind = field.fieldType;
    // These three types need a list of texts: choices for the first two, column names for a table.
    // validateSections names the same three, and the two places have to agree, or a field could be
    // refused without an input to complete it.
    if (kind == QLatin1String("select") || kind == QLatin1String("multiselect") || kind == QLatin1String("table")) {
        const bool table = kind == QLatin1String("table");
        auto* options = new TextField;
        options->setObjectName(QStringLiteral("fieldOptions"));
        options->setPlaceholderText(table ? QStringLiteral("English, Mathematics, Arabic")
                                          : QStringLiteral("ممتاز, جيد, ضعيف"));
        // Joined with commas for editing and split again by setFieldOptionsText. As the text is
        // set before the connection, options the user does not touch stay exactly as they were
        // read.
        options->setText(field.options ? field.options->join(QStringLiteral(", ")) : QString());
        connect(options->lineEdit(), &QLineEdit::textChanged, this,
                [this, sectionIndex, fieldIndex, generation](const QString& text) {
            if (generation == m_buildGeneration)
                setFieldOptionsText(sectionIndex, fieldIndex, text);
        });
        column->addWidget(ed::labelled(table ? QStringLiteral("أسماء الأعمدة (افصل بفاصلة)")
                                             : QStringLiteral("الخيارات (افصل بفاصلة)"),
                                       options));
    }
    return box;
}

// Falls back to the bare number for a teacher the staff list does not hold, which is also what a
// collapsed section shows while that list is still on its way.
QString CreateTemplateScreen::teacherLabel(const SectionDraft& section) const
{
    if (section.assignedTeacherId == 0)
        return template_editor::anyTeacher();
    for (const StaffOption& option : m_staff) {
        if (option.id == section.assignedTeacherId)
            return option.name;
    }
    return QStringLiteral("معلم #") + QString::number(section.assignedTeacherId);
}

// --- Values and static helpers ---------------------------------------------

QString CreateTemplateScreen::name() const
{
    return m_nameField->text();
}

QString CreateTemplateScreen::description() const
{
    return m_descriptionField->text();
}

bool CreateTemplateScreen::isCollapsed(int section) const
{
    // An index out of range answers false instead of reaching into the list.
    return section >= 0 && section < m_state.sections.size() && m_state.sections[section].collapsed;
}

std::optional<QStringList> CreateTemplateScreen::autoFilledKeys(int section) const
{
    // No value may mean two things here: the index is out of range, or the section has no
    // automatically filled keys recorded.
    if (section < 0 || section >= m_state.sections.size())
        return std::nullopt;
    return m_state.sections[section].autoFilledKeys;
}

QDateTime CreateTemplateScreen::nextSunday(const QDateTime& d)
{
    // Qt counts the days from Monday as 1 to Sunday as 7, so a Sunday adds 0 days and stays, a
    // Monday adds 6 and a Saturday adds 1. The result is the start of that day in local time.
    const QDate day = d.toLocalTime().date();
    return QDateTime(day.addDays((7 - day.dayOfWeek()) % 7), QTime(0, 0));
}

QString CreateTemplateScreen::formatDeadlineDisplay(const QDateTime& deadline)
{
    return deadline.toLocalTime().toString(QStringLiteral("dd/MM/yyyy - HH:mm"));
}

QString CreateTemplateScreen::formatDateDisplay(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

const QStringList& CreateTemplateScreen::fieldTypes()
{
    // The words serve both as the entries shown and as the values stored in a draft, so changing
    // one changes what is saved. The list is built on the first call and shared afterwards.
    static const QStringList types{QStringLiteral("text"),     QStringLiteral("textarea"),    QStringLiteral("rich_text"),
                                   QStringLiteral("number"),   QStringLiteral("date"),        QStringLiteral("select"),
                                   QStringLiteral("multiselect"), QStringLiteral("checkbox"), QStringLiteral("file"),
                                   QStringLiteral("table"),    QStringLiteral("rating")};
    return types;
}

QString CreateTemplateScreen::typeLabel(TemplateType type)
{
    switch (type) {
    case TemplateType::ratingReport:
        return QStringLiteral("تقرير تقييم (ممتاز / جيد / يحتاج دعم)");
    case TemplateType::buzzFlat:
        return QStringLiteral("نشاط أسبوعي — عمود واحد لكل مادة");
    case TemplateType::buzzGrouped:
        return QStringLiteral("نشاط أسبوعي — أغمدة متعددة لكل مادة");
    }
    return {};
}

// Each teacher appears once, in the order of first mention, and 0 is left out because it names
// nobody in particular. Sections assigned to 5, 0, 7 and 5 give 5 and 7.
QList<int> CreateTemplateScreen::assignedTeacherIds(const QList<SectionDraft>& sections)
{
    QList<int> ids;
    for (const SectionDraft& section : sections) {
        if (section.assignedTeacherId != 0 && !ids.contains(section.assignedTeacherId))
            ids.append(section.assignedTeacherId);
    }
    return ids;
}

void CreateTemplateScreen::sendTemplateNotification(const QString& name, const QList<int>& teacherIds,
                                                    QObject* context)
{
    QStringList ids;
    for (int id : teacherIds)
        ids.append(QString::number(id));
    const std::optional<PushRequest> push = PushRequest::templateAdded(name, ids);
    // No request means there is nothing to send; templateAdded decides that from the name and the
    // ids.
    if (!push)
        return;
    // Nobody waits for it: the editor has closed by the time it is answered.
    push->send(context, [](const net::Reply& reply) {
        net::logAnswer(QStringLiteral("POST"), net::apiAddress(QStringLiteral("API/Notification/Notification")),
                       readPushAnswer(reply).outcome);
    });
}

void CreateTemplateScreen::showMessage(const QString& text, bool error)
{
    // showSnack takes the flag the other way round, so an error arrives there as false.
    attendance_ui::showSnack(this, text, !error);
}

// --- Form actions ----------------------------------------------------------

void CreateTemplateScreen::setName(const QString& name)
{
    m_nameField->setText(name);
}

void CreateTemplateScreen::setDescription(const QString& description)
{
    m_descriptionField->setText(description);
}

void CreateTemplateScreen::setClassId(std::optional<int> classId)
{
    // An update does not carry the class, so a change here would show something that is never
    // sent. loadTemplateInto writes m_classId directly and is not held up by this test.
    if (isEditMode())
        return;
    m_classId = classId;
    refreshHeader();
}

void CreateTemplateScreen::setTemplateType(TemplateType type)
{
    // The type is fixed once a template exists. The load sets m_state.templateType itself, so this
    // refusal concerns only choices made afterwards.
    if (isEditMode())
        return;
    // The sections stay as they are.
    m_state.templateType = type;
    refreshHeader();
}

void CreateTemplateScreen::addSection()
{
    template_catalog::addSection(m_state);
    rebuildSections();
}

void CreateTemplateScreen::removeSection(int section)
{
    if (section < 0 || section >= m_state.sections.size())
        return;
    template_catalog::removeSection(m_state, section);
    rebuildSections();
}

void CreateTemplateScreen::toggleCollapse(int section)
{
    if (section < 0 || section >= m_state.sections.size())
        return;
    template_catalog::toggleCollapse(m_state, section);
    rebuildSections();
}

void CreateTemplateScreen::collapseAll()
{
    template_catalog::setAllCollapsed(m_state, true);
    rebuildSections();
}

void CreateTemplateScreen::expandAll()
{
    template_catalog::setAllCollapsed(m_state, false);
    rebuildSections();
}

void CreateTemplateScreen::reorderSections(int from, int to)
{
    // The state changes at once while the cards on screen still show the old order until the
    // queued redraw.
    template_catalog::reorderSections(m_state, from, to);
    // Redrawn later: the drop that asks for it runs inside a card of the list.
    QMetaObject::invokeMethod(this, [this] { rebuildSections(); }, Qt::QueuedConnection);
    // Raised already now, because the cards still on screen carry indexes from before the move.
    // Their handlers stay silent until the queued redraw brings new cards, and it raises the
    // number once more for those.
    ++m_buildGeneration;
}

void CreateTemplateScreen::setSectionName(int section, const QString& name)
{
    if (section >= 0 && section < m_state.sections.size())
        m_state.sections[section].draft.nameEn = name;
}

void CreateTemplateScreen::autoFillFields(int section)
{
    if (section < 0 || section >= m_state.sections.size())
        return;
    // Redraws only when fields were really filled in. Leaving a name field happens often, and a
    // needless redraw would take the focus from the control the user is moving to.
    if (template_catalog::autoFillFields(m_state, section))
        rebuildSections();
}

void CreateTemplateScreen::setSectionTeacher(int section, int teacherId)
{
    if (section >= 0 && section < m_state.sections.size())
        m_state.sections[section].draft.assignedTeacherId = teacherId;
}

void CreateTemplateScreen::addField(int section)
{
    // The field starts with no key, so the template cannot be saved or previewed until the user
    // names it.
    if (section < 0 || section >= m_state.sections.size())
        return;
    FieldDraft field;
    field.fieldType = QStringLiteral("text");
    m_state.sections[section].draft.fields.append(field);
    rebuildSections();
}

bool CreateTemplateScreen::validSection(int section) const
{
    return section >= 0 && section < m_state.sections.size();
}

bool CreateTemplateScreen::validField(int section, int field) const
{
    // The section is tested first, and the rest is not evaluated when that fails, so the fields of
    // a section that does not exist are never looked up.
    return validSection(section) && field >= 0 && field < m_state.sections[section].draft.fields.size();
}

void CreateTemplateScreen::removeField(int section, int field)
{
    if (!validField(section, field))
        return;
    m_state.sections[section].draft.fields.removeAt(field);
    rebuildSections();
}

void CreateTemplateScreen::setFieldKey(int section, int field, const QString& key)
{
    if (!validField(section, field))
        return;
    FieldDraft& draft = m_state.sections[section].draft.fields[field];
    draft.fieldKey = key;
    // The editor has no input for the label. Editing the key therefore sets both, and a label that
    // was read with a different text lasts only until the key is changed.
    draft.labelEn = key;
}

void CreateTemplateScreen::setFieldType(int section, int field, const QString& type)
{
    if (!validField(section, field))
        return;
    // Only the type changes; options entered before stay in the draft, so going from "select" to
    // "text" and back shows them again.
    m_state.sections[section].draft.fields[field].fieldType = type;
    // The options input comes or goes with the type; the change comes from
    // that row's own selector, so the redraw waits for it to return.
    ++m_buildGeneration;
    QMetaObject::invokeMethod(this, [this] { rebuildSections(); }, Qt::QueuedConnection);
}

void CreateTemplateScreen::setFieldRequired(int section, int field, bool required)
{
    if (validField(section, field))
        m_state.sections[section].draft.fields[field].isRequired = required;
}

void CreateTemplateScreen::setFieldOptionsText(int section, int field, const QString& text)
{
    if (!validField(section, field))
        return;
    // Blank parts are dropped and the others trimmed: "a, ,b" gives a and b. A comma cannot be
    // part of an option, as it is the separator. An emptied input leaves a list that is set but
    // empty, which validateSections treats like a missing one.
    QStringList options;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            options.append(trimmed);
    }
    m_state.sections[section].draft.fields[field].options = options;
}

void CreateTemplateScreen::applyPreset(TemplateType type)
{
    template_catalog::applyPreset(m_state, type);
    // The whole state goes to the catalogue, template type included, so the header is refreshed
    // along with the list.
    refreshHeader();
    rebuildSections();
}

void CreateTemplateScreen::confirmApplyPreset(TemplateType type)
{
    // With nothing to lose, the preset is applied at once; otherwise the question decides. The
    // dialog answers later, so the screen is held through a QPointer and tested before it is used.
    if (!template_catalog::presetNeedsConfirmation(m_state)) {
        applyPreset(type);
        return;
    }
    QPointer<CreateTemplateScreen> self(this);
    template_editor::askReplace(this, template_catalog::presetConfirmTitle(), template_catalog::presetConfirmText(),
                                QStringLiteral("presetConfirmDialog"), [self, type] {
        if (self)
            self->applyPreset(type);
    });
}

// --- Dates -----------------------------------------------------------------

void CreateTemplateScreen::pickDeadline()
{
    // Where the platform offers no picker, tapping the box does nothing and the deadline stays as
    // it is.
    DateTimePicker* picker = platform().dateTimePicker();
    if (!picker)
        return;
    const QDateTime now = services().clock().now().toLocalTime();
    // In seconds: without a deadline the picker proposes seven days from now. The range runs from
    // one day back to 730 days ahead. start also supplies the time offered in the second step,
    // even when its day lies outside the range.
    const QDateTime start = m_deadline ? m_deadline->toLocalTime() : now.addSecs(604800);
    const QDate first = now.addSecs(-86400).date();
    const QDate last = now.addSecs(63072000).date();
    // A deadline already passed opens on today; one beyond the range on its
    // last day.
    QDate initial = start < now ? now.date() : start.date();
    if (initial > last)
        initial = last;
    QPointer<CreateTemplateScreen> self(this);
    picker->pickDate(this, initial, first, last, [self, start](std::optional<QDate> day) {
        if (!self || !day)
            return;
        // The platform is asked for the picker again instead of keeping the first pointer while
        // the user is choosing a day.
        DateTimePicker* timePicker = platform().dateTimePicker();
        if (!timePicker)
            return;
        timePicker->pickTime(self, QTime(start.time().hour(), start.time().minute()),
                             [self, day = *day](std::optional<QTime> time) {
            // The day alone changes nothing. Leaving the time picker without a choice keeps the
            // old deadline, because day and time are stored together below.
            if (!self || !time)
                return;
            // Taken before the assignment, since the guard is told both the old and the new value.
            // An invalid QVariant stands for no deadline.
            const QVariant before = self->m_deadline ? QVariant(*self->m_deadline) : QVariant();
            self->m_deadline = QDateTime(day, QTime(time->hour(), time->minute(), 0));
            if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(self))
                guard->noteChoice(QStringLiteral("deadline"), before, *self->m_deadline);
            // Without this mark updateBody would leave the deadline out, and the stored one would
            // stay in force.
            self->m_deadlineChanged = true;
            self->refreshDates();
        });
    });
}

void CreateTemplateScreen::clearDeadline()
{
    // The guard is told first, while m_deadline still holds the value being removed. The mark set
    // below makes an update send null, which clears the stored deadline.
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
        guard->noteChoice(QStringLiteral("deadline"), m_deadline ? QVariant(*m_deadline) : QVariant(), QVariant());
    m_deadline.reset();
    m_deadlineChanged = true;
    refreshDates();
}

void CreateTemplateScreen::pickWeekStartDate()
{
    DateTimePicker* picker = platform().dateTimePicker();
    if (!picker)
        return;
    const QDateTime now = services().clock().now().toLocalTime();
    // Unlike a deadline, a week may lie well in the past: the range goes from 365 days back to 730
    // days ahead.
    const QDate first = now.addSecs(-31536000).date();
    const QDate last = now.addSecs(63072000).date();
    // A stored week outside the range or not on a Sunday opens on the
    // nearest Sunday inside it.
    QDate initial = m_weekStartDate ? *m_weekStartDate : nextSunday(now).date();
    if (initial < first)
        initial = first;
    if (initial > last)
        initial = last;
    // The picker has to open on a day it lets the user choose. A stored Wednesday moves forward
    // four days to Sunday. If the last day is a Friday and the date was cut to it, the next Sunday
    // lies two days beyond the range, so seven days are taken off and it opens on the Sunday five
    // days before the end.
    initial = nextSunday(QDateTime(initial, QTime(0, 0))).date();
    if (initial > last)
        initial = initial.addDays(-7);
    QPointer<CreateTemplateScreen> self(this);
    picker->pickDay(this, initial, first, last, QStringLiteral("اختر يوم الأحد لهذا الأسبوع"),
                    [](QDate day) { return day.dayOfWeek() == Qt::Sunday; }, [self](std::optional<QDate> day) {
        if (!self || !day)
            return;
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(self))
            guard->noteChoice(QStringLiteral("weekStartDate"),
                              self->m_weekStartDate ? QVariant(*self->m_weekStartDate) : QVariant(), *day);
        // The filter passed to the picker lets only Sundays through, so a week chosen here is a
        // Sunday. One read from the server is stored as it came and may be another day.
        self->m_weekStartDate = *day;
        self->m_weekStartDateChanged = true;
        self->refreshDates();
    });
}

void CreateTemplateScreen::clearWeekStartDate()
{
    // The same order as in clearDeadline: the guard hears of the old value before it is dropped,
    // and the mark turns the empty week into an explicit null in an update.
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
        guard->noteChoice(QStringLiteral("weekStartDate"),
                          m_weekStartDate ? QVariant(*m_weekStartDate) : QVariant(), QVariant());
    m_weekStartDate.reset();
    m_weekStartDateChanged = true;
    refreshDates();
}

// --- Loading ---------------------------------------------------------------

void CreateTemplateScreen::loadStaffList()
{
    m_staffLoading = true;
    const QString url = net::apiAddress(template_editor::kStaffPath) + QStringLiteral("?code=")
                        + percentEncode(session().seasonCodeText());
    // The text for a refusal is empty because a failure here is not shown to the user. The editor
    // stays usable: m_staff keeps what it had, and the pickers then offer any teacher along with
    // those names, if there are some.
    plan_requests::read(url, QString(), this, [this, url](const plans::Outcome<Json>& answer) {
        if (answer.ok()) {
            QString why;
            if (std::optional<QList<StaffOption>> staff =
                    plan_json::readList<StaffOption>(json::member(*answer.value, "staff"), &why, false, "staff"))
                m_staff = *staff;
            else
                net::logFailure(QStringLiteral("GET"), url, 200, why);
        }
        // Cleared on failure as well, or the rings in the sections would turn for ever. It has to
        // come before the redraw, which looks at it to choose between ring and picker.
        m_staffLoading = false;
        rebuildSections();
        emit staffLoaded();
    });
}

void CreateTemplateScreen::loadTemplateInto(int templateId, bool asCopy)
{
    m_loading = true;
    m_stack->setCurrentIndex(0);
    // If the user copies one template and then another, the first answer finds a higher number and
    // returns without touching the form. It leaves m_loading alone too, so the loading page stays
    // until the latest answer is in.
    const quint64 generation = ++m_loadGeneration;
    AdminTemplateController::fetchTemplateForEdit(
        templateId, this, [this, generation, asCopy](const plans::Outcome<Json>& result) {
        if (generation != m_loadGeneration)
            return;
        // Starts from the request's own error and is replaced below when the answer came but could
        // not be read, so one set of lines at the end words both cases.
        plans::PlanError failure = result.error;
        bool ok = result.ok();
        if (ok) {
            const template_editor::LoadedTemplate loaded = template_editor::readTemplate(*result.value, asCopy);
            // What was read before a failure stays in the form.
            if (loaded.templateRead) {
                // Sent back as read until the user changes them.
                m_nameField->setStoredText(loaded.name);
                m_descriptionField->setStoredText(loaded.description);
            }
            if (loaded.typeRead) {
                m_state.templateType = loaded.type;
                // A copy becomes a new template, so there is no stored type to send back; the
                // create sends the name of templateType.
                m_readType = asCopy ? std::nullopt : loaded.typeAsRead;
                m_classId = loaded.classId;
                if (asCopy) {
                    // Also removes dates the user had chosen before copying, so a copy starts
                    // without a deadline and without a week.
                    m_deadline.reset();
                    m_weekStartDate.reset();
                    m_deadlineChanged = false;
                    m_weekStartDateChanged = false;
                } else {
                    // The marks for changed dates stay as they are: what was just read is what the
                    // server has, and an update leaves it out until the user changes it.
                    m_deadline = loaded.deadline;
                    m_weekStartDate = loaded.weekStartDate;
                }
            }
            if (loaded.sections) {
                m_state.setLoadedSections(*loaded.sections);
            } else {
                // The request went well but the sections could not be read, which counts as a
                // failed load all the same. The exact reason is logged and the user gets a general
                // sentence.
                ok = false;
                qWarning() << "template load: unreadable answer:" << loaded.error;
                failure = {plans::PlanError::Kind::Unreadable, QStringLiteral("تعذر قراءة بيانات القالب")};
            }
        } else {
            qWarning() << "template load failed";
        }
        m_loading = false;
        // A template edited from a failed or partial read would replace the
        // stored sections with what little was read: the failure stays on
        // screen, with a retry, instead of the form.
        m_loadFailed = !ok && !asCopy;
        // Reached only for an edit. A failed copy goes back to the form, where the sections from
        // before are still in place, and only the message below tells of the failure.
        if (m_loadFailed) {
            m_loadFailure->setFailureWords([failure] { return failure.userText(); });
            m_loadFailure->showFailure();
        }
        m_stack->setCurrentIndex(m_loadFailed ? 2 : 1);
        // By now the flags are settled, so the header, dates, sections and save button show the
        // outcome. They are refreshed after a failure too, as part of the values may have been
        // taken over.
        refreshHeader();
        refreshDates();
        rebuildSections();
        refreshSaveButton();
        if (!ok)
            showMessage(failure_words::ledWords(QStringLiteral("فشل تحميل القالب: "),
                                                QStringLiteral("Could not load the template: "), failure.userText()),
                        true);
        emit templateLoaded(ok);
    });
}

// --- Validation and saving ---------------------------------------------------

void CreateTemplateScreen::fail(int section)
{
    // A problem inside a collapsed section would be named in the message but not visible, so the
    // section is opened before the redraw. validateSections calls this and then returns the text
    // to show.
    if (validSection(section))
        m_state.sections[section].collapsed = false;
    rebuildSections();
}

// Stops at the first problem, going through the sections in order and, within one, from its name
// to its number of fields to each field in turn. It is not const because it opens the section at
// fault. An empty template passes, so save and previewTemplate test for that case first.
std::optional<QString> CreateTemplateScreen::validateSections()
{
    const QChar quote = QLatin1Char('"');
    for (int i = 0; i < int(m_state.sections.size()); ++i) {
        const SectionDraft& section = m_state.sections[i].draft;
        const QString name = section.nameEn.trimmed();
        if (name.isEmpty()) {
            fail(i);
            return QStringLiteral("القسم رقم ") + QString::number(i + 1) + QStringLiteral(" بلا اسم");
        }
        const QString quotedName = quote + name + quote;
        if (section.fields.isEmpty()) {
            fail(i);
            return QStringLiteral("القسم ") + quotedName
                   + QStringLiteral(" لا يحتوي أي حقل — أضف حقلاً أو احذف القسم");
        }
        // Keys are compared trimmed and without regard to case, so "Reading" and " reading "
        // clash. The list starts anew for each section, which lets two sections use the same key.
        QStringList seen;
        for (const FieldDraft& field : section.fields) {
            const QString key = field.fieldKey.trimmed();
            if (key.isEmpty()) {
                fail(i);
                return QStringLiteral("القسم ") + quotedName + QStringLiteral(" فيه حقل بدون اسم (field_key)");
            }
            for (const QString& earlier : std::as_const(seen)) {
                if (earlier.compare(key, Qt::CaseInsensitive) == 0) {
                    fail(i);
                    return QStringLiteral("الحقل ") + quote + key + quote + QStringLiteral(" مكرر داخل القسم ")
                           + quotedName;
                }
            }
            seen.append(key);
            const QString& type = field.fieldType;
            const bool needsOptions = type == QLatin1String("select") || type == QLatin1String("multiselect")
                                      || type == QLatin1String("table");
            // Options never entered and options emptied again are two states of the draft, and
            // both are refused here.
            if (needsOptions && (!field.options || field.options->isEmpty())) {
                fail(i);
                return QStringLiteral("الحقل ") + quote + key + quote + QStringLiteral(" في القسم ") + quotedName
                       + QStringLiteral(" يحتاج ")
                       + (type == QLatin1String("table") ? QStringLiteral("أسماء أعمدة") : QStringLiteral("خيارات"));
            }
        }
    }
    return std::nullopt;
}

void CreateTemplateScreen::previewTemplate()
{
    // m_busy is shared with pickPreviousTemplate, so a preview and a fetch of earlier templates
    // exclude each other. A press that comes meanwhile is dropped, not queued.
    if (m_busy)
        return;
    if (m_state.sections.isEmpty()) {
        showMessage(QStringLiteral("أضف قسمًا واحدًا على الأقل لمعاينة القالب"), true);
        return;
    }
    if (const std::optional<QString> problem = validateSections()) {
        showMessage(*problem, true);
        return;
    }
    m_busy = true;
    refreshSaveButton();
    const QString name = m_nameField->text().trimmed();
    // The preview works on its own copy of the drafts, so typing while it is being built does not
    // change what it shows.
    const QList<SectionDraft> drafts = m_state.drafts();
    const TemplateType type = templateType();
    // A preview that cannot be built is told in the editor's own words.
    const pdfkit::Shown finished = [this](bool shown, const QString& failure) {
        if (!shown) {
            qWarning().noquote() << QStringLiteral("e(preview)=not built");
            if (!failure.isEmpty())
                showMessage(printout_texts::previewFailureText(failure), true);
        }
        m_busy = false;
        refreshSaveButton();
        emit previewFinished(shown);
    };
    // Never refused: no other printout of the editor is built while it is busy.
    if (type == TemplateType::ratingReport)
        report_pdf::printReport(this, TemplatePreviewBuilder::buildRatingPreview(name, drafts), finished);
    else
        weekly_buzz_pdf::printReport(this,
                                     TemplatePreviewBuilder::buildBuzzPreview(type == TemplateType::buzzGrouped, name,
                                                                              drafts, m_weekStartDate),
                                     finished);
}

// The checks run from the top of the form downwards, and the first that fails shows its message
// and leaves the form open. Only after the last one is m_saving set and a request built, so a
// refused save changes nothing but the section that validateSections may have opened.
void CreateTemplateScreen::save()
{
    if (m_saving || m_loading || m_loadFailed)
        return;
    // An edit is not asked for a class, because its request does not contain one.
    if (!isEditMode() && !m_classId) {
        showMessage(QStringLiteral("اختر الصف / المرحلة أولاً"), true);
        return;
    }
    const QString trimmedName = m_nameField->text().trimmed();
    if (trimmedName.isEmpty()) {
        showMessage(QStringLiteral("الاسم مطلوب"), true);
        return;
    }
    if (m_state.sections.isEmpty()) {
        showMessage(QStringLiteral("أضف قسمًا واحدًا على الأقل"), true);
        return;
    }
    if (const std::optional<QString> problem = validateSections()) {
        showMessage(*problem, true);
        return;
    }

    m_saving = true;
    refreshSaveButton();
    // Copied once for both the request and the notification. The teachers told afterwards are
    // those in the template as sent, even if the form has changed since or is gone.
    const QList<SectionDraft> drafts = m_state.drafts();
    const bool creating = !isEditMode();
    QPointer<CreateTemplateScreen> self(this);
    // Only names the write in the notice shown after the editor has closed; the controller builds
    // its own address. The two paths must match those in AdminTemplateController.cpp.
    const QString url = net::apiAddress(creating ? QStringLiteral("API/Ridedidi/create_template")
                                                 : QStringLiteral("API/Ridedidi/update_template"));
    // Handles each end of the save, with the editor open or gone: stored, refused, unknown and
    // failed. It owns what it needs by value and reaches the screen only through self, as the
    // answer may come after the screen has been deleted.
    auto answered = [self, creating, trimmedName, drafts, url](const plans::Outcome<Json>& result) {
        if (result.ok() && AdminTemplateController::isSuccess(*result.value)) {
            // The teachers hear of a stored template even when the editor has
            // closed meanwhile.
            if (creating)
                sendTemplateNotification(trimmedName, assignedTeacherIds(drafts), nullptr);
            if (!self) {
                // With no screen left to close, a notice from the application reports the success.
                write_notice::tell(write_notice::Outcome::Done, url);
                return;
            }
            emit self->saveFinished(true);
            // Saving stays on while the screen goes.
            Navigator* navigator = Navigator::of(self);
            // The editor closes itself only while it is the page on top. If another page has been
            // opened over it, pop would close that one instead.
            if (navigator && navigator->topPage() == self)
                navigator->pop(true);
            return;
        }
        if (!self) {
            // The editor is gone: the application tells the outcome.
            const bool unknown = !result.ok() && result.error.kind == plans::PlanError::Kind::Unknown;
            // An unknown end is told apart from a failure here too, because the template may have
            // been stored. Whether an answer came matters only for that case, so it is passed as
            // false for the other.
            write_notice::tell(unknown ? write_notice::Outcome::Unknown : write_notice::Outcome::Failed, url,
                               unknown && result.error.answered);
            return;
        }
        // From here on the save did not succeed or is in doubt, and the form becomes usable again
        // for another try.
        self->m_saving = false;
        self->refreshSaveButton();
        QString text;
        // An answer that came without success is a refusal: the server's message is shown, or a
        // fixed sentence when there is none.
        if (result.ok()) {
            const Json* message = json::member(*result.value, "message");
            text = failure_words::wordsIn(message && !message->is_null() ? plan_json::printed(*message)
                                                                          : QStringLiteral("فشل حفظ القالب"));
        } else if (result.error.kind == plans::PlanError::Kind::Unknown) {
            // The template may be saved: told apart from a failure; the form stays.
            attendance_ui::showNotice(self, result.error.message);
            // Returns before the shared ending below, which would show an error on top of the
            // notice.
            emit self->saveFinished(false);
            return;
        } else {
            // No readable answer: nothing is known to be saved, the form stays.
            text = failure_words::ledWords(QStringLiteral("فشل حفظ القالب: "), QStringLiteral("Could not save the template: "),
                                           result.error.userText());
        }
        self->showMessage(text, true);
        emit self->saveFinished(false);
    };

    if (creating) {
        plans::TemplateCreate request;
        // The test at the top of save has made sure that a class is set when creating, so the
        // optional can be read directly.
        request.classId = *m_classId;
        request.createdBy = session().userLoginId;
        request.deadline = m_deadline;
        request.description = m_descriptionField->text().trimmed();
        request.nameEn = trimmedName;
        request.sections = drafts;
        request.templateType = m_state.templateType;
        request.weekStartDate = m_weekStartDate;
        // Not tied to the editor: the answer also decides the teachers' push.
        AdminTemplateController::createTemplate(request, qApp, std::move(answered));
    } else {
        plans::TemplateUpdate request;
        request.createdBy = session().userLoginId;
        request.deadline = m_deadline;
        request.deadlineChanged = m_deadlineChanged;
        // The two fields were filled with setStoredText, and this is its counterpart: a text the
        // user left alone goes back as it was read, not trimmed. The name was still tested in its
        // trimmed form above.
        request.description = m_descriptionField->sendBackTrimmed();
        request.nameEn = m_nameField->sendBackTrimmed();
        request.sections = drafts;
        request.templateId = *m_editId;
        request.templateType = m_state.templateType;
        // The stored type goes back as it was read (letter case, null or a
        // type this version does not know) unless another was chosen.
        if (m_readType) {
            // The flag is demanded by the parser and not looked at, since readTemplate already
            // refused a type it could not read before m_readType was set.
            bool readable = true;
            const TemplateType asRead = plan_enums::templateTypeFromJson(&*m_readType, readable);
            if (asRead == m_state.templateType)
                request.typeAsRead = m_readType;
        }
        request.weekStartDate = m_weekStartDate;
        request.weekStartDateChanged = m_weekStartDateChanged;
        // The application is the context here as well, because template_service::write skips its
        // callback once the context is gone. With the screen in its place, answered would not run
        // after the editor closes.
        AdminTemplateController::updateTemplate(request, qApp, std::move(answered));
    }
}

// --- Copying an earlier template --------------------------------------------

void CreateTemplateScreen::pickPreviousTemplate()
{
    if (m_busy || isEditMode())
        return;
    // Set for the length of the request. It also blocks a preview, and refreshSaveButton switches
    // the button off so the user sees that the fetch is running.
    m_busy = true;
    refreshSaveButton();
    const QString url = net::apiAddress(template_editor::kAvailablePath) + QStringLiteral("?code=")
                        + percentEncode(session().seasonCodeText()) + QStringLiteral("&teacher_id=")
                        + percentEncode(session().userLoginId);
    // The reader is called directly instead of through plan_requests::read, so the answer's
    // "success" is not looked at and readPrevious judges by the rows alone.
    net::ReadRequest request;
    request.url = url;
    request.shape = net::Shape::Object;
    request.anyStatus = true;
    request.cached = false;
    net::read(this, std::move(request), [this, url](net::ReadAnswer& answer) {
        // Cleared as soon as the answer is in, before the outcomes are told apart, so no way out
        // of this callback leaves the button switched off.
        m_busy = false;
        refreshSaveButton();
        // Unset means that the fetch failed, and an empty list means that it worked but found
        // nothing. The two get different messages, the second not marked as an error.
        std::optional<QList<template_editor::PreviousTemplate>> rows;
        plans::PlanError failure;
        if (answer.failed()) {
            failure = plan_requests::errorOf(answer);
        } else {
            rows = template_editor::readPrevious(answer.value);
            if (!rows) {
                net::logFailure(QStringLiteral("GET"), url, 200, QStringLiteral("unreadable list"));
                failure = {plans::PlanError::Kind::Unreadable, failure_words::unreadableText()};
            }
        }
        if (!rows) {
            showMessage(failure_words::ledWords(QStringLiteral("تعذر جلب القوالب السابقة: "),
                                                QStringLiteral("Could not fetch the earlier templates: "),
                                                failure.userText()),
                        true);
            emit previousTemplatesFetched();
            return;
        }
        if (rows->isEmpty()) {
            showMessage(QStringLiteral("لا توجد قوالب سابقة"), false);
            emit previousTemplatesFetched();
            return;
        }
        // Sent before the dialog opens, so that a listener hears that the fetch has ended and not
        // that a template was chosen. Each of the three ways out sends it once.
        emit previousTemplatesFetched();
        QPointer<CreateTemplateScreen> self(this);
        template_editor::chooseTemplate(this, *rows, [self](int id) {
            if (!self)
                return;
            // Holds its own copy of the pointer and tests it again, because it may run from the
            // second dialog, some time after the row was tapped.
            const auto copy = [self, id] {
                if (self)
                    self->loadTemplateInto(id, true);
            };
            // Without sections the copy is loaded straight away. The question speaks of sections
            // and fields only, but a load that succeeds also replaces the name, the description,
            // the type and the class.
            if (self->m_state.sections.isEmpty()) {
                copy();
                return;
            }
            template_editor::askReplace(self, QStringLiteral("استبدال الأقسام الحالية؟"),
                                        QStringLiteral("سيتم استبدال الأقسام والحقول الحالية بنسخة من القالب المختار."),
                                        QStringLiteral("copyConfirmDialog"), copy);
        });
    });
}
