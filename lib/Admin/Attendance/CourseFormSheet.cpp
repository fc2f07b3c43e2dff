/*
 * Shows a rising sheet with the form for adding a course, or for editing the one handed to the
 * constructor. The widgets are built first, then filled from the course; from there each choice is
 * copied at once into an optional member, and saving reads those members rather than the widgets.
 * Times take a second path as well: the text the server gave is kept beside the parsed time, so
 * that an untouched one can go back as it came. A save validates, locks the button, sends one
 * request, and either announces the result and leaves or unlocks the form with a failure bar.
 */
#include "Admin/Attendance/CourseFormSheet.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Attendance/CourseListParts.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/FailureWords.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Platform/DateTimePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace course_form_sheet {

constexpr int kRadius = 24;
constexpr int kHandleWidth = 40;
constexpr int kFieldIconSide = 22;
constexpr int kButtonHeight = 48;

// The panel paints its rounded ground and handle; presses stay on it.
class Panel : public QWidget {
public:
    // The height kept free above the form for the painted handle, with a gap of 8 below it. The
    // layout margin in build() and sizeHint() both use it and must agree, or the form would be cut
    // short or overlap the handle.
    static constexpr int kTop = RisingSheet::kHandleTop + RisingSheet::kHandleHeight + 8;

    explicit Panel(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("courseFormPanel"));
        // Lets what lies beneath show through outside the rounded corners.
        setAttribute(Qt::WA_TranslucentBackground);
    }

    void setForm(QWidget* form) { m_form = form; }

    // As tall as the whole form; the sheet caps it and the form scrolls.
    QSize sizeHint() const override
    {
        // Asks the form itself, because the size hint of a plain QScrollArea is capped and would
        // come out too short for a long form.
        const QSize form = m_form ? m_form->sizeHint() : QSize();
        return QSize(form.width(), form.height() + kTop);
    }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        // Opaque: the dark theme's card colour lets the page through.
        const QColor fill = theme.isDark() ? design::over(theme.cardColor, theme.pageBackground).lighter(125)
                                           : theme.scheme->surface;
        RisingSheet::paintPanel(this, kRadius, fill, theme.scheme->outline, kHandleWidth);
    }
    // By default a QWidget ignores a press and Qt passes it on to the parent, which here is the
    // sheet.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    // Borrowed: the scroll area owns the form. Null until build() calls setForm(), which
    // sizeHint() allows for.
    QWidget* m_form = nullptr;
};

// The decimal integer a text holds, none otherwise.
std::optional<int> wholeNumber(const QString& text)
{
    // Spaces around the number are dropped and base 10 is fixed, so " 08 " gives 8; an empty text,
    // "8.5" or "8a" gives none.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString hhmm(QTime time)
{
    // fmtTime() pads both parts, so the first five characters are the hours and minutes: 08:05:00
    // becomes 08:05.
    return CourseFormSheet::fmtTime(time).left(5);
}

// Selects value's item in field; a value the list lacks gets an item of its
// own (titled by title) so that an edited course shows what it holds.
void choose(DropDown* field, const QVariant& value, const QString& title)
{
    // findData() gives -1 when no item holds the value. The item added then is the last one, hence
    // count() - 1.
    int index = field->findData(value);
    if (index < 0) {
        field->addItem(title, value);
        index = field->count() - 1;
    }
    field->setCurrentIndex(index);
}

} // namespace course_form_sheet

CourseFormSheet::CourseFormSheet(QWidget* context, std::optional<Course> course)
    : RisingSheet(context), m_course(std::move(course))
{
    setObjectName(QStringLiteral("courseFormSheet"));
    // The form's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // The order matters: fillForm() selects items in the lists that build() filled, and
    // applyTheme() colours the labels that build() made.
    build();
    fillForm();
    applyTheme();
}

// Reads only the first two parts between colons: "08:05:30" gives 08:05 and "9:5" gives 09:05,
// while "8" alone or "ab:10" gives none. The seconds are lost here, which is why fillForm() also
// keeps the text as read.
std::optional<QTime> CourseFormSheet::parseTime(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    const std::optional<int> hour = course_form_sheet::wholeNumber(parts.at(0));
    const std::optional<int> minute = course_form_sheet::wholeNumber(parts.at(1));
    if (!hour || !minute)
        return std::nullopt;
    // QTime refuses hours past 23 and minutes past 59: such a text stays unset.
    const QTime time(*hour, *minute);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// Pads to two digits and writes the seconds as 00, so 9:05 becomes "09:05:00". fillForm() and
// save() both format through here, which keeps an untouched time equal to its recorded text.
QString CourseFormSheet::fmtTime(QTime time)
{
    return QStringLiteral("%1:%2:00")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QList<CourseFormSheet*> CourseFormSheet::openSheets(const QWidget* context)
{
    return openLayers<CourseFormSheet>(context);
}

// Makes every widget once, from top to bottom. The form widget has to exist before addChoice(),
// which makes its widgets as children of it. The lists are connected only after they are filled,
// so no index change during the filling is taken for a choice.
void CourseFormSheet::build()
{
    using namespace course_form_sheet;
    auto* frame = new Panel(this);
    setPanel(frame);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, Panel::kTop, 0, 0);
    // A short window scrolls the form rather than squeezing it.
    QScrollArea* area = design::contentScrollArea(frame, QStringLiteral("courseFormScroll"));
    m_form = new QWidget(area);
    m_form->setObjectName(QStringLiteral("courseForm"));
    QWidget* panel = m_form;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(10);
    area->setWidget(m_form);
    // QScrollArea::setWidget() switches the automatic background on, so this has to follow it;
    // otherwise the form would cover the ground that the panel paints.
    m_form->setAutoFillBackground(false);
    outer->addWidget(area);
    frame->setForm(m_form);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    m_headingIcon = new QLabel(panel);
    heading->addWidget(m_headingIcon);
    m_heading = plainLabel(isEdit() ? QStringLiteral("تعديل الكورس") : QStringLiteral("إضافة كورس جديد"), panel);
    m_heading->setObjectName(QStringLiteral("courseFormHeading"));
    m_heading->setFont(withPixelSize(m_heading->font(), 18, QFont::Bold));
    heading->addWidget(m_heading, 1);
    column->addLayout(heading);
    column->addSpacing(4);

    // The three addChoice() calls also append the error labels in the order subject, day, class,
    // and validate() matches them by position.
    m_subject = addChoice(column, QStringLiteral("المادة"), QStringLiteral("book"), QStringLiteral("subjectField"));
    // The id goes in as item data, and that is what a choice stores; the title is only shown.
    for (const LookupRow& subject : subjectsList())
        m_subject->addItem(subjectChoiceTitle(subject), subject.id);
    m_day = addChoice(column, QStringLiteral("اليوم"), QStringLiteral("calendar_month"), QStringLiteral("dayField"));
    // A day has no id: its name is both the title and the value sent.
    for (const QString& day : course_parts::dayNames())
        m_day->addItem(day, day);
    m_class = addChoice(column, QStringLiteral("الصف الدراسي"), QStringLiteral("groups"), QStringLiteral("classField"));
    for (const LookupRow& row : classesList())
        m_class->addItem(row.title, row.id);

    auto* times = new QHBoxLayout;
    times->setSpacing(12);
    m_startButton = new AppButton(AppButton::Outlined, QString(), panel);
    m_startButton->setObjectName(QStringLiteral("startTimeButton"));
    m_endButton = new AppButton(AppButton::Outlined, QString(), panel);
    m_endButton->setObjectName(QStringLiteral("endTimeButton"));
    for (AppButton* button : {m_startButton, m_endButton}) {
        button->setIconName(QStringLiteral("schedule"));
        button->setKeepsCase(true);
        button->setMinimumHeight(kButtonHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        times->addWidget(button, 1);
    }
    connect(m_startButton, &QAbstractButton::clicked, this, [this] { pickTime(true); });
    connect(m_endButton, &QAbstractButton::clicked, this, [this] { pickTime(false); });
    column->addLayout(times);
    column->addSpacing(6);

    m_submit = new AppButton(AppButton::Filled, submitText(), panel);
    m_submit->setObjectName(QStringLiteral("courseSubmitButton"));
    m_submit->setKeepsCase(true);
    m_submit->setMinimumHeight(kButtonHeight + 4);
    connect(m_submit, &QAbstractButton::clicked, this, [this] { save(); });
    column->addWidget(m_submit);
    // In the button's middle while the request runs.
    m_busy = new ProgressRing(20, m_submit);
    m_busy->setObjectName(QStringLiteral("courseSavingRing"));
    m_busy->setIndeterminate();
    m_busy->setColor(Qt::white);
    m_busy->hide();

    // Each choice is kept as soon as it is made.
    connect(m_subject, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means that no item is selected, as when fillForm() clears a list, and leaves
        // the stored value alone.
        if (index >= 0)
            m_subjectId = m_subject->itemData(index).toInt();
    });
    connect(m_day, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_weekday = m_day->itemData(index).toString();
    });
    connect(m_class, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_classId = m_class->itemData(index).toInt();
    });
}

// Adds a row of icon and list with a hidden error label beneath it. The icon goes into m_icons and
// the label into m_errors, through which applyTheme() and validate() reach them later; the list is
// returned for the caller to fill.
DropDown* CourseFormSheet::addChoice(QVBoxLayout* column, const QString& caption, const QString& iconName,
                                     const QString& objectName)
{
    QWidget* panel = m_form;
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* icon = new QLabel(panel);
    // Kept on the label because applyTheme() draws the icon anew from this name whenever the
    // palette changes.
    icon->setProperty("iconName", iconName);
    icon->setFixedWidth(course_form_sheet::kFieldIconSide + 4);
    m_icons.append(icon);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* field = new DropDown(panel);
    field->setObjectName(objectName);
    field->setPlaceholderText(caption);
    field->setAccessibleName(caption);
    field->setToolTip(caption);
    row->addWidget(field, 1);
    column->addLayout(row);

    QLabel* error = plainLabel(QString(), panel);
    error->setObjectName(objectName + QStringLiteral("Error"));
    error->setFont(withPixelSize(error->font(), 12));
    error->setContentsMargins(course_form_sheet::kFieldIconSide + 16, 0, 12, 0);
    error->hide();
    column->addWidget(error);
    m_errors.append(error);
    return field;
}

void CourseFormSheet::fillForm()
{
    using namespace course_form_sheet;
    if (m_course) {
        const Course& course = *m_course;
        m_subjectId = course.subjectId;
        choose(m_subject, course.subjectId, course.subjectTitle());
        // An empty day stays unset, so the list opens without a choice and validate() asks for
        // one.
        if (!course.weekday.isEmpty()) {
            m_weekday = course.weekday;
            choose(m_day, course.weekday, course.weekday);
        }
        // The course holds its class as text and the form as a number: "7" gives 7, while a
        // missing or non-numeric text leaves the class to be chosen.
        m_classId = wholeNumber(course.classId.value_or(QString()));
        if (m_classId)
            choose(m_class, *m_classId, getClassTitle(qint64(*m_classId)));
        m_startTime = parseTime(course.startTime);
        m_endTime = parseTime(course.endTime);
        // Pairs the server's text with the form's text for the same time. "08:00:30" is parsed to
        // 08:00 and paired with "08:00:00"; save() formats 08:00 the same way, so an unchanged
        // time can be told from a picked one.
        m_readStart = as_read::Field(course.startTime, m_startTime ? fmtTime(*m_startTime) : QString());
        m_readEnd = as_read::Field(course.endTime, m_endTime ? fmtTime(*m_endTime) : QString());
    }
    // The lists open on no choice until one is made.
    if (!m_subjectId)
        m_subject->setCurrentIndex(-1);
    if (!m_weekday)
        m_day->setCurrentIndex(-1);
    if (!m_classId)
        m_class->setCurrentIndex(-1);
    refreshTimes();
}

void CourseFormSheet::refreshTimes()
{
    // The caption stands on the button until a time is set.
    m_startButton->setText(m_startTime ? course_form_sheet::hhmm(*m_startTime) : QStringLiteral("وقت البداية"));
    m_endButton->setText(m_endTime ? course_form_sheet::hhmm(*m_endTime) : QStringLiteral("وقت النهاية"));
}

void CourseFormSheet::pickTime(bool start)
{
    // On a platform without a picker the time buttons do nothing.
    DateTimePicker* picker = platform().dateTimePicker();
    if (!picker)
        return;
    const std::optional<QTime> current = start ? m_startTime : m_endTime;
    // The answer may come after the sheet is gone, so the callback holds a guarded pointer and
    // checks it before touching any member.
    QPointer<CourseFormSheet> self(this);
    picker->pickTime(this, current.value_or(services().clock().now().time()), [self, start](std::optional<QTime> time) {
        // A picker closed without a time leaves the field as it was.
        if (!self || !time || !time->isValid())
            return;
        std::optional<QTime>& field = start ? self->m_startTime : self->m_endTime;
        // Drops the seconds, since the form works in hours and minutes: 14:30:45 is stored as
        // 14:30.
        const QTime picked(time->hour(), time->minute());
        // A time from the picker is a choice of the user's, as the lists are.
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(self))
            guard->noteChoice(start ? QStringLiteral("start") : QStringLiteral("end"),
                              field ? QVariant(*field) : QVariant(), picked);
        // Assigned after the guard was told, because noteChoice() is given the old value along
        // with the new one.
        field = picked;
        self->refreshTimes();
    });
}

// Checks the three lists only; the times may stay unset. The loop runs through all of them without
// stopping early, so each missing choice is marked in one go, and marks from an earlier try are
// cleared.
bool CourseFormSheet::validate()
{
    // Same order as the addChoice() calls in build(). A new required list needs an entry here at
    // the matching position.
    const QList<bool> missing{!m_subjectId.has_value(), !m_weekday.has_value(), !m_classId.has_value()};
    bool valid = true;
    for (int index = 0; index < m_errors.size(); ++index) {
        m_errors.at(index)->setText(missing.at(index) ? QStringLiteral("مطلوب") : QString());
        m_errors.at(index)->setVisible(missing.at(index));
        valid = valid && !missing.at(index);
    }
    // Error labels that appear or vanish change the height the form asks for.
    layoutContent();
    return valid;
}

void CourseFormSheet::save()
{
    // Turns away a second save while one is waiting for its answer. Past this line the subject,
    // day and class are known to be set, which the dereferences below rely on.
    if (m_saving || !validate())
        return;
    setSaving(true);
    const SessionValues& values = session();
    attendance::Params fields{{QStringLiteral("subject"), *m_subjectId}, {QStringLiteral("day"), json::toStd(*m_weekday)}};
    // A time goes back as read (08:00:30, 9:5:00) unless the user picked
    // another; one the course lacked is left out. An unset time of a new
    // course goes as an empty field.
    const auto putTime = [this, &fields](const char* key, const std::optional<QTime>& time, const as_read::Field& read) {
        const QString shown = time ? fmtTime(*time) : QString();
        // Only an edited course has a text as read to compare with. For a new course the value is
        // always present, so an unset time gives an empty text and its key is still sent.
        const std::optional<QString> value = m_course ? read.sendBack(shown) : std::optional<QString>(shown);
        if (value)
            fields.append({QString::fromLatin1(key), value->isEmpty() ? Json() : Json(json::toStd(*value))});
    };
    putTime("date_start", m_startTime, m_readStart);
    putTime("date_end", m_endTime, m_readEnd);
    // A new course is the signed-in teacher's; an edit keeps the course's
    // own teacher as read (an administrator's edit reassigns nothing). A
    // course read without one leaves it out, and the server keeps its own.
    if (!m_course)
        fields.append({QStringLiteral("teacher"), json::toStd(values.userLoginId)});
    else if (!m_course->teacherId.isEmpty())
        fields.append({QStringLiteral("teacher"), json::toStd(m_course->teacherId)});
    fields.append({QStringLiteral("class"), *m_classId});
    // The key is sent even without a season code, then with an empty value.
    fields.append({QStringLiteral("code"), values.seasonCode ? Json(json::toStd(*values.seasonCode)) : Json()});
    const auto done = [this](const Json& answer) {
        // Unlocks before looking at the answer, so a refused save leaves the form filled in and
        // ready for another try.
        setSaving(false);
        if (attendance::isDone(answer)) {
            // Listeners hear of the save before the sheet begins to leave.
            emit saved();
            leave();
            return;
        }
        attendance_ui::showSnack(this, attendance::changeFailureText(answer, failure_words::errorLead(false),
                                                                        failure_words::errorLead(true)), false);
    };
    // An edit names the course by the id it was read with; both requests take the same field list
    // and end in the same callback.
    if (m_course)
        attendance::ApiService::courseEdit(m_course->courseId, fields, this, done);
    else
        attendance::ApiService::courseAdd(fields, this, done);
}

QString CourseFormSheet::submitText() const
{
    return isEdit() ? QStringLiteral("حفظ التعديلات") : QStringLiteral("إضافة الكورس");
}

// Locks or unlocks the submit button and swaps its caption for the ring; submitText() brings back
// the caption that fits adding or editing.
void CourseFormSheet::setSaving(bool saving)
{
    m_saving = saving;
    m_submit->setEnabled(!saving);
    m_submit->setText(saving ? QString() : submitText());
    // Placed anew on each call because the button's size depends on the layout: in a button 300
    // wide, a ring 20 wide goes to x = 140.
    m_busy->move((m_submit->width() - m_busy->width()) / 2, (m_submit->height() - m_busy->height()) / 2);
    m_busy->setVisible(saving);
}

void CourseFormSheet::changeEvent(QEvent* event)
{
    // The base class handles the event first, then a palette change, which is how a new theme
    // shows here, recolours icons and texts.
    RisingSheet::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void CourseFormSheet::applyTheme()
{
    // A palette change can arrive before build() has made the labels. The heading is made after
    // its icon, so once it exists both can be used.
    if (!m_heading)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    const int side = course_form_sheet::kFieldIconSide;
    const QString headingIcon = isEdit() ? QStringLiteral("edit") : QStringLiteral("add");
    m_headingIcon->setPixmap(assets::icon(headingIcon, theme.scheme->primary).pixmap(side + 4, side + 4));
    setTextColour(m_heading, theme.scheme->onSurface);
    // A pixmap has its colour drawn in and does not follow the palette, so each icon is made again
    // from its stored name.
    for (QLabel* icon : std::as_const(m_icons))
        icon->setPixmap(assets::icon(icon->property("iconName").toString(), theme.scheme->primary).pixmap(side, side));
    for (QLabel* error : std::as_const(m_errors))
        setTextColour(error, theme.scheme->error);
}
