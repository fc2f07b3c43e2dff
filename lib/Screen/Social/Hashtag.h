#pragma once
// The posts or videos that carry one hashtag, page by page. Post rows are
// cards (author line, text, hashtags, pictures) opening the post's details;
// video rows are small cards (poster, description, age) opening the player.

#include "Screen/Social/SocialListPage.h"

class HashtagShow_Provider;

class Hashtag : public SocialListPage {
    Q_OBJECT
public:
    Hashtag(const QString& tag, const QString& type, QWidget* parent = nullptr);

    const QString& tag() const { return m_tag; }
    const QString& type() const { return m_type; }

    // The author line of the row at index: avatar, name line, age and edit
    // stamp; no menu. Also the header handed to the post details.
    static QWidget* buildPostUpBar(const QList<Json>& rows, int index, QWidget* parent);
    // A video row's poster: "uploads/VideoPoster/" + poster, empty when the
    // poster is "null" (the logo shows instead).
    static QString videoPosterUrl(const Json& row);

protected:
    void applyQuery() override;
    bool holdsOwnQuery() const override;
    QWidget* buildRow(const Json& row, int index, QWidget* parent) override;

private:
    QWidget* buildPostRow(const Json& row, int index, QWidget* parent);
    QWidget* buildVideoRow(const Json& row, QWidget* parent);
    void openDetails(const Json& row);

    HashtagShow_Provider& m_provider;
    QString m_tag;
    QString m_type;
};
