#pragma once
// The posts or videos that carry one hashtag.

#include "Providers/PagedListProvider.h"

class HashtagShow_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit HashtagShow_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    // Set by the hashtag screen before firstLoad. type: "Post" or "Video".
    const QString& hashtag() const { return m_hashtag; }
    const QString& type() const { return m_type; }
    void setHashtag(const QString& hashtag) { m_hashtag = hashtag; }
    void setType(const QString& type) { m_type = type; }

private:
    QString m_hashtag;
    QString m_type;
};
