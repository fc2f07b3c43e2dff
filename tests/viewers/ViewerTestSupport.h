#pragma once
// What the viewer tests share: a private home folder (documents, pictures,
// cache and data land in a temporary folder), fakes of the desktop services
// that record what was asked of them, the text of the message bar, and
// screenshots saved as artifacts of the build.

#include "Services/Download/FileCache.h"
#include "Services/Platform/PrintService.h"
#include "Services/Platform/SaveFilePicker.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/SnackBar_Message.h"
#include "UI/AnimationTiming.h"
#include "UI/Assets.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace viewertest {

// HOME in a temporary folder, so Documents, Pictures, the cache and the
// application's data folder are the test's own; the file cache of the run
// lives there too. Animations are instant.
class PrivateHome {
public:
    PrivateHome()
    {
        m_oldHome = qgetenv("HOME");
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
            m_oldXdg.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        qputenv("HOME", m_dir.path().toUtf8());
        setFileCache(std::make_shared<FileCache>(QDir(m_dir.path()).filePath(QStringLiteral("cache/files"))));
        animation::setDurationScale(0.0);
        assets::setRoot(QStringLiteral(VELMORA_SOURCE_DIR "/lib/assets"));
    }
    ~PrivateHome()
    {
        setFileCache(nullptr);
        qputenv("HOME", m_oldHome);
        for (const auto& [name, value] : m_oldXdg) {
            if (!value.isEmpty())
                qputenv(name, value);
        }
    }
    QString path() const { return m_dir.path(); }
    QString documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QList<QPair<const char*, QByteArray>> m_oldXdg;
};

class FakeUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override { urls.append(url); return true; }
    bool openFile(const QString& path) override { opened.append(path); return true; }
    bool showInFolder(const QString& path) override { shown.append(path); return true; }
    QList<QUrl> urls;
    QStringList opened;
    QStringList shown;
};

class FakePrintService final : public PrintService {
public:
    bool canPrint() const override { return printable; }
    void printPdf(QWidget*, const QByteArray& pdf, const QString& jobName, const QPageLayout& layout,
                  std::function<void(bool)> done) override
    {
        jobs.append({pdf, jobName, layout});
        if (done)
            done(true);
    }
    struct Job {
        QByteArray pdf;
        QString name;
        QPageLayout layout;
    };
    bool printable = true;
    QList<Job> jobs;
};

class FakeSaveFilePicker final : public SaveFilePicker {
public:
    void chooseSavePath(QWidget*, const QString& caption, const QString& suggestedPath, const QStringList&,
                        std::function<void(std::optional<QString>)> done) override
    {
        captions.append(caption);
        suggested.append(suggestedPath);
        if (done)
            done(answer);
    }
    std::optional<QString> answer;
    QStringList captions;
    QStringList suggested;
};

// The text of the message bar shown over context's window, or a null text.
inline QString shownMessage(QWidget* context)
{
    MessageHost* host = MessageHost::of(context);
    QWidget* bar = host ? host->currentBar() : nullptr;
    if (!bar)
        return {};
    auto* label = bar->findChild<QLabel*>(QStringLiteral("messageText"));
    return label ? label->text() : QString();
}

// Saves a picture of widget as <build>/artifacts/<name>.png.
inline bool saveScreenshot(QWidget* widget, const QString& name)
{
    const QDir artifacts(QStringLiteral(VELMORA_BINARY_DIR "/artifacts"));
    QDir().mkpath(artifacts.path());
    return widget->grab().save(artifacts.filePath(name + QStringLiteral(".png")));
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows of plug-in files that must not load (column "plugin"; "{dir}" stands
// for a temporary folder): none there, a file that is no library, and a Qt
// plug-in of another kind.
inline void addUnusablePluginRows(const QString& fileName)
{
    QTest::addColumn<QString>("plugin");
    QTest::newRow("missing") << QStringLiteral("{dir}/") + fileName;
    QTest::newRow("not a library") << QStringLiteral("{dir}/text.so");
    QTest::newRow("a plug-in of another kind")
        << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqoffscreen.so");
}

// The row's plug-in path with "{dir}" in dir, where the "not a library" file
// is written; empty when the row cannot be run on this machine.
inline QString placeUnusablePlugin(QString plugin, const QTemporaryDir& dir)
{
    plugin.replace(QStringLiteral("{dir}"), dir.path());
    QFile text(dir.filePath(QStringLiteral("text.so")));
    if (text.open(QIODevice::WriteOnly))
        text.write("not a library\n");
    text.close();
    if (plugin.contains(QStringLiteral("libqoffscreen")) && !QFileInfo::exists(plugin))
        return {};
    return plugin;
}

} // namespace viewertest
