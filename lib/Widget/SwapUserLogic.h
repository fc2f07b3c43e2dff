#pragma once
// The student switch without its dialog: the chosen slot's student becomes
// slot 1 (the active student) and the active student takes the chosen slot.
// Both slots are read before anything is written; a failing write puts every
// key back; the session values change only after the store has, so they
// always show what the store holds.

#include <QString>

#include <functional>

struct SwapResult {
    bool ok = false;
    QString error;  // for the log; the dialog shows its own text
};

namespace swapuser {

// The message logged when the chosen slot holds no student.
QString emptyTargetError();

// Makes the student of slot suffix ("2" or "3") the active one: exchanges
// the per-student keys (id, user name, season, name, image, class, birth
// year) and the branch keys of slot 1 and that slot, then sets the active
// session values, the branch and its contact, and the chosen slot's id, name
// and class. Fails without writing when the chosen slot has no id or no user
// name, or when a slot cannot be read.
void swapStudentSlot(const QString& suffix, std::function<void(SwapResult)> done);

} // namespace swapuser
