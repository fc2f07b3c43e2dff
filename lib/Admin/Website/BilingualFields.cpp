#include "Admin/Website/BilingualFields.h"

#include "Admin/ActivitiesAdd.h"
#include "Services/SnackBar_Message.h"
#include "Services/Translate/Translator.h"
#include "Widget/TextDirectionFollower.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace bilingual_fields {

constexpr int kFieldIcon = 22;
constexpr int kButtonWidth = 200;
// The text a field held when it was last seen, to tell a change of text
// from a change of its layout.
constexpr const char* kSeenText = "seenText";

form_pieces::EditBox* field(const QString& hint, const QString& icon, const QString& name, QWidget* parent)
{
    auto* edit = new StoredTextEdit;
    auto* box = new form_pieces::EditBox(edit, hint, icon, kFieldIcon, parent);
    box->setObjectName(name + QStringLiteral("Box"));
    edit->setObjectName(name + QStringLiteral("Edit"));
    edit->setAccessibleName(hint);
    edit->setTabChangesFocus(true);
    box->setHintDirection(Qt::RightToLeft);
    box->growWithText();
    applyTextDirection(edit);
    return box;
}

QString failedText()
{
    return QStringLiteral("تعذرت الترجمة");
}

} // namespace bilingual_fields

BilingualFields::BilingualFields(QWidget* parent) : QWidget(parent)
{
    using namespace bilingual_fields;
    setObjectName(QStringLiteral("bilingualFields"));
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceM);

    m_title = field(QStringLiteral("العنوان"), QStringLiteral("text_fields"), QStringLiteral("websiteTitle"), this);
    m_english = field(QStringLiteral("الوصف الانكليزي"), QStringLiteral("notes"), QStringLiteral("websiteEnglish"), this);
    m_arabic = field(QStringLiteral("الوصف العربي"), QStringLiteral("notes"), QStringLiteral("websiteArabic"), this);

    m_translatingView = new QWidget(this);
    m_translatingView->setObjectName(QStringLiteral("websiteTranslatingView"));
    auto* translating = new QVBoxLayout(m_translatingView);
    translating->setContentsMargins(0, 0, 0, 0);
    m_ring = new ProgressRing(36, m_translatingView);
    m_ring->setObjectName(QStringLiteral("websiteTranslatingRing"));
    translating->addWidget(m_ring, 0, Qt::AlignHCenter);
    QLabel* translatingText = plainLabel(QStringLiteral("جار الترجمة"), m_translatingView);
    translatingText->setObjectName(QStringLiteral("websiteTranslatingText"));
    translating->addWidget(translatingText, 0, Qt::AlignHCenter);

    m_translateButton = new AppButton(AppButton::Filled, QString(), this);
    m_translateButton->setObjectName(QStringLiteral("websiteTranslateButton"));
    m_translateButton->setIconName(QStringLiteral("translate"));
    m_translateButton->setKeepsCase(true);
    m_translateButton->setFixedWidth(kButtonWidth);
    connect(m_translateButton, &AppButton::clicked, this, [this] { translate(); });

    column->addWidget(m_title);
    column->addWidget(m_english);
    column->addWidget(m_translatingView);
    column->addWidget(m_translateButton, 0, Qt::AlignHCenter);
    column->addWidget(m_arabic);

    // Only a change of a field's text by the user turns the direction.
    connect(titleEdit(), &QPlainTextEdit::textChanged, this, [this] { followEdit(titleEdit(), true); });
    connect(englishEdit(), &QPlainTextEdit::textChanged, this, [this] { followEdit(englishEdit(), true); });
    connect(arabicEdit(), &QPlainTextEdit::textChanged, this, [this] { followEdit(arabicEdit(), false); });
    refreshTranslation();
}

QPlainTextEdit* BilingualFields::titleEdit() const
{
    return m_title->edit();
}

QPlainTextEdit* BilingualFields::englishEdit() const
{
    return m_english->edit();
}

QPlainTextEdit* BilingualFields::arabicEdit() const
{
    return m_arabic->edit();
}

QString BilingualFields::title() const
{
    return stored(titleEdit())->value();
}

QString BilingualFields::english() const
{
    return stored(englishEdit())->value();
}

QString BilingualFields::arabic() const
{
    return stored(arabicEdit())->value();
}

StoredTextEdit* BilingualFields::stored(QPlainTextEdit* edit)
{
    return static_cast<StoredTextEdit*>(edit);
}

void BilingualFields::setTexts(const QString& title, const QString& english, const QString& arabic)
{
    // The record's texts, given back exactly until the user edits them.
    place(titleEdit(), title, true);
    place(englishEdit(), english, true);
    place(arabicEdit(), arabic, true);
}

bool BilingualFields::allFilled() const
{
    return !title().isEmpty() && !english().isEmpty() && !arabic().isEmpty();
}

void BilingualFields::translate()
{
    if (m_translating)
        return;
    if (m_toArabic)
        tran(QStringLiteral("ar"), english());
    else
        tran(QStringLiteral("en"), arabic());
}

void BilingualFields::tran(const QString& target, const QString& source)
{
    m_translating = true;
    refreshTranslation();
    QPointer<BilingualFields> self(this);
    translation::service().translate(source, target, this, [self, target](const Translation& result) {
        if (!self)
            return;
        if (result.ok()) {
            self->place(target == QLatin1String("en") ? self->englishEdit() : self->arabicEdit(), *result.text);
        } else {
            qWarning().noquote() << "translation failed:" << result.failure;
            showMessage(bilingual_fields::failedText(), self);
        }
        self->m_translating = false;
        self->refreshTranslation();
        emit self->translationFinished(result.ok());
    });
}

void BilingualFields::place(QPlainTextEdit* edit, const QString& text, bool asStored)
{
    const bool placing = m_placing;
    m_placing = true;
    if (asStored)
        stored(edit)->setStoredText(text);
    else
        stored(edit)->replaceText(text);
    m_placing = placing;
}

void BilingualFields::followEdit(QPlainTextEdit* edit, bool asksForArabic)
{
    const QString text = edit->toPlainText();
    const bool changed = edit->property(bilingual_fields::kSeenText).toString() != text;
    edit->setProperty(bilingual_fields::kSeenText, text);
    applyTextDirection(edit);
    if (changed && !m_placing)
        m_toArabic = asksForArabic;
    refreshTranslation();
}

void BilingualFields::refreshTranslation()
{
    m_translateButton->setText(m_toArabic ? QStringLiteral("توليد ترجمة عربية") : QStringLiteral("توليد ترجمة أنكليزية"));
    const bool anyDescription = !english().isEmpty() || !arabic().isEmpty();
    m_translatingView->setVisible(m_translating);
    m_translateButton->setVisible(!m_translating && anyDescription);
}
