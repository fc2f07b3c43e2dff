/*
 * Builds the form that posts one top-student entry and registers the two top-student screens. The
 * constructor lays out the controls from top to bottom, colours them, and unless the mode is
 * "custom" ends by calling loadStudents(), which fills the student picker later through callbacks.
 * save() reads the choices through chosenClass(), chosenStudent(), year() and type(), posts them,
 * and takes the answer in a lambda that may outlive the page. m_openMode decides whether the
 * student widgets exist at all, so code that touches them has to allow for null pointers.
 * m_captions collects the labels that applyTheme() recolours.
 */
#include "Admin/Add_TopStudent.h"

#include "Admin/AdminCards.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "UI/Design/FormPieces.h"
#include "Admin/Top_Student.h"
#include "Model/SessionValues.h"
#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Constant/List_offline.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace add_top_student {

const QString kDefaultYear = QStringLiteral("2026-2027");
constexpr int kMaxFormWidth = 560;
const QColor kStarGold(0xF9, 0xA8, 0x25);

using admin_cards::textOf;

} // namespace add_top_student

// Only the exact text "custom" fixes the student; every other mode text gets the picker and the
// network read.
Add_TopStudent::Add_TopStudent(const QString& openMode, const QString& targetStudentId,
                               const QString& targetStudentName, QWidget* parent)
    : QWidget(parent), m_openMode(openMode), m_targetId(targetStudentId), m_targetName(targetStudentName)
{
    using namespace add_top_student;
    setObjectName(QStringLiteral("addTopStudent"));
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أضافة طالب متميز جديد"), this);
    m_frame->setObjectName(QStringLiteral("addTopFrame"));
    // The star keeps its gold, deep enough to stand out on the light bar.
    QLabel* star = design::themedIconLabel(QStringLiteral("star"), design::hueInk(kStarGold), 24, m_frame);
    star->setObjectName(QStringLiteral("addTopStar"));
    m_frame->addAction(star);
    outer->addWidget(m_frame);
    const admin_cards::CentredForm centred =
        admin_cards::centredForm(m_frame, QStringLiteral("addTopArea"), kMaxFormWidth, 10);
    QWidget* form = centred.form;
    QVBoxLayout* column = centred.column;

    // Each label made here also joins m_captions, or it would keep its old colour after a theme
    // change. The label is returned so that the caller can align or name it.
    auto caption = [this, form, column](const QString& text, int pixels, QFont::Weight weight) {
        QLabel* label = styledLabel(text, QStringLiteral("addTopCaption"), pixels, weight, form);
        m_captions.append(label);
        column->addWidget(label);
        return label;
    };
    // This has to stay the first caption made: applyTheme() gives the first entry of m_captions
    // the primary colour.
    caption(QStringLiteral("أضافة"), 22, QFont::Bold)->setAlignment(Qt::AlignCenter);
    caption(QStringLiteral("الطلاب المتميزين"), 17, QFont::DemiBold)->setAlignment(Qt::AlignCenter);

    caption(QStringLiteral("اختر الصف :"), 14, QFont::DemiBold);
    m_class = new DropDown(form);
    m_class->setObjectName(QStringLiteral("topClassPicker"));
    m_class->setPlaceholderText(QStringLiteral("اختر الصف"));
    for (const LookupRow& row : classesList())
        m_class->addItem(row.title, row.idText());
    // Starts without a pick, so chosenClass() is empty and save() asks for a class instead of
    // sending the first one unnoticed.
    m_class->setCurrentIndex(-1);
    column->addWidget(m_class);

    // In this mode the stack, the ring, the failure view and m_student are never created and stay
    // null; chosenStudent() and loadStudents() both check for that.
    if (m_openMode == QLatin1String("custom")) {
        // The name and the number are isolated so that their own writing direction does not
        // reorder the Arabic caption around them.
        caption(QStringLiteral("اسم الطالب :") + QStringLiteral(" ") + bidi::isolate(m_targetName), 14, QFont::DemiBold)
            ->setObjectName(QStringLiteral("topTargetName"));
        caption(QStringLiteral("رقم الطالب :") + QStringLiteral(" ") + bidi::isolateLtr(m_targetId), 14, QFont::DemiBold)
            ->setObjectName(QStringLiteral("topTargetId"));
    } else {
        caption(QStringLiteral("اختر الطالب :"), 14, QFont::DemiBold);
        // Three pages share one place in the form: the ring, the picker and the failure view.
        // loadStudents() chooses between them by widget, so their order here does not matter.
        m_studentStates = new QStackedWidget(form);
        m_studentRing = new ProgressRing(32, m_studentStates);
        m_studentRing->setObjectName(QStringLiteral("topStudentsLoading"));
        m_studentStates->addWidget(m_studentRing);
        m_student = new DropDown(m_studentStates);
        m_student->setObjectName(QStringLiteral("topStudentPicker"));
        m_student->setPlaceholderText(QStringLiteral("اختر الطالب"));
        m_studentStates->addWidget(m_student);
        m_studentFailure = new StateView(m_studentStates);
        m_studentFailure->setObjectName(QStringLiteral("topStudentsFailure"));
        connect(m_studentFailure, &StateView::retryRequested, this, [this] { loadStudents(); });
        m_studentStates->addWidget(m_studentFailure);
        column->addWidget(m_studentStates);
    }

    caption(QStringLiteral("اختر السنه الدراسية :"), 14, QFont::DemiBold);
    m_year = new DropDown(form);
    m_year->setObjectName(QStringLiteral("topYearPicker"));
    m_year->addItems(items_year());
    // findText() gives -1 when the default year is not in the list, and qMax turns that into 0,
    // the first year. Found at index 3, it stays 3.
    m_year->setCurrentIndex(qMax(0, m_year->findText(kDefaultYear)));
    column->addWidget(m_year);

    caption(QStringLiteral("اختر النوع :"), 14, QFont::DemiBold);
    m_type = new DropDown(form);
    m_type->setObjectName(QStringLiteral("topTypePicker"));
    // Arabic words on the Arabic page; the code is what is sent.
    m_type->addItem(QStringLiteral("أسبوعي"), QStringLiteral("week"));
    m_type->addItem(QStringLiteral("شهري"), QStringLiteral("month"));
    m_type->addItem(QStringLiteral("سنوي"), QStringLiteral("year"));
    // The third item, "year", is the default. The index is a position, so an item inserted above
    // it would change the default.
    m_type->setCurrentIndex(2);
    column->addWidget(m_type);

    caption(QStringLiteral("أدخل المعدل"), 14, QFont::DemiBold);
    auto* scoreRow = new QHBoxLayout;
    m_score = new TextField(form);
    m_score->setObjectName(QStringLiteral("topScoreField"));
    m_score->setPlaceholderText(QStringLiteral("أدخل المعدل"));
    m_score->setText(QStringLiteral("100"));
    // The hint only asks an on-screen keyboard for number keys; save() sends the field's text as
    // it stands.
    m_score->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLabel* percent = styledLabel(QStringLiteral("%"), QStringLiteral("addTopCaption"), 18, QFont::Bold, form);
    m_captions.append(percent);
    scoreRow->addWidget(percent);
    scoreRow->addWidget(m_score, 1);
    column->addLayout(scoreRow);

    // Page 0 is the save button and page 1 the saving view. setSaving() switches by these numbers,
    // so the two must be added in this order.
    m_actions = new QStackedWidget(form);
    m_save = new AppButton(AppButton::Filled, QStringLiteral("أضافة الان"), m_actions);
    m_save->setObjectName(QStringLiteral("topSaveButton"));
    m_save->setIconName(QStringLiteral("add"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });
    m_actions->addWidget(m_save);
    const form_pieces::SavingRow saving = form_pieces::savingRow(m_actions, QStringLiteral("topSavingView"));
    m_captions.append(saving.text);
    m_actions->addWidget(saving.view);
    m_actions->setFixedHeight(52);
    column->addSpacing(8);
    column->addWidget(m_actions);
    column->addStretch(1);

    // Runs once all captions are in the list: changeEvent() recolours only on a later palette
    // change, so the first colours come from here.
    applyTheme();
    if (m_openMode != QLatin1String("custom"))
        loadStudents();
}

Add_TopStudent::~Add_TopStudent()
{
    // The callbacks of the read hold this page as a plain pointer, so the read is let go before
    // the page is gone.
    providers::dropRead(m_read);
}

QString Add_TopStudent::chosenClass() const
{
    // Empty text stands for "nothing picked"; save() relies on that.
    return m_class->currentIndex() < 0 ? QString() : m_class->currentData().toString();
}

QString Add_TopStudent::chosenStudent() const
{
    // Must come before the picker is touched, since m_student is null in this mode.
    if (m_openMode == QLatin1String("custom"))
        return m_targetId;
    return m_student->currentIndex() < 0 ? QString() : m_student->currentData().toString();
}

QString Add_TopStudent::year() const
{
    return m_year->currentText();
}

QString Add_TopStudent::type() const
{
    // Gives the code stored with the item, not the Arabic word on it: the default choice gives
    // "year".
    return m_type->currentData().toString();
}

void Add_TopStudent::loadStudents()
{
    // No picker, nothing to fill: in "custom" mode a call from outside does nothing.
    if (!m_student)
        return;
    // The flag and the ring are set before the read starts, so what a callback sets is the last
    // word even if it comes at once.
    m_loadingStudents = true;
    m_studentStates->setCurrentWidget(m_studentRing);
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Student/Student_Show.php?code="))
        + percentEncode(session().seasonCodeText());
    // Both callbacks clear the flag, show their own page and emit studentsLoaded(), so the signal
    // tells that a read has ended, not that it succeeded. A value without rows gives an empty
    // picker, not the failure view.
    providers::cachedRead(this, m_read, url, net::Shape::List, [this](Json& value) {
        // A new list keeps the pick when that student is still in it.
        const QString picked = m_student->currentIndex() < 0 ? QString() : m_student->currentData().toString();
        // One insertion for the whole list: a school of thousands of students
        // is not added one by one.
        m_students = jsonRows(std::move(value)).value_or(QList<Json>());
        // The name may be shortened for display, but the id is read whole, because it is what
        // save() sends.
        QList<std::pair<QString, QVariant>> items;
        items.reserve(m_students.size());
        for (const Json& row : std::as_const(m_students))
            items.append({admin_cards::shownTextOf(row, "stud_name"), add_top_student::textOf(row, "stud_id")});
        m_student->replaceItems(items);
        // If the picked id is now in row 4, row 4 is selected again. If it is gone, findData()
        // gives -1, nothing is selected, and save() asks for a student.
        m_student->setCurrentIndex(picked.isEmpty() ? -1 : m_student->findData(picked));
        m_loadingStudents = false;
        m_studentStates->setCurrentWidget(m_student);
        emit studentsLoaded();
    }, [this](const QString& words) {
        m_loadingStudents = false;
        m_studentFailure->showFailure(words);
        m_studentStates->setCurrentWidget(m_studentFailure);
        emit studentsLoaded();
    });
}

void Add_TopStudent::save()
{
    // A call while an earlier entry is still waiting for its answer does nothing.
    if (m_saving)
        return;
    if (chosenClass().isEmpty()) {
        showMessage(QStringLiteral("حدد الصف الدراسي اولا !!"), this);
        return;
    }
    // In "custom" mode this stops the save only when the page was opened without a student id.
    if (chosenStudent().isEmpty()) {
        showMessage(QStringLiteral("أختر الطالب اولاً !!"), this);
        return;
    }
    // Comes after the checks, so a missing choice leaves the button in place for another try.
    setSaving(true);
    FormBody form;
    form.add(QStringLiteral("student"), chosenStudent());
    form.add(QStringLiteral("class"), chosenClass());
    form.add(QStringLiteral("year"), year());
    form.add(QStringLiteral("type"), type());
    form.add(QStringLiteral("score"), m_score->text());
    form.add(QStringLiteral("code"), session().seasonCodeText());
    // The page may be deleted before the answer arrives; the guarded pointer then reads as null.
    QPointer<Add_TopStudent> self(this);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Top/Add_Top")), form, nullptr, net::AnswerRule::Plain,
                        [self](const net::AdminAnswer& answer) {
        // With the page gone there is no form to report on, so the answer goes to the general
        // notice and no member is touched.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        qDebug().noquote() << "res.statusCode=" << answer.status;
        const bool added = admin_cards::reportAnswer(answer, self, QStringLiteral("تم ألاضافة بنجاح"),
                                                     QStringLiteral("لم يتم حفظ بنجاح\n ") + net::failureWords(answer));
        self->setSaving(false);
        // Added: the same student is not added again until something changes.
        if (added)
            SendLatch::hold(self, self->m_save);
        // Emitted after a failed save too; a listener cannot take it as proof that the entry was
        // stored.
        emit self->saveFinished();
    });
}

void Add_TopStudent::setSaving(bool saving)
{
    m_saving = saving;
    m_actions->setCurrentIndex(saving ? 1 : 0);
}

void Add_TopStudent::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The caption colours are set by hand and would not follow a new palette. applyTheme() changes
    // the labels and not this widget, so it does not trigger itself again.
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void Add_TopStudent::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    for (QLabel* label : m_captions)
        setTextColour(label, theme.scheme->onSurface);
    // Must follow the loop, which has just given this label the ordinary text colour.
    if (!m_captions.isEmpty())
        setTextColour(m_captions.first(), theme.scheme->primary);
}

void registerTopStudentScreens()
{
    screens::registerScreen(QStringLiteral("Top_Student"), [](const QVariantMap&) -> QWidget* { return new Top_Student(); });
    screens::registerScreen(QStringLiteral("Add_TopStudent"), [](const QVariantMap& arguments) -> QWidget* {
        // Opened without arguments, the screen falls into "all" mode, and the missing id and name
        // become empty texts.
        const QString mode = arguments.value(QStringLiteral("openMode"), QStringLiteral("all")).toString();
        return new Add_TopStudent(mode, arguments.value(QStringLiteral("targetStudentId")).toString(),
                                  arguments.value(QStringLiteral("targetStudentName")).toString());
    });
}
