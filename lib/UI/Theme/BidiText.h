#pragma once
// Direction marks for texts that mix scripts: a handle or a number inside an
// Arabic line keeps its own order ("@student1", "2: Sara") and the line keeps
// the page's direction whatever its first letter is.

#include <QChar>
#include <QString>
#include <QStringList>

namespace bidi {

inline constexpr char16_t kFirstStrongIsolate = 0x2068;
inline constexpr char16_t kLeftToRightIsolate = 0x2066;
inline constexpr char16_t kPopIsolate = 0x2069;
inline constexpr char16_t kRightToLeftMark = 0x200F;
inline constexpr char16_t kLeftToRightMark = 0x200E;

// text laid out in its own direction, as one unit inside the line.
inline QString isolate(const QString& text)
{
    return QChar(kFirstStrongIsolate) + text + QChar(kPopIsolate);
}

// Items of one line (a ticker), each isolated: a direction override or mark
// in one never reaches the next, and each keeps its place in the line's
// order whatever its script.
inline QString joinIsolated(const QStringList& items, const QString& separator)
{
    QStringList isolated;
    isolated.reserve(items.size());
    for (const QString& item : items)
        isolated.append(isolate(item));
    return isolated.join(separator);
}

// A handle or a number: always left to right, as one unit.
inline QString isolateLtr(const QString& text)
{
    return QChar(kLeftToRightIsolate) + text + QChar(kPopIsolate);
}

// A line that starts in the given direction whatever its first letter.
inline QString inDirection(const QString& text, bool rightToLeft)
{
    return QChar(rightToLeft ? kRightToLeftMark : kLeftToRightMark) + text;
}

// Where a paragraph starts: the right edge for right-to-left text, the left
// for the rest, whatever the widget's direction (without Qt::AlignAbsolute
// Qt swaps left and right in a right-to-left widget).
inline Qt::Alignment startEdge(bool rightToLeft)
{
    return Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

} // namespace bidi
