// Every write reads its answer through the shared answer rules: the
// callers of the write entry points (form, JSON and multipart posts, the
// write transport, the pushes) are found in the sources, and the handler of
// each, with every function it hands the reply to, must not judge the
// status by itself (a "== 200", a "reply.ok()"). Only the shared mechanism
// (the network layer) reads statuses.

#include "SourceLines.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace writeanswers_test {

const QString kLib = QStringLiteral(VELMORA_SOURCE_DIR "/lib/");
// The shared mechanism: the rules themselves and the transports they read.
const QString kShared = QStringLiteral("Services/Network/");

// text with its comments, string and character literals blanked (same
// length, same lines), so that brackets and words in them do not count.
QString blanked(const QString& text)
{
    QString out = text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto blank = [&out](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (out[k] != QLatin1Char('\n'))
                out[k] = QLatin1Char(' ');
        }
    };
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"')
                   && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_')))) {
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            const QString delimiter = open < 0 ? QString() : text.mid(i + 2, open - i - 2);
            const QString closing = QLatin1Char(')') + delimiter + QLatin1Char('"');
            qsizetype end = open < 0 ? -1 : text.indexOf(closing, open + 1);
            end = end < 0 ? n : end + closing.size();
            blank(i + 2, end - 1);
            i = end;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype k = i + 1;
            while (k < n && text[k] != c && text[k] != QLatin1Char('\n'))
                k += text[k] == QLatin1Char('\\') ? 2 : 1;
            blank(i + 1, qMin(k, n));
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

using sourcelines::blockAt;
using sourcelines::closing;

struct Source {
    QString path;  // under lib/
    QString text;  // blanked
};

// A place where a write's reply is read: a handler or a function handed it.
struct Reader {
    QString where;  // path:line
    QString name;   // the reply's name there
    QString body;
};

int lineOf(const QString& text, qsizetype at)
{
    return int(text.left(at).count(QLatin1Char('\n'))) + 1;
}

// The status judged by hand in body on the reply called name.
QStringList handReads(const QString& body, const QString& name)
{
    static const QString pattern = QStringLiteral(R"(\b%1\s*\.\s*(status\s*(==|!=|>=|<=|<(?!<)|>(?!>))|ok\s*\(\s*\)))");
    QStringList found;
    QRegularExpressionMatchIterator it =
        QRegularExpression(pattern.arg(QRegularExpression::escape(name))).globalMatch(body);
    while (it.hasNext())
        found.append(it.next().captured(0).simplified());
    return found;
}

// The handlers of the write entry points' calls in source.
QList<Reader> writeHandlers(const Source& source)
{
    static const QRegularExpression entry(
        QStringLiteral(R"((\bnet::postForm|\bnet::postJson|\bsendWrite|\.send|->send)\s*\()"));
    static const QRegularExpression handler(QStringLiteral(R"(const\s+net::Reply\s*&\s*(\w+)\s*\))"));
    QList<Reader> readers;
    QRegularExpressionMatchIterator calls = entry.globalMatch(source.text);
    while (calls.hasNext()) {
        const QRegularExpressionMatch call = calls.next();
        const qsizetype end = closing(source.text, call.capturedEnd(), QLatin1Char('('), QLatin1Char(')'));
        const QString arguments = source.text.mid(call.capturedStart(), end - call.capturedStart());
        QRegularExpressionMatchIterator lambdas = handler.globalMatch(arguments);
        while (lambdas.hasNext()) {
            const QRegularExpressionMatch lambda = lambdas.next();
            readers.append({source.path + QLatin1Char(':') + QString::number(lineOf(source.text, call.capturedStart())),
                            lambda.captured(1), blockAt(arguments, lambda.capturedEnd())});
        }
    }
    return readers;
}

// The functions of sources that reader hands its reply to, as readers.
QList<Reader> handedTo(const Reader& reader, const QList<Source>& sources)
{
    QList<Reader> found;
    const QRegularExpression passes(QStringLiteral(R"(([A-Za-z_]\w*)\s*\([^;{}]*?\b%1\b(?!\s*\.))")
                                        .arg(QRegularExpression::escape(reader.name)));
    QSet<QString> names;
    QRegularExpressionMatchIterator it = passes.globalMatch(reader.body);
    while (it.hasNext())
        names.insert(it.next().captured(1));
    for (const QString& name : std::as_const(names)) {
        const QRegularExpression definition(
            QStringLiteral(R"(\b%1\s*\([^()]*?const\s+net::Reply\s*&\s*(\w+)[^()]*\)\s*(const\s*)?\{)").arg(name));
        for (const Source& source : sources) {
            if (source.path.startsWith(kShared))
                continue;
            QRegularExpressionMatchIterator defs = definition.globalMatch(source.text);
            while (defs.hasNext()) {
                const QRegularExpressionMatch def = defs.next();
                found.append({source.path + QLatin1Char(':') + QString::number(lineOf(source.text, def.capturedStart())),
                              def.captured(1), blockAt(source.text, def.capturedEnd() - 1)});
            }
        }
    }
    return found;
}

// Every hand read of the write handlers of sources, by the place that makes it.
QHash<QString, QStringList> scan(const QList<Source>& sources, QStringList* handlers)
{
    QHash<QString, QStringList> faults;
    QList<Reader> pending;
    for (const Source& source : sources) {
        if (source.path.startsWith(kShared))
            continue;
        for (const Reader& reader : writeHandlers(source)) {
            pending.append(reader);
            if (handlers)
                handlers->append(reader.where);
        }
    }
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const Reader reader = pending.takeLast();
        if (seen.contains(reader.where))
            continue;
        seen.insert(reader.where);
        const QStringList hand = handReads(reader.body, reader.name);
        if (!hand.isEmpty())
            faults[reader.where] += hand;
        pending += handedTo(reader, sources);
    }
    return faults;
}

QList<Source> libSources()
{
    QList<Source> sources;
    QDirIterator it(kLib, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        sources.append({path.mid(kLib.size()), blanked(QString::fromUtf8(file.readAll()))});
    }
    return sources;
}

} // namespace writeanswers_test

class TestWriteAnswers : public QObject {
    Q_OBJECT

private slots:
    // The scan sees what it looks for: a handler that judges the status,
    // itself or in a function it hands the reply to, and not one that goes
    // through the rules or only logs the status.
    void scanSeesHandReads_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fault");
        QTest::newRow("status compared") << QStringLiteral(
            "void f() { net::postForm(url, form, this, [this](const net::Reply& reply) { if (reply.status == 200) done(); }); }")
                                         << true;
        QTest::newRow("ok()") << QStringLiteral(
            "void f() { push.send(nullptr, [](const net::Reply& r) { if (!r.ok()) log(); }); }") << true;
        QTest::newRow("2xx by hand") << QStringLiteral(
            "void f() { form.send(url, nullptr, [](const net::Reply& r) { if (r.status >= 200 && r.status <= 299) a(); }); }")
                                     << true;
        QTest::newRow("in a function handed the reply") << QStringLiteral(
            "void judge(const net::Reply& answer, int x) { if (answer.status != 200) fail(); }\n"
            "void f() { net::postJson(url, body, nullptr, [](const net::Reply& reply) { judge(reply, 1); }); }")
                                                        << true;
        QTest::newRow("through the rule") << QStringLiteral(
            "void f() { net::postForm(url, form, nullptr, [](const net::Reply& reply) {\n"
            "  const net::AdminAnswer a = net::readAnswer(reply, net::AnswerRule::Plain);\n"
            "  qDebug() << \"status\" << reply.status << \"== 200\"; }); }")
                                          << false;
        QTest::newRow("status in a comment or a text") << QStringLiteral(
            "void f() { net::postForm(url, form, nullptr, [](const net::Reply& reply) {\n"
            "  // reply.status == 200 was the old test\n  log(\"reply.ok()\"); }); }")
                                                       << false;
        QTest::newRow("a read") << QStringLiteral(
            "void f() { net::get(url, this, [](const net::Reply& reply) { if (reply.status == 200) use(); }); }")
                                << false;
    }
    void scanSeesHandReads()
    {
        using namespace writeanswers_test;
        QFETCH(QString, code);
        QFETCH(bool, fault);
        QStringList handlers;
        const QHash<QString, QStringList> faults = scan({{QStringLiteral("Screen/Sample.cpp"), blanked(code)}}, &handlers);
        QCOMPARE(!faults.isEmpty(), fault);
    }

    // Every caller of a write entry point in the application.
    void everyWriteReadsByTheRules()
    {
        using namespace writeanswers_test;
        const QList<Source> sources = libSources();
        QVERIFY2(!sources.isEmpty(), qPrintable(kLib));
        QStringList handlers;
        const QHash<QString, QStringList> faults = scan(sources, &handlers);
        // The scan finds the writes: each file that posts a form outside the
        // shared mechanism has a handler found in it.
        QSet<QString> filesWithHandlers;
        for (const QString& where : std::as_const(handlers))
            filesWithHandlers.insert(where.section(QLatin1Char(':'), 0, 0));
        for (const Source& source : sources) {
            if (source.path.startsWith(kShared) || !source.text.contains(QStringLiteral("net::postForm(")))
                continue;
            static const QRegularExpression named(QStringLiteral(R"(const\s+net::Reply\s*&\s*\w+\s*\))"));
            if (!source.text.contains(named))
                continue;  // nothing read, or handed on as a handler of its caller's
            QVERIFY2(filesWithHandlers.contains(source.path), qPrintable(source.path));
        }
        QStringList lines;
        for (auto it = faults.cbegin(); it != faults.cend(); ++it)
            lines.append(it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
        lines.sort();
        QVERIFY2(lines.isEmpty(), qPrintable(QStringLiteral("a write's status judged by hand:\n") + lines.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_GUILESS_MAIN(TestWriteAnswers)
#include "tst_writeanswers.moc"
