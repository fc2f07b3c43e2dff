// Writes the arguments it receives to $VELMORA_PROBE_OUT as JSON, checks that
// it sits in a visible window, counts the allocator's arenas once several
// threads have allocated at the same time, then closes that window.

#include <corvel/app_entry.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <glib.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// The allocator's arenas after six threads, all alive at once, allocated.
int arenasAfterThreads()
{
    constexpr int kThreads = 6;
    std::atomic<int> allocated{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            void* block = std::malloc(4096);
            ++allocated;
            while (!release)
                std::this_thread::yield();
            std::free(block);
        });
    }
    while (allocated < kThreads)
        std::this_thread::yield();
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    int heaps = -1;
    if (stream) {
        malloc_info(0, stream);
        std::fclose(stream);
        heaps = QByteArray(text, qsizetype(size)).count("<heap nr=");
        std::free(text);
    }
    release = true;
    for (std::thread& thread : threads)
        thread.join();
    return heaps;
}

// Whether a block of bytes is mapped on its own after a larger mapped block
// was freed (glibc's moving threshold would then take it from the heap).
bool mappedAfterLargerFree(size_t bytes)
{
    // Through volatile pointers, so that the compiler keeps both blocks.
    void* volatile larger = std::malloc(bytes * 4);
    std::free(larger);
    void* volatile block = std::malloc(bytes);
    // glibc marks a mapped block in the size word just before it.
    const bool mapped = block && (static_cast<const size_t*>(block)[-1] & 0x2) != 0;
    std::free(block);
    return mapped;
}

// What GLib's slice allocator decided when it first allocated.
bool sliceAlwaysMalloc()
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return g_slice_get_config(G_SLICE_CONFIG_ALWAYS_MALLOC) != 0;
    G_GNUC_END_IGNORE_DEPRECATIONS
}

} // namespace

extern "C" __attribute__((visibility("default"))) int corvel_main(corvel::EngineContext* context)
{
    QJsonObject record;
    record.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(context->arguments()));
    record.insert(QStringLiteral("windowTitle"), context->window()->windowTitle());
    record.insert(QStringLiteral("windowVisible"), context->window()->isVisible());
    record.insert(QStringLiteral("plugins"), QJsonArray::fromStringList(context->registeredPlugins()));
    record.insert(QStringLiteral("mallocArenas"), arenasAfterThreads());
    record.insert(QStringLiteral("mappedAfterLargerFree"), mappedAfterLargerFree(2 * 1024 * 1024));
    // GLib 2.76 and later always allocate slices with malloc and no longer
    // report a setting.
    if (!glib_check_version(2, 76, 0))
        record.insert(QStringLiteral("gSliceAlwaysMalloc"), QStringLiteral("GLib 2.76"));
    else
        record.insert(QStringLiteral("gSliceAlwaysMalloc"), sliceAlwaysMalloc());
    QFile out(qEnvironmentVariable("VELMORA_PROBE_OUT"));
    if (!out.open(QIODevice::WriteOnly))
        return 3;
    out.write(QJsonDocument(record).toJson());
    out.close();

    context->setRootWidget(new QLabel(QStringLiteral("probe")));
    QWidget* window = context->window();
    QTimer::singleShot(50, window, [window] { window->close(); });
    return qEnvironmentVariableIsSet("VELMORA_PROBE_FAIL") ? 2 : 0;
}
