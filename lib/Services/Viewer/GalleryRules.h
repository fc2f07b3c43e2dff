#pragma once
// The photo gallery's rules without its widgets: which address each page
// shows, and the position kept by the counter, the arrows and the slider.

#include "Services/Network/Json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gallery {

// The kinds callers pass; only "Post" differs: its items are file names,
// the others' items are rows holding the file name under the key.
inline constexpr char kKindPost[] = "Post";

// The address of the photo at index: the name items[index] for "Post", the
// value of key in row items[index] otherwise, as one file in base (the names
// come as the server gave them). Empty when index is out of range or the
// name is missing, empty or a path (net::fileAddress).
QString photoUrl(const Json& items, int index, const QString& kind, const QString& key, const QString& base);
QStringList photoUrls(const Json& items, const QString& kind, const QString& key, const QString& base);

// The photos a gallery pages through, as the list they came from holds them:
// a list's rows are shared with it, not copied (an album of tens of
// thousands opens at once), and each address is made when its page is.
class Photos {
public:
    Photos() = default;
    // items: a JSON list of file names ("Post") or of rows.
    Photos(Json items, const QString& kind, const QString& key, const QString& base);
    // rows: the list's own rows, shared.
    Photos(QList<Json> rows, const QString& kind, const QString& key, const QString& base);
    Photos(const Photos&) = default;
    Photos(Photos&&) = default;
    Photos& operator=(const Photos&) = default;
    Photos& operator=(Photos&&) = default;
    // A list of many rows held last here is freed off the window's thread.
    ~Photos();

    int count() const;
    // The address of the photo at index, as photoUrl gives it.
    QString url(int index) const;

private:
    Json m_items;
    QList<Json> m_rows;
    bool m_fromRows = false;
    QString m_kind;
    QString m_key;
    QString m_base;
};

// The page direction for the run-wide value showChapterType: vertical only
// for "vertical".
bool isVertical(const QString& showChapterType);

// The photo shown: a whole index, one slider step per photo.
class Position {
public:
    // start is clamped into the list.
    Position(int count, int start);

    int count() const { return m_count; }
    int index() const { return m_index; }
    bool isEmpty() const { return m_count == 0; }

    // One step; false (and no change) at the end of the list.
    bool next();
    bool previous();
    // The slider moved to value (clamped); false when nothing changed.
    bool moveTo(int value);

    // "4/5"; "0/0" for an empty gallery.
    QString counterText() const;
    // The slider runs from 0 to sliderMaximum in steps of one.
    int sliderMaximum() const { return m_count > 0 ? m_count - 1 : 0; }
    // The slider's label: the photo's number.
    QString sliderLabel() const;

private:
    int m_count = 0;
    int m_index = 0;
};

} // namespace gallery
