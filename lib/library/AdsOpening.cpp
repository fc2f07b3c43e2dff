#include "library/AdsOpening.h"

#include "Services/Pdf/FileViewerPro.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/Navigator.h"
#include "library/AdsPlayer.h"

namespace adsitem {

bool showTarget(QWidget* from, const OpenTarget& target)
{
    using Kind = OpenTarget::Kind;
    Navigator* navigator = from ? Navigator::of(from) : nullptr;
    if (target.kind == Kind::Nothing || !navigator)
        return false;
    QWidget* page = nullptr;
    switch (target.kind) {
    case Kind::Gallery: {
        Json names = Json::array();
        for (const QString& name : target.names)
            names.push_back(json::toStd(name));
        page = new GalleryPhotosWidget(names, target.startIndex, QStringLiteral("Post"), QStringLiteral("files"),
                                       target.prefix);
        break;
    }
    case Kind::Pdf:
        page = new PDFviewerPro(target.title, target.address);
        break;
    case Kind::File:
        page = new FileViewerPro(target.title, target.address);
        break;
    case Kind::Video:
        page = new AdsPlayer(target.title, target.description, target.link, target.date);
        break;
    case Kind::Nothing:
        break;
    }
    if (!page)
        return false;
    navigator->push(SlideRightRoute(page));
    return true;
}

} // namespace adsitem
