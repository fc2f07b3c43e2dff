#pragma once
// Several secure-store writes that succeed or fail together: the keys'
// present values are read first, the changes are written one after the
// other (or asked for together where the store stores them together, as one
// write), and when one fails the keys already changed get their former
// values back (a key that was absent is removed again). Values are never
// logged.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct StoreChange {
    QString key;
    std::optional<QString> value;  // none: remove the key
};

struct StoreTransactionResult {
    bool ok = false;
    // A store failure: no change was written (reading failed) or the written
    // ones were undone; restored tells whether undoing succeeded.
    QString error;
    bool restored = true;
};

// Writes changes in order (a key named twice ends with its last value).
void writeStoreChanges(QList<StoreChange> changes, std::function<void(StoreTransactionResult)> done);
