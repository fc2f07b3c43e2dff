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

} // namespace sourcelines
