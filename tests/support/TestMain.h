#pragma once
// The test classes of one test folder share one executable. Each class
// registers itself with one of the macros below, in place of QTEST_MAIN or
// QTEST_GUILESS_MAIN, and the shared main runs the class named by the first
// argument; the remaining arguments go to QTest:
//
//   shell_tests tst_navigator [-o out.xml,xml] [testFunction ...]
//
// The name is the test's source file name without extension (tst_navigator)
// or its class name (TestNavigator). CTest starts one class per process, so
// a class sees the same process state as it did as a program of its own.
// `<folder>_tests --list` prints the registered names.

#include "TestSecrets.h"
#include "TestWaits.h"

#include <QFile>
#include <QStringList>
#include <QTest>

#include <optional>

namespace testmain {

using RunFunction = int (*)(int argc, char** argv);

// Called from the registration macros during static initialisation.
bool registerTest(const char* sourceFile, const char* className, RunFunction run);

// For the tests that judge the look: a real X server when there is one (the
// screenshot run uses Xvfb), otherwise the offscreen platform. Call it from
// the test class's initMain, before the application exists.
inline void preferRealDisplay()
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
}

// Whether this process has mapped a library whose file name holds name.
// Each class runs in a process of its own, so a check early in a class sees
// only that class's work.
inline bool libraryLoaded(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// Whether the library the write transport opens on its first write (libcurl)
// is loaded.
inline bool writeLibraryLoaded()
{
    return libraryLoaded("libcurl");
}

// A class run as shards (VELMORA_TEST_SHARD=k/n, see tests/CMakeLists.txt)
// whose last check looks over what all its rows noted (which files a walk
// reached, say): each shard saves its notes under name, and the shard that
// saves last checks them all. Returns the notes of every shard of this
// build once all have saved theirs, in shard order; nullopt while another
// shard has yet to save (that one checks). A class not run as shards gets
// its own lines back.
std::optional<QStringList> notesOfAllShards(const QString& name, const QStringList& lines);

} // namespace testmain

// What QTEST_MAIN's main does, as a function the shared main calls:
// the class's initMain(), the application object, then QTest::qExec (with
// the check that no log line holds a secret of the run, see TestSecrets.h).
#define VELMORA_TEST_REGISTER(TestObject, ...)                                               \
    namespace {                                                                              \
    int velmoraRun_##TestObject(int argc, char** argv)                                       \
    {                                                                                        \
        QTest::Internal::callInitMain<TestObject>();                                         \
        __VA_ARGS__                                                                          \
        TestObject tc;                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                           \
        return TestSecrets::exec(&tc, argc, argv);                                           \
    }                                                                                        \
    [[maybe_unused]] const bool velmoraRegistered_##TestObject =                             \
        testmain::registerTest(__FILE__, #TestObject, &velmoraRun_##TestObject);             \
    }

// A QApplication when the folder's executable links QtWidgets, as QTEST_MAIN.
#define VELMORA_TEST_MAIN(TestObject) VELMORA_TEST_REGISTER(TestObject, QTEST_MAIN_SETUP())
// A QCoreApplication, as QTEST_GUILESS_MAIN.
#define VELMORA_TEST_GUILESS_MAIN(TestObject) \
    VELMORA_TEST_REGISTER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
