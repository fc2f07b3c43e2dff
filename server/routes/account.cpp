// The account page's changes: a student's new profile picture (Base64 in a
// form field) and the contact form.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace {

// JPEG, PNG, GIF or WebP, by their leading bytes.
bool looksLikePicture(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("\x89PNG\r\n\x1A\n") || bytes.startsWith("GIF8")
        || (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP");
}

} // namespace

void registerAccountRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    // The picture is kept for this run and served under uploads/Student/.
    server.route(QStringLiteral("API/Student/StudentImg"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString student = request.formValue(QStringLiteral("student"));
        const auto decoded = QByteArray::fromBase64Encoding(request.formValue(QStringLiteral("image")).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty() || !looksLikePicture(decoded.decoded))
            return Response::error(422, QStringLiteral("the image is not a picture in Base64"));
        if (intValue(student) <= 0)
            return Response::error(422, QStringLiteral("unknown student"));
        // The former picture's name is a file name under uploads/Student/,
        // never a path.
        const QString old = request.formValue(QStringLiteral("old"));
        if (old.contains(QLatin1Char('/')) || old.contains(QLatin1Char('\\')) || old.contains(QLatin1String("..")))
            return Response::error(422, QStringLiteral("the former picture is not a file name"));
        Json& uploads = data.value("uploaded_student_images");
        if (!uploads.is_array())
            uploads = Json::array();
        const QString name = QStringLiteral("student-%1-%2.jpg").arg(intValue(student)).arg(uploads.size() + 1);
        uploads.push_back({{"student", toStd(student)}, {"image1", toStd(name)},
                           {"old", toStd(old)}});
        data.putFile(QStringLiteral("uploads/Student/") + name, decoded.decoded);
        return json({{"error", false}, {"image1", toStd(name)}});
    });

    // Messages are kept in the document "contact_messages" for this run.
    server.route(QStringLiteral("API/User/Contact/AddContact"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString subject = request.formValue(QStringLiteral("subject"));
        const QString message = request.formValue(QStringLiteral("message"));
        if (subject.trimmed().isEmpty() || message.trimmed().isEmpty())
            return Response::error(422, QStringLiteral("subject and message are required"));
        Json& messages = data.value("contact_messages");
        if (!messages.is_array())
            messages = Json::array();
        messages.push_back({{"id", toStd(request.formValue(QStringLiteral("id")))},
                            {"subject", toStd(subject)},
                            {"message", toStd(message)},
                            {"code", toStd(request.formValue(QStringLiteral("code")))}});
        return json({{"error", false}});
    });
}
