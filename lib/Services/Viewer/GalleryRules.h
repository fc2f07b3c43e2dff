#pragma once
// The photo gallery's rules without its widgets: which address each page
// shows, and the position kept by the counter, the arrows and the slider.

#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class PagedListProvider;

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
// Over a list read page by page the photos are its rows as they grow: read
// in place, so a page added copies nothing, until the list changes in any
// other way (keepAsIs).
class Photos {
public:
    Photos() = default;
    // items: a JSON list of file names ("Post") or of rows.
    Photos(Json items, const QString& kind, const QString& key, const QString& base);
    // rows: the list's own rows, shared.
    Photos(QList<Json> rows, const QString& kind, const QString& key, const QString& base);
    // list: followed as its further pages come; none is an empty gallery.
    Photos(PagedListProvider* list, const QString& kind, const QString& key, const QString& base);
    Photos(const Photos&) = default;
    Photos(Photos&&) = default;
    Photos& operator=(const Photos&) = default;
    Photos& operator=(Photos&&) = default;
    // A list of many rows held last here is freed off the window's thread.
    ~Photos();

    int count() const;
    // The address of the photo at index, as photoUrl gives it.
    QString url(int index) const;

    // The list followed, or none.
    PagedListProvider* list() const { return m_list; }
    // Further photos may come: the list followed may have further pages.
    bool mayGrow() const;
    // The list's rows as they are now stay the photos, whatever the list
    // does next (called before it changes otherwise than by a page added).
    void keepAsIs();

private:
    Json m_items;
    QList<Json> m_rows;
    bool m_fromRows = false;
    QPointer<PagedListProvider> m_list;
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
    // The list grew to count; more: further photos may still come.
    void grow(int count, bool more);
    bool mayGrow() const { return m_more; }

    // "4/5"; "0/0" for an empty gallery; "4/20+" while further photos may
    // come (isolated, so the sign stays after the number in either direction).
    QString counterText() const { return counterText(m_index); }
    // The same for the photo at index (the slider's handle while dragged).
    QString counterText(int index) const;
    // The slider runs from 0 to sliderMaximum in steps of one.
    int sliderMaximum() const { return m_count > 0 ? m_count - 1 : 0; }
    // The slider's label: the photo's number.
    QString sliderLabel() const { return sliderLabel(m_index); }
    QString sliderLabel(int index) const;

private:
    int m_count = 0;
    int m_index = 0;
    bool m_more = false;
};

} // namespace gallery
