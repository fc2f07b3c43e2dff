#pragma once
// Text from the server or from other users (titles, names, messages,
// comments) shown literally, in labels, tooltips, buttons and window titles;
// list and table items and QPlainTextEdit already show their text as it is.
// QLabel's default guesses rich text, so markup in such a text could restyle
// it, hide part of it or show a link that is not what it reads as. With it,
// the few lines that size and colour such labels.

#include <QAbstractButton>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <initializer_list>

// The most characters a label or a card lays out of one text: more than a
// card, a tooltip or a page's label ever shows (some fifty lines of a wide
// page), and few enough to lay out in well under a millisecond. Laying out
// what a server sent whatever its length (a text of megabytes) would hold
// the window for seconds, however little of it shows.
inline constexpr qsizetype kShownTextLimit = 4000;

// The most characters one line of the widest card or label holds: a text
// shown on a few lines is laid out no further than that many of them.
inline constexpr qsizetype kLineTextLimit = 400;

// The most characters a details page lays out of one text the user opened
// to read whole (an article's body, a post, a message): some 3,500 words, far
// beyond any real one, and still laid out in a blink where a text of megabytes
// would hold the window for seconds.
inline constexpr qsizetype kPageTextLimit = 20000;

// The lines a joined line shows, each made by shownLine (cut as a label cuts
// it), and no more of them than a label shows once they are joined with a
// separator of separatorSize characters: thousands of lines joined whole
// would be laid out for nothing.
template <typename Items, typename ShownLine>
QStringList shownLines(const Items& items, qsizetype separatorSize, ShownLine shownLine)
{
    QStringList lines;
    qsizetype joined = 0;
    for (const auto& item : items) {
        if (joined > kShownTextLimit)
            break;
        lines.append(shownLine(item));
        joined += lines.constLast().size() + separatorSize;
    }
    return lines;
}

// text cut to limit (kShownTextLimit) characters before any layout, with an
// ellipsis; a shorter text as it is. The whole text stays with its row, for
// the pages and forms that open it.
inline QString shownText(const QString& text, qsizetype limit = kShownTextLimit)
{
    if (text.size() <= limit)
        return text;
    qsizetype end = limit;
    // Never half a surrogate pair.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

inline QLabel* plainLabel(const QString& text, QWidget* parent = nullptr, qsizetype limit = kShownTextLimit)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(shownText(text, limit));
    return label;
}

// Shows text literally in an existing label (one made elsewhere, or whose
// text changes).
inline void setPlainText(QLabel* label, const QString& text, qsizetype limit = kShownTextLimit)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(shownText(text, limit));
}

// A tooltip that shows text literally. Qt renders a tooltip as rich text
// when it looks like markup, and may then load the pictures it names; the
// text is escaped and wrapped as rich text, so it reads exactly as written
// whether or not it looks like markup.
inline QString plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    return Qt::convertFromPlainText(shownText(text), Qt::WhiteSpaceNormal);
}

inline void setPlainToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(plainToolTip(text));
}

// A button's text that keeps every "&": a single one would mark the next
// letter as the shortcut and vanish ("R&D" drawn "RD").
inline QString buttonText(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// What a button shows of its text: "&&" as "&", a single "&" (the shortcut
// mark) left out; for buttons that draw their text themselves.
inline QString shownButtonText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown.append(text.at(i));
    }
    return shown;
}

inline void setPlainButtonText(QAbstractButton* button, const QString& text)
{
    button->setText(buttonText(text));
}

// A window title that shows text literally: "[*]" would be taken as the
// unsaved-changes mark and hidden; "[*][*]" shows as "[*]".
inline QString plainWindowTitle(const QString& text)
{
    return QString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// font at a pixel size and weight, for labels sized by the design's scale
// rather than the platform's point sizes.
inline QFont withPixelSize(QFont font, int pixels, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A plain-text label named objectName in a font of pixels and weight.
inline QLabel* styledLabel(const QString& text, const QString& objectName, int pixels, QFont::Weight weight,
                           QWidget* parent = nullptr)
{
    QLabel* label = plainLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(withPixelSize(label->font(), pixels, weight));
    return label;
}

// Sets the colour widget draws its text in, in each of roles: WindowText for
// a label; edits and buttons draw some of their text through Text or ButtonText.
inline void setTextColour(QWidget* widget, const QColor& colour,
                          std::initializer_list<QPalette::ColorRole> roles = {QPalette::WindowText})
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}
