#pragma once
// The round picture of an account in the administration lists: the account's
// picture file under its upload folder, or the school's default avatar when
// the server has none for it ("null" or the empty text). Loaded through the
// picture cache; a soft disc shows while it loads or when it fails.

#include "Widget/CachedNetworkImage.h"

class AdminAvatar : public CachedNetworkImage {
    Q_OBJECT
public:
    // The default picture, under the API's base address.
    static constexpr const char* kDefaultPath = "userprofile/img_avatar1.png";

    // The picture's address: folder ("uploads/staff/") followed by image,
    // or the default picture when image is "null" or empty.
    static QString urlFor(const QString& image, const QString& folder);

    AdminAvatar(const QString& image, const QString& folder, int radius, QWidget* parent = nullptr);

    int radius() const { return m_radius; }

    QSize sizeHint() const override { return {2 * m_radius, 2 * m_radius}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius;
};
