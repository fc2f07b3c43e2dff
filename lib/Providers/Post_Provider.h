#pragma once
// The social feed (feed page and the moderation list of posts), with one
// expanded flag per row, the feed's scroll offset and its near-top flag.

#include "Providers/PagedListProvider.h"

#include <QList>

class Post_Provider : public PagedListProvider {
    Q_OBJECT
public:
    // Above this offset the feed hides its sliding app bar.
    static constexpr qreal kNearTopOffset = 40;

    explicit Post_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    // One flag per row: the expanded state of that post's text. Every new
    // list and every further page folds them all.
    const QList<bool>& selected() const { return m_selected; }
    bool isSelected(qsizetype row) const { return row >= 0 && row < m_selected.size() && m_selected.at(row); }
    void setSelected(qsizetype row, bool expanded);  // notifies

    qreal scrollOffset() const { return m_scrollOffset; }
    bool isNearTop() const { return m_isNearTop; }

    // The feed's second scroll listener: keeps the offset and the near-top
    // flag, and notifies at every position change.
    void handleScroll();
    // Adds handleScroll to the held controller (the feed screen does, after
    // setController; close leaves it attached).
    void attachHandleScroll();

    // Writes a row's "like" in place (the viewer's id, or null) without
    // notifying: the card that changed it already shows the new state.
    void setLike(qsizetype row, const Json& value);

    // Removes every row whose "post_id" (or, lacking it, "id") is postId,
    // keeping the other rows' flags; notifies.
    void removePost(const QString& postId);

protected:
    void onRowsChanged() override;

private:
    QList<bool> m_selected;
    qreal m_scrollOffset = 0;
    bool m_isNearTop = true;
    bool m_keepSelection = false;
    QMetaObject::Connection m_handleScrollConnection;
};

// The id a feed or profile row is deleted by: "post_id", else "id".
QString postIdOf(const Json& row);
