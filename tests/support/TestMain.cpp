// The shared main of a test folder's executable (see TestMain.h).

#include "TestMain.h"

#include "Services/Pdf/PdfPlugin.h"
#include "Services/Qr/QrPlugin.h"
#include "Services/Video/MediaPlugin.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// "k/n" with 1 <= k <= n: the shard a CTest entry runs; nullopt otherwise.
std::optional<std::pair<int, int>> shardOf(const char* text)
{
    int index = 0;
    int count = 0;
    char rest = 0;
    if (!text || std::sscanf(text, "%d/%d%c", &index, &count, &rest) != 2 || count < 1 || index < 1 || index > count)
        return std::nullopt;
    return std::pair{index, count};
}

// "name=weight,name=weight" (VELMORA_TEST_WEIGHTS): how long a function's
// rows, or one row ("function:tag"), take beside the others, whose weight is
// 1. A name ends at its entry's last '='.
std::vector<std::pair<std::string, long>> weightsOf(const char* text)
{
    std::vector<std::pair<std::string, long>> weights;
    const std::string list = text ? text : "";
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string entry = list.substr(at, comma - at);
        if (const auto equals = entry.rfind('='); equals != std::string::npos && equals > 0) {
            const long weight = std::strtol(entry.c_str() + equals + 1, nullptr, 10);
            if (weight > 0)
                weights.emplace_back(entry.substr(0, equals), weight);
        }
        at = comma + 1;
    }
    return weights;
}

// The indices of rows that shard index (from 0) of count runs, in the
// class's order. Each row, heaviest first (in the class's order among equal
// weights), goes to the shard with the least weight so far (the first of
// them on a tie), so that the shards end together; rows of equal weight are
// dealt in turn, every count-th row to a shard.
std::vector<std::size_t> rowsOfShard(const std::vector<std::string>& rows,
                                     const std::vector<std::pair<std::string, long>>& weights, int index, int count)
{
    const auto weightOf = [&weights](const std::string& row) {
        const std::string function = row.substr(0, row.find(':'));
        long weight = 1;
        for (const auto& [name, value] : weights) {
            if (name == row)
                return value;
            if (name == function)
                weight = value;
        }
        return weight;
    };
    std::vector<long> rowWeights;
    for (const std::string& row : rows)
        rowWeights.push_back(weightOf(row));
    std::vector<std::size_t> order(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        order[row] = row;
    std::stable_sort(order.begin(), order.end(),
                     [&rowWeights](std::size_t a, std::size_t b) { return rowWeights[a] > rowWeights[b]; });
    std::vector<long> load(std::size_t(count), 0);
    std::vector<int> shardOfRow(rows.size(), 0);
    for (const std::size_t row : order) {
        const auto lightest = std::min_element(load.begin(), load.end());
        shardOfRow[row] = int(lightest - load.begin());
        *lightest += rowWeights[row];
    }
    std::vector<std::size_t> own;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (shardOfRow[row] == index)
            own.push_back(row);
    }
    return own;
}

// The rows of the class as "function:tag" (or the function alone when it
// has no table), in the order the class runs them, from QTest's own listing
// in a child process, so the parent's state is untouched. Empty when the
// listing failed.
std::vector<std::string> rowsOf(const std::string& test, const std::string& className)
{
    std::vector<std::string> rows;
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || program.find('\'') != std::string::npos)
        return rows;
    const std::string command = "'" + program + "' '" + test + "' -datatags 2>/dev/null";
    FILE* listing = popen(command.c_str(), "r");
    if (!listing)
        return rows;
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, listing)) {
        line += buffer;
        if (line.empty() || line.back() != '\n')
            continue;
        line.pop_back();
        // "<class> <function>[ <tag>]", the class named with its namespace
        // where it has one; a row of a global table is run with all its
        // function's rows.
        const auto classEnd = line.find(' ');
        const std::string_view listed = std::string_view(line).substr(0, classEnd);
        const bool ours = classEnd != std::string::npos
                          && (listed == className
                              || (listed.size() > className.size() + 2 && listed.ends_with("::" + className)));
        if (ours) {
            std::string entry = line.substr(classEnd + 1);
            const auto space = entry.find(' ');
            if (space != std::string::npos) {
                const std::string tag = entry.substr(space + 1);
                entry = entry.substr(0, space);
                if (!tag.empty() && tag.find(" __global__ ") == std::string::npos)
                    entry += ':' + tag;
            }
            if (rows.empty() || rows.back() != entry)
                rows.push_back(entry);
        }
        line.clear();
    }
    if (pclose(listing) != 0)
        rows.clear();
    return rows;
}

// Where the shards of the running class keep their notes, and this one's
// place among them; empty when the class does not run as shards.
struct ShardNotes {
    QString folder;
    QString className;
    int index = 0;
    int count = 0;
};

ShardNotes& shardNotes()
{
    static ShardNotes notes;
    return notes;
}

QString notesFile(const ShardNotes& notes, const QString& name, int index)
{
    return QStringLiteral("%1/%2.%3.%4of%5").arg(notes.folder, notes.className, name).arg(index).arg(notes.count);
}

} // namespace

std::optional<QStringList> testmain::notesOfAllShards(const QString& name, const QStringList& lines)
{
    const ShardNotes& notes = shardNotes();
    if (notes.count == 0)
        return lines;
    // Notes of another build of the class are not this run's.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QString build = QString::number(program.symLinkTarget().isEmpty()
                                              ? 0
                                              : QFileInfo(program.symLinkTarget()).lastModified().toMSecsSinceEpoch());
    QDir().mkpath(notes.folder);
    QSaveFile own(notesFile(notes, name, notes.index));
    if (!own.open(QIODevice::WriteOnly))
        return std::nullopt;
    own.write((QStringList{build} + lines).join(QLatin1Char('\n')).toUtf8());
    if (!own.commit())
        return std::nullopt;
    QStringList all;
    for (int index = 1; index <= notes.count; ++index) {
        QFile file(notesFile(notes, name, index));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList saved = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (saved.isEmpty() || saved.takeFirst() != build)
            return std::nullopt;
        all += saved;
    }
    return all;
}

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
        // A long class is split into CTest entries (VELMORA_TEST_SHARD=k/n):
        // its rows are dealt among them by weight (rowsOfShard), so each entry
        // gets a share of every table and of the heavy rows.
        std::vector<std::string> shardRows;
        if (const auto shard = shardOf(std::getenv("VELMORA_TEST_SHARD")); shard && argc == 2) {
            const std::vector<std::string> rows = rowsOf(test.name, test.className);
            if (rows.empty()) {
                std::fprintf(stderr, "%s: its rows could not be listed for shard %d/%d\n", argv[1], shard->first,
                             shard->second);
                return 2;
            }
            // The checks over the whole walk (VELMORA_TEST_EVERY_SHARD, a
            // comma-separated list of functions) run in every shard, at its
            // end, each shard noting what its rows did (notesOfAllShards).
            std::vector<std::string> everyShard;
            if (const char* names = std::getenv("VELMORA_TEST_EVERY_SHARD")) {
                std::string list = names;
                for (std::size_t at = 0; at <= list.size();) {
                    const std::size_t comma = std::min(list.find(',', at), list.size());
                    if (comma > at)
                        everyShard.push_back(list.substr(at, comma - at));
                    at = comma + 1;
                }
            }
            const auto runsEverywhere = [&everyShard](const std::string& row) {
                const std::string function = row.substr(0, row.find(':'));
                return std::find(everyShard.begin(), everyShard.end(), function) != everyShard.end();
            };
            std::vector<std::string> dealt;
            for (const std::string& row : rows) {
                if (!runsEverywhere(row))
                    dealt.push_back(row);
            }
            for (const std::size_t row : rowsOfShard(dealt, weightsOf(std::getenv("VELMORA_TEST_WEIGHTS")),
                                                     shard->first - 1, shard->second))
                shardRows.push_back(dealt[row]);
            for (const std::string& row : rows) {
                if (runsEverywhere(row))
                    shardRows.push_back(row);
            }
            if (shardRows.empty()) {
                std::printf("%s: no rows in shard %d/%d of %zu\n", argv[1], shard->first, shard->second, rows.size());
                return 0;
            }
            for (std::string& row : shardRows)
                arguments.push_back(row.data());
            // This shard's notes of an earlier run go, so that they are never
            // taken for this run's.
            ShardNotes& notes = shardNotes();
            notes = {QStringLiteral(VELMORA_BINARY_DIR "/tests/notes"), QString::fromStdString(test.className), shard->first,
                     shard->second};
            const QString ownSuffix = QStringLiteral(".%1of%2").arg(notes.index).arg(notes.count);
            const QDir folder(notes.folder);
            for (const QString& file : folder.entryList({notes.className + QStringLiteral(".*")}, QDir::Files)) {
                if (file.endsWith(ownSuffix))
                    QFile::remove(folder.filePath(file));
            }
        }
        arguments.push_back(nullptr);
        return test.run(int(arguments.size()) - 1, arguments.data());
    }
    std::fprintf(stderr, "%.*s: no test named %s; registered:\n", int(program.size()), program.data(), argv[1]);
    printTests(stderr);
    return 2;
}
