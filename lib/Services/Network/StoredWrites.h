#pragma once
// Tells whoever shows rows that a change was (or may have been) stored at the
// server: an administration answer read as a success, or sent whole without
// an answer. Lists covered by the form that made the change read their rows
// again when they are shown; pages loaded once read again at once.

#include <QObject>
#include <QString>

namespace net {

class StoredWrites : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The change's address (as sent: the API path with the server's base).
    void stored(const QString& url);
};

// The one instance of the run.
StoredWrites& storedWrites();

// Announces a change stored at url.
void announceStored(const QString& url);

} // namespace net
