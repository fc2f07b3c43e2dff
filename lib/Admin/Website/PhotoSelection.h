#pragma once
// The photos chosen on the gallery administration, in the order chosen: one
// list of (id, file name) pairs, so the ids and the names sent together
// always belong to the same photos, even when two photos share a name.
// Printed as the server reads them: "[12, 15]" and ["a.jpg", "b.png"].

#include <QList>
#include <QString>
#include <QStringList>

class PhotoSelection {
public:
    struct Photo {
        QString id;
        QString image;
        bool operator==(const Photo&) const = default;
    };

    // Takes the photo out when its id is chosen, else adds it at the end.
    void toggle(const QString& id, const QString& image);
    void clear() { m_photos.clear(); }

    bool contains(const QString& id) const;
    qsizetype count() const { return m_photos.size(); }
    bool isEmpty() const { return m_photos.isEmpty(); }
    const QList<Photo>& photos() const { return m_photos; }

    QStringList ids() const;
    QStringList images() const;
    // "[12, 15]": the ids as they are, joined by ", ".
    QString printedIds() const;
    // The names each between double quotes, joined by ", ", in brackets.
    QString printedImages() const;
    // A name holding a double quote would end its item early in the printed
    // list and name another file, so such a list is never sent.
    bool imagesPrintable() const;

    // "[a, b]" of items as they are.
    static QString printed(const QStringList& items);

private:
    QList<Photo> m_photos;
};
