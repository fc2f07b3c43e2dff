// Every read of the school's server goes through the shared reader
// (Services/Network/Reader.h): no screen, provider or service opens a read
// of its own. The entry points are taken from the network layer's own
// declarations, their callers from the sources under lib/; the only places
// allowed to call the read entry points are the reader itself and the few
// transfers that read no data (files, installers, another service).

#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>

namespace shared_reader_test {

const QString kLib = QStringLiteral(VELMORA_SOURCE_DIR "/lib");

QString textOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The text with its comments and string literals blanked, so a call named in
// a comment or a log line is not taken for one.
QString codeOf(const QString& text)
{
    static const QRegularExpression comment(QStringLiteral("//[^\n]*|/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression literal(QStringLiteral("\"(?:[^\"\\\\\n]|\\\\.)*\""));
    QString code = text;
    code.replace(comment, QStringLiteral(" "));
    code.replace(literal, QStringLiteral("\"\""));
    return code;
}

struct EntryPoints {
    QStringList reads;   // open a read on the reads' connections
    QStringList writes;  // send a write on the write transport
};

// The network layer's entry points, read from its header: a function that
// returns the QNetworkReply it opened is a read (aborted with its context),
// one that returns the QObject of a write is a write; handle wires a reply
// someone else opened.
EntryPoints entryPoints()
{
    EntryPoints points;
    const QString header = codeOf(textOf(kLib + QStringLiteral("/Services/Network/Network.h")));
    static const QRegularExpression declaration(QStringLiteral("^(QNetworkReply\\*|QObject\\*|void)\\s+(\\w+)\\("),
                                                QRegularExpression::MultilineOption);
    auto matches = declaration.globalMatch(header);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString type = match.captured(1);
        const QString name = match.captured(2);
        if (type == QLatin1String("QNetworkReply*") || name == QLatin1String("handle"))
            points.reads.append(name);
        else if (type == QLatin1String("QObject*"))
            points.writes.append(name);
    }
    return points;
}

// The reader's own files: the network layer, the cached reader, the reader,
// and its adapters for the providers (one cached answer, paged lists).
bool isReader(const QString& relative)
{
    static const QSet<QString> files{QStringLiteral("Services/Network/Network.cpp"),
                                     QStringLiteral("Services/Network/Network.h"),
                                     QStringLiteral("Services/Network/HavloCacheHelper.cpp"),
                                     QStringLiteral("Services/Network/HavloCacheHelper.h"),
                                     QStringLiteral("Services/Network/Reader.cpp"),
                                     QStringLiteral("Services/Network/Reader.h"),
                                     QStringLiteral("Providers/CachedRead.cpp"),
                                     QStringLiteral("Providers/CachedRead.h"),
                                     QStringLiteral("Providers/PagedListProvider.cpp"),
                                     QStringLiteral("Providers/PagedListProvider.h")};
    return files.contains(relative);
}

// Transfers that read no data of the school's: files and pictures (getFile),
// the downloads of files and installers, the translation service, and the
// form posts whose repeat changes nothing (postRepeatable: the start-up
// session check and the notifications' "seen" mark, which write a state).
bool isNonRead(const QString& relative, const QString& entry)
{
    if (entry == QLatin1String("getFile") || entry == QLatin1String("postRepeatable"))
        return true;
    static const QHash<QString, QStringList> transfers{
        {QStringLiteral("Services/Download/FileDownload.cpp"), {QStringLiteral("network")}},
        // The installer's download; the update manifest is a read.
        {QStringLiteral("Services/Update/AppUpdate.cpp"), {QStringLiteral("network")}},
        {QStringLiteral("Services/Translate/HttpsTranslator.cpp"), {QStringLiteral("network"), QStringLiteral("handle")}},
    };
    return transfers.value(relative).contains(entry);
}

struct Call {
    QString file;
    QString entry;
    int line = 0;
};

// Every match of pattern in the code of the sources under lib/ outside the
// reader's own files, with the file it is in and its line.
struct Match {
    QString file;
    QString code;
    QRegularExpressionMatch match;
    int line() const { return int(code.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1; }
};

void forEachCall(const QRegularExpression& pattern, const std::function<void(const Match&)>& take)
{
    QDirIterator files(kLib, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(kLib).relativeFilePath(path);
        if (isReader(relative))
            continue;
        const QString code = codeOf(textOf(path));
        auto matches = pattern.globalMatch(code);
        while (matches.hasNext())
            take(Match{relative, code, matches.next()});
    }
}

QList<Call> callsOutsideReader()
{
    const EntryPoints points = entryPoints();
    QList<Call> calls;
    QStringList patterns;
    for (const QString& name : points.reads)
        patterns.append(QStringLiteral("\\bnet::") + name + QStringLiteral("\\s*\\("));
    // The cached reader used by hand, and Qt's network access used directly.
    patterns.append(QStringLiteral("\\bfetchData\\s*\\("));
    patterns.append(QStringLiteral("\\bnew\\s+FetchStream\\b"));
    patterns.append(QStringLiteral("\\bnetwork\\(\\)\\s*\\.\\s*(get|post|put|sendCustomRequest)\\s*\\("));
    const QRegularExpression call(patterns.join(QLatin1Char('|')));
    forEachCall(call, [&calls](const Match& found) {
        QString entry = found.match.captured(0);
        entry.remove(QRegularExpression(QStringLiteral("^net::|\\s*\\($|\\s")));
        if (entry.startsWith(QLatin1String("network()")))
            entry = QStringLiteral("network");
        if (!isNonRead(found.file, entry))
            calls.append({found.file, entry, found.line()});
    });
    return calls;
}

// A write's handler that takes a list from its answer is a read sent as a
// write: every list the server hands over is read through the reader.
QList<Call> listsReadThroughWrites()
{
    const EntryPoints points = entryPoints();
    QList<Call> calls;
    QStringList names;
    for (const QString& name : points.writes)
        names.append(name);
    const QRegularExpression call(QStringLiteral("\\bnet::(") + names.join(QLatin1Char('|')) + QStringLiteral(")\\s*\\("));
    forEachCall(call, [&calls](const Match& found) {
        // The call's statement: up to the end of its handler (the first line
        // holding only "});" after it).
        const qsizetype start = found.match.capturedStart();
        const qsizetype end = found.code.indexOf(QRegularExpression(QStringLiteral("\n\\s*\\}\\);")), found.match.capturedEnd());
        const QString statement = found.code.mid(start, end < 0 ? -1 : end - start);
        if (statement.contains(QLatin1String("is_array()")))
            calls.append({found.file, found.match.captured(1), found.line()});
    });
    return calls;
}

QString listed(const QList<Call>& calls)
{
    QStringList lines;
    for (const Call& call : calls)
        lines.append(call.file + QLatin1Char(':') + QString::number(call.line) + QStringLiteral(" ") + call.entry);
    return lines.join(QLatin1Char('\n'));
}

} // namespace shared_reader_test

class TestSharedReader : public QObject {
    Q_OBJECT

private slots:
    // The entry points are found: a scan that finds none would pass any tree.
    void entryPointsFound()
    {
        const shared_reader_test::EntryPoints points = shared_reader_test::entryPoints();
        QVERIFY2(points.reads.contains(QStringLiteral("get")), qPrintable(points.reads.join(QLatin1Char(' '))));
        QVERIFY(points.reads.contains(QStringLiteral("postRepeatable")));
        QVERIFY(points.writes.contains(QStringLiteral("postForm")));
        QVERIFY(points.writes.contains(QStringLiteral("postJson")));
        QVERIFY(!points.reads.contains(QStringLiteral("postForm")));
    }

    // The scan sees a call where one is: the reader's own files hold them.
    void scanSeesCalls()
    {
        const QString code = shared_reader_test::codeOf(
            shared_reader_test::textOf(shared_reader_test::kLib + QStringLiteral("/Services/Network/HavloCacheHelper.cpp")));
        QVERIFY(code.contains(QRegularExpression(QStringLiteral("network\\(\\)\\s*\\.\\s*get\\s*\\("))));
        // And a commented or quoted call is not one.
        QVERIFY(!shared_reader_test::codeOf(QStringLiteral("// net::get(url)\nx(\"net::get(\");")).contains(
            QLatin1String("net::get(")));
    }

    // No read outside the reader.
    void everyReadGoesThroughTheReader()
    {
        const QList<shared_reader_test::Call> calls = shared_reader_test::callsOutsideReader();
        QVERIFY2(calls.isEmpty(), qPrintable(QStringLiteral("reads outside the shared reader:\n")
                                             + shared_reader_test::listed(calls)));
    }

    // No list read through the write transport.
    void noListReadAsAWrite()
    {
        const QList<shared_reader_test::Call> calls = shared_reader_test::listsReadThroughWrites();
        QVERIFY2(calls.isEmpty(), qPrintable(QStringLiteral("lists read through a write:\n")
                                             + shared_reader_test::listed(calls)));
    }
};

VELMORA_TEST_GUILESS_MAIN(TestSharedReader)
#include "tst_sharedreader.moc"
