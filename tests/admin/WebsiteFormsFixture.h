#pragma once
// What the news and event form tests share: the world with a picker, the
// notification fake and the translator fake installed, sample pictures, and
// the steps of choosing a picture, saving, and reading what the server got.

#include "AdminTestSupport.h"
#include "WebsiteTestSupport.h"

#include "../startup/StartupFakes.h"
#include "Admin/ActivitiesAdd.h"
#include "Admin/Website/BilingualFields.h"
#include "Admin/Website/WebsiteForm.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Network/Network.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/Design/AppButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace webformtest {

inline constexpr int kTimeoutMs = 60000;
inline const QString kPushPath = QStringLiteral("API/Notification/Notification");
inline const QString kNotSaved = QStringLiteral("لم يتم حفظ بنجاح\n ");
// Any unknown-outcome text (its place to check names the form's list): no
// answer came, or one came that could not be read.
inline const QString kUnknown = QStringLiteral("<unknown>");
inline const QString kUnknownAnswered = QStringLiteral("<unknown, answered>");

// The answer rows of a save, shared by the entry and the edit forms: refusal
// is the body of a refused save, notJsonAt500 the message for a status 500
// whose body is not JSON.
inline void answerRows(const QString& success, const QByteArray& refusal, const QString& notJsonAt500)
{
    QTest::addColumn<int>("fault");  // 0 answer, 1 dropped, 2 not JSON
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");  // a text ending in "\n " is a prefix
    const QString hint = QStringLiteral("تاكد من الاتصال بالانترنيت");
    QTest::newRow("200 false") << 0 << QByteArray(R"({"error":false,"img":"given.jpg"})") << 200 << success;
    QTest::newRow("200 true") << 0 << refusal << 200 << QString();
    // Taken with an answer that does not say, or that nobody can read: told
    // as unknown, never as not saved.
    QTest::newRow("200 \"false\" as text") << 0 << QByteArray(R"({"error":"false"})") << 200 << kUnknownAnswered;
    QTest::newRow("200 error missing") << 0 << QByteArray(R"({"img":"given.jpg"})") << 200 << kUnknownAnswered;
    QTest::newRow("200 not JSON") << 2 << QByteArray() << 0 << kUnknownAnswered;
    // Any 2xx is a stored save.
    QTest::newRow("201") << 0 << QByteArray(R"({"error":false,"img":"given.jpg"})") << 201 << success;
    QTest::newRow("404") << 0 << QByteArray(R"({"error":false})") << 404 << hint;
    QTest::newRow("500 JSON") << 0 << QByteArray(R"({"error":true})") << 500 << hint;
    QTest::newRow("500 not JSON") << 0 << QByteArray("<html>down</html>") << 500 << notJsonAt500;
    // Sent whole, no answer: told as unknown (kUnknown), never as not saved.
    QTest::newRow("no connection") << 1 << QByteArray() << 0 << kUnknown;
}

// The answer of path: 0 answers body with status, 1 drops the connection,
// 2 answers a body that is not JSON.
inline void setFault(SchoolServer& server, const QString& path, int fault, const QByteArray& body, int status)
{
    if (fault == 1)
        server.setFault(path, admintest::dropped());
    else if (fault == 2)
        server.setFault(path, admintest::notJson());
    else
        server.setFault(path, admintest::answer(body, status));
}

// Whether form shows message, or a text that goes on after it when message
// ends in "\n " (a failure's reason follows).
inline bool shows(QWidget* form, const QString& message)
{
    const QString shown = admintest::shownMessage(form);
    const QString maySaved = QStringLiteral("، وقد يكون التغيير قد حُفظ. تحقق من ");
    if (message == kUnknown)
        return shown.startsWith(QStringLiteral("لم يصل رد الخادم") + maySaved);
    if (message == kUnknownAnswered)
        return shown.startsWith(QStringLiteral("ردّ الخادم لكن تعذرت قراءة رده") + maySaved);
    if (message.endsWith(QStringLiteral("\n ")))
        return shown.startsWith(message) && shown.size() > message.size();
    return shown == message;
}

inline QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char*, QString>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [key, value] : list)
        out.append({QString::fromUtf8(key), value});
    return out;
}

inline QStringList keys(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* key : list)
        out.append(QString::fromLatin1(key));
    return out;
}

inline QString text(const Json& row, const char* key)
{
    return row.is_object() && row.contains(key) && row[key].is_string() ? QString::fromStdString(row[key].get<std::string>())
                                                                         : QString();
}

// A picture with enough detail that its JPEG's Base64 holds every letter.
inline QImage samplePicture()
{
    QImage image(360, 240, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 360, 240);
    gradient.setColorAt(0, QColor(0x1E, 0x88, 0xE5));
    gradient.setColorAt(1, QColor(0xFF, 0xB3, 0x00));
    painter.fillRect(QRect(0, 0, 360, 200), gradient);
    for (int i = 0; i < 60; ++i) {
        painter.setPen(QColor::fromHsv((i * 37) % 360, 200, 220));
        painter.drawEllipse(QPoint((i * 53) % 360, (i * 29) % 240), 6 + i % 17, 4 + i % 11);
        painter.drawText(QPoint((i * 71) % 330, (i * 43) % 230 + 10), QStringLiteral("خبر %1").arg(i));
    }
    return image;
}

// One item of a public list, read as the application reads it.
inline std::optional<Json> firstListed(const QString& path)
{
    std::optional<Json> first;
    bool answered = false;
    QObject context;
    net::get(net::apiAddress(path + QStringLiteral("?code=25-26&_page=0&_limit=20")), &context,
             [&](const net::Reply& reply) {
                 answered = true;
                 const std::optional<Json> rows = json::parse(QByteArrayView(reply.body));
                 if (rows && rows->is_array() && !rows->empty())
                     first = (*rows)[0];
             });
    if (!QTest::qWaitFor([&] { return answered; }, kTimeoutMs))
        return std::nullopt;
    return first;
}

// Types text at the end of edit, one key event per character, as the
// keyboard does (QTest::keyClicks takes Latin-1 letters only).
inline void typeInto(QPlainTextEdit* edit, const QString& text)
{
    edit->moveCursor(QTextCursor::End);
    admintest::typeText(edit, text);
}

// The open question over form's window whether to replace a description
// with its translation, or none.
inline ConfirmationDialog* replaceQuestion(QWidget* form)
{
    for (ConfirmationDialog* dialog : form->window()->findChildren<ConfirmationDialog*>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Answers that question: replace (true) or keep the text (false).
inline bool answerReplace(QWidget* form, bool replace)
{
    ConfirmationDialog* dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = replaceQuestion(form)) != nullptr; }, kTimeoutMs))
        return false;
    auto* button = dialog->findChild<QAbstractButton*>(replace ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"));
    if (!button)
        return false;
    button->click();
    return QTest::qWaitFor([&] { return replaceQuestion(form) == nullptr; }, kTimeoutMs);
}

struct Fixture {
    std::unique_ptr<hometest::World> world;
    std::shared_ptr<admintest::PresetPicker> picker;
    std::shared_ptr<FakeNotificationService> notifications;
    std::shared_ptr<webtest::FakeTranslator> translator;
    std::unique_ptr<QTemporaryDir> files;
    QString png, notAPicture;

    bool makeFiles()
    {
        files = std::make_unique<QTemporaryDir>();
        png = files->filePath(QStringLiteral("cover.png"));
        notAPicture = files->filePath(QStringLiteral("notes.jpg"));
        QFile notes(notAPicture);
        return files->isValid() && samplePicture().save(png, "PNG") && notes.open(QIODevice::WriteOnly)
            && notes.write("these are notes, not a picture") > 0;
    }

    // The world of one test, with the fakes in place; false when its server
    // did not start.
    bool install()
    {
        picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(picker);
        notifications = std::make_shared<FakeNotificationService>();
        platform().setNotifications(notifications);
        translator = std::make_shared<webtest::FakeTranslator>();
        translation::install(translator);
        world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        return world->ready;
    }

    void reset()
    {
        world.reset();
        translation::install(nullptr);
        platform().reset();
    }

    SchoolServer& server() { return world->server(); }

    // form pushed over a first page, so that it can be left.
    template <class Form>
    Form* open(Form* form)
    {
        return admintest::pushOver(*world, form);
    }

    QWidget* topPage()
    {
        world->navigator->finishTransition();
        return world->navigator->topPage();
    }

    // Picks path (or cancels with none) through the form's picker.
    bool choose(WebsiteForm* form, const std::optional<QString>& path)
    {
        picker->next = path;
        const int answered = picker->answered;
        form->chooseImage();
        return QTest::qWaitFor([&] { return picker->answered > answered; }, 5000)
            && form->pictureChosen() == path.has_value();
    }

    static void fill(WebsiteForm* form, const QString& title, const QString& english, const QString& arabic)
    {
        form->fields()->titleEdit()->setPlainText(title);
        form->fields()->englishEdit()->setPlainText(english);
        form->fields()->arabicEdit()->setPlainText(arabic);
    }

    // Presses the save button and waits for the request to end.
    static bool saved(WebsiteForm* form)
    {
        QSignalSpy finished(form, &WebsiteForm::saveFinished);
        form->saveButton()->click();
        return finished.count() > 0 || finished.wait(kTimeoutMs);
    }

    // The next image push is the one shown here: none was before it.
    bool onlyTheNextIsShown(QObject* context)
    {
        bool answered = false;
        PushRequest::eventAdded(QStringLiteral("check.jpg"), QStringLiteral("check"), QStringLiteral("a"),
                                QStringLiteral("b"))
            .send(context, [&answered](const net::Reply&) { answered = true; });
        if (!QTest::qWaitFor([&] { return answered; }, kTimeoutMs))
            return false;
        return QTest::qWaitFor([&] { return !notifications->shown.isEmpty(); }, kTimeoutMs)
            && notifications->shown.size() == 1 && notifications->shown.first().title == QStringLiteral("check");
    }
};

// The Base64 picture of a request decoded strictly, empty when it is not
// standard Base64.
inline QByteArray strictBase64(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

} // namespace webformtest
