#include "Admin/EditClass.h"

#include "Admin/AdminCards.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "UI/Design/FormPieces.h"
#include "Admin/Class_Manage.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace edit_class {

constexpr int kMaxFormWidth = 560;

QWidget* divider(QWidget* parent)
{
    return admin_cards::divider(parent, QStringLiteral("editClassDivider"));
}

// A field showing the stored text (cut while it is long, until the user
// reaches for it: a text of megabytes is not laid out whole in a line).
TextField* field(const QString& hint, const QString& text, const QString& objectName, bool money, QWidget* parent)
{
    auto* field = new TextField(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setStoredText(text);
    if (money) {
        field->setLeadingIcon(QStringLiteral("attach_money"));
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    return field;
}

} // namespace edit_class

QString _zeroToEmpty(const QString& fee)
{
    const QString trimmed = fee.trimmed();
    if (trimmed.isEmpty())
        return QString();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && value == 0.0 ? QString() : fee;
}

EditClass::EditClass(const QString& title, const QString& cost, const QString& clothesCost, const QString& examCost,
                     const QString& booksCost, const QString& classId, const QString& totalStudents, QWidget* parent)
    : QWidget(parent), m_classId(classId), m_readFees{cost, booksCost, examCost, clothesCost}
{
    using namespace edit_class;
    setObjectName(QStringLiteral("editClass"));
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("تعديل المراحل الدراسية"), this);
    outer->addWidget(m_frame);
    const admin_cards::CentredForm centred =
        admin_cards::centredForm(m_frame, QStringLiteral("editClassArea"), kMaxFormWidth, 14);
    QWidget* form = centred.form;
    QVBoxLayout* column = centred.column;

    column->addWidget(divider(form));
    m_students = styledLabel(QStringLiteral("أجمالي طلاب : ") + bidi::isolateLtr(totalStudents),
                             QStringLiteral("editClassStudents"), 17, QFont::Bold, form);
    m_students->setAlignment(Qt::AlignCenter);
    column->addWidget(m_students);
    column->addWidget(divider(form));

    m_title = field(QStringLiteral("المرحلة الدراسية"), title, QStringLiteral("classTitleField"), false, form);
    m_cost = field(QStringLiteral("القسط السنوي"), _zeroToEmpty(cost), QStringLiteral("classCostField"), true, form);
    m_books = field(QStringLiteral("القسط الكتب"), _zeroToEmpty(booksCost), QStringLiteral("classBooksField"), true, form);
    m_exam = field(QStringLiteral("القسط الامتحان"), _zeroToEmpty(examCost), QStringLiteral("classExamField"), true, form);
    m_clothes = field(QStringLiteral("القسط الملابس"), _zeroToEmpty(clothesCost), QStringLiteral("classClothesField"), true,
                      form);
    for (TextField* each : {m_title, m_cost, m_books, m_exam, m_clothes})
        column->addWidget(each);

    m_actions = new QStackedWidget(form);
    m_save = new AppButton(AppButton::Text, QStringLiteral("تحديث ألأن"), m_actions);
    m_save->setObjectName(QStringLiteral("classSaveButton"));
    m_save->setIconName(QStringLiteral("update"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { EditClass_Code(m_classId); });
    m_actions->addWidget(m_save);
    const form_pieces::SavingRow saving = form_pieces::savingRow(m_actions, QStringLiteral("classSavingView"));
    m_savingText = saving.text;
    m_actions->addWidget(saving.view);
    m_actions->setFixedHeight(52);
    column->addWidget(m_actions);
    column->addStretch(1);

    applyTheme();
}

void EditClass::setSaving(bool saving)
{
    m_saving = saving;
    m_actions->setCurrentIndex(saving ? 1 : 0);
}

void EditClass::EditClass_Code(const QString& classId)
{
    if (m_saving)
        return;
    setSaving(true);
    FormBody form;
    // The fields go as typed: the server's contract takes a cleared fee as "".
    // A field left as it opened goes back as it was stored, byte for byte
    // (a zero fee opened empty, a text a line cannot hold).
    const auto fee = [](const TextField* field, const QString& read) {
        return field->isEdited() ? field->text() : read;
    };
    form.add(QStringLiteral("title"), m_title->sendBack().value_or(QString()));
    form.add(QStringLiteral("cost"), fee(m_cost, m_readFees.at(0)));
    form.add(QStringLiteral("books_cost"), fee(m_books, m_readFees.at(1)));
    form.add(QStringLiteral("exam_cost"), fee(m_exam, m_readFees.at(2)));
    form.add(QStringLiteral("clothes_cost"), fee(m_clothes, m_readFees.at(3)));
    form.add(QStringLiteral("subj_id"), classId);
    form.add(QStringLiteral("code"), session().seasonCodeText());
    QPointer<EditClass> self(this);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Class/Class_Edit")), form, nullptr,
                        net::AnswerRule::Plain, [self](const net::AdminAnswer& answer) {
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        admin_cards::reportAnswer(answer, self, QStringLiteral("تم تعديل بنجاح"), QStringLiteral("لم يتم حفظ التعديلات"));
        self->setSaving(false);
        emit self->saveFinished();
    });
}

void EditClass::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void EditClass::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    for (QWidget* line : findChildren<QWidget*>(QStringLiteral("editClassDivider")))
        admin_cards::paintDivider(line, theme.scheme->outlineVariant);
    setTextColour(m_students, theme.scheme->primary);
    setTextColour(m_savingText, theme.scheme->onSurfaceVariant);
}

void registerClassScreens()
{
    screens::registerScreen(QStringLiteral("Class_Manage"), [](const QVariantMap&) -> QWidget* { return new Class_Manage(); });
}
