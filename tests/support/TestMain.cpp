// The shared main of a test folder's executable (see TestMain.h).

#include "TestMain.h"

#include "Services/Pdf/PdfPlugin.h"
#include "Services/Qr/QrPlugin.h"
#include "Services/Video/MediaPlugin.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct RegisteredTest {
    std::string name;      // source file name without folder and extension
    std::string className;
    testmain::RunFunction run;
};

std::vector<RegisteredTest>& registeredTests()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}

std::string baseName(std::string_view path)
{
    if (const auto slash = path.find_last_of("/\\"); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    if (const auto dot = path.find('.'); dot != std::string_view::npos)
        path = path.substr(0, dot);
    return std::string(path);
}

void printTests(std::FILE* out)
{
    for (const RegisteredTest& test : registeredTests())
        std::fprintf(out, "%s (%s)\n", test.name.c_str(), test.className.c_str());
}

} // namespace

bool testmain::registerTest(const char* sourceFile, const char* className, RunFunction run)
{
    registeredTests().push_back({baseName(sourceFile), className, run});
    return true;
}

int main(int argc, char** argv)
{
    const std::string_view program = argc > 0 ? argv[0] : "tests";
    if (argc < 2 || argv[1][0] == '-') {
        if (argc == 2 && std::string_view(argv[1]) == "--list") {
            printTests(stdout);
            return 0;
        }
        std::fprintf(stderr, "usage: %.*s <test> [QTest arguments]\n       %.*s --list\n",
                     int(program.size()), program.data(), int(program.size()), program.data());
        return 2;
    }

    const std::string_view wanted = argv[1];
    for (const RegisteredTest& test : registeredTests()) {
        if (test.name != wanted && test.className != wanted)
            continue;
        // The media, PDF and QR plug-ins are found beside app.so; a test
        // executable is elsewhere in the build folder.
        mediaplugin::setPluginPath(QStringLiteral(VELMORA_BINARY_DIR "/data/videomedia.so"));
        pdfplugin::setPluginPath(QStringLiteral(VELMORA_BINARY_DIR "/data/pdfsupport.so"));
        qrplugin::setPluginPath(QStringLiteral(VELMORA_BINARY_DIR "/data/qrreader.so"));
        // QTest sees the program name and the arguments after the test's name.
        std::vector<char*> arguments{argv[0]};
        arguments.insert(arguments.end(), argv + 2, argv + argc);
        arguments.push_back(nullptr);
        return test.run(argc - 1, arguments.data());
    }
    std::fprintf(stderr, "%.*s: no test named %s; registered:\n", int(program.size()), program.data(), argv[1]);
    printTests(stderr);
    return 2;
}
