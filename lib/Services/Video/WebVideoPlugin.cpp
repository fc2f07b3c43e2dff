#include "Services/Video/WebVideoPlugin.h"

#include "Services/Video/MediaPlugin.h"

#include "Services/Platform/UrlOpener.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QSurfaceFormat>


QT_BEGIN_NAMESPACE
// Qt GUI's setter of the context all OpenGL contexts share; exported for the
// web engine, but not declared in Qt's public headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace webvideo {

namespace {

mediaplugin::PluginSlot<WebVideoViewFactory>& plugin()
{
    static mediaplugin::PluginSlot<WebVideoViewFactory> instance("webvideo.so", "Web video");
    return instance;
}

// The web engine needs the shared OpenGL context before it loads. Qt makes
// that context while the application starts when Qt::AA_ShareOpenGLContexts
// is set, which would load an OpenGL driver on every start; it is made the
// same way here, only before the first web view. Without OpenGL the context
// stays invalid and the web engine draws in software.
void provideSharedOpenGlContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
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

WebVideoViewFactory* viewFactory()
{
    // Never unloaded: the web engine does not support it, and views made by
    // the plug-in may live until the process ends.
    return plugin().instance(
        [](const QString& path) {
            qInfo().noquote() << "No web video plug-in at" << path << "- hosted videos open in the browser";
        },
        &provideSharedOpenGlContext);
}

bool openElsewhere(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qWarning().noquote() << "Page of the video player not opened: scheme not allowed:" << scheme;
        return false;
    }
    return openExternalLink(url.toString());
}

} // namespace webvideo
