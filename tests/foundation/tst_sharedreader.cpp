// Every read of the school's server goes through the shared reader
// (Services/Network/Reader.h): no screen, provider or service opens a read
// of its own. The entry points are taken from the network layer's own
// declarations, their callers from the sources under lib/; the only places
// allowed to call the read entry points are the reader itself and the few
// transfers that read no data (files, installers, another service).

#include "SourceLines.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>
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
    // A bracket in a character literal ('{') would unbalance a block.
    static const QRegularExpression character(QStringLiteral("'(?:[^'\\\\\n]|\\\\.)'"));
    QString code = text;
    code.replace(comment, QStringLiteral(" "));
    code.replace(literal, QStringLiteral("\"\""));
    code.replace(character, QStringLiteral("' '"));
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

// The reader's own files: the network layer, the cached reader and the
// reader. Everything else, the providers' adapters included, reads through
// the reader's public entry (net::read).
bool isReader(const QString& relative)
{
    static const QSet<QString> files{QStringLiteral("Services/Network/Network.cpp"),
                                     QStringLiteral("Services/Network/Network.h"),
                                     QStringLiteral("Services/Network/HavloCacheHelper.cpp"),
                                     QStringLiteral("Services/Network/HavloCacheHelper.h"),
                                     QStringLiteral("Services/Network/Reader.cpp"),
                                     QStringLiteral("Services/Network/Reader.h")};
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

// The few words the cached reader logs a failure with (ApiException::kind),
// read from its own source: the texts it fails a read with.
QStringList readerReasons()
{
    const QString source = textOf(kLib + QStringLiteral("/Services/Network/HavloCacheHelper.cpp"));
    static const QRegularExpression failed(QStringLiteral(
        "(?:failClient\\([^;]*?,\\s*|kind\\s*=\\s*|exception\\.kind\\s*=\\s*)QStringLiteral\\(\"([^\"]+)\"\\)"));
    QStringList reasons;
    auto matches = failed.globalMatch(source);
    while (matches.hasNext()) {
        const QString reason = matches.next().captured(1);
        if (!reasons.contains(reason))
            reasons.append(reason);
    }
    return reasons;
}

// Comparisons with one of reasons in the sources under lib/ outside the
// reader's own files: a caller that acts on the log's words.
QList<Call> reasonComparisons(const QHash<QString, QString>& sources, const QStringList& reasons)
{
    QStringList quoted;
    for (const QString& reason : reasons)
        quoted.append(QRegularExpression::escape(reason));
    const QString literal = QStringLiteral("(?:QLatin1String|QStringLiteral|u)?\\(?\"(?:%1)\"\\)?").arg(quoted.join(u'|'));
    const QRegularExpression compared(QStringLiteral("[!=]=\\s*%1|%1\\s*[!=]=").arg(literal));
    QList<Call> found;
    for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
        if (isReader(source.key()))
            continue;
        auto matches = compared.globalMatch(source.value());
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            found.append({source.key(), match.captured(0),
                          int(source.value().left(match.capturedStart()).count(u'\n')) + 1});
        }
    }
    return found;
}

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

// The write entry points of the shared mechanism: what its headers declare
// returning a write's object (QObject*, the write transport's WriteCall*).
// Their calls hand the answer to a handler of a net::Reply or a
// net::AdminAnswer (the answer already read by a rule).
struct WriteEntries {
    QStringList functions;  // called by name (net::postForm)
    QStringList methods;    // called on an object (form.send)

    bool contains(const QString& name) const { return functions.contains(name) || methods.contains(name); }
    // A call of one of them.
    QRegularExpression call() const
    {
        QStringList alternatives;
        if (!functions.isEmpty())
            alternatives.append(QStringLiteral("\\b(?:") + functions.join(QLatin1Char('|')) + QLatin1Char(')'));
        if (!methods.isEmpty())
            alternatives.append(QStringLiteral("(?:\\.|->)\\s*(?:") + methods.join(QLatin1Char('|')) + QLatin1Char(')'));
        return QRegularExpression(QStringLiteral("(?:") + alternatives.join(QLatin1Char('|')) + QStringLiteral(")\\s*\\("));
    }
};

WriteEntries writeEntryPoints()
{
    WriteEntries entries;
    static const QRegularExpression declaration(
        QStringLiteral("^([ \\t]*)(friend\\s+)?(?:QObject|WriteCall)\\*\\s+(\\w+)\\("), QRegularExpression::MultilineOption);
    QDirIterator headers(kLib + QStringLiteral("/Services/Network"), {QStringLiteral("*.h")}, QDir::Files);
    while (headers.hasNext()) {
        auto matches = declaration.globalMatch(codeOf(textOf(headers.next())));
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const bool method = !match.captured(1).isEmpty() && match.captured(2).isEmpty();
            QStringList& names = method ? entries.methods : entries.functions;
            if (!names.contains(match.captured(3)))
                names.append(match.captured(3));
        }
    }
    return entries;
}

using sourcelines::blockAt;
using sourcelines::closing;

// Code that reads what a write's answer says: a handler and every function
// it hands the answer to.
struct AnswerReader {
    QString where;  // file:line
    QString type;   // Reply or AdminAnswer
    QString name;   // the answer's name there
    QString body;
};

// The handlers of a net::Reply or a net::AdminAnswer among the arguments of
// each call of a write entry point in code.
QList<AnswerReader> writeHandlersIn(const QString& file, const QString& code, const WriteEntries& entries)
{
    static const QRegularExpression parameter(QStringLiteral("\\(\\s*const\\s+net::(Reply|AdminAnswer)\\s*&\\s*(\\w+)\\s*\\)"));
    const QRegularExpression call = entries.call();
    QList<AnswerReader> handlers;
    auto calls = call.globalMatch(code);
    while (calls.hasNext()) {
        const QRegularExpressionMatch found = calls.next();
        const qsizetype end = closing(code, found.capturedEnd(), QLatin1Char('('), QLatin1Char(')'));
        const QString arguments = code.mid(found.capturedEnd(), end - found.capturedEnd());
        const int line = int(code.left(found.capturedStart()).count(QLatin1Char('\n'))) + 1;
        auto lambdas = parameter.globalMatch(arguments);
        while (lambdas.hasNext()) {
            const QRegularExpressionMatch lambda = lambdas.next();
            handlers.append({file + QLatin1Char(':') + QString::number(line), lambda.captured(1), lambda.captured(2),
                             blockAt(arguments, lambda.capturedEnd())});
        }
    }
    return handlers;
}

// The functions in sources (file -> code) that reader hands its answer to:
// defined in the reader's own file when one of the name is there, anywhere
// else otherwise. The shared mechanism's own functions (net::) are not
// followed: what they say is the vocabulary looked for.
QList<AnswerReader> handedTo(const AnswerReader& reader, const QHash<QString, QString>& sources)
{
    const QRegularExpression passes(QStringLiteral("((?:\\w+::)*)([A-Za-z_]\\w*)\\s*\\([^;{}]*?\\b%1\\b(?!\\s*(\\.|->))")
                                        .arg(QRegularExpression::escape(reader.name)));
    QSet<QString> names;
    auto it = passes.globalMatch(reader.body);
    while (it.hasNext()) {
        const QRegularExpressionMatch call = it.next();
        if (call.captured(1) != QLatin1String("net::"))
            names.insert(call.captured(2));
    }
    const QString file = reader.where.section(QLatin1Char(':'), 0, 0);
    QList<AnswerReader> found;
    for (const QString& name : std::as_const(names)) {
        const QRegularExpression definition(
            QStringLiteral("\\b%1\\s*\\([^()]*?const\\s+net::(Reply|AdminAnswer)\\s*&\\s*(\\w+)[^()]*\\)\\s*(const\\s*)?\\{")
                .arg(name));
        const auto definedIn = [&](const QString& path, const QString& code) {
            bool any = false;
            auto definitions = definition.globalMatch(code);
            while (definitions.hasNext()) {
                const QRegularExpressionMatch def = definitions.next();
                const int line = int(code.left(def.capturedStart()).count(QLatin1Char('\n'))) + 1;
                found.append({path + QLatin1Char(':') + QString::number(line), def.captured(1), def.captured(2),
                              blockAt(code, def.capturedEnd() - 1)});
                any = true;
            }
            return any;
        };
        if (definedIn(file, sources.value(file)))
            continue;
        for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
            if (source.key() != file)
                definedIn(source.key(), source.value());
        }
    }
    return found;
}

// Whether reader takes data from the answer: the body of a reply, or the
// decoded answer a rule handed over.
bool takesData(const AnswerReader& reader)
{
    const QString name = QRegularExpression::escape(reader.name);
    const QString pattern = reader.type == QLatin1String("Reply")
        ? QStringLiteral("\\b%1\\s*\\.\\s*(json\\s*\\(|takeJson\\s*\\(|body\\b)")
        : QStringLiteral("\\b%1\\s*\\.\\s*body\\b");
    return QRegularExpression(pattern.arg(name)).match(reader.body).hasMatch();
}

// Whether code tells a write's third ending, through the shared answer rule:
// sent whole with no answer it can read, the change may have been made
// (AnswerOutcome::Unknown, Reply::unknown(), WriteEnd, the texts that say
// where to check). A read has no such ending: it is only tried again.
bool tellsWriteOutcome(const QString& code)
{
    static const QRegularExpression told(
        QStringLiteral("\\bUnknown\\b|\\bunknown\\s*\\(|\\bunknownText\\b|\\bfailureText\\b|\\btellLeftPage\\b|\\bWriteEnd\\b"));
    return code.contains(told);
}

struct WriteScan {
    QList<Call> reads;       // reads sent as writes
    QStringList handlers;    // every handler found, file:line
};

// The callers of the write entry points among sources whose handler, with
// every function it hands the answer to, takes data from the answer yet
// never tells a write's outcome: a read sent as a write.
WriteScan readsThroughWrites(const QHash<QString, QString>& sources, const WriteEntries& entries)
{
    WriteScan scan;
    for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
        if (source.key().startsWith(QLatin1String("Services/Network/")))
            continue;
        for (const AnswerReader& handler : writeHandlersIn(source.key(), source.value(), entries)) {
            scan.handlers.append(handler.where);
            bool takes = false;
            bool tells = false;
            QList<AnswerReader> pending{handler};
            QSet<QString> seen;
            while (!pending.isEmpty()) {
                const AnswerReader reader = pending.takeLast();
                if (seen.contains(reader.where))
                    continue;
                seen.insert(reader.where);
                takes = takes || takesData(reader);
                tells = tells || tellsWriteOutcome(reader.body);
                pending += handedTo(reader, sources);
            }
            if (takes && !tells)
                scan.reads.append({handler.where.section(QLatin1Char(':'), 0, 0), handler.type,
                                   handler.where.section(QLatin1Char(':'), 1).toInt()});
        }
    }
    return scan;
}

// The code of every source under lib/, by its path under lib/.
QHash<QString, QString> libCode()
{
    QHash<QString, QString> sources;
    QDirIterator files(kLib, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        sources.insert(QDir(kLib).relativeFilePath(path), codeOf(textOf(path)));
    }
    return sources;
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

    // The write entry points are found in the shared mechanism's headers.
    void writeEntryPointsFound()
    {
        const shared_reader_test::WriteEntries entries = shared_reader_test::writeEntryPoints();
        const QString found = entries.functions.join(QLatin1Char(' ')) + QStringLiteral(" / ") + entries.methods.join(QLatin1Char(' '));
        for (const char* name : {"postForm", "postJson", "postFormAnswer", "sendWrite"})
            QVERIFY2(entries.functions.contains(QLatin1String(name)), qPrintable(found));
        // The multipart form's.
        for (const char* name : {"send", "post"})
            QVERIFY2(entries.methods.contains(QLatin1String(name)), qPrintable(found));
        QVERIFY(!entries.contains(QStringLiteral("get")));
        QVERIFY(!entries.contains(QStringLiteral("postRepeatable")));
    }

    // The scan tells a read sent as a write from a write: a handler that
    // takes data from the answer, itself or in a function it hands the
    // answer to, and never tells an outcome that may have been saved.
    void scanSeesReadsSentAsWrites_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("read");
        QTest::newRow("a check read from the reply") << QStringLiteral(
            "void Page::check() { net::postForm(url, form, this, [this](const net::Reply& reply) {\n"
            "  const net::AdminAnswer status = net::readAnswer(reply, net::AnswerRule::StatusOnly);\n"
            "  if (!status.succeeded()) { retryLater(); return; }\n"
            "  const std::optional<Json>& answer = reply.json();\n"
            "  if (refuses(*answer)) refuse();\n});\n}") << true;
        QTest::newRow("read in a function handed the reply") << QStringLiteral(
            "Availability readAvailability(const net::Reply& reply) {\n"
            "  const net::AdminAnswer status = net::readAnswer(reply, net::AnswerRule::StatusOnly);\n"
            "  if (status.outcome == net::AnswerOutcome::OtherStatus) return Availability::Kept;\n"
            "  const std::optional<Json>& body = reply.json(); return body->is_null() ? Free : Taken; }\n"
            "void Form::check() { net::postForm(url, form, this, [this](const net::Reply& reply) {\n"
            "  const Availability availability = studentform::readAvailability(reply); use(availability);\n});\n}")
                                                        << true;
        QTest::newRow("the body a rule handed over") << QStringLiteral(
            "void f() { net::postFormAnswer(url, form, this, net::AnswerRule::Plain, [](const net::AdminAnswer& answer) {\n"
            "  if (answer.succeeded()) show(answer.body);\n});\n}") << true;
        QTest::newRow("a multipart post read") << QStringLiteral(
            "void f() { form.send(url, this, [](const net::Reply& r) { rows(r.takeJson()); }); }") << true;
        QTest::newRow("a write telling an unknown end") << QStringLiteral(
            "void f() { net::postForm(url, form, nullptr, [](const net::Reply& reply) {\n"
            "  const net::AdminAnswer a = net::readAnswer(reply, net::AnswerRule::StatusOnly);\n"
            "  if (a.outcome == net::AnswerOutcome::Unknown) { say(net::unknownText(url)); return; }\n"
            "  const std::optional<Json>& answer = reply.json(); keep(answer);\n});\n}") << false;
        QTest::newRow("a write telling it in a function handed the reply") << QStringLiteral(
            "Json writeAnswer(const QString& url, const net::Reply& reply) {\n"
            "  if (reply.unknown()) return unknownMap(url); return *reply.json(); }\n"
            "void f() { net::postForm(url, form, nullptr, [url](const net::Reply& reply) {\n"
            "  done(writeAnswer(url, reply));\n});\n}") << false;
        QTest::newRow("a write whose answer is not read") << QStringLiteral(
            "void f() { net::postForm(url, form, nullptr, [url](const net::Reply& reply) {\n"
            "  net::logAnswer(\"POST\", url, net::readAnswer(reply, net::AnswerRule::StatusOnly));\n});\n}")
                                                      << false;
        QTest::newRow("unknown only in a comment or a text") << QStringLiteral(
            "void f() { net::postJson(url, body, this, [](const net::Reply& reply) {\n"
            "  // AnswerOutcome::Unknown is never met here\n  log(\"unknownText\"); rows(reply.json());\n});\n}")
                                                         << true;
        QTest::newRow("a page's own function named as a write's method") << QStringLiteral(
            "void Form::save() { send(path, form, rule, text, [](const net::AdminAnswer& answer) { use(answer.body); }); }")
                                                                     << false;
        QTest::newRow("a read through the reader") << QStringLiteral(
            "void f() { net::read(this, std::move(request), [](net::ReadAnswer& answer) { rows(answer.value); }); }")
                                               << false;
    }
    void scanSeesReadsSentAsWrites()
    {
        using namespace shared_reader_test;
        QFETCH(QString, code);
        QFETCH(bool, read);
        const QHash<QString, QString> sources{{QStringLiteral("Screen/Sample.cpp"), codeOf(code)}};
        const WriteScan scan = readsThroughWrites(sources, writeEntryPoints());
        QCOMPARE(!scan.reads.isEmpty(), read);
    }

    // No read of any shape goes out through a write entry point.
    void noReadSentAsAWrite()
    {
        using namespace shared_reader_test;
        const QHash<QString, QString> sources = libCode();
        const WriteScan scan = readsThroughWrites(sources, writeEntryPoints());
        // The scan finds the writes: the sign-in, a form's save and an
        // upload are among the handlers it reads.
        for (const char* file : {"login/LoginService.cpp", "Admin/StudentForm.cpp", "Forms/AccountActions.cpp"}) {
            const bool found = std::any_of(scan.handlers.cbegin(), scan.handlers.cend(), [file](const QString& where) {
                return where.startsWith(QLatin1String(file) + QLatin1Char(':'));
            });
            QVERIFY2(found, file);
        }
        QVERIFY2(scan.reads.isEmpty(), qPrintable(QStringLiteral("reads sent through a write entry point:\n")
                                                  + listed(scan.reads)));
    }

    // The reader's reasons are found, and a comparison with one is seen.
    void reasonsFound()
    {
        using namespace shared_reader_test;
        const QStringList reasons = readerReasons();
        for (const char* reason : {"not JSON", "wrong shape", "empty", "answer too large", "refused"})
            QVERIFY2(reasons.contains(QLatin1String(reason)), qPrintable(reasons.join(QStringLiteral(", "))));
        const QHash<QString, QString> sample{
            {QStringLiteral("Admin/Sample.cpp"),
             QStringLiteral("if (answer.reason == QLatin1String(\"not JSON\")) a(); if (k != \"wrong shape\") b();\n"
                            "json::member(row, \"empty\"); if (state == QLatin1String(\"empty_response\")) c();")}};
        QCOMPARE(reasonComparisons(sample, reasons).size(), 2);
    }

    // No caller branches on the reader's log words: the reader hands it a
    // typed outcome (net::ReadProblem) and the failure in the user's words.
    void noCallerReadsTheReason()
    {
        using namespace shared_reader_test;
        QHash<QString, QString> sources;
        QDirIterator files(kLib, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // Comments blanked; the texts compared with stay.
            static const QRegularExpression comment(QStringLiteral("//[^\n]*|/\\*.*?\\*/"),
                                                    QRegularExpression::DotMatchesEverythingOption);
            sources.insert(QDir(kLib).relativeFilePath(path), textOf(path).replace(comment, QStringLiteral(" ")));
        }
        const QList<Call> found = reasonComparisons(sources, readerReasons());
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("callers comparing the reader's log words:\n") + listed(found)));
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
