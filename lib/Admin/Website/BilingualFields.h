#pragma once
// The text part of the news and event forms: the title, the English
// description, the translation area and the Arabic description, top to
// bottom. The translation button fills one description from the other
// through the run's translator, asking first when that one holds text; it
// sits in a slot of its own that never moves the fields; its direction follows what the user typed
// last: the title or the English text asks for an Arabic translation, the
// Arabic text for an English one. Texts the form places itself (its start,
// a translation) do not turn the direction.

#include <QString>
#include <QWidget>

class AppButton;
class ProgressRing;
class QLabel;
class QPlainTextEdit;
class StoredTextEdit;
class QStackedWidget;

namespace form_pieces { class EditBox; }

class BilingualFields : public QWidget {
    Q_OBJECT
public:
    explicit BilingualFields(QWidget* parent = nullptr);

    QString title() const;
    QString english() const;
    QString arabic() const;
    // Puts the texts in the fields as the form's start: no user edit, so the
    // direction stays as it is.
    void setTexts(const QString& title, const QString& english, const QString& arabic);
    // Each of the three holds at least one character (blanks count).
    bool allFilled() const;

    // True: the next translation makes Arabic from the English text.
    bool translateToArabic() const { return m_toArabic; }
    bool isTranslating() const { return m_translating; }
    // The translation button's action: the English text into the Arabic
    // field, or the Arabic text into the English field; a field that holds
    // text is replaced only once the user confirms.
    void translate();

    QPlainTextEdit* titleEdit() const;
    QPlainTextEdit* englishEdit() const;
    QPlainTextEdit* arabicEdit() const;
    AppButton* translateButton() const { return m_translateButton; }
    QWidget* translatingView() const { return m_translatingView; }
    QWidget* translateSlot() const;

signals:
    // A translation has ended; on failure the fields were left as they were.
    void translationFinished(bool ok);

private:
    void tran(const QString& target, const QString& source);
    // Writes text into edit: as the record's stored text, or in place of
    // all it held (a translation).
    void place(QPlainTextEdit* edit, const QString& text, bool asStored = false);
    static StoredTextEdit* stored(QPlainTextEdit* edit);
    void followEdit(QPlainTextEdit* edit, bool asksForArabic);
    void refreshTranslation();

    form_pieces::EditBox* m_title = nullptr;
    form_pieces::EditBox* m_english = nullptr;
    form_pieces::EditBox* m_arabic = nullptr;
    QStackedWidget* m_translateSlot = nullptr;
    AppButton* m_translateButton = nullptr;
    QWidget* m_translatingView = nullptr;
    ProgressRing* m_ring = nullptr;

    bool m_toArabic = true;
    bool m_translating = false;
    // Set while the form itself writes into a field.
    bool m_placing = false;
};
