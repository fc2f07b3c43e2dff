/*
 * Draws an outlined one-line input with an error line in the theme's colours, and keeps the stored
 * value apart from what is typed. The line edit holds the visible text, m_read keeps the stored
 * value beside the text first shown, and m_whole with m_cutForm serve a very long text until the
 * user reaches for it. Code that needs the value goes through text(), which chooses between them,
 * not straight to the line edit. eventFilter paints the box and swaps in the whole text before the
 * line edit handles the user's input. The design functions give other editors the same box, hint
 * and text direction.
 */
#include "UI/Design/TextField.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {
constexpr int kFieldIconSize = 22;
const QColor kEyeHidden(0xD3, 0x2F, 0x2F);
const QColor kEyeShown(0x00, 0x80, 0x80);
} // namespace

TextField::TextField(QWidget* parent) : QWidget(parent)
{
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceXs);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("textFieldBox"));
    m_box->setMinimumHeight(tokens.controlHeight + 4);
    // The box is a plain widget without painting of its own; eventFilter draws it when its paint
    // event passes.
    m_box->installEventFilter(this);
    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(tokens.spaceM, 2, tokens.spaceS, 2);
    row->setSpacing(tokens.spaceS);

    m_leading = new QLabel(m_box);
    m_leading->setObjectName(QStringLiteral("leadingIcon"));
    m_leading->setFixedSize(kFieldIconSize, kFieldIconSize);
    m_leading->hide();
    row->addWidget(m_leading);

    m_edit = new QLineEdit(m_box);
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The line edit fills its area with Base, so a transparent one lets the box painted beneath
    // show through.
    QPalette clear = m_edit->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(clear);
    QFont f = m_edit->font();
    f.setPixelSize(tokens.textBody + 1);
    m_edit->setFont(f);
    // Arabic descenders need more than the line's bare height.
    m_edit->setMinimumHeight(QFontMetrics(f).height() + tokens.spaceS);
    m_edit->installEventFilter(this);
    design::keepFollowingTextDirection(m_edit);
    row->addWidget(m_edit, 1);

    m_trailing = new QToolButton(m_box);
    m_trailing->setObjectName(QStringLiteral("trailingAction"));
    m_trailing->setAutoRaise(true);
    m_trailing->setCursor(Qt::PointingHandCursor);
    m_trailing->setIconSize(QSize(kFieldIconSize, kFieldIconSize));
    m_trailing->hide();
    row->addWidget(m_trailing);
    column->addWidget(m_box);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorLine"));
    // Plain text keeps a message that holds markup characters from being read as rich text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    QFont small = m_error->font();
    small.setPixelSize(tokens.textCaption);
    m_error->setFont(small);
    m_error->setContentsMargins(tokens.spaceM, 0, tokens.spaceM, 0);
    m_error->hide();
    column->addWidget(m_error);
    // No icon is set yet, so this first run only gives the error line its colour.
    refreshIcons();
}

QString TextField::text() const
{
    return isCutShown() ? *m_whole : m_edit->text();
}

// Dropping m_whole first keeps a new text that happens to equal the cut form from being taken for
// the whole stored text. m_read stays, so isEdited still compares with what setStoredText showed.
void TextField::setText(const QString& text)
{
    m_whole.reset();
    m_edit->setText(text);
}

void TextField::setStoredText(const std::optional<QString>& stored)
{
    setStoredText(stored, stored.value_or(QString()));
}

void TextField::setStoredText(const std::optional<QString>& stored, const QString& shown)
{
    m_whole.reset();
    // With the limit at 1000, a text of 1000 characters is shown as it is and one of 1001 is cut.
    if (shown.size() <= kShownLimit) {
        m_edit->setText(shown);
        // The text is read back from the line edit because the line edit may alter what it is
        // given; comparing with shown itself could make an untouched field count as edited.
        m_read = as_read::Field(stored, m_edit->text());
        return;
    }
    // The line edit keeps the first maxLength characters of what it is given.
    m_whole = shown.left(m_edit->maxLength());
    m_edit->setText(shownText(shown, kShownLimit));
    // setText leaves the cursor at the end, which would scroll a long text away from its start.
    m_edit->setCursorPosition(0);
    // Read back from the line edit, so that the comparison in isCutShown holds whatever the line
    // edit made of the cut text.
    m_cutForm = m_edit->text();
    m_read = as_read::Field(stored, *m_whole);
}

bool TextField::isCutShown() const
{
    // A caller writing into the line edit itself replaces the cut form.
    return m_whole && m_edit->text() == m_cutForm;
}

// Works once per stored text: m_whole is emptied before the line edit is touched, so the calls
// that come with later keys and presses return at once. If a caller has put other text into the
// line edit meanwhile, that text stays and the whole one is only dropped.
void TextField::showWhole()
{
    if (!m_whole)
        return;
    const std::optional<QString> whole = std::exchange(m_whole, std::nullopt);
    if (m_edit->text() != m_cutForm)
        return;
    {
        // The field's text stays what it was: no change to report.
        const QSignalBlocker quiet(m_edit);
        // The line edit may alter this text, for instance its line breaks. m_read is then rebuilt
        // below around the same stored value, or the swap alone would count as an edit.
        m_edit->setText(*whole);
        m_edit->setCursorPosition(0);
    }
    // What the line edit made of it is what the form first showed.
    if (m_read && m_edit->text() != *whole)
        m_read = as_read::Field(m_read->stored(), m_edit->text());
}

std::optional<QString> TextField::sendBack() const
{
    return m_read ? m_read->sendBack(text()) : std::optional<QString>(text());
}

// A stored " ab " goes back with its blanks while untouched; once the user makes it " abc ", "abc"
// is sent.
QString TextField::sendBackTrimmed() const
{
    return isEdited() ? text().trimmed() : sendBack().value_or(QString());
}

bool TextField::isEdited() const
{
    return !m_read || m_read->changed(text());
}

void TextField::setPlaceholderText(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

void TextField::setLeadingIcon(const QString& iconName)
{
    m_leadingName = iconName;
    m_leading->setVisible(!iconName.isEmpty());
    // A search box finds; what is typed into it is no work to keep.
    m_edit->setProperty("unsavedIgnore", iconName == QLatin1String("search"));
    refreshIcons();
}

// Old connections go first: a second call with true would otherwise connect the click twice, and
// one click would hide and show the text again. The button is made visible before refreshIcons,
// which skips a hidden one. Passing false leaves the echo mode as it is.
void TextField::setPasswordToggle(bool enabled)
{
    m_trailing->disconnect(this);
    m_trailing->setVisible(enabled);
    if (enabled) {
        connect(m_trailing, &QToolButton::clicked, this, [this] { setTextHidden(!isTextHidden()); });
        m_edit->setEchoMode(QLineEdit::Password);
    }
    refreshIcons();
}

bool TextField::isTextHidden() const
{
    return m_edit->echoMode() != QLineEdit::Normal;
}

// An unchanged state returns early, so textHiddenChanged is emitted only for a real switch.
void TextField::setTextHidden(bool hidden)
{
    if (hidden == isTextHidden())
        return;
    m_edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    refreshIcons();
    emit textHiddenChanged(hidden);
}

// An empty text clears the error. The box is repainted too, since its border colour depends on
// whether this label holds text.
void TextField::setErrorText(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
    m_box->update();
}

QString TextField::errorText() const
{
    return m_error->text();
}

void TextField::refreshIcons()
{
    const ThemeData& theme = AppScope::themeOf(this);
    if (!m_leadingName.isEmpty())
        m_leading->setPixmap(assets::iconPixmap(m_leadingName, theme.iconColor, kFieldIconSize, devicePixelRatioF()));
    // isVisible is false until the window shows; isVisibleTo(this) already tells whether the
    // button will show with the field, so its icon is ready beforehand.
    if (m_trailing->isVisible() || m_trailing->isVisibleTo(this)) {
        const bool hidden = isTextHidden();
        m_trailing->setIcon(assets::icon(hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                         hidden ? kEyeHidden : kEyeShown));
    }
    QPalette p = m_error->palette();
    p.setColor(QPalette::WindowText, theme.scheme->error);
    m_error->setPalette(p);
}

void TextField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new parent may bring another theme scope, so it counts like a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        refreshIcons();
}

// Filters run before the watched widget handles the event, and nothing is consumed here. The box
// is thus painted before its children, and a key or press acts on the whole text instead of the
// cut form.
bool TextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::Paint) {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(m_box);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the path, so a 2 pixel border reaches 1 pixel outside it. Inset by
        // 1, the left edge runs at x = 1 and covers 0 to 2, and nothing is clipped.
        design::paintFieldBox(painter, QRectF(m_box->rect()).adjusted(1, 1, -1, -1), theme,
                              palette().color(QPalette::Base), !m_error->text().isEmpty(), m_edit->hasFocus());
    } else if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            showWhole();
            m_box->update();
            break;
        case QEvent::FocusOut:
            m_box->update();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
            showWhole();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace design {

// An error outranks focus. The painter should come without a brush, as drawPath would fill the box
// with it over base, and its pen is left changed.
void paintFieldBox(QPainter& painter, const QRectF& area, const ThemeData& theme, const QColor& base, bool error,
                   bool focused)
{
    const qreal radius = theme.tokens.radiusSmall;
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    painter.fillPath(path, base);
    QColor border = theme.scheme->outline;
    qreal width = 1;
    if (error) {
        border = theme.scheme->error;
        width = 2;
    } else if (focused) {
        border = theme.scheme->primary;
        width = 2;
    }
    painter.setPen(QPen(border, width));
    painter.drawPath(path);
}

void paintEditHint(QPainter& painter, const QPlainTextEdit* edit, const QString& hint, Qt::LayoutDirection direction)
{
    if (!edit->document()->isEmpty())
        return;
    const int margin = int(edit->document()->documentMargin());
    // geometry() is in the parent's coordinates, the ones the painter must use. A document margin
    // of 4 moves the sides in by 5 and the top and bottom by 4.
    const QRect area = edit->geometry().adjusted(margin + 1, margin, -margin - 1, -margin);
    // AlignAbsolute keeps left and right literal; without it a right-to-left option would mirror
    // them.
    QTextOption option(Qt::AlignTop | Qt::AlignAbsolute
                       | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WordWrap);
    painter.setFont(edit->font());
    painter.setPen(edit->palette().color(QPalette::PlaceholderText));
    painter.drawText(QRectF(area), hint, option);
}

namespace {
// Set on an editor whose direction followTextDirection gave it.
const char* const kFollowsText = "directionFollowsText";
} // namespace

// A direction set without the kFollowsText mark was fixed by someone else and is left alone.
// Digits, blanks and punctuation decide nothing: in "12 kg" the scan passes to the k and gives
// left to right. Without a letter, only a direction set here is taken back.
void followTextDirection(QWidget* edit, const QString& text)
{
    const bool following = edit->property(kFollowsText).toBool();
    if (edit->testAttribute(Qt::WA_SetLayoutDirection) && !following)
        return;
    std::optional<Qt::LayoutDirection> direction;
    for (const QChar c : text) {
        const QChar::Direction kind = c.direction();
        if (kind == QChar::DirL)
            direction = Qt::LeftToRight;
        else if (kind == QChar::DirR || kind == QChar::DirAL)
            direction = Qt::RightToLeft;
        if (direction)
            break;
    }
    if (!direction) {
        if (following) {
            edit->setProperty(kFollowsText, false);
            edit->unsetLayoutDirection();
        }
        return;
    }
    edit->setProperty(kFollowsText, true);
    // A direction that is merely inherited is set even if it already matches, since it would
    // otherwise change with the parent's.
    if (!edit->testAttribute(Qt::WA_SetLayoutDirection) || edit->layoutDirection() != *direction)
        edit->setLayoutDirection(*direction);
}

// Acts from the next change on; text already in the editor is not looked at. The connection ends
// with the editor.
void keepFollowingTextDirection(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit](const QString& text) { followTextDirection(edit, text); });
}

namespace {
// Lays out a plain text edit's lines in the editor's direction, as it
// changes: a line of digits only then reads as the editor does.
class LinesFollowEditor final : public QObject {
public:
    // The editor is the parent and so deletes this object with itself.
    explicit LinesFollowEditor(QPlainTextEdit* edit) : QObject(edit), m_edit(edit)
    {
        edit->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && event->type() == QEvent::LayoutDirectionChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        QTextOption option = m_edit->document()->defaultTextOption();
        // Without a difference the document is left alone, which spares it a new layout.
        if (option.textDirection() == m_edit->layoutDirection())
            return;
        option.setTextDirection(m_edit->layoutDirection());
        m_edit->document()->setDefaultTextOption(option);
    }

    QPlainTextEdit* m_edit;
};
} // namespace

void keepFollowingTextDirection(QPlainTextEdit* edit)
{
    new LinesFollowEditor(edit);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        // The first line holding something decides: a long text is not
        // read whole at each key.
        QTextBlock block = edit->document()->firstBlock();
        while (block.isValid() && block.text().trimmed().isEmpty())
            block = block.next();
        // Only the first 200 characters of that line count, and later lines are not tried: "12"
        // followed by a line of words leaves the editor with the direction around it. A change
        // made here reaches the lines through LinesFollowEditor.
        followTextDirection(edit, block.isValid() ? block.text().left(200) : QString());
    });
}

} // namespace design
