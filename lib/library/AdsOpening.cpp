/*
 * Maps each kind of open target to its viewer and pushes that viewer on the navigator of the
 * asking widget.
 */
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
    // A null from finds no navigator, so it ends here as well, before any screen is made.
    if (target.kind == Kind::Nothing || !navigator)
        return false;
    // Made again on a language switch from the same target.
    return navigator->pushMade([target]() -> QWidget* {
        // target is the lambda's own copy, so a later rebuild does not depend on the caller's
        // object.
        switch (target.kind) {
        case Kind::Gallery: {
            Json names = Json::array();
            for (const QString& name : target.names)
                names.push_back(json::toStd(name));
            return new GalleryPhotosWidget(names, target.startIndex, QStringLiteral("Post"), QStringLiteral("files"),
                                           target.prefix);
        }
        case Kind::Pdf:
            return new PDFviewerPro(target.title, target.address);
        case Kind::File:
            return new FileViewerPro(target.title, target.address);
        case Kind::Video:
            return new AdsPlayer(target.title, target.description, target.link, target.date);
        // Refused above; the case keeps the switch complete.
        case Kind::Nothing:
            break;
        }
        return nullptr;
    });
}

} // namespace adsitem
