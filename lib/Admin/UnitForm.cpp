/*
 * Builds the one form behind adding and editing a unit, and carries its save through to the
 * server's answer. The pickers and the title field write into m_values, and save() turns these
 * into a request body that a worker thread encodes. The body is then posted; an added unit goes on
 * to a push for its class, while an edit ends with its answer. m_saving is true from the start of
 * a save until finishSaving, which blocks a second one meanwhile. Callbacks that can outlive the
 * form hold it in a QPointer and check it first.
 */
#include "Admin/UnitForm.h"

#include "Admin/AdminCards.h"
#include "Services/FailureWords.h"
#include "Services/WorkPool.h"
#include "UI/Design/FormPieces.h"
#include "Model/PushRequest.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Constant/List_offline.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrentRun>

namespace unitform {

const QStringList& unitTypes()
{
    static const QStringList types{QStringLiteral("Summary"), QStringLiteral("Unit-newsletter"),
                                   QStringLiteral("Unit-Weekly Buzz"), QStringLiteral("Unit-Weekly Plan"),
                                   QStringLiteral("Schedule")};
    return types;
}

// Compares the whole title, with case: "KG1" matches, "kg1" does not. A class renamed in the
// lookup list must be renamed here too, or its push loses the junior flag and its default type
// becomes "Schedule".
bool isJuniorClassTitle(const QString& title)
{
    static const QStringList junior{QStringLiteral("أول ابتدائي"), QStringLiteral("ثاني ابتدائي"),
                                    QStringLiteral("ثالث ابتدائي"), QStringLiteral("رابع ابتدائي"),
                                    QStringLiteral("خامس ابتدائي"), QStringLiteral("KG1"), QStringLiteral("KG2"),
                                    QStringLiteral("Nursery")};
    return junior.contains(title);
}

bool isDefaultTypeTitle(const QString& title)
{
    return isJuniorClassTitle(title) || title == QStringLiteral("الاول متوسط 7")
           || title == QStringLiteral("الثاني متوسط 8");
}

QString defaultTypeFor(const QString& classTitle)
{
    return isDefaultTypeTitle(classTitle) ? QStringLiteral("Summary") : QStringLiteral("Schedule");
}

// Walks the class list and compares ids as text. No match is a normal result: pickClass then
// changes nothing in the add form, and the push treats the class as not junior.
std::optional<QString> classTitleOf(const QString& classId)
{
    for (const LookupRow& row : classesList()) {
        if (row.idText() == classId)
            return row.title;
    }
    return std::nullopt;
}

QString pushBodyFor(const QString& unitType)
{
    return QStringLiteral(" تم أضافة ") + unitType + QStringLiteral(" جديدة ");
}

// An empty file is a success with an empty array; only a failed open or read gives none. error may
// be null, and it is written on failure alone.
std::optional<QByteArray> readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so without this check a file cut short
    // would be uploaded as if whole.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

// The watcher is a child of context: when context is destroyed the watcher goes with it and done
// is dropped, though a build already running still goes on to its end. So build must own copies of
// what it needs and must not touch widgets.
void buildInWorker(std::function<BuiltForm()> build, QObject* context, std::function<void(BuiltForm)> done)
{
    auto* watcher = new QFutureWatcher<BuiltForm>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        // Deleted later, not at once, because this runs inside the watcher's own signal and the
        // result is still read from it.
        watcher->deleteLater();
        done(watcher->result());
    });
    // Set after the connection, so a build that ends at once cannot finish unheard.
    watcher->setFuture(QtConcurrent::run(workpool::pool(), std::move(build)));
}

FormBody addForm(const QString& title, const QByteArray& pdf, const QString& classId, const QString& year,
                 const QString& type, const QString& subjectId, const QString& code)
{
    FormBody form;
    form.add(QStringLiteral("title"), title)
        .addBase64(QStringLiteral("pdf"), pdf)
        .add(QStringLiteral("class"), classId)
        .add(QStringLiteral("year"), year)
        .add(QStringLiteral("type"), type)
        .add(QStringLiteral("subjectID"), subjectId)
        .add(QStringLiteral("code"), code);
    return form;
}

// id, old and hasNewFile always go along; the other five text keys pass through addRead. With
// omitted {"year"} and no pdf the body holds id, title, old, class, type, subjectID and
// hasNewFile=false.
FormBody editForm(const QString& id, const QString& title, const QString& oldPdf, const QString& classId,
                  const QString& year, const QString& type, const QString& subjectId,
                  const std::optional<QByteArray>& pdf, const QStringList& omitted)
{
    FormBody form;
    auto addRead = [&form, &omitted](const QString& key, const QString& value) {
        if (!omitted.contains(key))
            form.add(key, value);
    };
    form.add(QStringLiteral("id"), id);
    addRead(QStringLiteral("title"), title);
    form.add(QStringLiteral("old"), oldPdf);
    addRead(QStringLiteral("class"), classId);
    addRead(QStringLiteral("year"), year);
    addRead(QStringLiteral("type"), type);
    addRead(QStringLiteral("subjectID"), subjectId);
    if (pdf) {
        form.addBase64(QStringLiteral("pdf"), *pdf);
        form.add(QStringLiteral("hasNewFile"), QStringLiteral("true"));
    } else {
        form.add(QStringLiteral("hasNewFile"), QStringLiteral("false"));
    }
    return form;
}

const QString kConnection = QStringLiteral("تاكد من الاتصال بالانترنيت");
constexpr int kMaxFormWidth = 640;

// The file button's tint: red while nothing is chosen, teal once a file is.
QColor fileTint(bool chosen, bool dark)
{
    if (chosen)
        return dark ? QColor(0x26, 0xA6, 0x9A) : QColor(0x00, 0x79, 0x6B);
    return dark ? QColor(0xE5, 0x73, 0x73) : QColor(0xD3, 0x2F, 0x2F);
}

// Shows value in picker, or no selection when it is not among its items.
void showValue(DropDown* picker, const QVariant& value)
{
    // An invalid value and one that findData does not find both give -1, which clears the
    // selection. A stored value outside the list thus shows as no choice instead of as a wrong
    // one.
    const int index = value.isValid() ? picker->findData(value) : -1;
    if (picker->currentIndex() != index)
        picker->setCurrentIndex(index);
}

} // namespace unitform

UnitForm::UnitForm(Kind kind, Values values, QString unitId, QString oldPdf, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_values(std::move(values)), m_unitId(std::move(unitId)),
      m_oldPdf(std::move(oldPdf))
{
    using namespace unitform;
    const bool adding = kind == Kind::Add;
    setObjectName(adding ? QStringLiteral("unitAdd") : QStringLiteral("unitEdit"));
    // The form's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input (and a chosen file) is not left without a question.
    new UnsavedChangesGuard(this);
    // The edit form offers all types at once, whatever its class. The add form has one empty entry
    // until pickClass fills the list.
    if (!adding)
        m_typeChoices = unitTypes();
    else
        m_typeChoices = {QString()};

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(adding ? QStringLiteral("أضافة Unit جديد") : QStringLiteral("تعديل بيانات Unit"), this);
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    QScrollArea* area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("unitFormArea"));
    m_frame->body()->addWidget(area, 1);
    auto* page = new QWidget(area);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 12, 16, 24);
    auto* column = new QWidget(page);
    column->setMaximumWidth(kMaxFormWidth);
    auto* form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    centre->addWidget(column, 1, Qt::AlignTop);
    area->setWidget(page);

    auto* divider = new QWidget(column);
    divider->setObjectName(QStringLiteral("unitFormDivider"));
    divider->setFixedHeight(1);
    form->addWidget(divider);

    auto* titleRow = new QHBoxLayout;
    m_titleField = new TextField(column);
    m_titleField->setObjectName(QStringLiteral("unitTitleField"));
    m_titleField->setPlaceholderText(QStringLiteral("عنوان Unit"));
    m_titleField->setLeadingIcon(QStringLiteral("text_fields"));
    // A stored title of any length is laid out cut until the user reaches
    // for it; m_values keeps it whole until the user edits it.
    m_titleField->setStoredText(m_values.title);
    // Connected only after setStoredText, so a text change made by showing the stored title does
    // not reach m_values and replace the whole title with a cut one.
    connect(m_titleField->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) { m_values.title = text; });
    titleRow->addWidget(m_titleField, 1);
    auto* shuffle = new QToolButton(column);
    shuffle->setObjectName(QStringLiteral("unitTitleShuffle"));
    shuffle->setToolTip(QStringLiteral("توليد عنوان"));
    shuffle->setAutoRaise(true);
    shuffle->setIconSize(QSize(22, 22));
    shuffle->setCursor(Qt::PointingHandCursor);
    connect(shuffle, &QToolButton::clicked, this, [this] { generateTitle(); });
    titleRow->addWidget(shuffle, 0, Qt::AlignVCenter);
    form->addLayout(titleRow);

    auto caption = [this, column](const QString& text) {
        QLabel* label = plainLabel(text, column);
        label->setFont(withPixelSize(font(), 14, QFont::DemiBold));
        m_captions.append(label);
        return label;
    };

    m_subjectPicker = new DropDown(column);
    m_subjectPicker->setObjectName(QStringLiteral("unitSubjectPicker"));
    for (const LookupRow& row : subjectsList())
        m_subjectPicker->addItem(subjectChoiceTitle(row), row.id);
    // activated comes from a user's choice only. currentIndexChanged would also fire when
    // showValue or refreshTypePicker sets the index, and would call the pick methods for changes
    // nobody made.
    connect(m_subjectPicker, &QComboBox::activated, this,
            [this](int index) { pickSubject(m_subjectPicker->itemData(index).toInt()); });

    m_classPicker = new DropDown(column);
    m_classPicker->setObjectName(QStringLiteral("unitClassPicker"));
    for (const LookupRow& row : classesList())
        m_classPicker->addItem(row.title, row.idText());
    connect(m_classPicker, &QComboBox::activated, this,
            [this](int index) { pickClass(m_classPicker->itemData(index).toString()); });

    m_yearPicker = new DropDown(column);
    m_yearPicker->setObjectName(QStringLiteral("unitYearPicker"));
    for (const QString& year : items_year())
        m_yearPicker->addItem(year, year);
    connect(m_yearPicker, &QComboBox::activated, this,
            [this](int index) { pickYear(m_yearPicker->itemData(index).toString()); });

    m_typePicker = new DropDown(column);
    m_typePicker->setObjectName(QStringLiteral("unitTypePicker"));
    connect(m_typePicker, &QComboBox::activated, this,
            [this](int index) { pickType(m_typePicker->itemData(index).toString()); });

    const QList<QPair<QString, DropDown*>> subject{{QStringLiteral("المادة"), m_subjectPicker}};
    const QList<QPair<QString, DropDown*>> cls{{QStringLiteral("الصف"), m_classPicker}};
    QList<QPair<QString, DropDown*>> pickers = adding ? subject + cls : cls + subject;
    pickers.append({QStringLiteral("السنة الدراسية"), m_yearPicker});
    pickers.append({QStringLiteral("نوع الوحدة"), m_typePicker});
    for (const auto& [label, picker] : pickers) {
        form->addSpacing(4);
        form->addWidget(caption(label));
        form->addWidget(picker);
    }

    form->addSpacing(12);
    m_fileButton = new AppButton(AppButton::Filled, QStringLiteral("تحديد الملف Unit PDF"), column);
    m_fileButton->setObjectName(QStringLiteral("unitFileButton"));
    m_fileButton->setIconName(QStringLiteral("picture_as_pdf"));
    m_fileButton->setKeepsCase(true);
    m_fileButton->setMinimumHeight(52);
    connect(m_fileButton, &AppButton::clicked, this, [this] { chosePDF(); });
    form->addWidget(m_fileButton);

    m_chosenLabel = plainLabel(QString(), column);
    m_chosenLabel->setObjectName(QStringLiteral("unitChosenText"));
    m_chosenLabel->setWordWrap(true);
    m_chosenLabel->setAlignment(Qt::AlignCenter);
    form->addWidget(m_chosenLabel);

    // The button and the saving view share one place of fixed height, so the form does not jump
    // when a save starts or ends.
    m_actions = new QStackedWidget(column);
    m_saveButton = new AppButton(AppButton::Text, adding ? QStringLiteral("أضافة ألأن") : QStringLiteral("تحديث ألأن"),
                                 m_actions);
    m_saveButton->setObjectName(QStringLiteral("unitSaveButton"));
    m_saveButton->setIconName(adding ? QStringLiteral("upload") : QStringLiteral("update"));
    m_saveButton->setKeepsCase(true);
    connect(m_saveButton, &AppButton::clicked, this, [this] { save(); });
    m_actions->addWidget(m_saveButton);
    // The add form turns a small ring where the edit form shows the dots.
    m_savingView = form_pieces::savingRow(m_actions, QStringLiteral("unitSavingView"),
                                         adding ? new ProgressRing(28) : nullptr)
                       .view;
    m_actions->addWidget(m_savingView);
    m_actions->setFixedHeight(56);
    form->addWidget(m_actions);

    m_pushLabel = plainLabel(QString(), column);
    m_pushLabel->setObjectName(QStringLiteral("unitPushMessage"));
    m_pushLabel->setFont(withPixelSize(font(), 14, QFont::Bold));
    m_pushLabel->setWordWrap(true);
    m_pushLabel->setAlignment(Qt::AlignCenter);
    form->addWidget(m_pushLabel);
    form->addStretch(1);

    // A given subject text is passed as an invalid value and shows as no choice; otherwise the
    // filler number 0 would be looked up in its place.
    showValue(m_subjectPicker, m_values.givenSubject ? QVariant() : QVariant(m_values.subject));
    showValue(m_classPicker, m_values.classId ? QVariant(*m_values.classId) : QVariant());
    showValue(m_yearPicker, m_values.year);
    refreshTypePicker();
    refreshFile();
    refreshPushMessage();
}

// Clearing givenSubject and the unread mark makes the pick take effect: with a stored text "abc"
// and a pick of 4, subjectText gives "4" and the edit sends it. If either stayed, the pick would
// be shown but not sent.
void UnitForm::pickSubject(int subjectId)
{
    m_values.subject = subjectId;
    m_values.givenSubject.reset();
    m_values.unread.removeAll(QStringLiteral("subjectID"));
    unitform::showValue(m_subjectPicker, subjectId);
}

// In the edit form a class change leaves the type alone. In the add form it replaces the type,
// also one the user picked before: choosing "KG1" after setting "Schedule" gives "Summary".
void UnitForm::pickClass(const QString& classId)
{
    if (m_kind == Kind::Add) {
        // The class step: a class brings the five types and its default one.
        const std::optional<QString> title = unitform::classTitleOf(classId);
        // Returns before anything is changed, so an unlisted id leaves the class, the type and the
        // type choices as they were.
        if (!title)
            return;
        m_typeChoices = unitform::unitTypes();
        m_values.type = unitform::defaultTypeFor(*title);
        refreshTypePicker();
    }
    m_values.classId = classId;
    m_values.unread.removeAll(QStringLiteral("class"));
    unitform::showValue(m_classPicker, classId);
}

void UnitForm::pickYear(const QString& year)
{
    m_values.year = year;
    m_values.unread.removeAll(QStringLiteral("year"));
    unitform::showValue(m_yearPicker, year);
}

void UnitForm::pickType(const QString& type)
{
    m_values.type = type;
    m_values.unread.removeAll(QStringLiteral("type"));
    refreshTypePicker();
}

void UnitForm::generateTitle()
{
    const QString before = m_titleField->text();
    m_titleField->setText(m_values.type);
    // A second press with the same type changes nothing, so it does not count as a change that
    // lets a held upload be sent again.
    if (m_titleField->text() != before)
        SendLatch::noteChange(this);
}

void UnitForm::chosePDF()
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    // The dialog's answer can come after the form is gone, so the callback holds a QPointer, which
    // turns null with the form.
    QPointer<UnitForm> self(this);
    picker->pickFile(QStringLiteral("تحديد الملف Unit PDF"), {QStringLiteral("PDF (*.pdf)")},
                     [self](std::optional<QString> path) {
        if (!self)
            return;
        // A cancelled picker leaves the form as if no file had been chosen.
        const QString before = self->m_chosenPath;
        // No path and an empty path both count as cancelled, and an earlier choice is dropped as
        // well, so m_fileChosen and m_chosenPath always agree.
        self->m_fileChosen = path.has_value() && !path->isEmpty();
        self->m_chosenPath = self->m_fileChosen ? *path : QString();
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(self))
            guard->noteChoice(QStringLiteral("unitFile"), before, self->m_chosenPath);
        self->refreshFile();
        // Only a file picked is a change that may be sent again.
        if (self->m_fileChosen)
            SendLatch::noteChange(self);
    });
}

void UnitForm::save()
{
    // setSaving(true) runs at the start of either request, so a second click ends here until
    // finishSaving.
    if (m_saving)
        return;
    // omitted starts from the keys the row lacked. No pick method clears "title", so text in the
    // field does it here: a row without a title and a field left empty sends no title, while
    // typing "Unit 3" sends it. A title the row did carry is sent even when the user empties it.
    if (m_kind == Kind::Edit) {
        QStringList omitted = m_values.unread;
        // The stored title exactly while untouched: a line edit keeps no more
        // than 32,767 characters of it.
        const QString title = m_titleField->sendBack().value_or(QString());
        if (!title.isEmpty())
            omitted.removeAll(QStringLiteral("title"));
        EditUnit_Code(m_unitId, title, m_values.classId.value_or(QString()), m_values.year,
                      m_values.type, subjectText(), omitted);
        return;
    }
    // No message here: the red file button already shows that no file is chosen. A missing class
    // is told in words.
    if (!m_fileChosen)
        return;
    if (!m_values.classId) {
        showMessage(QStringLiteral("أختر الصف اولاً"), this);
        return;
    }
    AddUnit_Code(m_titleField->text(), *m_values.classId, m_values.year, m_values.type, subjectText());
}

QString UnitForm::subjectText() const
{
    return m_values.givenSubject.value_or(QString::number(m_values.subject));
}

// Runs in three steps, each started by the end of the one before: build the body in a worker, post
// it, then send the push. The worker and the post hang on qApp, not on the form, so closing the
// form does not stop them; self tells whether there is still a form to update.
void UnitForm::AddUnit_Code(const QString& title, const QString& classId, const QString& year, const QString& type,
                            const QString& subject)
{
    setSaving(true);
    m_pushMessage = QStringLiteral("0");
    refreshPushMessage();
    QPointer<UnitForm> self(this);
    // The file is read and the body encoded off the window's thread: a large
    // file would hold the window for a noticeable time.
    const QString code = session().seasonCodeText();
    // Everything is copied into the worker, including the path and the season code read just
    // above, as the worker must not reach into the form while the window's thread goes on using
    // it.
    unitform::buildInWorker([path = m_chosenPath, title, classId, year, type, subject, code] {
        unitform::BuiltForm built;
        const std::optional<QByteArray> pdf = unitform::readFile(path, &built.error);
        if (pdf)
            built.form = unitform::addForm(title, *pdf, classId, year, type, subject, code).encodeNow();
        return built;
    }, qApp, [self, classId, type](const unitform::BuiltForm& built) {
        // form is missing only when readFile failed. Nothing has been sent then, so the button
        // comes back and the user can choose another file.
        if (!built.form) {
            qWarning().noquote() << "AddUnit_Code error: the file cannot be read";
            if (self) {
                showMessage(failure_words::fileUnreadableWords(), self);
                self->finishSaving();
            }
            return;
        }
        const FormBody& form = *built.form;
        // The upload and its push run to their end when the form closes first;
        // only the messages need the form.
        net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Unit/Unit_Add")), form, qApp,
                            net::AnswerRule::Plain, [self, classId, type](const net::AdminAnswer& answer) {
            // Once the form is gone the application tells how the upload went.
            if (!self)
                write_notice::tell(answer);
            const auto report = [self](const QString& text) {
                if (self)
                    showMessage(text, self);
            };
            // The four outcomes other than Success break out to the shared finishSaving below.
            // Success returns from its own branch, as its end may have to wait for the push.
            switch (answer.outcome) {
            case net::AnswerOutcome::Refused:
                report(answer.message.value_or(QStringLiteral("حدث خطأ أثناء الإضافة")));
                break;
            case net::AnswerOutcome::OtherStatus:
                report(net::otherStatusText(answer, unitform::kConnection));
                break;
            case net::AnswerOutcome::Failure:
                qWarning().noquote() << "AddUnit_Code error:" << answer.reason;
                report(QStringLiteral("لم يتم حفظ بنجاح\n") + net::failureWords(answer));
                break;
            case net::AnswerOutcome::Unknown:
                report(net::unknownText(answer));
                break;
            case net::AnswerOutcome::Success:
                // The unit is stored: leaving the form loses nothing now.
                if (UnsavedChangesGuard* guard = self ? UnsavedChangesGuard::of(self) : nullptr)
                    guard->markClean();
                // The push names the new unit, so it needs the id from the answer. Without an id
                // no push is sent, yet the upload still counts as done.
                if (const std::optional<QString> id = PushRequest::newItemId(answer.body, "id")) {
                    // Handed to the push instead of being run here: m_saving stays true and the
                    // success message waits until this is called.
                    const auto proceed = [self] {
                        if (!self)
                            return;
                        showMessage(QStringLiteral("تم الرفع بنجاح"), self);
                        self->finishSaving();
                        self->holdSend();
                    };
                    if (self) {
                        self->SendNotification(*id, classId, type, proceed);
                    } else {
                        const std::optional<QString> title = unitform::classTitleOf(classId);
                        PushRequest::unitAdded(*id, classId, type, title && unitform::isJuniorClassTitle(*title))
                            .send(qApp, {});
                    }
                    // Leaves before the finishSaving below, which would end the save while the
                    // push is still under way.
                    return;
                }
                report(QStringLiteral("تم الرفع بنجاح"));
                if (self) {
                    self->finishSaving();
                    self->holdSend();
                }
                return;
            }
            if (self)
                self->finishSaving();
        });
    });
}

// The junior flag follows the class title: "KG1" gives true, "الاول متوسط 7" gives false although
// its default type is "Summary", and an unlisted class also gives false.
void UnitForm::SendNotification(const QString& unitId, const QString& classId, const QString& type,
                                std::function<void()> proceed)
{
    const std::optional<QString> title = unitform::classTitleOf(classId);
    const PushRequest push = PushRequest::unitAdded(unitId, classId, type, title && unitform::isJuniorClassTitle(*title));
    QPointer<UnitForm> self(this);
    push.send(this, [self](const net::Reply& reply) {
        if (!self)
            return;
        const PushAnswer answer = readPushAnswer(reply);
        if (answer.read && answer.accepted) {
            self->m_pushMessage = answer.message.value_or(QStringLiteral("0"));
        } else {
            // A failed push never changes the upload's result.
            if (answer.read)
                qWarning().noquote() << "SendNotification server error: status is not ok";
            else if (reply.answered())
                qWarning().noquote() << "SendNotification HTTP error:" << reply.status;
            else
                qWarning().noquote() << "SendNotification exception:" << reply.errorString;
            self->m_pushMessage = QStringLiteral("0");
        }
        self->refreshPushMessage();
    }, std::move(proceed));
}

// Takes the same worker and post steps as AddUnit_Code but stops at the answer. The worker's
// result hangs on this form: if the form closes before the body is built, done is dropped and no
// edit is posted. An answer that arrives later is told with or without the form.
void UnitForm::EditUnit_Code(const QString& id, const QString& title, const QString& classId, const QString& year,
                             const QString& type, const QString& subject, const QStringList& omitted)
{
    setSaving(true);
    QPointer<UnitForm> self(this);
    // As for an added unit, the new file is read and encoded off the
    // window's thread.
    const std::optional<QString> path = m_fileChosen ? std::optional<QString>(m_chosenPath) : std::nullopt;
    unitform::buildInWorker([path, id, title, oldPdf = m_oldPdf, classId, year, type, subject, omitted] {
        unitform::BuiltForm built;
        std::optional<QByteArray> pdf;
        if (path) {
            // A chosen file that cannot be read ends the build without a form, so the edit is not
            // sent at all rather than sent without its new PDF.
            pdf = unitform::readFile(*path, &built.error);
            if (!pdf)
                return built;
        }
        built.form = unitform::editForm(id, title, oldPdf, classId, year, type, subject, pdf, omitted).encodeNow();
        return built;
    }, this, [this, self](const unitform::BuiltForm& built) {
        // this may be used directly here, because the watcher is the form's child and the block
        // cannot run after the form is gone.
        if (!built.form) {
            qWarning().noquote() << "EditUnit_Code error: the file cannot be read";
            showMessage(failure_words::fileUnreadableWords(), this);
            finishSaving();
            return;
        }
        const FormBody& form = *built.form;
        net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Unit/Unit_Edit")), form, nullptr,
                            net::AnswerRule::Plain, [self](const net::AdminAnswer& answer) {
            if (!self) {
                write_notice::tell(answer);
                return;
            }
            admin_cards::reportAnswer(answer, self, QStringLiteral("تم تعديل بنجاح"), QStringLiteral("لم يتم حفظ التعديلات"));
            self->finishSaving();
        });
    });
}

void UnitForm::holdSend()
{
    // Uploaded: the same file is not uploaded again until something changes.
    SendLatch::hold(this, m_saveButton);
}

// m_saving is cleared before the signal, so a slot on saveFinished sees isSaving() false and can
// call save() again.
void UnitForm::finishSaving()
{
    setSaving(false);
    emit saveFinished();
}

void UnitForm::setSaving(bool saving)
{
    m_saving = saving;
    m_actions->setCurrentWidget(saving ? m_savingView : static_cast<QWidget*>(m_saveButton));
}

// clear() drops the selection too, so the type is shown again after refilling. A stored type
// outside the choices shows as no selection, but m_values.type keeps it and an edit sends it
// unchanged.
void UnitForm::refreshTypePicker()
{
    m_typePicker->clear();
    for (const QString& type : m_typeChoices)
        m_typePicker->addItem(type, type);
    unitform::showValue(m_typePicker, m_values.type);
}

// Called for a new choice and from applyTheme, as the tint depends on both: red with no file, teal
// with one, each in a light and a dark shade.
void UnitForm::refreshFile()
{
    m_chosenLabel->setText(m_fileChosen ? QStringLiteral("تم اختيار الملف بنجاح أضغط على زر (أضافة الان) لبدأ الرفع")
                                        : QString());
    m_fileButton->setProperty("chosen", m_fileChosen);
    m_fileButton->setAccent(unitform::fileTint(m_fileChosen, AppScope::themeOf(this).isDark()));
}

// "0" stands for no message. The label is hidden then, not just emptied, so it takes no room in
// the layout.
void UnitForm::refreshPushMessage()
{
    const bool shown = m_pushMessage != QLatin1String("0");
    m_pushLabel->setText(shown ? m_pushMessage : QString());
    m_pushLabel->setVisible(shown);
}

bool UnitForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void UnitForm::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // The shuffle button and the divider are not members and are found by object name. A name
    // changed in the constructor alone would leave them without their theme colours, with no
    // error.
    if (auto* shuffle = findChild<QToolButton*>(QStringLiteral("unitTitleShuffle")))
        shuffle->setIcon(assets::icon(QStringLiteral("shuffle"), theme.scheme->primary));
    if (auto* divider = findChild<QWidget*>(QStringLiteral("unitFormDivider"))) {
        // A plain child widget does not paint its palette's background by itself; without this the
        // divider's colour would not show.
        divider->setAutoFillBackground(true);
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, theme.scheme->outlineVariant);
        divider->setPalette(palette);
    }
    for (QLabel* label : std::as_const(m_captions))
        setTextColour(label, theme.scheme->onSurfaceVariant);
    // Always the teal tint, since this label has text only while a file is chosen.
    setTextColour(m_chosenLabel, unitform::fileTint(true, theme.isDark()));
    setTextColour(m_pushLabel, theme.scheme->primary);
    refreshFile();
}
