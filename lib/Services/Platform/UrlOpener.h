#pragma once
// Hands links and downloaded files to the desktop: the browser, the dialler,
// the mail program, the program associated with a document, the file
// browser. The Qt implementation goes through QDesktopServices (no shell is
// involved); tests install a fake that records the calls.

#include <QString>
#include <QUrl>

#include <memory>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // A link outside the application; false when nothing could take it.
    virtual bool openUrl(const QUrl& url) = 0;
    // A local file, with the program the desktop associates with its type.
    virtual bool openFile(const QString& path) = 0;
    // The folder holding path, in the file browser.
    virtual bool showInFolder(const QString& path) = 0;
};

class QtUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;
    bool showInFolder(const QString& path) override;
};

// The opener of the run: the Qt one unless another was installed.
UrlOpener& urlOpener();
// Installs opener (null: back to the Qt one).
void setUrlOpener(std::shared_ptr<UrlOpener> opener);

// Opens a link found in server text or settings, but only for the schemes
// openpolicy::isOpenableLink accepts; false for any other link.
bool openExternalLink(const QString& link);
