#pragma once
// The rules of one announcement row (an AdsItem, as the server sends it) that
// the announcement cards follow: its file type and the look of that type, the
// size chip, whether it has a footer, and what opening it shows. Every value
// is read through the checked accessors: a missing or null value reads as an
// empty text, a "text" type or an unknown size, never as a failure.

#include "Services/Network/Json.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Languages;

namespace adsitem {

// The look of one file type.
struct FileStyle {
    QColor accent;
    QColor background;
    QString icon;         // an interface icon name (assets/icons)
    QString label;        // the type chip
    QString actionLabel;  // the footer button
};

// "file_type", or "text" when it is missing or null.
QString fileType(const Json& row);
// The style of a file type; any value outside the table looks like a text
// that can still be downloaded. Its texts in the language of texts.
FileStyle styleForType(const QString& type, const Languages& texts);
// The size chip: "ملف فيديو" for a video link, "حجم غير معروف" for a size
// that is 0, missing or not a whole number, else the size for people.
QString sizeLabel(const Json& row, const Languages& texts);
// A footer (size chip and action) when "files" is there and the type is not
// "text".
bool hasFooter(const Json& row);

// The folder of the announcements' files on the server.
QString uploadsBase();

// What opening a row shows.
struct OpenTarget {
    enum class Kind { Nothing, Gallery, Pdf, File, Video };
    Kind kind = Kind::Nothing;
    // Gallery: the file names as the server gave them (the gallery builds
    // each address from prefix and name), the first shown; the prefix is
    // uploadsBase(). Pdf and File: nothing when the name is not a file name.
    QStringList names;
    int startIndex = 0;
    QString prefix;
    // Pdf and File: the viewer's title and the document's address.
    QString title;
    QString address;
    // Video: the title, the text, the video link and when it was made.
    QString description;
    QString link;
    QDateTime date;
};
// Files are read under base (uploadsBase() for the school's announcements);
// a video link opens only as an http or https address.
OpenTarget openTarget(const Json& row, const QString& base);
OpenTarget openTarget(const Json& row);

// Whether the cards of a list show the class's name: an administrator's or
// the owner's "Class" list.
bool showsClassTitle(const QString& listType);

} // namespace adsitem
