#include "UI/Design/StoredTextEdit.h"

#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Theme/BidiText.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace stored_text_edit {

// Whether a part may start at at: never between the two halves of a
// character or of a "\r\n".
bool startsAPart(const QString& text, qsizetype at)
{
    if (at <= 0 || at >= text.size())
        return true;
    return !text.at(at).isLowSurrogate() && !(text.at(at) == QLatin1Char('\n') && text.at(at - 1) == QLatin1Char('\r'));
}

// The length of the part that starts text: at most the limit, cut where a
// part may start.
qsizetype shownLength(const QString& text)
{
    qsizetype length = qMin(text.size(), StoredTextEdit::kShownLimit);
    while (length > 0 && !startsAPart(text, length))
        --length;
    return length;
}

// Where the part that ends text starts: at most the limit before its end.
qsizetype lastPartStart(const QString& text)
{
    qsizetype start = qMax<qsizetype>(0, text.size() - StoredTextEdit::kShownLimit);
    while (start > 0 && !startsAPart(text, start))
        --start;
    return start;
}

qsizetype partsIn(qsizetype length)
{
    return (length + StoredTextEdit::kShownLimit - 1) / StoredTextEdit::kShownLimit;
}

} // namespace stored_text_edit

QString StoredTextEdit::partShownText()
{
    return QStringLiteral("النص طويل: يظهر جزء منه في كل مرة، وينتقل الزران تحته بين أجزائه");
}

StoredTextEdit::StoredTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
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
    const qsizetype length = stored_text_edit::shownLength(text);
    m_hasRead = true;
    m_replaced = false;
    m_otherPartEdited = false;
    showPart(QString(), length == text.size() ? text : text.left(length), text.mid(length), false);
    // Compared with what the editor itself makes of the text, not with the
    // stored bytes it does not keep.
    m_read = as_read::Field(stored, m_partShown);
    emit textChanged();
}

void StoredTextEdit::replaceText(const QString& text)
{
    m_replaced = true;
    const qsizetype length = stored_text_edit::shownLength(text);
    showPart(QString(), text.left(length), text.mid(length), false);
    emit textChanged();
}

QString StoredTextEdit::partText() const
{
    return partChanged() ? toPlainText() : m_partRead;
}

bool StoredTextEdit::partChanged() const
{
    return toPlainText() != m_partShown;
}

void StoredTextEdit::showPart(const QString& before, const QString& part, const QString& after, bool quiet)
{
    m_before = before;
    m_after = after;
    m_partRead = part;
    const bool modified = document()->isModified();
    {
        // Told once the field's state is whole again (callers emit it).
        const QSignalBlocker blocker(this);
        setPlainText(part);
    }
    if (quiet)
        document()->setModified(modified);
    m_partShown = toPlainText();
    refreshPartBar();
}

bool StoredTextEdit::showNextPart()
{
    if (m_after.isEmpty())
        return false;
    m_otherPartEdited = m_otherPartEdited || partChanged();
    const QString before = m_before + partText();
    const qsizetype length = stored_text_edit::shownLength(m_after);
    showPart(before, m_after.left(length), m_after.mid(length), true);
    emit textChanged();
    return true;
}

bool StoredTextEdit::showPreviousPart()
{
    if (m_before.isEmpty())
        return false;
    m_otherPartEdited = m_otherPartEdited || partChanged();
    const QString after = partText() + m_after;
    const qsizetype start = stored_text_edit::lastPartStart(m_before);
    showPart(m_before.left(start), m_before.mid(start), after, true);
    emit textChanged();
    return true;
}

int StoredTextEdit::partNumber() const
{
    return int(stored_text_edit::partsIn(m_before.size())) + 1;
}

int StoredTextEdit::partCount() const
{
    return partNumber() + int(stored_text_edit::partsIn(m_after.size()));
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
        m_previous->setEnabled(!m_before.isEmpty());
        m_next->setEnabled(!m_after.isEmpty());
    }
    const int height = parts ? m_partBar->sizeHint().height() : 0;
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
    return !m_hasRead || m_replaced || m_otherPartEdited || partChanged();
}

std::optional<QString> StoredTextEdit::sendBack() const
{
    if (!isEdited())
        return m_read.stored();
    return m_before + partText() + m_after;
}

QString StoredTextEdit::value() const
{
    return sendBack().value_or(QString());
}
