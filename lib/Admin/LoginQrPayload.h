#pragma once
// The text inside a login card's QR code, which the QR sign-in reads to sign
// the person in: compact JSON {"username":…,"password":…,"system":…} in this
// order, non-ASCII letters as they are, and the QR symbol carrying its UTF-8
// bytes. It holds a plain password: it is never logged or written to a file.

#include "Services/Network/Json.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace loginqr {

// "system" of a student card and of a staff card.
inline constexpr char kStudentSystem[] = "Qr";
inline constexpr char kStaffSystem[] = "QrStaff";

struct LoginQrPayload {
    Json username;     // the row's user name as it holds it; null when it has none
    QString password;  // plain; empty when the row has none
    QString system;    // kStudentSystem or kStaffSystem

    // From a student row ("stud_username", "stud_password") or a staff row
    // ("username", "password"); the stored password is decrypted, and one
    // that does not decrypt is carried as stored.
    static LoginQrPayload fromStudentRow(const Json& row);
    static LoginQrPayload fromStaffRow(const Json& row);

    // The compact JSON text as UTF-8 bytes.
    QByteArray toBytes() const;
};

// A QR symbol: width × width modules, row by row, true for dark.
struct QrMatrix {
    int width = 0;
    std::vector<bool> modules;

    bool isNull() const { return width == 0; }
    bool dark(int x, int y) const { return modules[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// data in byte mode, error correction L, the smallest version that holds it;
// a null matrix when it does not fit in any version.
QrMatrix encodeQr(const QByteArray& data);

} // namespace loginqr
