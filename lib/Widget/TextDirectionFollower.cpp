/*
 * Sets the direction of a text box from its content, once or after each change of the text.
 */
#include "Widget/TextDirectionFollower.h"

#include "Services/ArabicTextCheck.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

void applyTextDirection(QPlainTextEdit* edit)
{
    const QString text = edit->toPlainText();
    const Qt::LayoutDirection direction = text.isEmpty() || isArabic(text) ? Qt::RightToLeft : Qt::LeftToRight;
    QTextOption option = edit->document()->defaultTextOption();
    // A keystroke that keeps the direction ends here and leaves the document alone.
    if (option.textDirection() == direction && edit->layoutDirection() == direction)
        return;
    option.setTextDirection(direction);
    // Without AlignAbsolute, Qt mirrors left and right in right-to-left text.
    option.setAlignment(Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    edit->document()->setDefaultTextOption(option);
    edit->setLayoutDirection(direction);
}

void followTextDirection(QPlainTextEdit* edit)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { applyTextDirection(edit); });
    // Text already in the box raised no signal for this connection.
    applyTextDirection(edit);
}
