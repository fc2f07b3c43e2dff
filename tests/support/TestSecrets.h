#pragma once
// The secrets of a test run, which no log line may hold: the school server's
// credential (and its Basic authorization form), API key and cipher key and
// nonce, the sample accounts' passwords and season codes (TestSchoolServer
// adds them), and whatever a test adds (a QR card's text, a password).
//
// While a test class runs (TestSecrets::exec, used by the shared test main),
// a message handler sits on top of QTest's own: a line holding a registered
// secret fails the running test function, or, outside one or off the main
// thread, is reported and aborts the run. The line is passed on with each
// secret replaced by its name, so the test output does not repeat it.

#include <QString>
#include <QStringList>

class QObject;

class TestSecrets {
public:
    // Registers text (nothing when empty) under a name for the report.
    static void add(const QString& text, const QString& name = QStringLiteral("secret"));
    // The names of the registered secrets line holds, in registration order.
    static QStringList namesIn(const QString& line);
    // line with every registered secret replaced by "<name>".
    static QString redacted(const QString& line);

    // QTest::qExec with the handler installed once QTest has installed its
    // own (QTest's handler does not pass lines on to an earlier one).
    static int exec(QObject* testObject, int argc, char** argv);
};
