/*
 * Routes links, files and folders through one replaceable opener, which is created on first use.
 * The scheme check sits in openExternalLink alone; QtUrlOpener passes on whatever URL it gets.
 */
#include "Services/Platform/UrlOpener.h"

#include "Services/Platform/OpenPolicy.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>

bool QtUrlOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtUrlOpener::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool QtUrlOpener::showInFolder(const QString& path)
{
    const QFileInfo info(path);
    // A folder is opened itself; for a file, its parent is opened.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

namespace {

std::shared_ptr<UrlOpener>& installedOpener()
{
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}

} // namespace

// The reference is good only until setUrlOpener replaces the opener, unless someone else shares
// ownership.
UrlOpener& urlOpener()
{
    auto& opener = installedOpener();
    if (!opener)
        opener = std::make_shared<QtUrlOpener>();
    return *opener;
}

void setUrlOpener(std::shared_ptr<UrlOpener> opener)
{
    installedOpener() = std::move(opener);
}

bool openExternalLink(const QString& link)
{
    // Strict mode makes a malformed link invalid instead of repairing it.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!openpolicy::isOpenableLink(url)) {
        qWarning().noquote() << "Link not opened: scheme not allowed:" << url.scheme();
        return false;
    }
    return urlOpener().openUrl(url);
}
