#include "Admin/LoginQrPayload.h"

#include "Services/Data/encrypt_data.h"

#include <qrencode.h>

#include <memory>

namespace loginqr {

namespace login_qr_payload {

const Json& member(const Json& row, const char* key)
{
    static const Json none;
    if (!row.is_object())
        return none;
    const auto it = row.find(key);
    return it == row.end() ? none : *it;
}

LoginQrPayload fromRow(const Json& row, const char* userKey, const char* passwordKey, const char* system)
{
    LoginQrPayload payload;
    payload.username = member(row, userKey);
    payload.password = EncryptData::shownPassword(&member(row, passwordKey)).text;
    payload.system = QString::fromLatin1(system);
    return payload;
}

} // namespace login_qr_payload

LoginQrPayload LoginQrPayload::fromStudentRow(const Json& row)
{
    return login_qr_payload::fromRow(row, "stud_username", "stud_password", kStudentSystem);
}

LoginQrPayload LoginQrPayload::fromStaffRow(const Json& row)
{
    return login_qr_payload::fromRow(row, "username", "password", kStaffSystem);
}

QByteArray LoginQrPayload::toBytes() const
{
    Json object = Json::object();
    object["username"] = username;
    object["password"] = json::toStd(password);
    object["system"] = json::toStd(system);
    // Compact, members in insertion order, UTF-8 written as is; only the
    // quotation mark, reverse solidus and control characters are escaped.
    return json::dump(object);
}

QrMatrix encodeQr(const QByteArray& data)
{
    QrMatrix matrix;
    if (data.isEmpty())
        return matrix;
    // Version 0: the smallest that holds the data. encodeData always uses
    // byte mode, with no character-set guessing.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code)
        return matrix;
    matrix.width = code->width;
    matrix.modules.resize(std::size_t(code->width) * std::size_t(code->width));
    for (std::size_t i = 0; i < matrix.modules.size(); ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0;
    return matrix;
}

} // namespace loginqr
