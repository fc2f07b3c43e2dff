#pragma once
// The lines of the application's sources (lib/, *.cpp and *.h) that match a
// pattern, for tests that find their places from the code. Comment lines are
// left out; each line found comes with its file (relative to lib/) and its
// number.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace sourcelines {

struct Line {
    QString file;  // relative to lib/
    int number = 0;
    QString text;
    // The lines just before it, nearest first (up to three).
    QStringList before;

    QString where() const { return QStringLiteral("%1:%2: %3").arg(file).arg(number).arg(text.trimmed()); }
};

// Every line of lib/ that matches pattern; files counts the files read.
inline QList<Line> matching(const QRegularExpression& pattern, int* files = nullptr)
{
    QList<Line> found;
    const QString root = QStringLiteral(VELMORA_SOURCE_DIR "/lib");
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++read;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            const QString& text = lines.at(i);
            if (text.trimmed().startsWith(QLatin1String("//")) || !pattern.match(text).hasMatch())
                continue;
            Line line{path.mid(root.size() + 1), i + 1, text, {}};
            for (int back = 1; back <= 3 && i - back >= 0; ++back)
                line.before << lines.at(i - back);
            found << line;
        }
    }
    if (files)
        *files = read;
    return found;
}

// The index just past the bracket that closes the one opened before from
// (text with its comments and literals blanked, so brackets in them do not
// count).
inline qsizetype closing(const QString& text, qsizetype from, QChar open, QChar close)
{
    int depth = 1;
    qsizetype i = from;
    for (; i < text.size() && depth > 0; ++i) {
        if (text[i] == open)
            ++depth;
        else if (text[i] == close)
            --depth;
    }
    return i;
}

// The block that opens at or after from, braces included.
inline QString blockAt(const QString& text, qsizetype from)
{
    const qsizetype open = text.indexOf(QLatin1Char('{'), from);
    if (open < 0)
        return {};
    return text.mid(open, closing(text, open + 1, QLatin1Char('{'), QLatin1Char('}')) - open);
}

} // namespace sourcelines
