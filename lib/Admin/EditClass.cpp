/*
 * Shows a class's title and four fees for editing and posts them back. The constructor builds five
 * fields and hands each both its stored value and the text to show, so that an untouched field can
 * later return what was stored. The button leads to EditClass_Code, which marks the form as
 * saving, collects the fields and posts them; the answer arrives later in a callback that reports
 * it, ends the saving state and emits saveFinished. The request can outlive the form, so the
 * callback first checks that the form still exists. The classes screen is registered here too.
 */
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
    // applyTheme finds the dividers by this object name, so the two places must change together.
    return admin_cards::divider(parent, QStringLiteral("editClassDivider"));
}

// A field showing the stored text as shown (cut while it is long, until the
// user reaches for it: a text of megabytes is not laid out whole in a line).
TextField* field(const QString& hint, const std::optional<QString>& stored, const QString& shown,
                 const QString& objectName, bool money, QWidget* parent)
{
    auto* field = new TextField(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    // Stored and shown may differ: a fee stored as "0" is shown as an empty line, yet "0" is what
    // goes back if the user leaves it alone.
    field->setStoredText(stored, shown);
    if (money) {
        field->setLeadingIcon(QStringLiteral("attach_money"));
        // This only hints at a keyboard for input methods; it does not reject letters, so a fee
        // can still hold any text.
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

// The fees arrive as cost, clothes, exam, books, but are laid out as cost, books, exam, clothes.
// All share one type, so a swapped argument still compiles.
EditClass::EditClass(const Stored& title, const Stored& cost, const Stored& clothesCost, const Stored& examCost,
                     const Stored& booksCost, const QString& classId, const QString& totalStudents, QWidget* parent)
    : QWidget(parent), m_classId(classId)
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

    // A fee the row lacks opens empty, as a fee of zero does.
    const auto fee = [form](const QString& hint, const Stored& stored, const QString& objectName) {
        // value_or serves only the shown text; stored is passed on as it is, so the field can
        // still tell a missing fee from an empty one.
        return field(hint, stored, _zeroToEmpty(stored.value_or(QString())), objectName, true, form);
    };
    m_title = field(QStringLiteral("المرحلة الدراسية"), title, title.value_or(QString()), QStringLiteral("classTitleField"),
                    false, form);
    m_cost = fee(QStringLiteral("القسط السنوي"), cost, QStringLiteral("classCostField"));
    m_books = fee(QStringLiteral("القسط الكتب"), booksCost, QStringLiteral("classBooksField"));
    m_exam = fee(QStringLiteral("القسط الامتحان"), examCost, QStringLiteral("classExamField"));
    m_clothes = fee(QStringLiteral("القسط الملابس"), clothesCost, QStringLiteral("classClothesField"));
    for (TextField* each : {m_title, m_cost, m_books, m_exam, m_clothes})
        column->addWidget(each);

    m_actions = new QStackedWidget(form);
    m_save = new AppButton(AppButton::Text, QStringLiteral("تحديث ألأن"), m_actions);
    m_save->setObjectName(QStringLiteral("classSaveButton"));
    m_save->setIconName(QStringLiteral("update"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { EditClass_Code(m_classId); });
    // The order of adding matters: the button becomes page 0 and the saving row page 1, the
    // indexes setSaving switches between.
    m_actions->addWidget(m_save);
    const form_pieces::SavingRow saving = form_pieces::savingRow(m_actions, QStringLiteral("classSavingView"));
    m_savingText = saving.text;
    m_actions->addWidget(saving.view);
    m_actions->setFixedHeight(52);
    column->addWidget(m_actions);
    column->addStretch(1);

    // Called last because it colours the dividers and both labels, which must exist by then.
    applyTheme();
}

// Swaps the button for the saving row and back; the fields themselves are not disabled here.
void EditClass::setSaving(bool saving)
{
    m_saving = saving;
    m_actions->setCurrentIndex(saving ? 1 : 0);
}

void EditClass::EditClass_Code(const QString& classId)
{
    // The method is public, so hiding the button is not enough: a second call during a save is
    // dropped here.
    if (m_saving)
        return;
    setSaving(true);
    FormBody form;
    // Every key goes, as the server reads each one: a field as typed (a
    // cleared fee as ""), one left as it opened as it was stored, byte for
    // byte (a zero fee opened empty, a text a line cannot hold), and one the
    // row lacked and the user left empty as the empty text.
    const auto put = [&form](const char* key, const TextField* field) {
        form.add(QString::fromLatin1(key), field->sendBack().value_or(QString()));
    };
    put("title", m_title);
    put("cost", m_cost);
    put("books_cost", m_books);
    put("exam_cost", m_exam);
    put("clothes_cost", m_clothes);
    form.add(QStringLiteral("subj_id"), classId);
    form.add(QStringLiteral("code"), session().seasonCodeText());
    // The request is not tied to the form (its context is null), so the callback holds a QPointer,
    // which turns null once the form is destroyed.
    QPointer<EditClass> self(this);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Class/Class_Edit")), form, nullptr,
                        net::AnswerRule::Plain, [self](const net::AdminAnswer& answer) {
        // With the form gone there is no page to report on, but the change may have been stored,
        // so the outcome is still told before leaving.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        admin_cards::reportAnswer(answer, self, QStringLiteral("تم تعديل بنجاح"), QStringLiteral("لم يتم حفظ التعديلات"));
        // Done for every outcome and before the signal, so listeners already see isSaving() as
        // false and may start another save.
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
    // Each call makes a new screen without a parent, so ownership passes to the caller; the
    // arguments map is ignored.
    screens::registerScreen(QStringLiteral("Class_Manage"), [](const QVariantMap&) -> QWidget* { return new Class_Manage(); });
}
