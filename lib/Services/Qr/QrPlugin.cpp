/*
 * Keeps one process-wide slot for the QR reader plug-in and sends path changes, loading and the
 * availability check through it, so callers share the same reader.
 */
#include "Services/Qr/QrPlugin.h"

#include "Services/Video/MediaPlugin.h"
#include "localization/Languages.h"

#include <QDebug>

namespace qrplugin {

namespace {

mediaplugin::PluginSlot<qr::Reader>& plugin()
{
    // Built on the first call, so it does not depend on the order in which static objects
    // elsewhere are initialised.
    static mediaplugin::PluginSlot<qr::Reader> instance("qrreader.so", "QR");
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

qr::Reader* reader()
{
    return plugin().instance([](const QString& path) {
        qWarning().noquote() << "No QR plug-in at" << path << "- QR codes cannot be read";
    });
}

bool available()
{
    return reader() != nullptr;
}

QString missingText(const Languages& texts)
{
    return texts.choose(QStringLiteral("QR codes cannot be read: this installation lacks its QR reader."),
                        QStringLiteral("لا يمكن قراءة رموز QR: هذا التثبيت ينقصه قارئ الرموز."));
}

} // namespace qrplugin
