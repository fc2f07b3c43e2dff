#include "UI/Design/StoredTextEdit.h"

#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Theme/BidiText.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace stored_text_edit {

namespace {

// How far before the limit a break between words is looked for (first
// near it, where there nearly always is one, then further), and how much
// text after it the boundary rules see. The rules are read over each
// window anew: a window of a few dozen characters costs a few microseconds,
// one of hundreds ten times that, for each of the hundreds of parts of a
// text of a million characters.
constexpr qsizetype kNearLookBack = 64;
constexpr qsizetype kLookBack = 512;
constexpr qsizetype kLookAhead = 32;
// A break found this close to where a near window starts may depend on
// what lies before it (a letter's marks, a run of flags): the far window
// decides.
constexpr qsizetype kNearContext = 16;

// The last break a reader expects (after a space or a line end) at or
// before at in window, where it also keeps every letter whole; 0 for none.
qsizetype lineBreakBefore(const QString& window, qsizetype at)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, window);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, window);
    lines.setPosition(at);
    for (qsizetype p = lines.isAtBoundary() ? at : lines.toPreviousBoundary(); p > 0; p = lines.toPreviousBoundary()) {
        graphemes.setPosition(p);
        if (graphemes.isAtBoundary())
            return p;
    }
    return 0;
}

// Where the part that starts at from ends: at most limit characters on.
// Only a window around the limit is read, so cutting a text of millions of
// characters costs no more than its number of parts.
qsizetype partEnd(const QString& text, qsizetype from, qsizetype limit)
{
    const qsizetype target = from + limit;
    if (target >= text.size())
        return text.size();
    const qsizetype end = qMin(text.size(), target + kLookAhead);
    const qsizetype near = qMax(from, target - kNearLookBack);
    if (const qsizetype p = lineBreakBefore(text.mid(near, end - near), target - near);
        p >= kNearContext || (p > 0 && near == from))
        return near + p;
    const qsizetype start = qMax(from, target - kLookBack);
    const QString window = text.mid(start, end - start);
    const qsizetype at = target - start;
    if (const qsizetype p = lineBreakBefore(window, at); p > 0)
        return start + p;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, window);
    graphemes.setPosition(at);
    if (const qsizetype p = graphemes.isAtBoundary() ? at : graphemes.toPreviousBoundary(); p > 0)
        return start + p;
    // One letter longer than the window (a base under hundreds of marks):
    // cut between its code points, never inside a pair of halves or a "\r\n".
    qsizetype cut = target;
    while (cut > from + 1
           && (text.at(cut).isLowSurrogate() || (text.at(cut) == QLatin1Char('\n') && text.at(cut - 1) == QLatin1Char('\r'))))
        --cut;
    return cut;
}

bool isCrLf(const QString& text, qsizetype at)
{
    return text.at(at) == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n');
}

// The index in text of the character at editorIndex of its editor text.
qsizetype textIndex(const QString& text, qsizetype editorIndex)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < editorIndex && at < text.size(); ++i)
        at += isCrLf(text, at) ? 2 : 1;
    return at;
}

// The editor's text as text: every paragraph separator written as lineEnd.
QString withLineEnds(QString editorText, const QString& lineEnd)
{
    return editorText.replace(QChar::ParagraphSeparator, lineEnd);
}

// The line end text is written with: its first one, "\n" when it has none.
QString lineEndOf(const QString& text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text.at(at) == QLatin1Char('\n'))
            return QStringLiteral("\n");
        if (text.at(at) == QLatin1Char('\r'))
            return isCrLf(text, at) ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

} // namespace

QStringList partsOf(const QString& text, qsizetype limit)
{
    QStringList parts;
    qsizetype from = 0;
    do {
        const qsizetype end = partEnd(text, from, limit);
        parts.append(end == text.size() && from == 0 ? text : text.mid(from, end - from));
        from = end;
    } while (from < text.size());
    return parts;
}

QString editorTextOf(const QString& text)
{
    QString editor;
    editor.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (isCrLf(text, at)) {
            editor.append(QChar::ParagraphSeparator);
            ++at;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1) {
            // The last two mark frames in a text document; it reads them
            // as line ends.
            editor.append(QChar::ParagraphSeparator);
        } else {
            editor.append(c);
        }
    }
    return editor;
}

QString spliced(const QString& shown, const QString& editorShown, const QString& editorNow, const QString& lineEnd)
{
    if (editorNow == editorShown)
        return shown;
    // An editor that made more of the text than its line ends leaves no map
    // from its text to the stored one: its text is taken whole.
    if (editorTextOf(shown) != editorShown)
        return withLineEnds(editorNow, lineEnd);
    const qsizetype shorter = qMin(editorShown.size(), editorNow.size());
    qsizetype prefix = 0;
    while (prefix < shorter && editorShown.at(prefix) == editorNow.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
           && editorShown.at(editorShown.size() - 1 - suffix) == editorNow.at(editorNow.size() - 1 - suffix))
        ++suffix;
    const qsizetype from = textIndex(shown, prefix);
    const qsizetype to = textIndex(shown, editorShown.size() - suffix);
    return shown.left(from) + withLineEnds(editorNow.mid(prefix, editorNow.size() - suffix - prefix), lineEnd)
           + shown.mid(to);
}

} // namespace stored_text_edit

namespace {

// The editor's layout, which lays out no paragraph while the editor is
// hidden. A paragraph is laid out whole, and a form sets a field's text,
// font and direction before it shows, each of which would lay it out again
// (the text once more for the caret put at its start, and all of it at no
// width yet, in one line): a part of thousands of characters in one
// paragraph costs milliseconds each time. A paragraph not laid out
// measures as nothing while hidden (no caret needs keeping in view there)
// and is laid out once shown, at the editor's width.
class HiddenLazyLayout final : public QPlainTextDocumentLayout {
public:
    HiddenLazyLayout(QTextDocument* document, const QWidget* editor) : QPlainTextDocumentLayout(document), m_editor(editor)
    {
    }

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        if (!m_editor->isVisible() && block.isValid() && block.layout()->lineCount() == 0)
            return QRectF();
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        QTextDocument* doc = document();
        // A change of the number of paragraphs goes through the plain
        // layout, which lays out nothing then and keeps its own count of
        // them, compared with the document's at the next change.
        if (m_editor->isVisible() || doc->blockCount() != m_blockCount) {
            QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
            m_blockCount = doc->blockCount();
            return;
        }
        const QTextBlock last = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
        for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
            block.clearLayout();
            block.setLineCount(block.isVisible() ? 1 : 0);
            if (block == last)
                break;
        }
        emit documentSizeChanged(documentSize());
        requestUpdate();
    }

private:
    const QWidget* m_editor;
    // The plain layout's count of paragraphs: one until it is told of a
    // change of it.
    int m_blockCount = 1;
};

} // namespace

QString StoredTextEdit::partShownText()
{
    return QStringLiteral("النص طويل: يظهر جزء منه في كل مرة، وينتقل الزران تحته بين أجزائه");
}

StoredTextEdit::StoredTextEdit(QWidget* parent) : QPlainTextEdit(parent), m_parts{QString()}
{
    const int caret = cursorWidth();
    auto* layout = new HiddenLazyLayout(document(), this);
    document()->setDocumentLayout(layout);
    layout->setPaintDevice(viewport());
    setCursorWidth(caret);
    const Languages& texts = AppScope::textsOf(parent);
    m_partBar = new QWidget(this);
    m_partBar->setObjectName(QStringLiteral("storedTextPartBar"));
    m_partBar->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(m_partBar);
    row->setContentsMargins(0, 0, 0, 0);
    m_previous = new AppButton(AppButton::Text, texts.choose(QStringLiteral("Previous part"), QStringLiteral("الجزء السابق")),
                               m_partBar);
    m_previous->setObjectName(QStringLiteral("storedTextPreviousPart"));
    m_next = new AppButton(AppButton::Text, texts.choose(QStringLiteral("Next part"), QStringLiteral("الجزء التالي")),
                           m_partBar);
    m_next->setObjectName(QStringLiteral("storedTextNextPart"));
    m_partLabel = new QLabel(m_partBar);
    m_partLabel->setObjectName(QStringLiteral("storedTextPartNumber"));
    m_partLabel->setTextFormat(Qt::PlainText);
    m_partLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(m_previous);
    row->addWidget(m_partLabel, 1);
    row->addWidget(m_next);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { showPreviousPart(); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { showNextPart(); });
    m_partBar->hide();
}

void StoredTextEdit::setStoredText(const std::optional<QString>& stored, const std::optional<QString>& shown)
{
    const QString text = shown ? *shown : stored.value_or(QString());
    m_hasRead = true;
    m_replaced = false;
    m_read = as_read::Field(stored, text);
    m_shownText = text;
    m_lineEnd = stored_text_edit::lineEndOf(text);
    setParts(text);
    emit textChanged();
}

void StoredTextEdit::replaceText(const QString& text)
{
    m_replaced = true;
    setParts(text);
    emit textChanged();
}

void StoredTextEdit::setParts(const QString& text)
{
    m_otherPartEdited = false;
    m_parts = stored_text_edit::partsOf(text, kShownLimit);
    showPart(0, false);
}

QString StoredTextEdit::partText() const
{
    return stored_text_edit::spliced(m_partShown, m_partEditorText, document()->toRawText(), m_lineEnd);
}

bool StoredTextEdit::partChanged() const
{
    return document()->toRawText() != m_partEditorText;
}

QString StoredTextEdit::wholeText() const
{
    if (m_parts.size() == 1)
        return partText();
    QString whole;
    whole.reserve(m_shownText.size() + kShownLimit);
    for (qsizetype index = 0; index < m_parts.size(); ++index)
        whole += index == m_index ? partText() : m_parts.at(index);
    return whole;
}

qsizetype StoredTextEdit::keepPart()
{
    if (!partChanged())
        return 1;
    m_otherPartEdited = true;
    const QString part = partText();
    m_parts[m_index] = part;
    // Typed or pasted far past a part's length: cut again, so that no part
    // shown later takes long to lay out.
    if (part.size() <= 2 * kShownLimit)
        return 1;
    const QStringList pieces = stored_text_edit::partsOf(part, kShownLimit);
    m_parts.remove(m_index);
    for (qsizetype piece = 0; piece < pieces.size(); ++piece)
        m_parts.insert(m_index + piece, pieces.at(piece));
    return pieces.size();
}

void StoredTextEdit::showPart(qsizetype index, bool quiet)
{
    m_index = index;
    m_partShown = m_parts.at(index);
    const bool modified = document()->isModified();
    {
        // Told once the field's state is whole again (callers emit it).
        const QSignalBlocker blocker(this);
        setPlainText(m_partShown);
    }
    if (quiet)
        document()->setModified(modified);
    m_partEditorText = document()->toRawText();
    refreshPartBar();
}

bool StoredTextEdit::showNextPart()
{
    if (m_index + 1 >= m_parts.size())
        return false;
    keepPart();
    showPart(m_index + 1, true);
    emit textChanged();
    return true;
}

bool StoredTextEdit::showPreviousPart()
{
    if (m_index == 0)
        return false;
    keepPart();
    showPart(m_index - 1, true);
    emit textChanged();
    return true;
}

int StoredTextEdit::partBarHeight() const
{
    return isPartShown() ? m_partBar->sizeHint().height() : 0;
}

void StoredTextEdit::refreshPartBar()
{
    const bool parts = isPartShown();
    const QString tip = parts ? partShownText() : QString();
    if (toolTip() != tip) {
        setToolTip(tip);
        setAccessibleDescription(tip);
    }
    if (parts) {
        const Languages& texts = AppScope::textsOf(this);
        const QString number = bidi::isolateLtr(QString::number(partNumber()));
        const QString count = bidi::isolateLtr(QString::number(partCount()));
        m_partLabel->setText(texts.choose(QStringLiteral("Part %1 of %2"), QStringLiteral("الجزء %1 من %2"))
                                 .arg(number, count));
        m_previous->setEnabled(m_index > 0);
        m_next->setEnabled(m_index + 1 < m_parts.size());
    }
    const int height = partBarHeight();
    if (viewportMargins().bottom() != height)
        setViewportMargins(0, 0, 0, height);
    m_partBar->setVisible(parts);
    const QRect area = contentsRect();
    m_partBar->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}

void StoredTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    refreshPartBar();
}

void StoredTextEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        m_partBar->setLayoutDirection(layoutDirection());
}

bool StoredTextEdit::isEdited() const
{
    if (!m_hasRead || m_replaced)
        return true;
    // Every other part is as shown: the shown one tells.
    if (!m_otherPartEdited)
        return partChanged();
    // Part by part, without joining a text of millions of characters at
    // each key the user presses.
    qsizetype at = 0;
    for (qsizetype index = 0; index < m_parts.size(); ++index) {
        const QString part = index == m_index ? partText() : m_parts.at(index);
        if (QStringView(m_shownText).sliced(at, qMin(part.size(), m_shownText.size() - at)) != part)
            return true;
        at += part.size();
    }
    return at != m_shownText.size();
}

bool StoredTextEdit::holdsStoredText() const
{
    if (!m_hasRead)
        return m_parts.size() == 1 && document()->isEmpty();
    if (!isEdited())
        return true;
    // Changed, and yet perhaps the stored text itself (a stored "null" shown
    // empty and typed back, a text replaced by the same).
    const std::optional<QString>& stored = m_read.stored();
    if (!stored)
        return false;
    qsizetype size = 0;
    for (qsizetype index = 0; index < m_parts.size(); ++index)
        size += index == m_index ? partText().size() : m_parts.at(index).size();
    return size == stored->size() && wholeText() == *stored;
}

std::optional<QString> StoredTextEdit::sendBack() const
{
    if (!isEdited())
        return m_read.stored();
    return wholeText();
}

QString StoredTextEdit::value() const
{
    return sendBack().value_or(QString());
}
