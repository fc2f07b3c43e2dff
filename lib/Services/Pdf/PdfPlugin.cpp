#include "Services/Pdf/PdfPlugin.h"

#include "Services/Video/MediaPlugin.h"

#include <QDebug>

namespace pdfplugin {

namespace {

mediaplugin::PluginSlot<pdf::Backend>& plugin()
{
    static mediaplugin::PluginSlot<pdf::Backend> instance("pdfsupport.so", "PDF");
    return instance;
}

} // namespace

QString pluginPath()
{
    return plugin().path();
}

void setPluginPath(const QString& path)
{
    plugin().setPath(path);
}

pdf::Backend* backend()
{
    // Never unloaded: the documents and views it made are its own classes.
    return plugin().instance([](const QString& path) {
        qWarning().noquote() << "No PDF plug-in at" << path << "- documents cannot be shown or printed";
    });
}

} // namespace pdfplugin
