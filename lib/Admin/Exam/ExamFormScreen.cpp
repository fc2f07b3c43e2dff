/*
 * Builds the form that adds a new exam or edits a stored one, checks the input and sends it. The
 * constructor makes the fields first, fills them from the exam or with defaults, then starts
 * loading the teachers, whose part of the form follows the state of that load. Texts live in their
 * fields, while the chosen class, subject and teacher are held as optional ids that the pickers'
 * activated signals update. Saving goes through validation, raises a flag that blocks a second
 * save, and ends in an answer handler that shows the result and closes the form on success.
 */
#include "Admin/Exam/ExamFormScreen.h"

#include "Admin/AdminCards.h"
#include "Admin/Exam/ExamText.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Services/Data/AppSettings.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FailureLabel.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RoundedBox.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Navigator.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/FlowLayout.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace exam_form {

constexpr int kMaxFormWidth = 720;
constexpr int kSectionRadius = 12;
constexpr int kSectionPadding = 16;
constexpr int kSectionIcon = 20;
constexpr int kStaffBoxHeight = 52;
constexpr int kSaveHeight = 50;
constexpr int kRingSide = 20;
const QString kRequired = QStringLiteral("مطلوب");
const QString kBadNumber = QStringLiteral("رقم غير صحيح");

// Blank after trimming is missing.
QString required(const QString& text)
{
    // An empty string means "no error" for the checks here; validate() relies on this when it
    // reads the fields' error texts back.
    return text.trimmed().isEmpty() ? kRequired : QString();
}

// Tells a missing mark from a bad one: a blank text is required, while a text that does not parse,
// zero or a negative number is a bad number. So "0" is refused and a text read as 50 passes.
QString fullMarkError(const QString& text)
{
    if (text.trimmed().isEmpty())
        return kRequired;
    const std::optional<double> mark = exam_text::parseDegree(text);
    return mark && *mark > 0 ? QString() : kBadNumber;
}

// Fills picker with rows (label title, value id) in one insertion and shows
// chosen only when some row has it (the first such row).
void fillPicker(DropDown* picker, const QList<QPair<int, QString>>& rows, std::optional<int> chosen)
{
    // The items are gathered first so that the picker is filled once and the index to show is
    // known by then.
    QList<std::pair<QString, QVariant>> items;
    items.reserve(rows.size());
    int shown = -1;
    for (const auto& [id, title] : rows) {
        // The size before the append is the index this row is about to get. With chosen 7 and ids
        // 3, 7, 7, the second row finds one item and sets shown to 1; the third is skipped because
        // shown is no longer negative.
        if (shown < 0 && chosen && id == *chosen)
            shown = int(items.size());
        // The id travels as the item's data, which the activated handlers read back with toInt().
        items.append({shownText(title), id});
    }
    // The index refers to the new items, so they must be in place first. With no match it is -1,
    // which leaves the picker without a choice, and validate() then reports it as missing.
    picker->replaceItems(items);
    picker->setCurrentIndex(shown);
}

// Reduces lookup rows to id and title, so that classes and subjects share one filler.
QList<QPair<int, QString>> rowsOf(const QList<LookupRow>& list)
{
    QList<QPair<int, QString>> rows;
    rows.reserve(list.size());
    for (const LookupRow& row : list)
        rows.append({row.id, row.title});
    return rows;
}

} // namespace exam_form

const QStringList& ExamFormScreen::presetTypes()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The order here is the order of the chips.
    static const QStringList types{QStringLiteral("يومي"), QStringLiteral("شهري"), QStringLiteral("نصف سنة"),
                                   QStringLiteral("نهائي")};
    return types;
}

// An exam given here puts the form in edit mode; without one it adds. The exam is copied into
// m_exam, whose presence also decides which request save() sends.
ExamFormScreen::ExamFormScreen(const std::optional<StudentExam>& exam, QWidget* parent)
    : PageFrame(exam ? QStringLiteral("تعديل الامتحان") : QStringLiteral("امتحان جديد"), parent), m_exam(exam)
{
    setObjectName(QStringLiteral("examFormScreen"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    setLayoutDirection(Qt::RightToLeft);
    // The ids are kept apart from the pickers: an id that a list does not hold stays here although
    // its picker shows no choice.
    if (m_exam) {
        m_classId = m_exam->classId;
        m_subjectId = m_exam->subject;
        m_staffId = m_exam->staffId;
    }

    const admin_cards::CentredForm form =
        admin_cards::centredForm(this, QStringLiteral("examFormArea"), exam_form::kMaxFormWidth, 0);
    // The sections create the fields that are filled below, and the class section also creates the
    // teacher widgets that loadStaffList() needs, so they come before both.
    form.column->addWidget(buildInfoSection());
    form.column->addWidget(buildClassSection());
    form.column->addWidget(buildMarkSection());
    form.column->addStretch(1);
    buildSaveBar();

    if (m_exam) {
        // Sent back as read until the user changes them.
        m_name->setStoredText(m_exam->examName);
        m_type->setStoredText(m_exam->examType);
        m_fullMark->setText(exam_text::fmt(m_exam->fullDegree));
        m_year->setStoredText(m_exam->year);
    } else {
        m_fullMark->setText(QStringLiteral("100"));
        m_year->setText(appSettings().academicYear);
    }
    // Called directly because a new exam's type field is not set here, so its textChanged handler
    // has not run for it.
    refreshChips();
    // Comes last: it switches the teacher stack to its loading page at once, before any answer.
    loadStaffList();
}

ExamFormScreen::~ExamFormScreen()
{
    // A school's whole roster is freed off the window's thread.
    net::freeAside(std::move(m_staff));
}

// Returns a holder with no parent; the layout it is added to gives it one, and with that an owner.
// The children are placed from top to bottom in the order of the list.
QWidget* ExamFormScreen::sectionCard(const QString& title, const QString& iconName, const QList<QWidget*>& children,
                                     const QString& objectName)
{
    const ThemeData& theme = AppScope::themeOf(this);
    auto* holder = new QWidget;
    auto* outer = new QVBoxLayout(holder);
    // The gap below a card belongs to its holder, so stacked sections stand apart without the
    // outer column knowing about it.
    outer->setContentsMargins(0, 0, 0, exam_form::kSectionPadding);
    // A titled group of fields on a card bordered in the line colour.
    auto* card = new design::RoundedBox(holder);
    card->setCardFill();
    card->setRadius(exam_form::kSectionRadius);
    card->setBorder(exam_text::lineColour());
    card->setObjectName(objectName);
    auto* column = new QVBoxLayout(card);
    const int pad = exam_form::kSectionPadding;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(design::themedIconLabel(iconName, design::primaryInk, exam_form::kSectionIcon, card));
    auto* label = plainLabel(title, card);
    label->setObjectName(QStringLiteral("sectionTitle"));
    label->setFont(withPixelSize(label->font(), theme.tokens.textLabel, QFont::Bold));
    heading->addWidget(label, 1);
    column->addLayout(heading);
    for (QWidget* child : children) {
        // The fields arrive with other parents, such as the form itself; from here the card owns
        // them.
        child->setParent(card);
        column->addWidget(child);
    }
    outer->addWidget(card);
    return holder;
}

QWidget* ExamFormScreen::buildInfoSection()
{
    m_name = exam_ui::inputField(QStringLiteral("اسم الامتحان"), QStringLiteral("text_fields"), {}, this);
    m_name->setObjectName(QStringLiteral("examNameField"));

    auto* chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("typePresets"));
    // The presets wrap on a narrow window.
    auto* chipRow = new FlowLayout(chips, 8);
    chipRow->setContentsMargins(0, 0, 0, 0);
    for (const QString& type : presetTypes()) {
        auto* chip = new exam_ui::TypeChip(type, type, exam_text::typeColor(type), chips);
        // A preset replaces whatever the type field held; picking one is a
        // change of the form as typing is (setText clears the typed mark).
        connect(chip, &QAbstractButton::clicked, this, [this, type] {
            // Must run before setText(), since it reads the old type from the field; afterwards
            // both values it passes would be the new one.
            if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
                guard->noteChoice(QStringLiteral("examType"), m_type->text(), type);
            m_type->setText(type);
        });
        chipRow->addWidget(chip);
        // Kept so that refreshChips() can mark the chip that matches the text, whether it was
        // clicked or typed.
        m_chips.append(chip);
    }

    m_type = exam_ui::inputField(QStringLiteral("نوع الامتحان"), QStringLiteral("tag"),
                                 QStringLiteral("اختر من الأعلى أو اكتب نوعاً آخر"), this);
    m_type->setObjectName(QStringLiteral("examTypeField"));
    connect(m_type->lineEdit(), &QLineEdit::textChanged, this, [this] {
        refreshChips();
        // The check runs again on a change only while an error is showing. A field is therefore
        // not called missing before the first try to save, and its error goes as soon as the text
        // is valid.
        if (!m_type->errorText().isEmpty())
            m_type->setErrorText(exam_form::required(m_type->text()));
    });
    connect(m_name->lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!m_name->errorText().isEmpty())
            m_name->setErrorText(exam_form::required(m_name->text()));
    });
    // Enter walks through the text fields: name, type, full mark, year. It does not save the form.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_type->lineEdit()->setFocus(); });
    connect(m_type->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_fullMark->lineEdit()->setFocus(); });

    return sectionCard(QStringLiteral("معلومات الامتحان"), QStringLiteral("assignment"), {m_name, chips, m_type},
                       QStringLiteral("examInfoSection"));
}

QWidget* ExamFormScreen::buildClassSection()
{
    m_classPicker = new DropDown(this);
    m_classPicker->setObjectName(QStringLiteral("classPicker"));
    exam_form::fillPicker(m_classPicker, exam_form::rowsOf(classesList()), m_classId);
    m_classField = exam_ui::pickerField(m_classPicker, QStringLiteral("الصف"), QStringLiteral("class"), this);
    m_classField->setObjectName(QStringLiteral("classField"));
    // QComboBox emits activated for a user's choice and not for setCurrentIndex(), so filling the
    // picker leaves m_classId alone. If the exam's class 7 is not in the list, the picker shows
    // nothing and m_classId is still 7.
    connect(m_classPicker, &QComboBox::activated, this, [this](int index) {
        m_classId = m_classPicker->itemData(index).toInt();
        exam_ui::setPickerError(m_classField, QString());
    });

    m_subjectPicker = new DropDown(this);
    m_subjectPicker->setObjectName(QStringLiteral("subjectPicker"));
    exam_form::fillPicker(m_subjectPicker, exam_form::rowsOf(subjectsList()), m_subjectId);
    m_subjectField = exam_ui::pickerField(m_subjectPicker, QStringLiteral("المادة"), QStringLiteral("book"), this);
    m_subjectField->setObjectName(QStringLiteral("subjectField"));
    connect(m_subjectPicker, &QComboBox::activated, this, [this](int index) {
        m_subjectId = m_subjectPicker->itemData(index).toInt();
        exam_ui::setPickerError(m_subjectField, QString());
    });

    // Holds three pages, of which refreshStaffField() shows one: the loading row, the failure row
    // with its retry button, and the picker itself.
    m_staffStack = new QStackedWidget(this);
    m_staffStack->setObjectName(QStringLiteral("staffStack"));

    m_staffLoadingBox = new QWidget(m_staffStack);
    m_staffLoadingBox->setObjectName(QStringLiteral("staffLoadingBox"));
    m_staffLoadingBox->setFixedHeight(exam_form::kStaffBoxHeight);
    auto* loadingRow = new QHBoxLayout(m_staffLoadingBox);
    loadingRow->setContentsMargins(12, 0, 12, 0);
    loadingRow->setSpacing(10);
    auto* ring = new ProgressRing(18, m_staffLoadingBox);
    ring->setIndeterminate();
    loadingRow->addWidget(ring);
    auto* loadingText = plainLabel(QStringLiteral("جاري تحميل الأساتذة..."), m_staffLoadingBox);
    QPalette grey = loadingText->palette();
    grey.setColor(QPalette::WindowText, QColor(0x75, 0x75, 0x75));
    loadingText->setPalette(grey);
    loadingRow->addWidget(loadingText, 1);
    m_staffStack->addWidget(m_staffLoadingBox);

    QColor tint = exam_ui::kDangerRed;
    tint.setAlphaF(0.08f);
    m_staffFailedBox = new design::RoundedBox(tint, design::RoundedBox::kSmallRadius, m_staffStack);
    m_staffFailedBox->setObjectName(QStringLiteral("staffFailedBox"));
    auto* failedRow = new QHBoxLayout(m_staffFailedBox);
    failedRow->setContentsMargins(12, 4, 4, 4);
    failedRow->setSpacing(8);
    auto* errorIcon = new QLabel(m_staffFailedBox);
    errorIcon->setFixedSize(20, 20);
    errorIcon->setPixmap(assets::iconPixmap(QStringLiteral("error_outline"), exam_ui::kDangerRed, 20,
                                            devicePixelRatioF()));
    failedRow->addWidget(errorIcon);
    auto* failedText = plainLabel(QStringLiteral("تعذّر تحميل قائمة الأساتذة"), m_staffFailedBox);
    failedText->setObjectName(QStringLiteral("staffFailedText"));
    // Kept because loadStaffList() rewrites this label with the reason for each failure.
    m_staffFailedText = failedText;
    QPalette red = failedText->palette();
    red.setColor(QPalette::WindowText, exam_ui::kDangerRed);
    failedText->setPalette(red);
    failedRow->addWidget(failedText, 1);
    auto* retry = new AppButton(AppButton::Text, QStringLiteral("إعادة المحاولة"), m_staffFailedBox);
    failure_label::wordRetry(retry);
    retry->setObjectName(QStringLiteral("staffRetryButton"));
    retry->setKeepsCase(true);
    connect(retry, &QAbstractButton::clicked, this, [this] { loadStaffList(); });
    m_retry = retry;
    failedRow->addWidget(retry);
    m_staffStack->addWidget(m_staffFailedBox);

    // Starts without items, unlike the other two pickers; loadStaffList() supplies them when the
    // read is answered.
    m_staffPicker = new DropDown(this);
    m_staffPicker->setObjectName(QStringLiteral("staffPicker"));
    m_staffField = exam_ui::pickerField(m_staffPicker, QStringLiteral("الأستاذ"), QStringLiteral("person"), m_staffStack);
    m_staffField->setObjectName(QStringLiteral("staffField"));
    connect(m_staffPicker, &QComboBox::activated, this, [this](int index) {
        m_staffId = m_staffPicker->itemData(index).toInt();
        exam_ui::setPickerError(m_staffField, QString());
    });
    m_staffStack->addWidget(m_staffField);

    return sectionCard(QStringLiteral("الصف والمادة والأستاذ"), QStringLiteral("school"),
                       {m_classField, m_subjectField, m_staffStack}, QStringLiteral("examClassSection"));
}

QWidget* ExamFormScreen::buildMarkSection()
{
    auto* pair = new QWidget(this);
    pair->setObjectName(QStringLiteral("markAndYear"));
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_fullMark = exam_ui::inputField(QStringLiteral("الدرجة الكلية"), QStringLiteral("grade"), {}, pair);
    m_fullMark->setObjectName(QStringLiteral("fullMarkField"));
    // A hint for on-screen keyboards; it does not stop other text from being typed or pasted, so
    // fullMarkError() still has to check the content.
    m_fullMark->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_year = exam_ui::inputField(QStringLiteral("السنة الدراسية"), QStringLiteral("calendar_month"),
                                 QStringLiteral("2025-2026"), pair);
    m_year->setObjectName(QStringLiteral("yearField"));
    // Numbers and the year start at the page's reading side like the labels.
    for (TextField* field : {m_fullMark, m_year})
        field->lineEdit()->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                                        | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    // Both fields take half the width and are held to the top, so they stay level when one becomes
    // taller than the other.
    row->addWidget(m_fullMark, 1, Qt::AlignTop);
    row->addWidget(m_year, 1, Qt::AlignTop);
    connect(m_fullMark->lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!m_fullMark->errorText().isEmpty())
            m_fullMark->setErrorText(exam_form::fullMarkError(m_fullMark->text()));
    });
    connect(m_year->lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!m_year->errorText().isEmpty())
            m_year->setErrorText(exam_form::required(m_year->text()));
    });
    connect(m_fullMark->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_year->lineEdit()->setFocus(); });
    // The last field has no next one, so Enter just drops the focus.
    connect(m_year->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
    });
    return sectionCard(QStringLiteral("الدرجة والسنة الدراسية"), QStringLiteral("grade"), {pair},
                       QStringLiteral("examMarkSection"));
}

void ExamFormScreen::buildSaveBar()
{
    auto* bar = new QWidget(bodyWidget());
    bar->setObjectName(QStringLiteral("examSaveBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 12);
    m_saveButton = new AppButton(AppButton::Filled,
                                 isEditMode() ? QStringLiteral("حفظ التعديلات") : QStringLiteral("إضافة الامتحان"), bar);
    m_saveButton->setObjectName(QStringLiteral("saveExamButton"));
    m_saveButton->setKeepsCase(true);
    m_saveButton->setFixedHeight(exam_form::kSaveHeight);
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { save(); });
    // A child of the button but in no layout, so refreshSaveButton() has to place it by hand.
    m_saveRing = new ProgressRing(exam_form::kRingSide, m_saveButton);
    m_saveRing->setObjectName(QStringLiteral("savingRing"));
    m_saveRing->setColor(Qt::white);
    m_saveRing->setIndeterminate();
    m_saveRing->hide();
    row->addWidget(m_saveButton);
    body()->addWidget(bar);
    // Gives the button its first icon and enabled state, which are set in that method and not
    // here.
    refreshSaveButton();
}

// Brings the button in line with m_saving, so it has to be called after each change of that flag.
void ExamFormScreen::refreshSaveButton()
{
    m_saveButton->setEnabled(!m_saving);
    m_saveButton->setIconName(m_saving ? QString()
                                       : (isEditMode() ? QStringLiteral("check") : QStringLiteral("add")));
    m_saveRing->setVisible(m_saving);
    if (m_saving) {
        // The ring stands where the icon was, before the label.
        const int textWidth = m_saveButton->fontMetrics().horizontalAdvance(m_saveButton->shownText());
        const int side = exam_form::kRingSide;
        // The label is taken as centred, and the ring goes 8 pixels outside its leading edge. For
        // a button 300 wide with a label of 100, x is 150 + 50 + 8 = 208 from right to left, and
        // 150 - 50 - 8 - 20 = 72 from left to right.
        const int centre = m_saveButton->width() / 2;
        const int x = m_saveButton->layoutDirection() == Qt::RightToLeft ? centre + textWidth / 2 + 8
                                                                          : centre - textWidth / 2 - 8 - side;
        m_saveRing->setGeometry(x, (m_saveButton->height() - side) / 2, side, side);
        m_saveRing->raise();
    }
}

void ExamFormScreen::refreshChips()
{
    // Edge blanks are ignored, so a preset typed with a trailing space still marks its chip. A
    // type of the user's own matches no preset and leaves every chip unmarked.
    const QString typed = m_type->text().trimmed();
    for (exam_ui::TypeChip* chip : std::as_const(m_chips))
        chip->setSelected(chip->value() == typed);
}

// Starts a read of the teachers, for the first load and for each retry. Both outcomes end in take,
// which stores the list or the failure words and then refreshes the field.
void ExamFormScreen::loadStaffList()
{
    m_staffLoading = true;
    refreshStaffField();
    // Numbers the loads so that a late answer is dropped. If load 1 is still open when load 2
    // starts, the answer to 1 finds the counter at 2 and changes nothing.
    const quint64 generation = ++m_staffGeneration;
    const auto take = [this, generation](exams::StaffRead* read, const QString& failure) {
        if (generation != m_staffGeneration)
            return;
        // The earlier list is given up before the outcome is looked at, so a failed reload does
        // not go on offering old teachers.
        net::freeAside(std::move(m_staff));
        if (read) {
            m_staff = read->staff;
            // The pointer form of any_cast gives null when the type differs instead of throwing;
            // the picker then keeps the items it had. The type named here must match what
            // makeItems returns.
            if (auto* items = std::any_cast<std::shared_ptr<DropDown::MadeItems>>(&read->made))
                m_staffPicker->replaceItems(**items);
        }
        // Cleared before refreshStaffField(), which would otherwise keep showing the loading page.
        m_staffLoading = false;
        // What went wrong, in the reader's words (a 401 ended the session).
        if (failure.isEmpty())
            failure_label::show(m_staffFailedText, QStringLiteral("تعذّر تحميل قائمة الأساتذة"),
                                QStringLiteral("Could not load the teachers"), QString());
        else
            failure_label::show(m_staffFailedText, QStringLiteral("تعذّر تحميل قائمة الأساتذة: "),
                                QStringLiteral("Could not load the teachers: "), failure);
        refreshStaffField();
        emit staffLoaded();
    };
    // The picker's items are made with the entries, in the read's worker.
    const auto makeItems = [](const QList<exams::StaffEntry>& staff) -> std::any {
        // Makes one item per entry in the same order. refreshStaffField() depends on this, as it
        // uses a position in m_staff as an index in the picker. The lambda captures nothing, so
        // the worker does not reach into the form.
        QList<std::pair<QString, QVariant>> items;
        items.reserve(staff.size());
        for (const exams::StaffEntry& entry : staff)
            items.append({shownText(entry.nameText()), entry.id});
        return DropDown::makeItems(items);
    };
    ExamApi::fetchStaffList(
        this, makeItems, [take](exams::StaffRead& read) { take(&read, QString()); },
        [take](const QString& words) { take(nullptr, words); });
}

void ExamFormScreen::refreshStaffField()
{
    if (m_staffLoading) {
        m_staffStack->setCurrentWidget(m_staffLoadingBox);
    } else if (m_staff.isEmpty()) {
        // An empty list is treated as a failed load, even when the read itself succeeded, so the
        // user gets the retry button instead of an empty picker.
        m_staffStack->setCurrentWidget(m_staffFailedBox);
    } else {
        // The picker holds the list's items (made with it); it shows the
        // teacher chosen only when some entry has them.
        int shown = -1;
        // Without a teacher id the loop does not start, and it stops at the first match. For id 9
        // in a list of ids 4, 9, 6, shown becomes 1.
        for (qsizetype i = 0; m_staffId && shown < 0 && i < m_staff.size(); ++i) {
            if (m_staff.at(i).id == *m_staffId)
                shown = int(i);
        }
        m_staffPicker->setCurrentIndex(shown);
        m_staffStack->setCurrentWidget(m_staffField);
    }
    // The stack is as high as the page it shows.
    for (int i = 0; i < m_staffStack->count(); ++i) {
        QWidget* page = m_staffStack->widget(i);
        // A stacked layout takes the largest size hint among its pages, hidden ones too, but
        // counts an Ignored page as zero. Ignoring the hidden pages lets the shown one set the
        // height.
        page->setSizePolicy(QSizePolicy::Preferred,
                            page == m_staffStack->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    m_staffStack->adjustSize();
    m_staffStack->updateGeometry();
}

bool ExamFormScreen::validate()
{
    // Every check runs without an early return, so one try to save marks all the wrong fields
    // together.
    m_name->setErrorText(exam_form::required(m_name->text()));
    m_type->setErrorText(exam_form::required(m_type->text()));
    m_fullMark->setErrorText(exam_form::fullMarkError(m_fullMark->text()));
    m_year->setErrorText(exam_form::required(m_year->text()));
    // A picker shows a choice only when its list has it.
    const bool classShown = m_classPicker->currentIndex() >= 0;
    const bool subjectShown = m_subjectPicker->currentIndex() >= 0;
    exam_ui::setPickerError(m_classField, classShown ? QString() : exam_form::kRequired);
    exam_ui::setPickerError(m_subjectField, subjectShown ? QString() : exam_form::kRequired);
    // The picker is judged only while it is on show. When an exam is edited and the teachers are
    // loading or failed to load, its stored teacher id is kept and does not block the save.
    bool staffValid = true;
    if (m_staffStack->currentWidget() == m_staffField) {
        staffValid = m_staffPicker->currentIndex() >= 0;
        exam_ui::setPickerError(m_staffField, staffValid ? QString() : exam_form::kRequired);
    }
    const bool fieldsValid = m_name->errorText().isEmpty() && m_type->errorText().isEmpty()
                             && m_fullMark->errorText().isEmpty() && m_year->errorText().isEmpty() && classShown
                             && subjectShown && staffValid;
    // The ids are checked as well as the fields, because save() dereferences them for a new exam.
    // A new exam has no teacher id until one is picked, so it cannot be saved before the list has
    // loaded.
    return fieldsValid && m_classId && m_subjectId && m_staffId;
}

void ExamFormScreen::save()
{
    // Stops a second request while one is open, whichever way save() was called.
    if (m_saving)
        return;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (!validate())
        return;
    // Set only after validation, so a refused form stays ready for another try. The answer handler
    // clears it again.
    m_saving = true;
    refreshSaveButton();

    // validate() has just accepted this text as a number above zero, so the fallback of 100 is not
    // expected to be used.
    const double fullMark = exam_text::parseDegree(m_fullMark->text()).value_or(100.0);
    // The form may be gone before the answer comes; the guarded pointer is then null and the
    // handler returns without touching it.
    QPointer<ExamFormScreen> self(this);
    auto done = [self](const net::AdminAnswer& answer) {
        if (!self)
            return;
        self->m_saving = false;
        self->refreshSaveButton();
        const bool success = answer.succeeded();
        Navigator* navigator = Navigator::of(self);
        // A success closes the form at once: its message stays over the
        // navigator, above the list it returns to.
        QWidget* host = success && navigator ? static_cast<QWidget*>(navigator) : self.data();
        exam_ui::showAnswer(host, answer);
        // Sent before the pop, so listeners hear of the result while the form is still there.
        // After a failure the form stays open with its input, and the button works again.
        emit self->saveFinished(success);
        if (success && navigator)
            navigator->pop(true);
    };
    // Typed texts go without their edge blanks; untouched ones as read.
    const QString name = m_name->sendBackTrimmed();
    const QString type = m_type->sendBackTrimmed();
    const QString year = m_year->sendBackTrimmed();
    // An edit passes the ids as optionals along with the exam's own id. Adding takes plain values,
    // and dereferencing them relies on validate() having found all three set.
    if (m_exam)
        ExamApi::editExam(m_exam->examId, name, type, fullMark, year, m_classId, m_staffId, m_subjectId, this, done);
    else
        ExamApi::addExam(*m_classId, name, type, *m_staffId, *m_subjectId, year, fullMark, this, done);
}
