#include "Services/Pdf/PdfPlugin.h"

#include "Services/Video/MediaPlugin.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace pdfplugin {

namespace {

struct PluginState {
    QString path;
    bool tried = false;
    pdf::Backend* backend = nullptr;
};

PluginState& state()
{
    static PluginState instance;
    return instance;
}

} // namespace

QString pluginPath()
{
    PluginState& s = state();
    if (s.path.isEmpty())
        return QDir(mediaplugin::libraryFolder()).filePath(QStringLiteral("pdfsupport.so"));
    return s.path;
}

void setPluginPath(const QString& path)
{
    PluginState& s = state();
    s.path = path;
    s.tried = false;
    s.backend = nullptr;
}

pdf::Backend* backend()
{
    PluginState& s = state();
    if (s.tried)
        return s.backend;
    s.tried = true;
    const QString path = pluginPath();
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << "No PDF plug-in at" << path << "- documents cannot be shown or printed";
        return nullptr;
    }
    // Never unloaded: the documents and views it made are its own classes.
    s.backend = mediaplugin::instanceOf<pdf::Backend>(path, "PDF");
    return s.backend;
}

} // namespace pdfplugin
