/*
 * Builds three text fields with a translation slot between the two descriptions, and runs one
 * translation at a time from one description into the other. A user's edit arrives through
 * textChanged in followEdit(), which picks the direction; translate() reads that direction, asks
 * before replacing text, and hands over to tran(). The answer comes back later and is written
 * through place(), whose m_placing flag keeps the form's own writes from being taken for typing.
 * refreshTranslation() brings the slot in line with m_toArabic and m_translating, so it must run
 * after either of them changes.
 */
#include "Admin/Website/BilingualFields.h"

#include "Admin/ActivitiesAdd.h"
#include "Services/Messages/ConfirmationDialog.h"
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
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace bilingual_fields {

constexpr int kFieldIcon = 22;
constexpr int kButtonWidth = 200;
// The text a field held when it was last seen, to tell a change of text
// from a change of its layout.
constexpr const char* kSeenText = "seenText";

// The name is a stem for two object names: "websiteTitle" gives "websiteTitleBox" for the frame
// and "websiteTitleEdit" for the editor inside. The editor has to be a StoredTextEdit, because
// stored() casts to that type without a check.
form_pieces::EditBox* field(const QString& hint, const QString& icon, const QString& name, QWidget* parent)
{
    auto* edit = new StoredTextEdit;
    auto* box = new form_pieces::EditBox(edit, hint, icon, kFieldIcon, parent);
    box->setObjectName(name + QStringLiteral("Box"));
    edit->setObjectName(name + QStringLiteral("Edit"));
    edit->setAccessibleName(hint);
    // Tab moves on to the next widget instead of typing a tab character into the text.
    edit->setTabChangesFocus(true);
    // The hint is Arabic and stays right to left, while the direction of the typed text is set
    // separately by applyTextDirection().
    box->setHintDirection(Qt::RightToLeft);
    box->growWithText();
    applyTextDirection(edit);
    return box;
}

QString failedText()
{
    return QStringLiteral("تعذرت الترجمة");
}

QString changedMeanwhileText()
{
    return QStringLiteral("لم توضع الترجمة: تغيّر النص أثناء الترجمة");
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

    // The button and the translating view share one slot of a fixed height,
    // there from the start: neither moves the Arabic field under the pointer
    // when it shows.
    m_translateSlot = new QStackedWidget(this);
    m_translateSlot->setObjectName(QStringLiteral("websiteTranslateSlot"));
    auto* buttonPage = new QWidget(m_translateSlot);
    auto* buttonRow = new QHBoxLayout(buttonPage);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // Created without a label: the wording depends on the direction, so refreshTranslation() sets
    // it at the end of the constructor.
    m_translateButton = new AppButton(AppButton::Filled, QString(), buttonPage);
    m_translateButton->setObjectName(QStringLiteral("websiteTranslateButton"));
    m_translateButton->setIconName(QStringLiteral("translate"));
    m_translateButton->setKeepsCase(true);
    m_translateButton->setFixedWidth(kButtonWidth);
    connect(m_translateButton, &AppButton::clicked, this, [this] { translate(); });
    buttonRow->addWidget(m_translateButton, 0, Qt::AlignCenter);
    m_translateSlot->addWidget(buttonPage);

    m_translatingView = new QWidget(m_translateSlot);
    m_translatingView->setObjectName(QStringLiteral("websiteTranslatingView"));
    auto* translating = new QVBoxLayout(m_translatingView);
    translating->setContentsMargins(0, 0, 0, 0);
    m_ring = new ProgressRing(36, m_translatingView);
    m_ring->setObjectName(QStringLiteral("websiteTranslatingRing"));
    translating->addWidget(m_ring, 0, Qt::AlignHCenter);
    QLabel* translatingText = plainLabel(QStringLiteral("جار الترجمة"), m_translatingView);
    translatingText->setObjectName(QStringLiteral("websiteTranslatingText"));
    translating->addWidget(translatingText, 0, Qt::AlignHCenter);
    m_translateSlot->addWidget(m_translatingView);
    // The taller of the two pages decides: size hints of 40 and 60 would fix the slot at 60, so
    // switching pages leaves the fields below where they are.
    m_translateSlot->setFixedHeight(
        std::max(m_translateButton->sizeHint().height(), m_translatingView->sizeHint().height()));

    column->addWidget(m_title);
    column->addWidget(m_english);
    column->addWidget(m_translateSlot);
    column->addWidget(m_arabic);

    // Only a change of a field's text by the user turns the direction.
    connect(titleEdit(), &QPlainTextEdit::textChanged, this, [this] { followEdit(titleEdit(), true); });
    connect(englishEdit(), &QPlainTextEdit::textChanged, this, [this] { followEdit(englishEdit(), true); });
    connect(arabicEdit(), &QPlainTextEdit::textChanged, this, [this] { followEdit(arabicEdit(), false); });
    // Gives the button its first label and enabled state and picks the button's page; the widgets
    // it touches must all exist by now.
    refreshTranslation();
}

QWidget* BilingualFields::translateSlot() const
{
    return m_translateSlot;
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

// The cast is unchecked. It holds because the edits passed in are the three that field() made as
// StoredTextEdit; a plain QPlainTextEdit must not be passed.
StoredTextEdit* BilingualFields::stored(QPlainTextEdit* edit)
{
    return static_cast<StoredTextEdit*>(edit);
}

// Each write still reaches followEdit() through textChanged, so the text direction and the button
// keep up, while m_placing holds m_toArabic as it was.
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
    // A second request while one runs is dropped, not queued.
    if (m_translating)
        return;
    // The direction is read once, so target, source and question agree even if m_toArabic turns
    // while the dialog is open. With true, target is "ar" and the source is the English text; with
    // false, "en" and the Arabic text.
    const bool toArabic = m_toArabic;
    const QString target = toArabic ? QStringLiteral("ar") : QStringLiteral("en");
    const QString source = toArabic ? english() : arabic();
    QPlainTextEdit* into = toArabic ? arabicEdit() : englishEdit();
    // A field of blanks counts as empty here: "   " trims to nothing and is replaced without a
    // question, although allFilled() counts it as filled.
    if (into->toPlainText().trimmed().isEmpty()) {
        tran(target, source);
        return;
    }
    // Text the user wrote is replaced only when the user says so.
    QPointer<BilingualFields> self(this);
    ConfirmationDialog::show(QStringLiteral("استبدال النص؟"),
                             (toArabic ? QStringLiteral("في حقل الوصف العربي نص مكتوب.")
                                       : QStringLiteral("في حقل الوصف الانكليزي نص مكتوب."))
                                 + QStringLiteral(" هل تريد استبداله بالترجمة؟"),
                             QStringLiteral("استبدال"),
                             [self, target, source](ConfirmationDialog* dialog) {
                                 dialog->reject();
                                 // Checked again because the widget may have gone, or another
                                 // translation started, while the question was open. The source is
                                 // the text as it was when translate() ran.
                                 if (self && !self->m_translating)
                                     self->tran(target, source);
                             },
                             this);
}

void BilingualFields::tran(const QString& target, const QString& source)
{
    // Set before the request goes out, so translate() refuses another one and the slot already
    // shows the translating view.
    m_translating = true;
    refreshTranslation();
    QPlainTextEdit* into = target == QLatin1String("en") ? englishEdit() : arabicEdit();
    // Snapshot to compare with when the answer arrives. If the field held "abc" and now holds
    // "abcd", the user has typed meanwhile and the translation is not placed.
    const QString before = into->toPlainText();
    QPointer<BilingualFields> self(this);
    QPointer<QPlainTextEdit> held(into);
    // The service takes source before target, the reverse of this method's own parameters; both
    // are strings, so a swap would still compile.
    translation::service().translate(source, target, this, [self, held, before](const Translation& result) {
        if (!self)
            return;
        if (result.ok()) {
            // What was typed into the field while the translation ran stays.
            if (held && held->toPlainText() == before)
                self->place(held, *result.text);
            else
                showMessage(bilingual_fields::changedMeanwhileText(), self);
        } else {
            qWarning().noquote() << "translation failed:" << result.failure;
            showMessage(bilingual_fields::failedText(), self);
        }
        // The flag is cleared on success and on failure, before the signal, so a slot of
        // translationFinished() finds the form ready for the next translation. The signal carries
        // the translator's result: it is true also when the text was kept out because the field
        // had changed.
        self->m_translating = false;
        self->refreshTranslation();
        emit self->translationFinished(result.ok());
    });
}

// With asStored the text becomes the record's own through setStoredText(); without it,
// replaceText() swaps the content as a translation does. Both run with m_placing set, so
// followEdit() leaves the direction alone.
void BilingualFields::place(QPlainTextEdit* edit, const QString& text, bool asStored)
{
    // The earlier value is put back at the end instead of false, so a place() running inside
    // another one does not clear the outer one's mark.
    const bool placing = m_placing;
    m_placing = true;
    if (asStored)
        stored(edit)->setStoredText(text);
    else
        stored(edit)->replaceText(text);
    m_placing = placing;
}

// Runs on textChanged, which QPlainTextEdit also emits for changes of formatting. The text is
// therefore compared with the one last seen, kept as a property on the edit itself. Example:
// typing in the Arabic field passes false and makes the next translation English; a signal with
// the same text changes nothing in m_toArabic.
void BilingualFields::followEdit(QPlainTextEdit* edit, bool asksForArabic)
{
    const QString text = edit->toPlainText();
    // Before the first signal the property is unset and reads as an empty string, so a first
    // signal from an empty field is no change.
    const bool changed = edit->property(bilingual_fields::kSeenText).toString() != text;
    // Stored before the direction is applied: should that raise textChanged again, the nested call
    // finds the same text and does not count it as typing.
    edit->setProperty(bilingual_fields::kSeenText, text);
    applyTextDirection(edit);
    // The seen text is updated even while placing, so a later layout change of a placed text is
    // not mistaken for an edit.
    if (changed && !m_placing)
        m_toArabic = asksForArabic;
    refreshTranslation();
}

void BilingualFields::refreshTranslation()
{
    m_translateButton->setText(m_toArabic ? QStringLiteral("توليد ترجمة عربية") : QStringLiteral("توليد ترجمة أنكليزية"));
    const bool anyDescription = !english().isEmpty() || !arabic().isEmpty();
    // A stacked widget switches between its pages, and the page is the button's parent, not the
    // button itself.
    m_translateSlot->setCurrentWidget(m_translating ? m_translatingView : m_translateButton->parentWidget());
    m_translateButton->setEnabled(anyDescription);
}
