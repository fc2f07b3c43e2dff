#pragma once
// Reading printouts back with poppler-utils: page size and count (pdfinfo),
// the text of a page (pdftotext), the fonts (pdffonts), and a page rendered
// to a picture (pdftoppm) for the artifacts folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace poppler_support {

inline bool haveTools(const QStringList& tools = {QStringLiteral("pdfinfo"), QStringLiteral("pdftotext"),
                                                   QStringLiteral("pdffonts"), QStringLiteral("pdftoppm")})
{
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    }
    return true;
}

// The tool's standard output; empty when it fails.
inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The PDF in a file of its own inside folder.
inline QString written(const QString& folder, const QByteArray& pdf, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    return path;
}

inline QString info(const QString& path)
{
    return QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
}

// Width and height of the first page in points.
inline QSizeF pageSize(const QString& path)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info(path));
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

inline int pageCount(const QString& path)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info(path));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Text as pdftotext and the document can both give it: the shaped letters
// (presentation forms) as their plain letters, without the direction marks
// pdftotext adds and without blanks (it moves them across the edge of a run
// of the other direction).
inline QString normalised(const QString& text)
{
    QString result;
    for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
        const char16_t u = c.unicode();
        const bool directionMark =
            u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
        if (!directionMark && !c.isSpace())
            result += c;
    }
    return result;
}

// The text of one page (from 1), or of all pages when page is 0, as it comes.
inline QString rawText(const QString& path, int page = 0)
{
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << path << QStringLiteral("-");
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), arguments));
}

// The rows of a page as pdftotext lays them out (-layout): one line per
// printed line, its cells (runs apart by two blanks or more) normalised, in
// visual order from the left.
inline QList<QStringList> layoutRows(const QString& path, int page = 1)
{
    const QString text = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), path, QStringLiteral("-")}));
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    QList<QStringList> rows;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QStringList cells;
        for (const QString& cell : line.split(gap, Qt::SkipEmptyParts)) {
            const QString plain = normalised(cell);
            if (!plain.isEmpty())
                cells << plain;
        }
        if (!cells.isEmpty())
            rows << cells;
    }
    return rows;
}

inline QString pageText(const QString& path, int page = 0)
{
    return normalised(rawText(path, page));
}

// The lines of pdftotext's word boxes: the yMin of each word whose text,
// normalised, equals word; in page order.
inline QList<double> wordTops(const QString& path, const QString& word, int page = 1)
{
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")}));
    static const QRegularExpression box(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<double> tops;
    for (const QRegularExpressionMatch& match : box.globalMatch(html)) {
        if (normalised(match.captured(2)) == normalised(word))
            tops << match.captured(1).toDouble();
    }
    return tops;
}

// A word of a page as pdftotext's word boxes give it: its text, normalised,
// where it starts and where it ends (points from the page's top left).
struct WordBox {
    QString text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
inline QList<WordBox> wordBoxes(const QString& path, int page = 1)
{
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")}));
    static const QRegularExpression box(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<WordBox> words;
    for (const QRegularExpressionMatch& match : box.globalMatch(html))
        words << WordBox{normalised(match.captured(5)), match.captured(1).toDouble(), match.captured(2).toDouble(),
                         match.captured(3).toDouble(), match.captured(4).toDouble()};
    return words;
}

// One entry per font of pdffonts' table: the name and whether it is embedded.
struct FontRow {
    QString name;
    bool embedded = false;
};
inline QList<FontRow> fonts(const QString& path)
{
    const QStringList lines = QString::fromUtf8(run(QStringLiteral("pdffonts"), {path})).split(QLatin1Char('\n'));
    QList<FontRow> rows;
    // name type encoding emb sub uni object ID; the type may hold blanks
    // ("CID TrueType"), so the yes/no columns are read from the end.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cells.size() < 7)
            continue;
        rows << FontRow{cells.first(), cells[cells.size() - 5] == QLatin1String("yes")};
    }
    return rows;
}

// The first page as a picture at dpi, saved as name.png in folder; the
// picture's path, or empty.
inline QString renderFirstPage(const QString& path, const QString& folder, const QString& name, int dpi = 100)
{
    const QString stem = QDir(folder).filePath(name);
    QFile::remove(stem + QStringLiteral(".png"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                      QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                      QStringLiteral("-l"), QStringLiteral("1"), path, stem});
    return QFile::exists(stem + QStringLiteral(".png")) ? stem + QStringLiteral(".png") : QString();
}

} // namespace poppler_support
