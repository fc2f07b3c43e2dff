/*
 * Builds one event form for two uses and posts its values as a form body. The constructor lays out
 * the widgets and sets both days to today; begin() then puts in the opening values and needs the
 * finished widgets. The days live in m_startDate and m_endDate and are mirrored in their fields,
 * while the times live in the field texts themselves. A picker answers through a callback, which
 * updates these values and reports the change to the unsaved changes guard and the send latch.
 * save() validates and calls AddcCalender_Code(), whose answer callback ends the saving state.
 */
#include "Admin/CalenderForm.h"

#include "Admin/AdminCards.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "UI/Design/FormPieces.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Platform/DateTimePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>

namespace calenderform {

const char* const kCalendarAnimation = "assets/images/Animation/calendar.json";
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int kMaxFormWidth = 640;

QDate firstDay()
{
    return QDate(1900, 1, 1);
}

QDate lastDay()
{
    return QDate(2100, 1, 1);
}

// Joins the time text as given, without checking its form. An invalid date becomes an empty
// string, so the result would then start with the blank.
QString dateTimeText(const QDate& date, const QString& time)
{
    return date.toString(kDateFormat) + QLatin1Char(' ') + time;
}

// Seconds of the picked time are dropped: 14:05:37 becomes "14:05:00".
QString timeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm")) + QStringLiteral(":00");
}

FormBody addForm(const QString& title, const QString& start, const QString& end, const QString& code)
{
    FormBody form;
    form.add(QStringLiteral("title"), title)
        .add(QStringLiteral("start"), start)
        .add(QStringLiteral("end"), end)
        .add(QStringLiteral("code"), code);
    return form;
}

FormBody editForm(const QString& title, const QString& start, const QString& end, const QString& id)
{
    FormBody form;
    form.add(QStringLiteral("title"), title)
        .add(QStringLiteral("start"), start)
        .add(QStringLiteral("end"), end)
        .add(QStringLiteral("id"), id);
    return form;
}

// A field that takes no typing: a click on it, or Enter or Space while it
// has the focus, asks for its picker.
class PickerField final : public TextField {
public:
    explicit PickerField(QWidget* parent) : TextField(parent)
    {
        // Read-only stops the typing but still lets the line edit take the focus, which the key
        // handling in eventFilter() depends on.
        lineEdit()->setReadOnly(true);
        lineEdit()->setCursor(Qt::PointingHandCursor);
        setCursor(Qt::PointingHandCursor);
        // The field already filters its box's and its line edit's events.
    }

    std::function<void()> onTap;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* widget = qobject_cast<QWidget*>(watched);
            // Only a left release still inside the widget counts, so pressing the field and
            // dragging off it opens nothing. The release is not consumed and goes on to the base
            // filter.
            if (mouse->button() == Qt::LeftButton && widget && widget->rect().contains(mouse->position().toPoint()))
                tap();
        } else if (event->type() == QEvent::KeyPress && watched == lineEdit()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                tap();
                // Consumes the key, so that the line edit does not handle the same Enter or Space
                // again.
                return true;
            }
        }
        return TextField::eventFilter(watched, event);
    }

private:
    void tap()
    {
        // Calling an empty std::function throws, so a field without a handler ignores the tap.
        if (onTap)
            onTap();
    }
};

} // namespace calenderform

// The texts of one form, by the table of the two forms' differences.
struct CalenderForm::Texts {
    QString appBar;
    QString titleHint;
    QString titleRequired;
    QString startDateLabel;
    QString endDateLabel;
    QString startTimeLabel;
    QString startTimeHint;
    QString endTimeLabel;
    QString endTimeHint;
    QString startTimeRequired;
    QString endTimeRequired;
    QString send;
    QString sendIcon;
    QString success;
};

const CalenderForm::Texts& CalenderForm::textsFor(Kind kind)
{
    // The strings are matched to the members of Texts by position. They are all QString, so a
    // swapped pair would still compile; a new member needs its text at the same place in both
    // tables. Both tables are static, which keeps the returned reference valid for the whole run.
    static const Texts add{QStringLiteral("اضافة حدث جديد للCalender"),
                           QStringLiteral("أدخل العنوان"),
                           QStringLiteral("العنوان مطلوب"),
                           QStringLiteral("بداية الوقت:"),
                           QStringLiteral("نهايه الوقت:"),
                           QStringLiteral("بداية الوقت"),
                           QStringLiteral("أختر بداية الوقت"),
                           QStringLiteral("نهاية الوقت"),
                           QStringLiteral("أختر نهايه الوقت"),
                           QStringLiteral("بداية الوقت مطلوب"),
                           QStringLiteral("مطلوب تحديد نهايه الوقت"),
                           QStringLiteral("أرسال البيانات"),
                           QStringLiteral("send"),
                           QStringLiteral("تم اضافة الحدث بنجاح")};
    // The last string, the success message, is Arabic here as well, unlike the labels before it.
    static const Texts edit{QStringLiteral("Edit Calender Event"),
                            QStringLiteral("Enter Title"),
                            QStringLiteral("Title is Required"),
                            QStringLiteral("Date Start:"),
                            QStringLiteral("Date End:"),
                            QStringLiteral("Start Time"),
                            QStringLiteral("Select Start Time"),
                            QStringLiteral("End Time"),
                            QStringLiteral("Select End Time"),
                            QStringLiteral("Start Time is Required"),
                            QStringLiteral("End Time is Required"),
                            QStringLiteral("Update"),
                            QStringLiteral("update"),
                            QStringLiteral("تم تحديث الحدث بنجاح")};
    return kind == Kind::Add ? add : edit;
}

CalenderForm::CalenderForm(Kind kind, QString eventId, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_eventId(std::move(eventId))
{
    using calenderform::PickerField;
    const Texts& texts = textsFor(kind);
    const bool adding = kind == Kind::Add;
    // One reading of the clock serves both days, so a midnight between two readings cannot split
    // them. CalenderAdd reads these values back through startDate() and endDate() as arguments for
    // begin().
    const QDate today = services().clock().now().date();
    m_startDate = today;
    m_endDate = today;

    setObjectName(adding ? QStringLiteral("calenderAdd") : QStringLiteral("calenderEdit"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    // The add form's texts are Arabic, the edit form's English.
    setLayoutDirection(adding ? Qt::RightToLeft : Qt::LeftToRight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(texts.appBar, this);
    m_frame->setObjectName(QStringLiteral("calenderFormFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm centred =
        admin_cards::centredForm(m_frame, QStringLiteral("calenderFormArea"), calenderform::kMaxFormWidth, 10);
    QWidget* column = centred.form;
    QVBoxLayout* form = centred.column;

    m_heading = styledLabel(QStringLiteral("Calender"), QStringLiteral("calenderHeading"), 22, QFont::Black, column);
    m_heading->setAlignment(Qt::AlignCenter);
    form->addWidget(m_heading);

    m_titleField = new TextField(column);
    m_titleField->setObjectName(QStringLiteral("calenderTitleField"));
    m_titleField->setPlaceholderText(texts.titleHint);
    m_titleField->setLeadingIcon(QStringLiteral("text_fields"));
    form->addWidget(m_titleField);

    // Also collects each label in m_captions, the list applyTheme() goes through to recolour them.
    // A caption made without this helper would miss the theme colour.
    auto caption = [this, column](const QString& text, int pixels) {
        QLabel* label = plainLabel(text, column);
        label->setFont(withPixelSize(font(), pixels, QFont::DemiBold));
        m_captions.append(label);
        return label;
    };
    auto dateField = [column](const QString& name) {
        auto* field = new PickerField(column);
        field->setObjectName(name);
        field->setLeadingIcon(QStringLiteral("calendar_month"));
        return field;
    };

    form->addWidget(caption(texts.startDateLabel, 18));
    auto* startDate = dateField(QStringLiteral("calenderStartDateField"));
    // onTap is declared by PickerField while the member is a TextField pointer, so the handler is
    // set through the local pointer before the field is stored.
    startDate->onTap = [this] { selectStartDate(); };
    m_startDateField = startDate;
    form->addWidget(m_startDateField);

    form->addWidget(caption(texts.endDateLabel, 18));
    auto* endDate = dateField(QStringLiteral("calenderEndDateField"));
    endDate->onTap = [this] { selectEndDate(); };
    m_endDateField = endDate;
    form->addWidget(m_endDateField);

    // Has no parent until form->addLayout() below adopts it; the fields inside it belong to
    // column.
    auto* times = new QHBoxLayout;
    times->setSpacing(16);
    // The captures by reference hold because the lambda is called only within this constructor.
    // Both boxes get stretch 1 and share the row evenly, and the stretch under each field keeps
    // caption and field at the top when the other box is taller.
    auto timeField = [&](const QString& name, const QString& label, const QString& hint) {
        auto* box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(caption(label, 14));
        auto* field = new PickerField(column);
        field->setObjectName(name);
        field->setLeadingIcon(QStringLiteral("timer"));
        field->setPlaceholderText(hint);
        box->addWidget(field);
        box->addStretch(1);
        times->addLayout(box, 1);
        return field;
    };
    auto* startTime = timeField(QStringLiteral("calenderStartTimeField"), texts.startTimeLabel, texts.startTimeHint);
    startTime->onTap = [this] { selectStartTime(); };
    m_startTimeField = startTime;
    auto* endTime = timeField(QStringLiteral("calenderEndTimeField"), texts.endTimeLabel, texts.endTimeHint);
    endTime->onTap = [this] { selectEndTime(); };
    m_endTimeField = endTime;
    form->addSpacing(4);
    form->addLayout(times);
    // Clock times read left to right in both forms.
    for (TextField* field : {m_startTimeField, m_endTimeField})
        field->lineEdit()->setAlignment(Qt::AlignCenter);

    form->addSpacing(8);
    m_savingView = form_pieces::savingRow(column, QStringLiteral("calenderSavingView")).view;
    // Takes turns with m_sendArea: setSaving() shows one and hides the other, so this row starts
    // hidden.
    m_savingView->hide();
    form->addWidget(m_savingView);

    // The button and the animation share one parent widget, so setSaving() can hide both with a
    // single call.
    m_sendArea = new QWidget(column);
    m_sendArea->setObjectName(QStringLiteral("calenderSendArea"));
    auto* send = new QVBoxLayout(m_sendArea);
    send->setContentsMargins(0, 0, 0, 0);
    send->setSpacing(12);
    m_sendButton = new AppButton(AppButton::Filled, texts.send, m_sendArea);
    m_sendButton->setObjectName(QStringLiteral("calenderSendButton"));
    m_sendButton->setIconName(texts.sendIcon);
    m_sendButton->setKeepsCase(true);
    m_sendButton->setMinimumHeight(48);
    connect(m_sendButton, &AppButton::clicked, this, [this] { save(); });
    send->addWidget(m_sendButton);
    auto* calendar = new LottieWidget(QString::fromLatin1(calenderform::kCalendarAnimation), m_sendArea);
    calendar->setObjectName(QStringLiteral("calenderAnimation"));
    calendar->setFixedSize(200, 200);
    send->addWidget(calendar, 0, Qt::AlignHCenter);
    form->addWidget(m_sendArea);
    form->addStretch(1);

    showDates();
}

// Opening values are set without noteChoice() or choiceMade(), unlike values from the pickers,
// because they are not choices of the user.
void CalenderForm::begin(const QString& title, const QDate& startDate, const QDate& endDate, const QString& startTime,
                         const QString& endTime)
{
    // An edit sends the stored title back as read until the user changes it.
    if (m_kind == Kind::Edit)
        m_titleField->setStoredText(title);
    else
        m_titleField->setText(title);
    m_startDate = startDate;
    m_endDate = endDate;
    // The time texts are taken as they come and are sent that way. A stored "08:30:15" keeps its
    // seconds in the request until a new time is picked, which ends in ":00".
    m_startTimeField->setText(startTime);
    m_endTimeField->setText(endTime);
    showDates();
}

QString CalenderForm::startTime() const
{
    return m_startTimeField->text();
}

QString CalenderForm::endTime() const
{
    return m_endTimeField->text();
}

void CalenderForm::selectStartDate()
{
    pickDate(&CalenderForm::m_startDate);
}

void CalenderForm::selectEndDate()
{
    pickDate(&CalenderForm::m_endDate);
}

void CalenderForm::selectStartTime()
{
    pickTime(m_startTimeField);
}

void CalenderForm::selectEndTime()
{
    pickTime(m_endTimeField);
}

// Serves both days: the member pointer selects the day that the picker opens on, that the answer
// is compared with and that is replaced. The callback holds a QPointer, since the answer can come
// after the form has been deleted.
void CalenderForm::pickDate(QDate CalenderForm::*date)
{
    DateTimePicker* picker = platform().dateTimePicker();
    // Without a picker on the platform the tap does nothing and the day stays as it is.
    if (!picker)
        return;
    QPointer<CalenderForm> self(this);
    picker->pickDate(this, this->*date, calenderform::firstDay(), calenderform::lastDay(),
                     [self, date](std::optional<QDate> picked) {
        // A cancelled or unchanged choice leaves the form as it is.
        if (!self || !picked || !picked->isValid() || *picked == self->*date)
            return;
        // Must come before the assignment below, while the member still holds the old day. A start
        // moved from 2024-03-05 to 2024-03-08 is noted under "startDate" with these two days as
        // before and after.
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(self))
            guard->noteChoice(date == &CalenderForm::m_startDate ? QStringLiteral("startDate") : QStringLiteral("endDate"),
                              self->*date, *picked);
        // The new day is stored first, because showDates() reads the members and a listener of
        // datesChanged() should find startDate() and endDate() up to date.
        self->*date = *picked;
        self->showDates();
        self->choiceMade();
        emit self->datesChanged();
    });
}

// Unlike pickDate(), this does not compare the answer with the old value, so picking the same time
// again still goes through noteChoice() and choiceMade(). It emits no signal.
void CalenderForm::pickTime(TextField* field)
{
    DateTimePicker* picker = platform().dateTimePicker();
    if (!picker)
        return;
    QPointer<CalenderForm> self(this);
    // The callback writes to the field directly, so the field is watched by a pointer of its own
    // beside the form's.
    QPointer<TextField> target(field);
    // The picker opens on the time of day now, not on the field's time.
    picker->pickTime(this, services().clock().now().time(), [self, target](std::optional<QTime> picked) {
        if (!self || !target || !picked || !picked->isValid())
            return;
        // Read before setText() replaces it, as the guard gets both texts. With "00:00:00" in the
        // field and 09:15 picked, the change is noted as "00:00:00" to "09:15:00" under the
        // field's object name.
        const QString before = target->text();
        target->setText(calenderform::timeText(*picked));
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(self))
            guard->noteChoice(target->objectName(), before, target->text());
        self->choiceMade();
    });
}

// Both picker callbacks call this after storing their value. It matters after a successful add,
// when the send button is held until a change is noted.
void CalenderForm::choiceMade()
{
    // A date or time picked outside the form's inputs is a change too.
    SendLatch::noteChange(this);
}

bool CalenderForm::validate()
{
    const Texts& texts = textsFor(m_kind);
    // A title of blanks only passes: the add form sends it as typed.
    const QString titleError = m_titleField->text().isEmpty() ? texts.titleRequired : QString();
    const QString startError = startTime().isEmpty() ? texts.startTimeRequired : QString();
    const QString endError = endTime().isEmpty() ? texts.endTimeRequired : QString();
    // All three results are set before returning, so every missing input is marked at once. An
    // input that passes gets an empty text, which replaces the error of an earlier attempt.
    m_titleField->setErrorText(titleError);
    m_startTimeField->setErrorText(startError);
    m_endTimeField->setErrorText(endError);
    return titleError.isEmpty() && startError.isEmpty() && endError.isEmpty();
}

void CalenderForm::save()
{
    // The saving flag is tested first: a second call during a running request neither validates
    // nor sends.
    if (m_saving || !validate())
        return;
    // A title the user typed is sent without its edge blanks; one left as
    // read goes back byte for byte.
    const QString title = m_kind == Kind::Add ? m_titleField->text() : m_titleField->sendBackTrimmed();
    // An add form left at its opening days and times on 2024-03-05 sends "2024-03-05 00:00:00" as
    // start and "2024-03-05 23:59:00" as end.
    AddcCalender_Code(title, calenderform::dateTimeText(m_startDate, startTime()),
                      calenderform::dateTimeText(m_endDate, endTime()));
}

// Neither validates nor tests m_saving; save() does both before calling. The texts go into the
// request unchanged, so start and end must already be in the form dateTimeText() gives.
void CalenderForm::AddcCalender_Code(const QString& title, const QString& start, const QString& end)
{
    const bool adding = m_kind == Kind::Add;
    // Goes before the post, so that the callback's setSaving(false) is the later of the two
    // whenever the answer comes.
    setSaving(true);
    // The season code is read from the session at the moment of sending, while the event id is the
    // one fixed at construction.
    const FormBody form = adding ? calenderform::addForm(title, start, end, session().seasonCodeText())
                                 : calenderform::editForm(title, start, end, m_eventId);
    const QString path = adding ? QStringLiteral("API/Admin_kw/Calender/Add_Calender")
                                : QStringLiteral("API/Admin_kw/Calender/Edit_Calender");
    const QString success = textsFor(m_kind).success;
    QPointer<CalenderForm> self(this);
    net::postFormAnswer(net::apiAddress(path), form, nullptr, net::AnswerRule::Plain,
                        [self, success](const net::AdminAnswer& answer) {
        // The form was deleted before the answer came. The outcome is handed to
        // write_notice::tell() instead, and the return keeps the code below from using the null
        // pointer.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            // The guard is marked clean on success only; after the other outcomes it stays as it
            // was, since the input has not been stored.
            if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(self))
                guard->markClean();
            showMessage(success, self);
            break;
        case net::AnswerOutcome::Refused:
            // A refusal shows no message from here; the form only leaves its saving state below.
            break;
        case net::AnswerOutcome::OtherStatus:
            showMessage(net::otherStatusText(answer, QStringLiteral("تاكد من الاتصال بالانترنيت")), self);
            break;
        case net::AnswerOutcome::Failure:
            showMessage(QString(QStringLiteral("لم يتم حفظ بنجاح\n ") + net::failureWords(answer)), self);
            break;
        case net::AnswerOutcome::Unknown:
            showMessage(net::unknownText(answer), self);
            break;
        }
        // Reached from every case of the switch, so the send area also comes back after a failure
        // and the input can be sent again.
        self->setSaving(false);
        // Added: the same event is not sent again until something changes.
        if (answer.succeeded() && self->m_kind == Kind::Add)
            SendLatch::hold(self, self->m_sendButton);
        // Emitted last, when isSaving() is already false and a successful add has its button held,
        // so listeners see the finished state.
        emit self->saveFinished();
    });
}

void CalenderForm::showDates()
{
    // The days are shown as placeholders and the fields' own text is not set. Code that needs a
    // day must read startDate() or endDate(), not the text of the field.
    m_startDateField->setPlaceholderText(m_startDate.toString(calenderform::kDateFormat));
    m_endDateField->setPlaceholderText(m_endDate.toString(calenderform::kDateFormat));
}

void CalenderForm::setSaving(bool saving)
{
    // The flag and the two views change together here; setting m_saving elsewhere would let the
    // display and the check in save() drift apart.
    m_saving = saving;
    m_sendArea->setVisible(!saving);
    m_savingView->setVisible(saving);
}

bool CalenderForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new parent or a show can put the form under a different scope, so the scope is looked up
    // again on both, with applyTheme() as the callback. The base class has handled the event by
    // then.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void CalenderForm::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    setTextColour(m_heading, theme.scheme->onSurface);
    // std::as_const gives the loop const iterators, so the implicitly shared list is not detached.
    for (QLabel* label : std::as_const(m_captions))
        setTextColour(label, theme.scheme->onSurfaceVariant);
}
