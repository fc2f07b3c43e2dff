/*
 * Builds the forms that upload a new weekly degrees or report PDF for one student, or replace a
 * stored one, and the calls that open, delete and register them. GradeForm lays out the shared
 * rows, reads the students for the picker and holds the chosen file, year and student.
 * GradeAddForm and GradeEditForm call buildRows from their constructors, before anything that
 * touches the rows. A submit reads the file as base64, posts it and maps the answer's outcome to a
 * message. Family picks the texts, server paths and field names. A new upload also sends a push,
 * and its answers may arrive after the form has closed.
 */
#include "Admin/GradeForms.h"

#include "Admin/AdminCards.h"
#include "Admin/DegreeAdd.h"
#include "Admin/Degree_Manage.h"
#include "Admin/DegreeEdit.h"
#include "Admin/ReportAdd.h"
#include "Admin/ReportEdit.h"
#include "Admin/Report_Manage.h"
#include "Model/PushRequest.h"
#include "Model/SessionValues.h"
#include "Providers/CachedRead.h"
#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Constant/List_offline.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace gradeforms {

// Shared by the busy view that replaces the action button and by the page shown while the students
// load.
const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
constexpr int kMaxFormWidth = 620;

// The two tables are function-local statics, built on the first call and kept until the program
// ends, so callers may hold the returned reference.
const FamilyTexts& textsOf(Family family)
{
    // The entries are matched to the fields of FamilyTexts by position. Two texts swapped here
    // would still compile and merely show in the wrong place, so a new field needs its text at the
    // same position in both tables.
    static const FamilyTexts degree{
        QStringLiteral("أضافة درجات جديدة"),
        QStringLiteral("تعديل درجات الطلاب"),
        QStringLiteral("درجات اسبوعية"),
        QStringLiteral("عنوان ملف الدرجات"),
        QStringLiteral("عنوان الملف"),
        QStringLiteral("تحديد الملف الدرجات PDF"),
        QStringLiteral("تحديد الملف الدرجات PDF"),
        QStringLiteral("API/Admin_kw/Degree/Degree_Add"),
        QStringLiteral("API/Admin_kw/Degree/Degree_Edit"),
        QStringLiteral("API/Admin_kw/Degree/Degree_Delete"),
        QStringLiteral("uploads/degree_pdf/"),
    };
    // The add and edit hints are the same here, but the two file button texts differ before and
    // after a choice; for degrees it is the other way round.
    static const FamilyTexts report{
        QStringLiteral("أضافة تقرير أسبوعي جديد"),
        QStringLiteral("تعديل تقارير الطلبة"),
        QStringLiteral("تقرير اسبوعي"),
        QStringLiteral("عنوان تقرير أسبوعي"),
        QStringLiteral("عنوان تقرير أسبوعي"),
        QStringLiteral("تحديد الملف التقرير PDF"),
        QStringLiteral("رقع الملف التقرير PDF"),
        QStringLiteral("API/Admin_kw/Report/Report_Add"),
        QStringLiteral("API/Admin_kw/Report/Report_Edit"),
        QStringLiteral("API/Admin_kw/Report/Report_Delete"),
        QStringLiteral("uploads/report_pdf/"),
    };
    return family == Family::Degree ? degree : report;
}

// The match is exact and case-sensitive: "Student" gives the form fixed to one student, while
// "student" or an empty mode gives the form with a picker.
bool isStudentMode(const QString& openMode)
{
    return openMode == QLatin1String("Student");
}

// Returns nothing when the file cannot be opened, with the reason in error if the caller passed
// one. An empty file that opens gives an empty value instead, so callers test the optional and not
// its length. The whole file is held in memory, and base64 adds a third: 3 MB become 4 MB of text.
std::optional<QByteArray> readBase64(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return file.readAll().toBase64();
}

// Joins the family's upload folder on the server with the stored file name; the row holds the name
// alone, so the family has to be the one the row came from.
QString pdfUrl(Family family, const QString& pdfName)
{
    return net::fileAddress(net::apiAddress(textsOf(family).pdfFolder), pdfName);
}

FileButton::FileButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Changes the look alone. The text is set apart from it, in GradeForm::refreshFile, which keeps
// the two in step.
void FileButton::setChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

// Red while a file is still wanted, teal once one is chosen. The border, fill, icon and label
// colours in paintEvent are all derived from this one.
QColor FileButton::tint() const
{
    return m_chosen ? QColor(0x00, 0x89, 0x7B) : QColor(0xE5, 0x39, 0x35);
}

// The 72 covers the 22 px icon, the 8 px gap and 42 px of room at the sides. The hint depends on
// the text, so a changed text needs updateGeometry.
QSize FileButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 72, 52};
}

void FileButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = tint();
    QColor fill = colour;
    // Pressed wins over hovered: the fill goes from 12% to 16% under the mouse and to 22% while
    // held down.
    fill.setAlphaF(isDown() ? 0.22f : (underMouse() ? 0.16f : 0.12f));
    painter.setPen(QPen(colour, hasFocus() ? 2 : 1.2));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    const QFont font = withPixelSize(this->font(), 15, QFont::DemiBold);
    const QFontMetrics metrics(font);
    const int content = 22 + 8 + metrics.horizontalAdvance(text());
    // Icon, gap and text are centred as one block, at least 8 px from the edge. With a width of
    // 300 and a text of 150, content is 180 and start is 60. Left to right, the icon covers 60 to
    // 82 and the label begins at 90; right to left, the icon begins at 218 and the label covers 60
    // to 210, which leaves the same gap of 8.
    const int start = qMax(8, (width() - content) / 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect icon(rtl ? width() - start - 22 : start, (height() - 22) / 2, 22, 22);
    painter.drawPixmap(icon, assets::iconPixmap(m_chosen ? QStringLiteral("check_circle") : QStringLiteral("upload"),
                                                colour, 22, devicePixelRatioF()));
    painter.setFont(font);
    // The hue as deep (or as light, in the dark theme) as the label needs on
    // its tint over the page.
    painter.setPen(design::readableOn(colour, design::over(fill, AppScope::themeOf(this).pageBackground)));
    const QRect label(rtl ? start : start + 30, 0, qMax(0, content - 30), height());
    painter.drawText(label, Qt::AlignCenter, metrics.elidedText(text(), Qt::ElideRight, width() - 46));
}

using admin_cards::textOf;

} // namespace gradeforms

using namespace gradeforms;

// ---------------------------------------------------------------- GradeForm

GradeForm::GradeForm(Family family, bool editForm, QWidget* parent)
    : QWidget(parent), m_family(family), m_editForm(editForm)
{
    // Every text of the form is Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    // The frame's body holds a stack of pages. The scrolling form is the first page; GradeAddForm
    // adds a loading page and a failure page next to it, while GradeEditForm stays on the form.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const FamilyTexts& texts = textsOf(family);
    m_frame = new PageFrame(editForm ? texts.editTitle : texts.addTitle, this);
    m_frame->setObjectName(QStringLiteral("gradeFormFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    auto* area = design::contentScrollArea(m_states, QStringLiteral("gradeFormArea"));
    m_formArea = area;
    auto* holder = new QWidget(area);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(16, 8, 16, 24);
    m_column = new QWidget(holder);
    m_column->setObjectName(QStringLiteral("gradeFormColumn"));
    // On a wide window the column stops growing at this width instead of stretching its fields
    // across the screen.
    m_column->setMaximumWidth(kMaxFormWidth);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    centre->addWidget(m_column, 1, Qt::AlignTop);
    area->setWidget(holder);
    m_states->addWidget(area);

    // The year a form starts with. The pickers do not exist yet, so it is just held here;
    // buildRows selects it, and GradeEditForm puts the file's own year in its place first.
    m_year = QStringLiteral("2026-2027");
}

// A read still under way is dropped, as its callback works on this form. The student rows go to
// net::freeAside instead of being destroyed with the other members.
GradeForm::~GradeForm()
{
    providers::dropRead(m_read);
    net::freeAside(std::move(m_students));
}

// Called once, from the constructor of the derived form, which knows the hint, the button text and
// whether a picker is wanted. Until then the title, pickers, file button and action stack are
// null, which is why title(), setYear and applyTheme check for them.
void GradeForm::buildRows(bool withStudentPicker, const QString& hint, const QString& actionLabel)
{
    auto* column = qobject_cast<QVBoxLayout*>(m_column->layout());
    // Captions are collected in m_captions so that applyTheme can colour them again when the theme
    // changes.
    auto caption = [this](const QString& text, const QString& name) {
        QLabel* label = styledLabel(text, name, 14, QFont::DemiBold, m_column);
        m_captions << label;
        return label;
    };

    auto* divider = new QWidget(m_column);
    divider->setObjectName(QStringLiteral("gradeFormDivider"));
    divider->setFixedHeight(1);
    // A plain QWidget paints no background of its own. This makes it fill itself with the
    // palette's Window colour, which applyTheme sets; without it the line would not show.
    divider->setAutoFillBackground(true);
    column->addWidget(divider);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_title = new TextField(m_column);
    m_title->setObjectName(QStringLiteral("gradeTitleField"));
    m_title->setPlaceholderText(hint);
    m_title->setLeadingIcon(QStringLiteral("text_fields"));
    titleRow->addWidget(m_title, 1);
    m_shuffle = new QToolButton(m_column);
    m_shuffle->setObjectName(QStringLiteral("gradeTitleGenerator"));
    m_shuffle->setToolTip(QStringLiteral("توليد عنوان"));
    m_shuffle->setAccessibleName(QStringLiteral("توليد عنوان"));
    m_shuffle->setAutoRaise(true);
    m_shuffle->setIconSize(QSize(24, 24));
    m_shuffle->setCursor(Qt::PointingHandCursor);
    connect(m_shuffle, &QToolButton::clicked, this, [this] { generateTitle(); });
    titleRow->addWidget(m_shuffle, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    // Remembers the position right below the title row. The divider is item 0 and the title row
    // item 1, so this is 2, where GradeAddForm inserts the fixed student's name and number when
    // there is no picker.
    m_studentSlot = column->count();
    if (withStudentPicker) {
        column->addWidget(caption(QStringLiteral("الطالب"), QStringLiteral("gradeStudentCaption")));
        m_studentPicker = new DropDown(m_column);
        m_studentPicker->setObjectName(QStringLiteral("gradeStudentPicker"));
        m_studentPicker->setPlaceholderText(QStringLiteral("أختر الطالب"));
        // activated comes from a choice by the user and not from setCurrentIndex, so filling the
        // list or clearing its selection in code leaves m_picked as it was.
        connect(m_studentPicker, &QComboBox::activated, this, [this](int index) {
            m_picked = m_studentPicker->itemData(index).toString();
        });
        column->addWidget(m_studentPicker);
    }

    column->addWidget(caption(QStringLiteral("السنة الدراسية"), QStringLiteral("gradeYearCaption")));
    m_yearPicker = new DropDown(m_column);
    m_yearPicker->setObjectName(QStringLiteral("gradeYearPicker"));
    // The shown text is isolated so that the two halves of a year keep their order in this
    // right-to-left form. The item's data is the plain year, which is what setYear looks up and
    // what is sent.
    for (const QString& year : items_year())
        m_yearPicker->addItem(bidi::isolateLtr(year), year);
    connect(m_yearPicker, &QComboBox::activated, this, [this](int index) {
        m_year = m_yearPicker->itemData(index).toString();
    });
    column->addWidget(m_yearPicker);
    // Has to follow the loop above: with no items in the picker, the held year would not be found
    // and nothing would be selected.
    setYear(m_year);

    m_file = new FileButton(m_column);
    m_file->setObjectName(QStringLiteral("gradeFileButton"));
    connect(m_file, &QAbstractButton::clicked, this, [this] { chosePDF(); });
    column->addWidget(m_file);

    m_chosenText = plainLabel(QString(), m_column);
    m_chosenText->setObjectName(QStringLiteral("gradeChosenText"));
    m_chosenText->setWordWrap(true);
    m_chosenText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_chosenText);

    m_actionStack = new QStackedWidget(m_column);
    m_action = new AppButton(AppButton::Text, actionLabel, m_actionStack);
    m_action->setObjectName(QStringLiteral("gradeActionButton"));
    m_action->setIconName(m_editForm ? QStringLiteral("update") : QStringLiteral("upload"));
    m_action->setKeepsCase(true);
    connect(m_action, &QAbstractButton::clicked, this, [this] { submit(); });
    m_actionStack->addWidget(m_action);
    m_busy = new QWidget(m_actionStack);
    m_busy->setObjectName(QStringLiteral("gradeBusyView"));
    auto* busy = new QVBoxLayout(m_busy);
    busy->setContentsMargins(0, 0, 0, 0);
    auto* dots = new LottieWidget(QString::fromLatin1(kLoadingAnimation), m_busy);
    dots->setFixedSize(120, 56);
    busy->addWidget(dots, 0, Qt::AlignHCenter);
    QLabel* saving = plainLabel(QStringLiteral("جاري الحفظ...."), m_busy);
    saving->setAlignment(Qt::AlignCenter);
    busy->addWidget(saving);
    m_actionStack->addWidget(m_busy);
    m_actionStack->setFixedHeight(96);
    column->addWidget(m_actionStack);
    // These two come last because they touch the file button, the chosen text, the captions and
    // the divider made above.
    refreshFile();
    applyTheme();
}

// Looked up at the time of the call, since rows inserted further up move the chosen text. A widget
// inserted at this index lands between the file button and that text: at 7 both with the picker
// and its caption, and with the fixed name and number.
int GradeForm::progressSlot() const
{
    return m_column->layout()->indexOf(m_chosenText);
}

QString GradeForm::title() const
{
    return m_title ? m_title->text() : QString();
}

// A click that leaves the title as it was is not reported as a change. Otherwise a second click on
// a title already generated would tell SendLatch that the same upload is worth sending again.
void GradeForm::generateTitle()
{
    const QString before = m_title->text();
    m_title->setText(textsOf(m_family).defaultTitle);
    if (m_title->text() != before)
        SendLatch::noteChange(this);
}

// m_year is what is sent; the picker just shows it. A year missing from the list gives index -1,
// so the picker shows no choice while the year is kept and still sent. Before buildRows the value
// is simply held.
void GradeForm::setYear(const QString& year)
{
    m_year = year;
    if (m_yearPicker)
        m_yearPicker->setCurrentIndex(m_yearPicker->findData(year));
}

// Swaps the action button for the busy view and back. The button cannot be clicked while hidden,
// and submit tests isSaving as well. A path that starts a save has to end with setSaving(false),
// or the form stays on the busy view.
void GradeForm::setSaving(bool saving)
{
    m_saving = saving;
    m_actionStack->setCurrentWidget(saving ? m_busy : static_cast<QWidget*>(m_action));
}

// The answer handler may run more than once for one read, first with cached rows and then with the
// server's. Handing rows over replaces the previous ones, refills the picker and then calls
// onStudents, so the picker is already filled when the add form shows itself.
void GradeForm::GetStudentData()
{
    net::ReadRequest request;
    request.url = net::apiAddress(QStringLiteral("API/Admin_kw/Student/Student_Show.php?code="))
        + percentEncode(session().seasonCodeText());
    // The picker's items are made beside the parse (off the window's thread
    // for a large answer).
    request.prepare = [](const Json& list) -> std::any {
        // Each item pairs the shown name with the student's id. The id is the item's data, which
        // the picker hands to m_picked and findData searches for.
        StudentItems items;
        items.reserve(qsizetype(list.size()));
        for (const Json& row : list)
            items.append({gradeforms::textOf(row, "stud_name"), json::field(row, "stud_id")});
        return items;
    };
    net::read(this, m_read, std::move(request), [this](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // The cached students stay when the server's could not be read.
            if (!answer.stale)
                onStudentsFailed(answer.failure);
            return;
        }
        // The server's answer is the one handed over already.
        if (answer.unchanged)
            return;
        // If no prepared items come with the answer, the picker is emptied and not left with the
        // previous list. The old rows are exchanged out first, so m_students holds the new answer
        // and the old one is freed aside.
        StudentItems* items = answer.preparedAs<StudentItems>();
        net::freeAside(std::exchange(m_students, answer.takeRows()));
        fillStudentPicker(items ? std::move(*items) : StudentItems());
        onStudents();
        emit studentsChanged();
    });
}

// By default the failure is just a message and the form stays usable. That suits GradeEditForm,
// which already has its student; GradeAddForm shows a page with a retry instead.
void GradeForm::onStudentsFailed(const QString& words)
{
    showMessage(words, this);
}

void GradeForm::fillStudentPicker(const StudentItems& items)
{
    if (!m_studentPicker)
        return;
    // Replacing the items loses the selection, so it is set again from m_picked: an empty id gives
    // -1 and shows the placeholder. An id missing from a cached list also shows nothing, then
    // appears once a later answer brings its row.
    m_studentPicker->replaceItems(items);
    // The picked student shows once the list holds it; it stays picked anyway.
    m_studentPicker->setCurrentIndex(m_picked.isEmpty() ? -1 : m_studentPicker->findData(m_picked));
}

void GradeForm::chosePDF()
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    // The picker answers later, possibly after the form has closed, so the callback holds a
    // guarded pointer and does nothing when the form is gone.
    QPointer<GradeForm> self(this);
    picker->pickFile(QStringLiteral("اختيار ملف PDF"), {QStringLiteral("PDF (*.pdf)")},
                     [self](std::optional<QString> path) {
        if (!self)
            return;
        // No path and an empty path both count as cancelled. A cancelled pick also drops a file
        // chosen earlier: the path is cleared, the button goes back to its first look, and submit
        // does nothing until a file is picked again.
        const bool chosen = path && !path->isEmpty();
        self->m_chosen = chosen;
        self->m_path = chosen ? *path : QString();
        self->refreshFile();
        // A cancelled picker is no change that may be sent again.
        if (chosen)
            SendLatch::noteChange(self);
        emit self->fileChosen(chosen);
    });
}

// Brings the button's state, text and accessible name and the line below it in step with m_chosen.
// The new text changes the button's size hint, hence updateGeometry.
void GradeForm::refreshFile()
{
    const FamilyTexts& texts = textsOf(m_family);
    m_file->setChosen(m_chosen);
    m_file->setText(m_chosen ? texts.fileButtonChosen : texts.fileButton);
    m_file->setAccessibleName(m_file->text());
    m_file->updateGeometry();
    m_chosenText->setText(m_chosen ? QStringLiteral("تم اختيار الملف بنجاح أضغط على زر (أضافة الان) لبدأ الرفع")
                                   : QString());
}

// Following the scope is repeated when the form is shown or gets another parent, because the scope
// it belongs to can differ then. QWidget handles the event first, so the change has taken effect
// by the time the theme is read.
bool GradeForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void GradeForm::applyTheme()
{
    // The event handler can ask for the theme before buildRows has made the controls. The shuffle
    // button stands for all of them here.
    if (!m_shuffle)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    m_shuffle->setIcon(assets::icon(QStringLiteral("shuffle"), theme.scheme->primary));
    for (QLabel* caption : m_captions)
        setTextColour(caption, theme.scheme->onSurface);
    setTextColour(m_chosenText, QColor(theme.isDark() ? QColor(0x4D, 0xB6, 0xAC) : QColor(0x00, 0x79, 0x6B)));
    if (auto* divider = m_column->findChild<QWidget*>(QStringLiteral("gradeFormDivider"))) {
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, theme.scheme->outlineVariant);
        divider->setPalette(palette);
    }
}

// ------------------------------------------------------------- GradeAddForm

GradeAddForm::GradeAddForm(Family family, const QString& openMode, const QString& targetStudentName,
                           const QString& targetStudentId, QWidget* parent)
    : GradeForm(family, false, parent),
      m_studentMode(gradeforms::isStudentMode(openMode)),
      m_targetName(targetStudentName),
      m_targetId(targetStudentId)
{
    // Order matters in this constructor: buildRows first, then the rows inserted at its slots,
    // then the loading and failure pages, and the student read last, because its answer switches
    // between those pages.
    setObjectName(family == Family::Degree ? QStringLiteral("degreeAdd") : QStringLiteral("reportAdd"));
    const FamilyTexts& texts = textsOf(family);
    buildRows(!m_studentMode, texts.addHint, QStringLiteral("أضافة ألأن"));
    titleField()->setText(texts.defaultTitle);

    auto* column = qobject_cast<QVBoxLayout*>(formColumn()->layout());
    if (m_studentMode) {
        QLabel* name = styledLabel(QStringLiteral("أٍسم الطالب : ") + bidi::isolate(targetStudentName),
                                   QStringLiteral("gradeStudentName"), 15, QFont::DemiBold, formColumn());
        QLabel* number = styledLabel(QStringLiteral("رقم الطالب : ") + bidi::isolateLtr(targetStudentId),
                                     QStringLiteral("gradeStudentNumber"), 15, QFont::DemiBold, formColumn());
        // Both go in at the same index, so the one inserted last ends on top: number goes to
        // position 2, then name takes 2 and pushes number to 3.
        column->insertWidget(studentSlot(), number);
        column->insertWidget(studentSlot(), name);
    }

    // Just the report form has a progress bar, as its upload alone reports bytes sent. For degrees
    // m_progressBox, m_progress and m_progressText stay null, and the methods using them check for
    // that.
    if (family == Family::Report) {
        m_progressBox = new QWidget(formColumn());
        m_progressBox->setObjectName(QStringLiteral("gradeProgressBox"));
        auto* box = new QVBoxLayout(m_progressBox);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        m_progress = new QProgressBar(m_progressBox);
        m_progress->setObjectName(QStringLiteral("gradeUploadProgress"));
        // The bar counts tenths of a percent, so it moves more smoothly than whole percentages
        // would allow.
        m_progress->setRange(0, 1000);
        m_progress->setTextVisible(false);
        m_progress->setFixedHeight(8);
        box->addWidget(m_progress);
        m_progressText = plainLabel(QString(), m_progressBox);
        m_progressText->setObjectName(QStringLiteral("gradeUploadProgressText"));
        m_progressText->setAlignment(Qt::AlignCenter);
        m_progressText->setLayoutDirection(Qt::LeftToRight);
        box->addWidget(m_progressText);
        column->insertWidget(progressSlot(), m_progressBox);
        m_progressBox->hide();
    }

    m_pushLabel = styledLabel(QString(), QStringLiteral("gradePushMessage"), 15, QFont::Bold, formColumn());
    m_pushLabel->setWordWrap(true);
    m_pushLabel->setAlignment(Qt::AlignCenter);
    m_pushLabel->hide();
    column->addWidget(m_pushLabel);
    column->addStretch(1);

    m_loadingView = new QWidget(states());
    m_loadingView->setObjectName(QStringLiteral("gradeStudentsLoading"));
    auto* loading = new QVBoxLayout(m_loadingView);
    auto* dots = new LottieWidget(QString::fromLatin1(kLoadingAnimation), m_loadingView);
    dots->setFixedSize(160, 80);
    loading->addStretch(1);
    loading->addWidget(dots, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    states()->addWidget(m_loadingView);
    m_failure = new StateView(states());
    m_failure->setObjectName(QStringLiteral("gradeStudentsFailure"));
    connect(m_failure, &StateView::retryRequested, this, [this] {
        m_studentsFailed = false;
        GetStudentData();
    });
    states()->addWidget(m_failure);

    applyTheme();
    // With a fixed student there is nothing to choose, so no list is read and the form shows at
    // once. The flag is set before the read starts, so that an answer handed over early finds it
    // set and can clear it.
    if (!m_studentMode) {
        m_loadingStudents = true;
        GetStudentData();
    }
    showState();
}

// The failure page needs both flags: the students are still awaited and the last read failed. With
// just the first set, the loading page shows; once students have arrived, the form shows whatever
// the second flag says.
void GradeAddForm::showState()
{
    if (m_loadingStudents && m_studentsFailed) {
        m_failure->showFailure(m_studentsFailure);
        states()->setCurrentWidget(m_failure);
    } else if (m_loadingStudents) {
        states()->setCurrentWidget(m_loadingView);
    } else {
        states()->setCurrentWidget(formView());
    }
}

void GradeAddForm::onStudents()
{
    m_loadingStudents = false;
    m_studentsFailed = false;
    showState();
}

void GradeAddForm::onStudentsFailed(const QString& words)
{
    // Only a read with nothing cached fails: the form has no students to
    // offer, so the loading ends with the failure and a retry.
    m_studentsFailed = true;
    m_studentsFailure = words;
    showState();
}

// Returns without a word while a save runs, while no file is chosen, or while the picker has no
// student. A fixed student's id is taken as it was handed to the form, without the check for an
// empty one.
void GradeAddForm::submit()
{
    if (isSaving() || !hasChosenFile())
        return;
    const QString student = m_studentMode ? m_targetId : pickedStudent();
    if (!m_studentMode && student.isEmpty())
        return;
    if (family() == Family::Degree)
        AddDegree_Code(title(), student, year());
    else
        AddReport_Code(title(), student, year());
}

// "0" is the mark for no message: it is stored like the others but hides the label. Both uploads
// set it at their start, so the message of an earlier push does not stay beside a new upload.
void GradeAddForm::setPushMessage(const QString& message)
{
    m_pushMessage = message;
    m_pushLabel->setText(message);
    m_pushLabel->setVisible(message != QLatin1String("0"));
}

void GradeAddForm::setUploading(bool uploading)
{
    m_uploading = uploading;
    if (m_progressBox)
        m_progressBox->setVisible(uploading);
}

// With 256 of 1024 bytes sent, m_percent is 25.0 and the bar stands at 250 of 1000. An unknown
// total of 0 gives 0 instead of a division by zero, and the bounds keep the bar in range if sent
// exceeds total.
void GradeAddForm::setUploadProgress(qint64 sent, qint64 total)
{
    m_percent = total > 0 ? double(sent) / double(total) * 100.0 : 0.0;
    if (!m_progress)
        return;
    m_progress->setValue(qBound(0, int(m_percent * 10), 1000));
    // The whole percentage, rounded as every other upload shows it.
    m_progressText->setText(MultipartForm::progressText(sent, total));
}

// The common end of an upload, good or bad. It is static and takes a guarded pointer, since the
// answer may come after the form has closed; then nothing is shown. The progress and busy views
// are put away before saveFinished, so a listener finds the form ready again.
void GradeAddForm::finishUpload(const QPointer<GradeAddForm>& form, const QString& message)
{
    if (!form)
        return;
    showMessage(message, form);
    form->setUploading(false);
    form->setSaving(false);
    emit form->saveFinished();
}

void GradeAddForm::finishAdded(const QPointer<GradeAddForm>& form)
{
    finishUpload(form, QStringLiteral("تم الرفع بنجاح"));
    // Uploaded: the same file is not uploaded again until something changes.
    if (form)
        SendLatch::hold(form, form->actionButton());
}

// Both uploads pass finishAdded as then, so the form stays on its busy view until push.send calls
// it. The reply handler touches the form through a guarded pointer, as the push may outlast it.
void GradeAddForm::SendNotification(const QString& fileId, const QString& student, std::function<void()> then)
{
    const PushRequest push = family() == Family::Degree ? PushRequest::degreeAdded(fileId, student)
                                                         : PushRequest::reportAdded(fileId, student);
    QPointer<GradeAddForm> self(this);
    // Not tied to the form: the push runs to its end when the form closes.
    push.send(nullptr, [self](const net::Reply& reply) {
        const PushAnswer answer = readPushAnswer(reply);
        if (answer.accepted) {
            if (self)
                self->setPushMessage(answer.message.value_or(QStringLiteral("null")));
            return;
        }
        net::logAnswer(QStringLiteral("POST"), net::apiAddress(QStringLiteral("API/Notification/Notification")),
                       answer.outcome);
    }, std::move(then));
}

void GradeAddForm::AddDegree_Code(const QString& title, const QString& student, const QString& year)
{
    // Set before the file is read, so that from here on submit refuses a second start. Each way
    // out below has to reach finishUpload, directly or through finishAdded, to undo it.
    setSaving(true);
    setPushMessage(QStringLiteral("0"));
    QPointer<GradeAddForm> self(this);
    QString error;
    const std::optional<QByteArray> pdf = readBase64(chosenPath(), &error);
    if (!pdf) {
        qWarning().noquote() << "Degree_Add: the chosen file cannot be read:" << error;
        finishUpload(self, failure_words::fileUnreadableWords());
        return;
    }
    // The PDF travels as base64 text in an ordinary form field, beside the title, student, year
    // and season code.
    FormBody form;
    form.add(QStringLiteral("title"), title);
    form.add(QStringLiteral("pdf"), QString::fromLatin1(*pdf));
    form.add(QStringLiteral("student"), student);
    form.add(QStringLiteral("year"), year);
    form.add(QStringLiteral("code"), session().seasonCodeText());
    // The upload and its push run to their end when the form closes first.
    auto* keeper = new QObject(QCoreApplication::instance());
    net::postFormAnswer(net::apiAddress(textsOf(Family::Degree).addPath), form, keeper, net::AnswerRule::Plain,
                        [self, keeper, student](const net::AdminAnswer& answer) {
        keeper->deleteLater();
        // Once the form is gone the application tells how the upload went.
        if (!self)
            write_notice::tell(answer);
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            // Stored: leaving the form loses nothing now.
            if (UnsavedChangesGuard* guard = self ? UnsavedChangesGuard::of(self) : nullptr)
                guard->markClean();
            // The push has to name the new item, so it is sent just when the answer carries an id.
            // Without one the upload still counts as done and the form finishes with success.
            if (const std::optional<QString> id = PushRequest::newItemId(answer.body, "degree_id")) {
                // A failed push is only logged: the file is stored.
                if (self)
                    self->SendNotification(*id, student, [self] { finishAdded(self); });
                else
                    PushRequest::degreeAdded(*id, student).send(nullptr);
                return;
            }
            finishAdded(self);
            return;
        case net::AnswerOutcome::Refused:
            finishUpload(self, answer.message.value_or(QStringLiteral("حدث خطأ أثناء الرفع")));
            return;
        case net::AnswerOutcome::OtherStatus:
            finishUpload(self, net::otherStatusText(answer, QStringLiteral("تاكد من الاتصال بالانترنيت")));
            return;
        case net::AnswerOutcome::Failure:
            finishUpload(self, QStringLiteral("لم يتم حفظ بنجاح\n ") + net::failureWords(answer));
            return;
        case net::AnswerOutcome::Unknown:
            // No push: the file may not be stored.
            finishUpload(self, net::unknownText(answer));
            return;
        }
    });
}

void GradeAddForm::AddReport_Code(const QString& title, const QString& student, const QString& year)
{
    // Shows the progress bar as well as the busy view, with the bar reset so that it does not
    // start at the figure of an earlier upload. finishUpload hides both again.
    setUploading(true);
    setSaving(true);
    setPushMessage(QStringLiteral("0"));
    setUploadProgress(0, 0);
    QPointer<GradeAddForm> self(this);
    const QString failureText = QStringLiteral("لم يتم الرفع، تأكد من الاتصال بالانترنيت");
    QString error;
    const std::optional<QByteArray> pdf = readBase64(chosenPath(), &error);
    if (!pdf) {
        qWarning().noquote() << "AddReport_Code error: the chosen file cannot be read:" << error;
        finishUpload(self, failure_words::fileUnreadableWords());
        return;
    }
    // Sent as multipart, unlike the degree form, which lets post report its progress. The PDF is
    // still base64 text, so the total counted by the bar is larger than the file on disk.
    MultipartForm form;
    form.addSeasonCode(QStringLiteral("code"))
        .addText(QStringLiteral("title"), title)
        .addText(QStringLiteral("pdf"), QString::fromLatin1(*pdf))
        .addText(QStringLiteral("student"), student)
        .addText(QStringLiteral("year"), year);
    auto* keeper = new QObject(QCoreApplication::instance());
    // Any 2xx with a readable body is a stored report: calling it a failure
    // would have the user upload it again.
    form.post(net::apiAddress(textsOf(Family::Report).addPath), keeper, net::AnswerRule::Multipart,
              [self, keeper, student, failureText](const net::AdminAnswer& answer) {
        keeper->deleteLater();
        if (!self)
            write_notice::tell(answer);
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            // Stored: leaving the form loses nothing now.
            if (UnsavedChangesGuard* guard = self ? UnsavedChangesGuard::of(self) : nullptr)
                guard->markClean();
            if (const std::optional<QString> id = PushRequest::newItemId(answer.body, "id", true)) {
                // The report is stored whatever becomes of its push: a failed
                // push is only logged, so nobody uploads it twice.
                if (self)
                    self->SendNotification(*id, student, [self] { finishAdded(self); });
                else
                    PushRequest::reportAdded(*id, student).send(nullptr);
                return;
            }
            finishAdded(self);
            return;
        case net::AnswerOutcome::Refused:
            finishUpload(self, answer.message.value_or(QStringLiteral("حدث خطأ أثناء الرفع")));
            return;
        // Another status and a failed request share one text here, whereas the degree upload words
        // them apart; the status and reason go to the log.
        case net::AnswerOutcome::OtherStatus:
        case net::AnswerOutcome::Failure:
            qWarning().noquote() << "AddReport_Code error: status" << answer.status << answer.reason;
            finishUpload(self, net::otherStatusText(answer, failureText));
            return;
        case net::AnswerOutcome::Unknown:
            finishUpload(self, net::unknownText(answer));
            return;
        }
    }, [self](qint64 sent, qint64 total) {
        // The upload runs on after the form is closed, so progress may still be reported when
        // there is no bar left to move.
        if (self)
            self->setUploadProgress(sent, total);
    });
}

void GradeAddForm::applyTheme()
{
    GradeForm::applyTheme();
    // buildRows applies the theme before the constructor has made the push label, so the first
    // pass may stop here. The constructor calls applyTheme again once its own labels exist.
    if (!m_pushLabel)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    setTextColour(m_pushLabel, theme.scheme->primary);
    // The name and number labels are not kept as members, so they are found by object name;
    // renaming them in the constructor would leave them uncoloured here.
    for (QLabel* label : formColumn()->findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String("gradeStudentName")
            || label->objectName() == QLatin1String("gradeStudentNumber"))
            setTextColour(label, theme.scheme->onSurface);
    }
    if (m_progressText)
        setTextColour(m_progressText, theme.scheme->onSurfaceVariant);
}

// ------------------------------------------------------------ GradeEditForm

GradeEditForm::GradeEditForm(Family family, const QString& fileId, const QString& fileTitle, const QString& oldPdf,
                             const QString& fileStudent, const QString& fileYear, QWidget* parent)
    : GradeForm(family, true, parent), m_fileId(fileId), m_oldPdf(oldPdf)
{
    setObjectName(family == Family::Degree ? QStringLiteral("degreeEdit") : QStringLiteral("reportEdit"));
    // Student and year are held before the rows exist. buildRows then selects the year, and
    // fillStudentPicker selects the student once the list has arrived.
    setPicked(fileStudent);
    setYear(fileYear);
    buildRows(true, textsOf(family).editHint, QStringLiteral("تحديث ألأن"));
    titleField()->setText(fileTitle);
    setYear(fileYear);
    qobject_cast<QVBoxLayout*>(formColumn()->layout())->addStretch(1);
    // The form shows at once and does not wait for the students: the file's own student is already
    // picked, so an update can be sent even if the list cannot be read.
    states()->setCurrentWidget(formView());
    GetStudentData();
}

// An update needs a newly chosen file, as the add form does; a changed title, year or student
// alone sends nothing. The student is not checked, since it starts as the one the file came with.
void GradeEditForm::submit()
{
    if (isSaving() || !hasChosenFile())
        return;
    if (family() == Family::Degree)
        EditDegree_Code(m_fileId, title(), pickedStudent(), year());
    else
        EditReport_Code(m_fileId, title(), pickedStudent(), year());
}

// This and EditReport_Code lead to the same request. The server path comes from the form's family
// and not from which of the two is called.
void GradeEditForm::EditDegree_Code(const QString& fileId, const QString& title, const QString& student,
                                    const QString& year)
{
    edit(fileId, title, student, year);
}

void GradeEditForm::EditReport_Code(const QString& fileId, const QString& title, const QString& student,
                                    const QString& year)
{
    edit(fileId, title, student, year);
}

void GradeEditForm::edit(const QString& fileId, const QString& title, const QString& student, const QString& year)
{
    setSaving(true);
    QPointer<GradeEditForm> self(this);
    // The one way out of an edit: shows the message if there is one, ends the busy state and, when
    // close is set, leaves the page. It captures nothing and is handed the form, so the answer
    // handler can carry a copy of it.
    auto finish = [](const QPointer<GradeEditForm>& form, const std::optional<QString>& message, bool close) {
        if (!form)
            return;
        if (message)
            showMessage(*message, form);
        form->setSaving(false);
        emit form->saveFinished();
        if (close) {
            if (Navigator* navigator = Navigator::of(form))
                navigator->pop();
        }
    };
    QString error;
    const std::optional<QByteArray> pdf = readBase64(chosenPath(), &error);
    if (!pdf) {
        qWarning().noquote() << "edit: the chosen file cannot be read:" << error;
        finish(self, failure_words::fileUnreadableWords(), false);
        return;
    }
    FormBody form;
    form.add(QStringLiteral("id"), fileId);
    form.add(QStringLiteral("title"), title);
    // Sends the name of the PDF stored so far along with the new content in "pdf".
    form.add(QStringLiteral("old"), m_oldPdf);
    form.add(QStringLiteral("student"), student);
    form.add(QStringLiteral("year"), year);
    form.add(QStringLiteral("pdf"), QString::fromLatin1(*pdf));
    net::postFormAnswer(net::apiAddress(textsOf(family()).editPath), form, nullptr, net::AnswerRule::Plain,
                        [self, finish](const net::AdminAnswer& answer) {
        // With the form gone there is nothing left to update, so the outcome is told by the
        // application and the handler ends. The add forms go on at this point, because they still
        // have a push to send.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            // A successful edit is the one outcome that closes the page. The others leave the form
            // open with its input, so the user can try again.
            finish(self, QStringLiteral("تم تعديل بنجاح"), true);
            return;
        case net::AnswerOutcome::Refused:
            // The server declined: nothing is said and the form stays.
            finish(self, std::nullopt, false);
            return;
        case net::AnswerOutcome::OtherStatus:
            finish(self, net::otherStatusText(answer, QStringLiteral("تاكد من الاتصال بالانترنيت")), false);
            return;
        case net::AnswerOutcome::Failure:
            finish(self, QStringLiteral("لم يتم حفظ التعديلات"), false);
            return;
        case net::AnswerOutcome::Unknown:
            finish(self, net::unknownText(answer), false);
            return;
        }
    });
}

// Takes either separate values or a whole row under "rowJson". A readable row replaces all five
// values; if it cannot be read, the separate ones stand, and a name that was not given is an empty
// string.
GradeEditForm* makeGradeEditForm(Family family, const QVariantMap& arguments)
{
    const bool degree = family == Family::Degree;
    auto value = [&arguments](const QString& name) { return arguments.value(name).toString(); };
    QString fileId = value(QStringLiteral("fileId"));
    QString fileTitle = value(QStringLiteral("fileTitle"));
    QString oldPdf = value(QStringLiteral("oldPdf"));
    QString fileStudent = value(QStringLiteral("fileStudent"));
    QString fileYear = value(QStringLiteral("fileYear"));
    if (arguments.contains(QStringLiteral("rowJson"))) {
        if (const std::optional<Json> row = screens::row(arguments, QStringLiteral("rowJson"))) {
            // The two families name these fields differently in their rows: a degree has
            // "degree_id" and "year_study", a report has "id" and "year". The other three names
            // are shared.
            fileId = json::field(*row, degree ? "degree_id" : "id");
            fileTitle = gradeforms::textOf(*row, "title");
            oldPdf = json::field(*row, "pdf");
            fileStudent = json::field(*row, "student");
            fileYear = json::field(*row, degree ? "year_study" : "year");
        }
    }
    if (degree)
        return new DegreeEdit(fileId, fileTitle, oldPdf, fileStudent, fileYear);
    return new ReportEdit(fileId, fileTitle, oldPdf, fileStudent, fileYear);
}

// Title and address are worked out now and captured by value, so the page can be built after the
// caller's row is gone. Without a navigator above from, nothing happens.
void gradeforms::openPdf(QWidget* from, Family family, const Json& row)
{
    if (Navigator* navigator = Navigator::of(from))
        navigator->push(SlideRightRoute([title = textOf(row, "title"), url = pdfUrl(family, json::field(row, "pdf"))]() -> QWidget* {
            return new PDFviewerPro(title, url);
        }, QStringLiteral("PDFviewerPro")));
}

// The row is packed as the "rowJson" argument, so a form opened from a list goes through the same
// reading of the fields as one opened by its registered name.
void gradeforms::openEditForm(QWidget* from, Family family, const Json& row)
{
    if (Navigator* navigator = Navigator::of(from))
        navigator->push(SlideRightRoute([family, row]() -> QWidget* {
            return makeGradeEditForm(family, {{QStringLiteral("rowJson"), screens::rowValue(row)}});
        }, QStringLiteral("GradeEditForm")));
}

// Two callbacks with different reach: deleted runs after a successful delete even if the context
// widget is gone, done runs just while it is still there. State that outlives the widget belongs
// in deleted, and done gets whether the file is gone.
void gradeforms::deleteFile(Family family, const QString& fileId, const QString& pdf, QWidget* context,
                            std::function<void(bool deleted)> done, std::function<void()> deleted)
{
    FormBody form;
    form.add(QStringLiteral("id"), fileId);
    form.add(QStringLiteral("oldpdf"), pdf);
    // The request is not tied to the context, so its answer also comes after the widget is
    // destroyed. The guard tells the two cases apart: the application then reports the outcome in
    // place of the widget.
    QPointer<QWidget> guard(context);
    net::postFormAnswer(net::apiAddress(textsOf(family).deletePath), form, nullptr, net::AnswerRule::Plain,
                        [guard, done = std::move(done), deleted = std::move(deleted)](const net::AdminAnswer& answer) {
        // Comes before the guard check on purpose of order: below it, a closed widget would end
        // the handler and the delete would go unnoticed by the caller.
        if (answer.succeeded() && deleted)
            deleted();
        if (!guard) {
            write_notice::tell(answer);
            return;
        }
        const bool gone = admin_cards::reportAnswer(answer, guard, QStringLiteral("تم الحذف بنجاح"),
                                                    QStringLiteral("لم يتم حذف بنجاح"));
        if (done)
            done(gone);
    });
}

void registerGradeAdminScreens()
{
    // Makes one factory per family, which captures the family by value because it is called long
    // after this function has returned. Arguments that were not given become empty strings, so a
    // screen opened without "openMode" gets the student picker.
    auto addForm = [](Family family) {
        return [family](const QVariantMap& arguments) -> QWidget* {
            const QString mode = arguments.value(QStringLiteral("openMode")).toString();
            const QString name = arguments.value(QStringLiteral("targetStudentName")).toString();
            const QString id = arguments.value(QStringLiteral("targetStudentId")).toString();
            if (family == Family::Degree)
                return new DegreeAdd(mode, name, id);
            return new ReportAdd(mode, name, id);
        };
    };
    screens::registerScreen(QStringLiteral("DegreeAdd"), addForm(Family::Degree));
    screens::registerScreen(QStringLiteral("ReportAdd"), addForm(Family::Report));
    screens::registerScreen(QStringLiteral("DegreeEdit"), [](const QVariantMap& arguments) -> QWidget* {
        return makeGradeEditForm(Family::Degree, arguments);
    });
    screens::registerScreen(QStringLiteral("ReportEdit"), [](const QVariantMap& arguments) -> QWidget* {
        return makeGradeEditForm(Family::Report, arguments);
    });
    screens::registerScreen(QStringLiteral("Degree_Manage"), [](const QVariantMap&) -> QWidget* { return new Degree_Manage; });
    screens::registerScreen(QStringLiteral("Report_Manage"), [](const QVariantMap&) -> QWidget* { return new Report_Manage; });
}
