#pragma once
// The school's photo galleries: the gallery names, and the photos of the
// gallery selected on screen (or of all galleries), page by page.

#include "Providers/PagedListProvider.h"

#include <QStringList>

class Photos_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Photos_Provider(QObject* parent = nullptr);
    QString address(int page) const override;
    QString galleriesAddress() const;

    // One row per gallery; "gallery" is the name, or JSON null / "null" for
    // the photos in no gallery.
    const QList<Json>& galleries() const { return m_galleries; }
    // Each gallery's name (its "gallery" as text, "null" for none) once, in
    // the order galleries() first names it; made off the window's thread
    // with the rows, so a long list costs the screens nothing to go through.
    const QStringList& galleryNames() const { return m_names; }
    // Where galleries() first names the gallery name; -1 when it does not.
    qsizetype galleryIndexOf(const QString& name) const;
    bool isGalleryLoading() const { return m_isGalleryLoading; }
    // The latest read of the names failed (or answered something not a
    // list) with no names read before it: the photos cannot be filed.
    bool hasGalleryFailed() const { return m_galleryFailed; }
    // What the failed read of the galleries said, in the user's words.
    const QString& galleryFailure() const { return m_galleryFailure; }
    // Empty for all photos; kept across close.
    const QString& selectedGallery() const { return m_selectedGallery; }

    // Reads the gallery names through the cached reader.
    void getGallery();
    // Lists the photos of the gallery at index of galleries(), from page 0.
    void selectGallery(qsizetype index);

private:
    QList<Json> m_galleries;
    QStringList m_names;
    QList<qsizetype> m_firstRows;
    bool m_isGalleryLoading = true;
    bool m_galleryFailed = false;
    QString m_galleryFailure;
    QString m_selectedGallery;
    QPointer<FetchStream> m_galleryStream;
};
