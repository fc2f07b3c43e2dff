#pragma once
// What the web video plug-in (webvideo.so beside the application library)
// provides: the hosted service's embedded player in a web view. The plug-in
// holds everything that needs the web engine, so the engine is loaded only
// when a hosted video is first shown.

#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

class WebVideoViewFactory {
public:
    // Receives the pages the player tries to open outside its own frame.
    using OpenElsewhere = std::function<void(const QUrl&)>;

    virtual ~WebVideoViewFactory() = default;

    // A web view playing embedUrl, in a private profile that keeps nothing
    // on disk. Main-frame navigations away from embedUrl and new windows are
    // not followed: their address goes to openElsewhere. Null when no view
    // can be made.
    virtual QWidget* createView(const QUrl& embedUrl, OpenElsewhere openElsewhere, QWidget* parent) = 0;
};

#define VELMORA_WEB_VIDEO_VIEW_FACTORY_IID "org.velmora.WebVideoViewFactory/1.0"
Q_DECLARE_INTERFACE(WebVideoViewFactory, VELMORA_WEB_VIDEO_VIEW_FACTORY_IID)
