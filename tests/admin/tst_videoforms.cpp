// The video forms: the upload with its poster frame, description and
// hashtags; the edit of description and hashtags that closes after a change;
// the poster replacement from a picture or a video frame that updates the
// administration list. Parts are checked as the local school server received
// them; answers are read by the rule of each client.

#include "AdminTestSupport.h"

#include "Admin/Website/EditVideo.h"
#include "Admin/Website/HashtagField.h"
#include "Admin/Website/VideoAdd.h"
#include "Admin/Website/VideoForms.h"
#include "Admin/Website/Video_Poster_Edit.h"
#include "Model/SessionValues.h"
#include "Providers/Admin_Video_Provider.h"
#include "Services/Network/Json.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Video/VideoFrameExtractor.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Chip.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

namespace tst_videoforms {

// Drives the three video forms against a local server, a preset file picker and a fake frame
// service, then compares the requests that server recorded with what the screen shows. Before each
// test fresh fakes are installed; the test then builds a world, puts a form on its navigator, sets
// the picker's next answer and clicks the form's own buttons. Server, navigator and message window
// belong to that world, so nothing that reads them can run before it exists. Results arrive
// through signals from the event loop, which is why spies are created before the click that leads
// to them.
constexpr int kTimeoutMs = 20000;
// These paths serve twice: as keys for the faults and routes set on the server, and as filters for
// the requests it recorded.
const QString kAddPath = QStringLiteral("API/Admin_kw/Videos/Video_Add");
const QString kEditPath = QStringLiteral("API/Admin_kw/Videos/Video_Edit");
const QString kPosterPath = QStringLiteral("API/Admin_kw/Videos/Video_Poster_Edit");
// Used just by redirectRoute; requests recorded under it would show that a form followed the
// redirect.
const QString kRedirectTarget = QStringLiteral("API/redirected_upload");
// Opens the failure text. The forms put a line feed, a space and a reason after it, so the tests
// compare it with startsWith and not as a whole.
const QString kSaved = QStringLiteral("لم يتم حفظ بنجاح");
const QString kConnection = QStringLiteral("تاكد من الاتصال بالانترنيت");
// Stands for the words of an answer that does not say how the change went.
const QString kUnknown = QStringLiteral("<unknown>");

// Encodes in memory: the buffer writes straight into bytes through the pointer it was given.
QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// Gives a plain colour with an ellipse one third of the size, so the default 320 by 180 holds one
// of 107 by 60. The default size matters to posterSources, which expects the re-encoded upload to
// measure 320 by 180 again.
QImage picture(QColor colour, QSize size = {320, 180})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawEllipse(QRect(QPoint(20, 20), size / 3));
    return image;
}

// A file that cannot be opened reads as empty, the same as a file with no content, so the caller
// has to know that the file exists.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An absent key and a value that is not a string both give an empty text; a numeric id would
// therefore match no id looked for.
QString text(const Json& row, const char* key)
{
    const Json* value = json::member(row, key);
    return value && value->is_string() ? json::fromStd(value->get<std::string>()) : QString();
}

// A frame service that writes a fixed JPEG to a file of its own for each
// video, a turn of the event loop later, or fails for the videos named in
// failFor (every video while failAll is set).
class FakeFrames final : public VideoFrameExtractor {
public:
    // The folder has to exist already and to outlast the fake: files are opened in it without
    // creating it first.
    explicit FakeFrames(QString folder) : m_folder(std::move(folder)) {}

    void extract(const QString& videoPath, QObject* context, Done done) override
    {
        asked.append(videoPath);
        const bool fail = failAll || failFor.contains(videoPath);
        // The path was appended to asked just before, so numbering starts at frame-1.jpg. Requests
        // that fail use up a number too, which keeps two requests from sharing a file.
        const QString path = m_folder + QStringLiteral("/frame-%1.jpg").arg(asked.size());
        // Whether to fail and where to write are settled when the request comes, while jpeg is
        // read when the answer runs. Changing failFor while requests are held therefore does not
        // alter them.
        auto answer = [this, fail, path, done = std::move(done)] {
            if (fail) {
                done(VideoFrame{std::nullopt, QStringLiteral("no decoder for this file")});
                return;
            }
            QFile file(path);
            // A short write counts as a failure as well, so a form is not handed a truncated
            // frame.
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
                done(VideoFrame{std::nullopt, QStringLiteral("not written")});
                return;
            }
            // Closed before done runs, because the receiver reads and removes the file and
            // buffered bytes might not have reached it yet.
            file.close();
            written.append(path);
            done(VideoFrame{path, QString()});
        };
        // A held request keeps its context as a QPointer, which turns null if the form is
        // destroyed before release().
        if (hold) {
            held.append({QPointer<QObject>(context), std::move(answer)});
            return;
        }
        // Bound to context, so the timer's answer is dropped if the form is gone by then. The
        // delay also lets a caller start waiting for the signal after it has asked.
        QTimer::singleShot(0, context, std::move(answer));
    }

    // Answers the held requests in the order they came.
    void release()
    {
        // Cleared before the answers run, so a request made from inside one of them goes by the
        // timer instead of being held with nobody left to release it.
        hold = false;
        // The list is taken out first; an answer that asks for another frame cannot change what
        // the loop is walking.
        const auto answers = std::exchange(held, {});
        for (const auto& [context, answer] : answers) {
            // A requester that was destroyed gets no answer, and no frame file is written for it.
            if (context)
                answer();
        }
    }

    // The bytes written for each successful frame. Tests compare them with the poster that reached
    // the server, so a form that re-encoded a frame would be noticed.
    QByteArray jpeg;
    // While set, requests wait for release().
    bool hold = false;
    // Pairs of the asking object and its prepared answer, in the order of the requests.
    QList<QPair<QPointer<QObject>, std::function<void()>>> held;
    bool failAll = false;
    // Whole paths as the picker gave them; a bare file name would match nothing.
    QStringList failFor;
    // Every request in order, failing ones included. Its size also numbers the frame files.
    QStringList asked;
    // Frames that really reached the disk. A failed request adds nothing here, so tests can look
    // up which files a form had to remove.
    QStringList written;

private:
    QString m_folder;
};

} // namespace tst_videoforms

namespace vf_test = tst_videoforms;

// Qt Test runs the private slots in turn and calls init() and cleanup() around each one, and
// around each row of a _data function. The world is rebuilt by the tests themselves, so those that
// set up a fault or a provider first can do so on the server their form will use.
class TestVideoForms : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Shared with the platform services: a test sets next, the form asks for a file, and answered
    // counts the picks that have been answered.
    std::shared_ptr<admintest::PresetPicker> m_picker;
    std::shared_ptr<vf_test::FakeFrames> m_frames;
    // Holds the picked files for the whole run, while m_frameDir is replaced for each test, so
    // frame files of one test cannot be taken for those of another.
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<QTemporaryDir> m_frameDir;
    QString m_mp4, m_webm, m_mov, m_mkv, m_png, m_notPicture;
    // Encoded once, so that the frame, the form's thumbnail and the uploaded poster can be
    // compared byte for byte.
    QByteArray m_frameJpeg;

    // Needs a world; makeWorld() must have run in the current test.
    SchoolServer& server() { return m_world->server(); }

    // Replaces the previous world together with its server, so faults, routes and recorded
    // requests set before this call are lost.
    bool makeWorld()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        return m_world->ready;
    }

    // The form is constructed by the caller, before the world is built here. A null result means
    // the world did not become ready, so callers check it before going on. It must not be used
    // after a fault has been set, since it makes a new world.
    template <class Form>
    Form* openForm(Form* form)
    {
        return makeWorld() ? admintest::pushOver(*m_world, form) : nullptr;
    }

    // Picks path as the form's video and waits for its frame to be settled.
    template <class Form>
    bool chooseVideo(Form* form, const QString& path)
    {
        // The spy exists before the pick, and wait() sees signals that arrive while it runs; the
        // fake's delayed answer guarantees that. True means the frame was settled, not that it
        // succeeded: a failing frame gives true too.
        QSignalSpy settled(form, &Form::frameSettled);
        m_picker->next = path;
        form->pickVideo();
        return settled.wait(vf_test::kTimeoutMs);
    }

    bool chooseImage(Video_Poster_Edit* form, const std::optional<QString>& path)
    {
        m_picker->next = path;
        // Read before the pick, because the helper waits for the count to rise and not for a
        // signal of the form. The form therefore has to have taken the picture by the time the
        // picker counts its answer.
        const int answered = m_picker->answered;
        form->pickImage();
        return QTest::qWaitFor([&] { return m_picker->answered > answered; }, 5000);
    }

    // Keys as typed; letters outside ASCII come as key events with their text.
    static void type(QWidget* edit, const QString& text)
    {
        // QTest::keyClick takes a char, which cannot hold an Arabic letter. 'a' is 97 and goes by
        // keyClick; 'ي' is 1610 and goes as a press and a release that carry the letter as text.
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(edit, char(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }

    // Sets the text in one step instead of typing it, so whatever was left in the line is
    // replaced; Return then commits it as a tag.
    static void addTag(HashtagField* field, const QString& tag)
    {
        field->lineEdit()->setText(tag);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    }

    // Chips that are hidden but still children of the area are left out, since a chip just removed
    // may not have been deleted yet. The order is that of the child list, which the tests expect
    // to match the order of the tags.
    static QStringList chipTexts(const HashtagField* field)
    {
        QStringList texts;
        for (const Chip* chip : field->chipArea()->findChildren<Chip*>(QStringLiteral("hashtagChip"))) {
            if (chip->isVisibleTo(field))
                texts.append(chip->text());
        }
        return texts;
    }

    // Filters exactly as chipTexts() does, so position n here is the chip whose text stands at
    // position n there.
    static QList<Chip*> chips(const HashtagField* field)
    {
        QList<Chip*> shown;
        for (Chip* chip : field->chipArea()->findChildren<Chip*>(QStringLiteral("hashtagChip"))) {
            if (chip->isVisibleTo(field))
                shown.append(chip);
        }
        return shown;
    }

    // Fits the forms that have an uploadFinished signal; EditVideo reports through updateFinished
    // and is waited for by hand.
    template <class Form>
    static bool finishes(Form* form, AppButton* button)
    {
        QSignalSpy finished(form, &Form::uploadFinished);
        button->click();
        // The count is looked at first because a refusal can finish inside click() itself. wait()
        // reacts to new signals, so it would then run into its timeout.
        return finished.count() > 0 || finished.wait(vf_test::kTimeoutMs);
    }

    // Keeps the order and any repeated names, so comparing the list also checks the order in which
    // the parts were sent.
    static QStringList partNames(const RecordedRequest& request)
    {
        QStringList names;
        for (const RecordedPart& part : request.parts)
            names.append(part.name);
        return names;
    }

    // Reads the message from the world's window, not from the form, so it still works once the
    // form has closed. It is empty while no message is shown.
    QString message()
    {
        return admintest::shownMessage(m_world->window.get());
    }

    // The route answers a redirect to a target that would take the upload
    // as stored, were it followed.
    void redirectRoute(const QString& path)
    {
        // Copied into the handler below, which runs when a request arrives, long after this
        // function has returned.
        const QString target = server().baseUrl() + vf_test::kRedirectTarget;
        server().route(path, [target](const RecordedRequest&) {
            // The body says the upload was accepted although the status is 301. A form that judged
            // the body alone would show success here instead of a failure.
            Response response = Response::json(R"({"error":false,"poster":"moved.jpg"})", 301);
            response.headers.append({QByteArrayLiteral("Location"), target.toUtf8()});
            return response;
        });
        // The target answers with the same acceptance, so a followed redirect would look like a
        // success on screen and would also leave a recorded request behind.
        server().route(vf_test::kRedirectTarget, [](const RecordedRequest&) {
            return Response::json(R"({"error":false,"poster":"moved.jpg"})");
        }, SchoolServer::HeaderCheck::None);
    }

    // Returns a copy of the server's own row, so it shows what was stored and not what the form
    // believes it sent. An unknown id gives a null value.
    Json videoRow(const QString& id)
    {
        for (const Json& row : server().data().value("videos")) {
            if (vf_test::text(row, "id") == id)
                return row;
        }
        return Json();
    }

private slots:
    void initTestCase()
    {
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
        // The stored name is later checked for the word Sports, to see that the user's file name
        // does not end up on the server.
        m_mp4 = m_files->filePath(QStringLiteral("Sports Day.mp4"));
        m_webm = m_files->filePath(QStringLiteral("clip.webm"));
        // The upper-case extension must not change the name or the content type of the upload,
        // which uploadParts checks.
        m_mov = m_files->filePath(QStringLiteral("phone.MOV"));
        m_mkv = m_files->filePath(QStringLiteral("lesson.mkv"));
        m_png = m_files->filePath(QStringLiteral("cover.png"));
        // Ends in .png but holds plain text, so a form that went by the extension would take it
        // for a picture.
        m_notPicture = m_files->filePath(QStringLiteral("notes.png"));
        // Stand-ins for video files: the frame service is a fake, and the
        // upload sends the bytes as they are.
        for (const QString& path : {m_mp4, m_webm, m_mov, m_mkv}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray bytes;
            // Values run from 0 to 250 and repeat after 251 bytes. With a path of 40 characters
            // the first bytes are 40 and 47, the one at index 30 is 250 and the next wraps to 6.
            // The path's length sets the start, so clip.webm and phone.MOV, whose names are
            // equally long, hold the same bytes.
            for (int i = 0; i < 4096; ++i)
                bytes.append(char((i * 7 + path.size()) % 251));
            file.write(bytes);
        }
        QVERIFY(vf_test::picture(QColor(0x43, 0xA0, 0x47)).save(m_png, "PNG"));
        // Closed by its destructor at the end of this function, which also flushes the text before
        // any test reads it.
        QFile notPicture(m_notPicture);
        QVERIFY(notPicture.open(QIODevice::WriteOnly));
        notPicture.write("not a picture at all");
        m_frameJpeg = vf_test::jpegOf(vf_test::picture(QColor(0x1E, 0x88, 0xE5)));
    }

    // Gives each test, and each data row, its own picker, folder and frame service, so counters
    // and lists such as asked and written start from nothing. No world is made here.
    void init()
    {
        m_picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(m_picker);
        m_frameDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_frameDir->isValid());
        m_frames = std::make_shared<vf_test::FakeFrames>(m_frameDir->path());
        // Set before the service is installed, so no form can obtain an empty frame.
        m_frames->jpeg = m_frameJpeg;
        videoframes::install(m_frames);
    }

    void cleanup()
    {
        // The world goes first, while the services its screens use are still in place. Pending
        // frame answers hold a bare pointer to the fake, so it must not disappear before the forms
        // that wait for it.
        m_world.reset();
        videoframes::install(nullptr);
        m_frames.reset();
        platform().reset();
    }

    // Pins the state the other upload tests start from.
    void uploadStartsEmpty()
    {
        VideoAdd* add = openForm(new VideoAdd);
        QVERIFY(add);
        QCOMPARE(add->frame()->title(), QStringLiteral("أضافة فيديو جديد"));
        QVERIFY(add->description().isEmpty());
        QVERIFY(add->hashtags().isEmpty());
        QVERIFY(!add->videoPath());
        QVERIFY(add->thumbnail().isEmpty());
        QVERIFY(!add->isUploading());
        QCOMPARE(add->progress(), 0.0);
        // isVisibleTo asks whether the widget would show if the form did, so the result does not
        // depend on the window being on screen.
        QVERIFY(!add->progressView()->isVisibleTo(add));
        // Until a video is picked the preview is the uploading animation.
        QCOMPARE(add->preview()->currentIndex(), 0);
        QVERIFY(add->publishButton()->isVisibleTo(add));
        QVERIFY(!add->publishingRing()->isVisibleTo(add));
        QCOMPARE(add->hashtagField()->field()->lineEdit()->placeholderText(), QStringLiteral("أدخل الهاشتاكات"));
    }

    // Each row is entered twice, by keys and as pasted text, and both must leave the same kept
    // text.
    void hashtagFieldRefusesBlanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a b") << QStringLiteral("a b") << QStringLiteral("ab");
        QTest::newRow("leading and trailing") << QStringLiteral(" x ") << QStringLiteral("x");
        QTest::newRow("arabic words") << QStringLiteral("يوم الرياضة") << QStringLiteral("يومالرياضة");
        // With nothing kept, Return must add no tag; the empty result is told apart further down
        // in the test.
        QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
    }

    void hashtagFieldRefusesBlanks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        VideoAdd* add = openForm(new VideoAdd);
        QVERIFY(add);
        QLineEdit* edit = add->hashtagField()->lineEdit();
        // Focus goes to the line before the keys are sent, as it would be when a user types.
        edit->setFocus();
        type(edit, typed);
        QCOMPARE(edit->text(), kept);
        // Pasted text loses its blanks too, tabs and line feeds included.
        edit->clear();
        // insert() stands for a paste: the whole text arrives at once, without key events. For "a
        // b" the line receives a, blank, b, tab and line feed, and must show "ab".
        edit->insert(typed + QStringLiteral("\t\n"));
        QCOMPARE(edit->text(), kept);
        // Enter adds what is kept, unless nothing is.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(add->hashtags(), kept.isEmpty() ? QStringList() : QStringList{kept});
        // Return leaves the line empty in each case, ready for the next tag.
        QVERIFY(edit->text().isEmpty());
    }

    void hashtagChips()
    {
        VideoAdd* add = openForm(new VideoAdd);
        QVERIFY(add);
        HashtagField* field = add->hashtagField();
        QSignalSpy changed(field, &HashtagField::tagsChanged);
        // Return on an empty line must neither add a tag nor emit tagsChanged; a stray signal
        // would tell listeners of a change that did not happen.
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QVERIFY(add->hashtags().isEmpty());
        QCOMPARE(changed.count(), 0);

        addTag(field, QStringLiteral("x"));
        // Repeats are kept on purpose: two equal tags give two chips and both go into the joined
        // text.
        addTag(field, QStringLiteral("x"));
        QCOMPARE(add->hashtags(), (QStringList{QStringLiteral("x"), QStringLiteral("x")}));
        QCOMPARE(chipTexts(field), (QStringList{QStringLiteral("#x"), QStringLiteral("#x")}));
        // joined() puts a comma and a blank between the tags, the same form in which uploadParts
        // finds them in the hashtag part.
        QCOMPARE(field->joined(), QStringLiteral("x, x"));
        // A tap on either removes one occurrence.
        admintest::press(chips(field).last());
        // Retried, because the chip may be removed a little after the press and not during it.
        QTRY_COMPARE(add->hashtags(), QStringList{QStringLiteral("x")});
        QCOMPARE(chipTexts(field), QStringList{QStringLiteral("#x")});

        // Empties the field, so the chip positions used below start from 0.
        field->setTags({});
        addTag(field, QStringLiteral("a"));
        // A sign typed by the user belongs to the tag. The chip adds its own in front, which is
        // why "##b" is expected while the joined text has "#b".
        addTag(field, QStringLiteral("#b"));
        addTag(field, QStringLiteral("علوم"));
        addTag(field, QStringLiteral("a"));
        QCOMPARE(field->joined(), QStringLiteral("a, #b, علوم, a"));
        const QList<Chip*> shown = chips(field);
        QCOMPARE(chipTexts(field), (QStringList{QStringLiteral("#a"), QStringLiteral("##b"), QStringLiteral("#علوم"),
                                                QStringLiteral("#a")}));
        // The direction follows the tag's letters and not the sign before them: the Latin tags
        // read left to right, the Arabic one right to left, whatever the direction of the form.
        QCOMPARE(shown.at(0)->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(shown.at(1)->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(shown.at(2)->layoutDirection(), Qt::RightToLeft);
        QVERIFY(shown.at(0)->isChecked());
        // The last chip of a repeated tag removes its first occurrence.
        admintest::press(shown.at(3));
        // Before the press the tags were a, #b, علوم, a. Removing the pressed position would leave
        // a, #b, علوم; removing by value takes the first a and leaves #b, علوم, a.
        QTRY_COMPARE(add->hashtags(), (QStringList{QStringLiteral("#b"), QStringLiteral("علوم"), QStringLiteral("a")}));
    }

    // file is a position in the list of paths that uploadParts builds. The expected name and type
    // are the same in each row: the upload is called video.mp4 with type video/mp4 whatever was
    // picked.
    void uploadParts_data()
    {
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("hashtag");
        QTest::newRow("mp4 with tags") << 0 << QStringLiteral("video.mp4") << QByteArray("video/mp4")
                                       << QStringList{QStringLiteral("a"), QStringLiteral("#b"), QStringLiteral("علوم")}
                                       << QStringLiteral("a, #b, علوم");
        QTest::newRow("webm repeated tag") << 1 << QStringLiteral("video.mp4") << QByteArray("video/mp4")
                                           << QStringList{QStringLiteral("x"), QStringLiteral("x")}
                                           << QStringLiteral("x, x");
        QTest::newRow("mov without tags") << 2 << QStringLiteral("video.mp4") << QByteArray("video/mp4")
                                          << QStringList() << QString();
        QTest::newRow("mkv") << 3 << QStringLiteral("video.mp4") << QByteArray("video/mp4")
                             << QStringList{QStringLiteral("درس")} << QStringLiteral("درس");
    }

    void uploadParts()
    {
        QFETCH(int, file);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contentType);
        QFETCH(QStringList, tags);
        QFETCH(QString, hashtag);
        // The order has to match the file column: 0 is mp4, 1 webm, 2 mov and 3 mkv.
        const QString path = QStringList{m_mp4, m_webm, m_mov, m_mkv}.at(file);
        VideoAdd* add = openForm(new VideoAdd);
        QVERIFY(add);
        QVERIFY(chooseVideo(add, path));
        // One pick asks for one frame; a second request would also leave a second temporary file.
        QCOMPARE(m_frames->asked, QStringList{path});
        QCOMPARE(add->thumbnail(), m_frameJpeg);
        QCOMPARE(add->preview()->currentIndex(), 1);
        QVERIFY(add->posterBox()->showsPicture());
        // The frame's temporary file is gone once read.
        QCOMPARE(m_frames->written.size(), 1);
        QVERIFY(!QFile::exists(m_frames->written.first()));

        add->descriptionEdit()->setPlainText(QStringLiteral("  حفل التخرج 2025  "));
        for (const QString& tag : tags)
            addTag(add->hashtagField(), tag);
        // Holds the answer back, so the uploading state and the percentage can be seen before the
        // upload ends.
        server().setFault(vf_test::kAddPath, admintest::slow(300));
        QSignalSpy finished(add, &VideoAdd::uploadFinished);
        add->publishButton()->click();
        // Read right after the click with no event loop turn between, so the form must enter its
        // uploading state inside click(). That is also what keeps a quick second click from
        // starting another upload.
        QVERIFY(add->isUploading());
        QVERIFY(add->progressView()->isVisibleTo(add));
        QVERIFY(add->publishingRing()->isVisibleTo(add));
        QVERIFY(!add->publishButton()->isVisibleTo(add));
        // The first upload of a form starts at zero; the second one further down starts at 100.
        QCOMPARE(add->progressView()->label()->text(), QStringLiteral("0% / 100%"));
        // The whole body is sent before the late answer comes.
        QTRY_COMPARE_WITH_TIMEOUT(add->progressView()->label()->text(), QStringLiteral("100% / 100%"), vf_test::kTimeoutMs);
        // The retries above run the event loop, so the answer may have come already; the count is
        // therefore looked at before waiting.
        QVERIFY(finished.count() > 0 || finished.wait(vf_test::kTimeoutMs));
        QTRY_COMPARE(message(), QStringLiteral("تم نشر الفيديو بنجاح"));
        QVERIFY(!add->isUploading());
        QVERIFY(add->publishButton()->isVisibleTo(add));

        const QList<RecordedRequest> uploads = server().requestsTo(vf_test::kAddPath);
        QCOMPARE(uploads.size(), 1);
        const RecordedRequest& upload = uploads.first();
        // The order is part of the check, and the positions used below rest on it: four text
        // parts, then the video at 4 and the poster at 5.
        QCOMPARE(partNames(upload), (QStringList{QStringLiteral("code"), QStringLiteral("user"),
                                                 QStringLiteral("description"), QStringLiteral("hashtag"),
                                                 QStringLiteral("video"), QStringLiteral("poster")}));
        // A part with a file name would count as an upload and not as a plain field.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!upload.parts.at(i).hasFileName);
        QCOMPARE(upload.parts.at(0).text(), QStringLiteral("25-26"));
        QCOMPARE(upload.parts.at(1).text(), QStringLiteral("0"));
        // Trimmed for sending, while the form's own text keeps its blanks.
        QCOMPARE(upload.parts.at(2).text(), QStringLiteral("حفل التخرج 2025"));
        QCOMPARE(upload.parts.at(3).text(), hashtag);
        const RecordedPart& video = upload.parts.at(4);
        QCOMPARE(video.fileName, fileName);
        QCOMPARE(video.contentType, contentType);
        QCOMPARE(video.bytes, vf_test::fileBytes(path));
        const RecordedPart& poster = upload.parts.at(5);
        QCOMPARE(poster.fileName, QStringLiteral("poster.jpg"));
        QCOMPARE(poster.contentType, QByteArray("image/jpeg"));
        // The frame travels as the service wrote it, without being encoded again.
        QCOMPARE(poster.bytes, m_frameJpeg);

        // The new video heads the lists, under names the server chose.
        const Json& first = server().data().value("videos").front();
        QCOMPARE(vf_test::text(first, "description"), QStringLiteral("حفل التخرج 2025"));
        QCOMPARE(vf_test::text(first, "hashtag"), hashtag);
        QCOMPARE(vf_test::text(first, "size"), QString::number(vf_test::fileBytes(path).size()));
        QVERIFY(vf_test::text(first, "video").endsWith(QStringLiteral(".mp4")));
        QVERIFY(!vf_test::text(first, "video").contains(QStringLiteral("Sports")));
        QVERIFY(vf_test::text(first, "poster").endsWith(QStringLiteral(".jpg")));

        // The form keeps its content, but pressing again publishes nothing
        // until the user changes something; then the upload goes again, its
        // percentage starting where the last upload ended.
        QCOMPARE(add->description(), QStringLiteral("  حفل التخرج 2025  "));
        QCOMPARE(add->hashtags(), tags);
        // The expected side is wrapped in an optional because QCOMPARE wants both sides to be of
        // the same type.
        QCOMPARE(add->videoPath(), std::optional<QString>(path));
        QVERIFY(!add->publishButton()->isEnabled());
        // click() on a disabled button does nothing, so the form stays idle.
        add->publishButton()->click();
        QVERIFY(!add->isUploading());
        // Typed by key and not set by code, so it reaches the form as a user's change and enables
        // the button again.
        type(add->descriptionEdit(), QStringLiteral("!"));
        server().setFault(vf_test::kAddPath, admintest::slow(300));
        add->publishButton()->click();
        QCOMPARE(add->progressView()->label()->text(), QStringLiteral("100% / 100%"));
        // The request count shows that the second upload arrived; the next line then waits for its
        // answer, so the world is not torn down in the middle of an upload.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(vf_test::kAddPath).size(), 2, vf_test::kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!add->isUploading(), vf_test::kTimeoutMs);
        // Part 4 is the video: the repeated upload carries the whole file again and not what an
        // earlier reading left over.
        QCOMPARE(server().requestsTo(vf_test::kAddPath).last().parts.at(4).bytes, vf_test::fileBytes(path));
    }

    void uploadRefusals()
    {
        VideoAdd* add = openForm(new VideoAdd);
        QVERIFY(add);
        // An empty description: asked for, nothing sent.
        add->publishButton()->click();
        // Read without a retry, so the refusal is shown inside click() itself and needs no
        // uploadFinished signal.
        QCOMPARE(message(), QStringLiteral("ادخل الوصف اولاً"));
        QVERIFY(!add->isUploading());
        // Blanks pass, but without a video the upload is refused.
        add->descriptionEdit()->setPlainText(QStringLiteral("   "));
        // The empty check looks at the text as typed, so three blanks get past it. The missing
        // video is then what stops the upload, and this time uploadFinished is emitted.
        QVERIFY(finishes(add, add->publishButton()));
        QVERIFY(message().startsWith(vf_test::kSaved + QStringLiteral("\n ")));
        // The line feed and the blank make up the 2, so a longer message proves that a reason
        // follows them.
        QVERIFY(message().size() > vf_test::kSaved.size() + 2);
        QVERIFY(!add->isUploading());

        // A video whose frame cannot be taken is not sent with no poster.
        m_frames->failFor = {m_webm};
        // True although the frame fails, since chooseVideo waits for the frame to be settled
        // either way. The video stays chosen; just its thumbnail is missing.
        QVERIFY(chooseVideo(add, m_webm));
        QCOMPARE(add->videoPath(), std::optional<QString>(m_webm));
        QVERIFY(add->thumbnail().isEmpty());
        QVERIFY(!add->posterBox()->showsPicture());
        QVERIFY(finishes(add, add->publishButton()));
        QVERIFY(message().startsWith(vf_test::kSaved));

        // Nor with the frame of the video picked before it.
        QVERIFY(chooseVideo(add, m_mp4));
        // Confirms that there was a good frame to be dropped, otherwise the next pick would prove
        // nothing.
        QCOMPARE(add->thumbnail(), m_frameJpeg);
        QVERIFY(chooseVideo(add, m_webm));
        QVERIFY(add->thumbnail().isEmpty());
        QVERIFY(!add->posterBox()->showsPicture());
        QVERIFY(finishes(add, add->publishButton()));
        QVERIFY(message().startsWith(vf_test::kSaved));
        QVERIFY2(message().endsWith(QStringLiteral("تعذرت قراءة الملف المختار، فلم يُرسل شيء. اختر الملف من جديد.")),
                 qPrintable(message()));
        // Covers all the refusals so far, so none of them sent a request before failing.
        QVERIFY(server().requestsTo(vf_test::kAddPath).isEmpty());

        // A cancelled pick keeps the video picked before.
        m_picker->next.reset();
        // The cancelled pick gives no frame signal to wait for, so the picker's own count tells
        // when it is over.
        const int answered = m_picker->answered;
        add->pickVideo();
        QTRY_VERIFY(m_picker->answered > answered);
        QCOMPARE(add->videoPath(), std::optional<QString>(m_webm));

        // Without a season code nothing is sent either.
        QVERIFY(chooseVideo(add, m_mp4));
        // Description, video and frame are all in place at this point, so the missing season code
        // is the one thing left that can stop the upload.
        session().seasonCode.reset();
        QVERIFY(finishes(add, add->publishButton()));
        QCOMPARE(message(), QStringLiteral("لم يُحدَّد الموسم الدراسي، فلم يُرسل شيء. اختر الموسم ثم أعد المحاولة."));
        QVERIFY(server().requestsTo(vf_test::kAddPath).isEmpty());
    }

    void blankDescriptionSentEmpty()
    {
        VideoAdd* add = openForm(new VideoAdd);
        QVERIFY(add);
        QVERIFY(chooseVideo(add, m_mp4));
        // Blanks and a line feed are not an empty text, so the form lets them pass; trimming for
        // the upload then leaves nothing.
        add->descriptionEdit()->setPlainText(QStringLiteral(" \n "));
        QVERIFY(finishes(add, add->publishButton()));
        const QList<RecordedRequest> uploads = server().requestsTo(vf_test::kAddPath);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().partValue(QStringLiteral("description")), QString());
        // With no tags chosen, the hashtag value is empty as well.
        QCOMPARE(uploads.first().partValue(QStringLiteral("hashtag")), QString());
    }

    // Checks that a late frame is matched to the pick it was asked for and not simply taken as it
    // arrives.
    void frameOfAnEarlierPickIsDropped()
    {
        VideoAdd* add = openForm(new VideoAdd);
        QVERIFY(add);
        // Two picks before either frame arrives: only the second one's counts.
        m_frames->failFor = {m_mp4};
        // Keeps both requests open at once, which the one-turn delay of the fake alone could not
        // promise.
        m_frames->hold = true;
        QSignalSpy settled(add, &VideoAdd::frameSettled);
        m_picker->next = m_webm;
        add->pickVideo();
        // Waits until the first pick has reached the frame service, because next is about to be
        // overwritten and the request order must be webm, then mp4.
        QTRY_COMPARE(m_frames->asked.size(), 1);
        m_picker->next = m_mp4;
        add->pickVideo();
        QTRY_COMPARE(m_frames->asked.size(), 2);
        QVERIFY(settled.isEmpty());
        m_frames->release();
        // release() calls the answers directly, so the signal is already counted. The webm frame
        // comes first and succeeds, the mp4 one fails: one signal with false means that the first
        // was ignored, while taking it would have given true and a thumbnail.
        QCOMPARE(settled.count(), 1);
        QCOMPARE(settled.first().first().toBool(), false);
        QCOMPARE(add->videoPath(), std::optional<QString>(m_mp4));
        QVERIFY(add->thumbnail().isEmpty());
        // The earlier frame's file is removed all the same.
        QCOMPARE(m_frames->written.size(), 1);
        QTRY_VERIFY(!QFile::exists(m_frames->written.first()));
    }

    void uploadGoesOnWhenLeft()
    {
        VideoAdd* add = openForm(new VideoAdd);
        QVERIFY(add);
        QVERIFY(chooseVideo(add, m_webm));
        add->descriptionEdit()->setPlainText(QStringLiteral("Robotics final"));
        // Taken before the click, so the new row can be recognised by the count rising by one.
        const size_t before = server().data().value("videos").size();
        // A longer delay than in the other tests, so the upload is still running while the screen
        // is popped and destroyed.
        server().setFault(vf_test::kAddPath, admintest::slow(600));
        add->publishButton()->click();
        QVERIFY(add->isUploading());
        QPointer<VideoAdd> screen(add);
        m_world->navigator->pop();
        // Ends the page animation at once; the page is then deleted a little later, which the
        // retry on the QPointer waits for.
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!screen);
        QTRY_COMPARE_WITH_TIMEOUT(server().data().value("videos").size(), before + 1, vf_test::kTimeoutMs);
        QCOMPARE(vf_test::text(server().data().value("videos").front(), "description"), QStringLiteral("Robotics final"));
        // Its result is not shown once the screen is gone.
        QTest::qWait(100);
        QVERIFY(message().isEmpty());
    }

    // Crosses nine answers with three forms, which makes 27 rows with names such as "add 200
    // false".
    void answerClasses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        // expected: a message, "" for none, or kSaved for the failure text.
        const QString add = QStringLiteral("تم نشر الفيديو بنجاح");
        const QString poster = QStringLiteral("تم التحديث بنجاح");
        const QString edit = QStringLiteral("تم تعديل الفيديو بنجاح");
        // One line per answer, with the outcome for each form. They differ where the clients do: a
        // 404 is a connection message for the upload whatever the body, for the poster just when
        // the body is JSON, and for the edit in neither case.
        const struct {
            const char* answer;
            QString add, poster, edit;
        } rows[] = {
            {"200 false", add, poster, edit},
            {"200 true", QString(), QString(), QString()},
            // Answered without saying whether it was stored: it may be.
            {"200 false as text", vf_test::kUnknown, vf_test::kUnknown, vf_test::kUnknown},
            {"201", add, poster, edit},
            {"301", vf_test::kConnection, vf_test::kConnection, vf_test::kSaved},
            {"404 json", vf_test::kConnection, vf_test::kConnection, vf_test::kSaved},
            {"404 not json", vf_test::kConnection, vf_test::kSaved, vf_test::kSaved},
            {"500", vf_test::kSaved, vf_test::kSaved, vf_test::kSaved},
            {"no connection", vf_test::kSaved, vf_test::kSaved, vf_test::kSaved},
        };
        for (const auto& row : rows) {
            // The inner loop turns one table line into three rows, so an answer added to the table
            // is tried on all three forms.
            for (const auto& [kind, expected] : {std::pair{"add", row.add}, std::pair{"poster", row.poster},
                                                 std::pair{"edit", row.edit}}) {
                QTest::addRow("%s %s", kind, row.answer)
                    << QString::fromLatin1(kind) << QString::fromLatin1(row.answer) << expected;
            }
        }
    }

    void answerClasses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        // The world comes first, because the fault has to be on the server before the form sends
        // anything.
        QVERIFY(makeWorld());
        const QString path = kind == QLatin1String("add")      ? vf_test::kAddPath
                             : kind == QLatin1String("poster") ? vf_test::kPosterPath
                                                               : vf_test::kEditPath;
        // The poster form needs the new name in an accepted answer, as posterRefusals shows; the
        // other two get by with error alone.
        const QByteArray good = kind == QLatin1String("poster") ? QByteArray(R"({"error":false,"poster":"new.jpg"})")
                                                                : QByteArray(R"({"error":false})");
        // The texts must match the table's first column exactly. Any text not named here falls
        // through to the dropped connection.
        if (answer == QLatin1String("200 false"))
            server().setFault(path, admintest::answer(good));
        else if (answer == QLatin1String("200 true"))
            server().setFault(path, admintest::answer(R"({"error":true,"msg":"مرفوض"})"));
        else if (answer == QLatin1String("200 false as text"))
            server().setFault(path, admintest::answer(R"({"error":"false","poster":"new.jpg"})"));
        else if (answer == QLatin1String("201"))
            server().setFault(path, admintest::answer(good, 201));
        else if (answer == QLatin1String("301"))
            redirectRoute(path);
        else if (answer == QLatin1String("404 json"))
            server().setFault(path, admintest::answer(R"({"error":true,"msg":"not here"})", 404));
        else if (answer == QLatin1String("404 not json"))
            server().setFault(path, admintest::answer("<html>Not Found</html>", 404));
        else if (answer == QLatin1String("500"))
            server().setFault(path, admintest::answer(good, 500));
        else
            server().setFault(path, admintest::dropped());

        QWidget* screen = nullptr;
        QSignalSpy* finished = nullptr;
        // The three forms have different signals, so the spy is made in the branch that knows the
        // type and kept here until the checks below are done.
        std::unique_ptr<QSignalSpy> spy;
        if (kind == QLatin1String("add")) {
            // Pushed directly and not through openForm(), which would build a second world and
            // lose the fault just set.
            auto* add = admintest::pushOver(*m_world, new VideoAdd);
            QVERIFY(chooseVideo(add, m_mp4));
            add->descriptionEdit()->setPlainText(QStringLiteral("وصف"));
            spy = std::make_unique<QSignalSpy>(add, &VideoAdd::uploadFinished);
            add->publishButton()->click();
            screen = add;
        } else if (kind == QLatin1String("poster")) {
            auto* poster = admintest::pushOver(*m_world, new Video_Poster_Edit(QStringLiteral("24"), QStringLiteral("poster-1.jpg")));
            QVERIFY(chooseImage(poster, m_png));
            spy = std::make_unique<QSignalSpy>(poster, &Video_Poster_Edit::uploadFinished);
            poster->sendButton()->click();
            screen = poster;
        } else {
            auto* edit = admintest::pushOver(*m_world, new EditVideo(QStringLiteral("24"), QStringLiteral("وصف"),
                                                                     QStringLiteral("a"), QStringLiteral("null")));
            spy = std::make_unique<QSignalSpy>(edit, &EditVideo::updateFinished);
            edit->updateButton()->click();
            screen = edit;
        }
        finished = spy.get();
        // The count comes first, because the signal may already have been emitted when the click
        // returned.
        QVERIFY(finished->count() > 0 || finished->wait(vf_test::kTimeoutMs));
        // Sent once, whatever the answer.
        QCOMPARE(server().requestsTo(path).size(), 1);
        // A redirect is never followed.
        QVERIFY(server().requestsTo(vf_test::kRedirectTarget).isEmpty());
        // Tested before expected is looked at: a dropped connection is judged by
        // net::unknownText(path), whatever that column holds for the row.
        if (answer == QLatin1String("no connection")) {
            QTRY_COMPARE(message(), net::unknownText(path));
        } else if (expected.isEmpty()) {
            // There is no signal for a message that stays away, so a short pause lets one appear
            // before the check.
            QTest::qWait(100);
            QVERIFY(message().isEmpty());
        } else if (expected == vf_test::kSaved) {
            // The reason after the line feed varies with the form and the answer, so just the
            // opening is compared.
            QTRY_VERIFY(message().startsWith(vf_test::kSaved + QStringLiteral("\n ")));
            // Why, in the user's words: no reason of the program's.
            QVERIFY2(!admintest::hasLatin(message()), qPrintable(message()));
        } else if (expected == vf_test::kUnknown) {
            QTRY_COMPARE(message(), admintest::answeredUnknownText(QStringLiteral("قائمة الفيديوهات")));
        } else {
            QTRY_COMPARE(message(), expected);
        }
        // Only the edit's success (any 2xx) closes its screen.
        const bool closes =
            kind == QLatin1String("edit") && (answer == QLatin1String("200 false") || answer == QLatin1String("201"));
        // Compares addresses without touching the page, since a closed edit screen may already
        // have been deleted.
        QCOMPARE(m_world->navigator->topPage() == screen, !closes);
    }

    // Tags are the pieces between commas, trimmed, with the empty ones left out: "a, b,, c ,"
    // splits into a, b, nothing, c and nothing, which gives a, b, c. The word null stands for no
    // tags, just like an empty text.
    void editStartsFromTheRow_data()
    {
        QTest::addColumn<QString>("hashtag");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("two tags") << QStringLiteral("a, b") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("loose commas")
            << QStringLiteral("a, b,, c ,") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("null") << QStringLiteral("null") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }

    void editStartsFromTheRow()
    {
        QFETCH(QString, hashtag);
        QFETCH(QStringList, tags);
        auto* edit = openForm(new EditVideo(QStringLiteral("24"), QString(), hashtag, QStringLiteral("null")));
        QVERIFY(edit);
        QCOMPARE(edit->frame()->title(), QStringLiteral("تعديل بيانات الفيديو"));
        QCOMPARE(edit->hashtags(), tags);
        // Counts the chips without the visibility filter, as nothing has been removed yet that
        // could still hang in the area.
        QCOMPARE(edit->hashtagField()->chipArea()->findChildren<Chip*>(QStringLiteral("hashtagChip")).size(),
                 int(tags.size()));
        QVERIFY(edit->description().isEmpty());
        // No poster: the app's image, and no request for one.
        QVERIFY(!edit->posterView()->findChild<QWidget*>(QStringLiteral("editVideoPosterPicture")));
        edit->updateButton()->click();
        // The edit form asks for a description just as the upload does, and sends nothing until it
        // has one.
        QCOMPARE(message(), QStringLiteral("ادخل الوصف اولاً"));
        QVERIFY(server().requestsTo(vf_test::kEditPath).isEmpty());
        // Saving without changes sends the tags as they were read, spelled as stored.
        edit->descriptionEdit()->setPlainText(QStringLiteral("x"));
        QSignalSpy finished(edit, &EditVideo::updateFinished);
        edit->updateButton()->click();
        QVERIFY(finished.wait(vf_test::kTimeoutMs));
        // The stored text goes back as it was: "a, b,, c ," is not tidied to "a, b, c", and null
        // is sent as null. A change to the description alone therefore leaves the row's hashtags
        // as they were.
        QCOMPARE(server().requestsTo(vf_test::kEditPath).first().partValue(QStringLiteral("hashtag")), hashtag);
    }

    void editSendsThreeFields()
    {
        auto* edit = openForm(new EditVideo(QStringLiteral("23"), QStringLiteral("Robotics club demo (23)"),
                                            QStringLiteral("robotics, club"), QStringLiteral("poster-2.jpg")));
        QVERIFY(edit);
        QCOMPARE(edit->description(), QStringLiteral("Robotics club demo (23)"));
        QVERIFY(edit->posterView()->findChild<QWidget*>(QStringLiteral("editVideoPosterPicture")));
        edit->descriptionEdit()->setPlainText(QStringLiteral("  عرض نادي الروبوت  "));
        // The first chip is robotics; waiting until it has gone makes sure the new tag is added to
        // a list that holds just club.
        admintest::press(chips(edit->hashtagField()).first());
        QTRY_COMPARE(edit->hashtags(), QStringList{QStringLiteral("club")});
        addTag(edit->hashtagField(), QStringLiteral("روبوت"));
        // The form closes itself after a success, so the screen is followed through a pointer that
        // turns null with it.
        QPointer<EditVideo> screen(edit);
        QSignalSpy finished(edit, &EditVideo::updateFinished);
        edit->updateButton()->click();
        QVERIFY(edit->isUploading());
        QVERIFY(edit->updatingRing()->isVisibleTo(edit));
        QVERIFY(finished.wait(vf_test::kTimeoutMs));
        // The message belongs to the window and so can still be read while the form is closing.
        QTRY_COMPARE(message(), QStringLiteral("تم تعديل الفيديو بنجاح"));

        const QList<RecordedRequest> edits = server().requestsTo(vf_test::kEditPath);
        QCOMPARE(edits.size(), 1);
        // Neither a video nor a poster goes along; the poster is changed through the other form.
        QCOMPARE(partNames(edits.first()),
                 (QStringList{QStringLiteral("id"), QStringLiteral("description"), QStringLiteral("hashtag")}));
        for (const RecordedPart& part : edits.first().parts)
            QVERIFY(!part.hasFileName);
        QCOMPARE(edits.first().partValue(QStringLiteral("id")), QStringLiteral("23"));
        QCOMPARE(edits.first().partValue(QStringLiteral("description")), QStringLiteral("عرض نادي الروبوت"));
        // Once the tags were changed, the text is built anew from the list, so robotics is gone
        // and the new tag stands last.
        QCOMPARE(edits.first().partValue(QStringLiteral("hashtag")), QStringLiteral("club, روبوت"));
        // The screen closed, back to the page below; the lists read the change.
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!screen);
        // Read from the server's data, to see that the change was stored and not just sent.
        const Json row = videoRow(QStringLiteral("23"));
        QCOMPARE(vf_test::text(row, "description"), QStringLiteral("عرض نادي الروبوت"));
        QCOMPARE(vf_test::text(row, "hashtag"), QStringLiteral("club, روبوت"));
    }

    void editHandsOverToPoster()
    {
        QVERIFY(makeWorld());
        // Puts a plain page under the edit screen, so there is something to go back to.
        m_world->show(new QWidget);
        auto* edit = admintest::pushOver(*m_world, new EditVideo(QStringLiteral("24"), QStringLiteral("مباراة"),
                                                                 QStringLiteral("null"), QStringLiteral("poster-1.jpg")));
        const int depth = m_world->navigator->depth();
        // Pages count from 0 at the bottom, so the top one is at depth - 1 and the one under it at
        // depth - 2.
        QWidget* below = m_world->navigator->pageAt(depth - 2);
        // An unsaved change, to see that moving on to the poster form neither saves it nor is held
        // up by it.
        edit->descriptionEdit()->setPlainText(QStringLiteral("not sent"));
        edit->posterButton()->click();
        m_world->navigator->finishTransition();
        // In its place, not on top of it.
        QCOMPARE(m_world->navigator->depth(), depth);
        // Gives null for a page of another class, so the next check also catches an edit screen
        // that stayed on top.
        auto* poster = qobject_cast<Video_Poster_Edit*>(m_world->navigator->topPage());
        QVERIFY(poster);
        QCOMPARE(poster->id(), QStringLiteral("24"));
        QCOMPARE(poster->poster(), QStringLiteral("poster-1.jpg"));
        QCOMPARE(poster->frame()->title(), QStringLiteral("تحديث بوستر معاينة الفيديو"));
        QVERIFY(server().requestsTo(vf_test::kEditPath).isEmpty());
        // Going back leads to the page below the edit screen.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage(), below);
    }

    // Walks one form through its sources in a fixed order, each step starting from the choice the
    // step before left.
    void posterSources()
    {
        auto* poster = openForm(new Video_Poster_Edit(QStringLiteral("24"), QStringLiteral("poster-1.jpg")));
        QVERIFY(poster);
        QVERIFY(!poster->framePreview()->isVisibleTo(poster));
        QVERIFY(!poster->imagePreview()->isVisibleTo(poster));
        // Nothing chosen: asked for, nothing sent.
        poster->sendButton()->click();
        QCOMPARE(message(), QStringLiteral("أختر واحدة من الخيارات اعلاه"));
        QVERIFY(!poster->isUploading());

        QVERIFY(chooseImage(poster, m_png));
        QCOMPARE(poster->imagePath(), std::optional<QString>(m_png));
        QVERIFY(poster->imagePreview()->isVisibleTo(poster));
        QVERIFY(poster->imagePreview()->showsPicture());
        QVERIFY(!poster->framePreview()->isVisibleTo(poster));
        // A frame replaces the picture.
        QVERIFY(chooseVideo(poster, m_mp4));
        // Picture and frame exclude each other: a successful frame clears the picture's path, and
        // below a picture clears the video's.
        QVERIFY(!poster->imagePath());
        QCOMPARE(poster->thumbnail(), m_frameJpeg);
        QVERIFY(poster->framePreview()->isVisibleTo(poster));
        QVERIFY(!poster->imagePreview()->isVisibleTo(poster));
        // A picture replaces the frame.
        QVERIFY(chooseImage(poster, m_png));
        QVERIFY(!poster->videoPath());
        QVERIFY(!poster->framePreview()->isVisibleTo(poster));
        // A frame that fails leaves the picture chosen, both previews shown.
        m_frames->failAll = true;
        // Succeeds as a wait although the frame fails. The picture must survive this, as giving it
        // up before a frame has arrived would leave nothing to send.
        QVERIFY(chooseVideo(poster, m_webm));
        QCOMPARE(poster->imagePath(), std::optional<QString>(m_png));
        QVERIFY(poster->framePreview()->isVisibleTo(poster));
        // The frame preview is shown but empty, so the failed attempt can be seen beside the
        // picture that still counts.
        QVERIFY(!poster->framePreview()->showsPicture());
        QVERIFY(poster->imagePreview()->isVisibleTo(poster));
        // The picture is what is sent, re-encoded as JPEG.
        QVERIFY(finishes(poster, poster->sendButton()));
        // The parts are id, posterOLD and poster, so the file is at position 2. Taking a copy
        // keeps it valid after the temporary list of requests is gone.
        const RecordedPart sent = server().requestsTo(vf_test::kPosterPath).first().parts.at(2);
        QCOMPARE(sent.fileName, QStringLiteral("poster.jpg"));
        QCOMPARE(sent.contentType, QByteArray("image/jpeg"));
        // A JPEG starts with the bytes FF D8; the picked file is a PNG, so passing its bytes
        // through unchanged would fail here.
        QVERIFY(sent.bytes.startsWith("\xFF\xD8"));
        QVERIFY(!QImage::fromData(sent.bytes, "JPEG").isNull());
        // The re-encoding does not scale: the size is still that of the picture made in
        // initTestCase.
        QCOMPARE(QImage::fromData(sent.bytes).size(), QSize(320, 180));
    }

    void posterRefusals()
    {
        // A row whose poster is the empty text had none.
        auto* poster = openForm(new Video_Poster_Edit(QStringLiteral("24"), QString()));
        QVERIFY(poster);
        // The form turns the empty text into the word null, and that is what it later sends as
        // posterOLD.
        QCOMPARE(poster->poster(), QStringLiteral("null"));
        // A video whose frame was never taken: the failure text, nothing sent.
        m_frames->failAll = true;
        QVERIFY(chooseVideo(poster, m_mp4));
        // No picture was chosen before, so unlike in posterSources there is nothing to fall back
        // on.
        QVERIFY(finishes(poster, poster->sendButton()));
        QVERIFY(message().startsWith(vf_test::kSaved + QStringLiteral("\n ")));
        // A file that is not a picture is not sent as one.
        QVERIFY(chooseImage(poster, m_notPicture));
        QVERIFY(!poster->imagePreview()->showsPicture());
        QVERIFY(finishes(poster, poster->sendButton()));
        QVERIFY(message().startsWith(vf_test::kSaved + QStringLiteral("\n ")));
        QVERIFY2(message().endsWith(QStringLiteral("تعذرت قراءة الملف المختار، فلم يُرسل شيء. اختر الملف من جديد.")),
                 qPrintable(message()));
        // Checked before the next step, which does send a request.
        QVERIFY(server().requestsTo(vf_test::kPosterPath).isEmpty());
        // An accepted answer without the new poster's name is a failure.
        QVERIFY(chooseImage(poster, m_png));
        // The name is the number 12 and not a text, so the form has nothing it could show or send
        // as the next posterOLD.
        server().setFault(vf_test::kPosterPath, admintest::answer(R"({"error":false,"poster":12})"));
        QVERIFY(finishes(poster, poster->sendButton()));
        QTRY_VERIFY(message().startsWith(vf_test::kSaved + QStringLiteral("\n ")));
        // The old name stays after the failure, so a further attempt would still name the poster
        // the form knew before.
        QCOMPARE(poster->poster(), QStringLiteral("null"));
        QCOMPARE(server().requestsTo(vf_test::kPosterPath).first().partValue(QStringLiteral("posterOLD")),
                 QStringLiteral("null"));
    }

    // Follows the poster's name through two replacements: poster-1.jpg, then the name from the
    // first answer, then that from the second. The form, the server's row and the administration
    // list must agree after each.
    void twoPosterReplacements()
    {
        QVERIFY(makeWorld());
        // Fetched after the world is built, and loaded before the form opens, because the
        // replacement is expected to update rows that are already in the list.
        Admin_Video_Provider& provider = ProviderList::get<Admin_Video_Provider>();
        provider.firstLoad();
        // Both conditions are needed: a load that has not begun looks finished, and the size tells
        // that rows really came.
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning() && provider.size() > 0, vf_test::kTimeoutMs);
        // Walks the provider's rows anew at each call, so it gives the present name and not the
        // one at the time the lambda was made.
        const auto providerPoster = [&provider](const QString& id) {
            for (const Json& row : provider.items()) {
                if (vf_test::text(row, "id") == id)
                    return vf_test::text(row, "poster");
            }
            return QString();
        };
        QCOMPARE(providerPoster(QStringLiteral("24")), QStringLiteral("poster-1.jpg"));
        // Created after the first load, so the signals of that load are not counted as a reaction
        // to the new poster.
        QSignalSpy listChanged(&provider, &Admin_Video_Provider::changed);

        auto* poster = admintest::pushOver(*m_world, new Video_Poster_Edit(QStringLiteral("24"), QStringLiteral("poster-1.jpg")));
        QVERIFY(chooseImage(poster, m_png));
        server().setFault(vf_test::kPosterPath, admintest::slow(300));
        QSignalSpy finished(poster, &Video_Poster_Edit::uploadFinished);
        poster->sendButton()->click();
        QVERIFY(poster->isUploading());
        QVERIFY(poster->sendingRing()->isVisibleTo(poster));
        QCOMPARE(poster->progressView()->label()->text(), QStringLiteral("0% / 100%"));
        // The answer is held back by 300 ms, so the signal is still to come and wait() can be used
        // alone.
        QVERIFY(finished.wait(vf_test::kTimeoutMs));
        QTRY_COMPARE(message(), QStringLiteral("تم التحديث بنجاح"));
        QCOMPARE(poster->progressView()->label()->text(), QStringLiteral("100% / 100%"));

        QList<RecordedRequest> uploads = server().requestsTo(vf_test::kPosterPath);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(partNames(uploads.first()),
                 (QStringList{QStringLiteral("id"), QStringLiteral("posterOLD"), QStringLiteral("poster")}));
        QCOMPARE(uploads.first().parts.at(0).text(), QStringLiteral("24"));
        QCOMPARE(uploads.first().parts.at(1).text(), QStringLiteral("poster-1.jpg"));
        QVERIFY(!uploads.first().parts.at(1).hasFileName);
        QCOMPARE(uploads.first().parts.at(2).fileName, QStringLiteral("poster.jpg"));
        const QString firstName = vf_test::text(videoRow(QStringLiteral("24")), "poster");
        QVERIFY(!firstName.isEmpty() && firstName != QLatin1String("poster-1.jpg"));
        // The form takes over the name the server gave, since the next upload must name that file
        // as the one to be replaced.
        QCOMPARE(poster->poster(), firstName);
        // The list shows it at once.
        QVERIFY(listChanged.count() > 0);
        QCOMPARE(providerPoster(QStringLiteral("24")), firstName);
        // The choice stays after a success; the video picked below is what replaces it.
        QCOMPARE(poster->imagePath(), std::optional<QString>(m_png));

        // The second, from a video frame, names the first answer's poster.
        QVERIFY(chooseVideo(poster, m_webm));
        QVERIFY(finishes(poster, poster->sendButton()));
        QTRY_COMPARE(message(), QStringLiteral("تم التحديث بنجاح"));
        uploads = server().requestsTo(vf_test::kPosterPath);
        QCOMPARE(uploads.size(), 2);
        // Sending poster-1.jpg again would name a file already replaced and leave the first upload
        // behind on the server.
        QCOMPARE(uploads.last().partValue(QStringLiteral("posterOLD")), firstName);
        // A video frame is sent byte for byte, while a picked picture is encoded again.
        QCOMPARE(uploads.last().parts.at(2).bytes, m_frameJpeg);
        const QString secondName = vf_test::text(videoRow(QStringLiteral("24")), "poster");
        QVERIFY(secondName != firstName);
        QCOMPARE(poster->poster(), secondName);
        QCOMPARE(providerPoster(QStringLiteral("24")), secondName);
        // The replaced upload is no longer served; the new one is.
        QVERIFY(!server().data().file(QStringLiteral("uploads/VideoPoster/") + firstName));
        // A missing file becomes an empty array and so fails the comparison instead of reading an
        // empty optional.
        QCOMPARE(server().data().file(QStringLiteral("uploads/VideoPoster/") + secondName).value_or(QByteArray()),
                 m_frameJpeg);
    }

    void registersUnderTheirNames()
    {
        QVERIFY(makeWorld());
        // Makes the three forms available by name; until then the registry could not be asked for
        // them here.
        registerVideoForms();
        // The widgets are not put on the navigator, so each is owned here and deleted at the end
        // of the test.
        std::unique_ptr<QWidget> add(screens::make(QStringLiteral("VideoAdd")));
        QVERIFY(qobject_cast<VideoAdd*>(add.get()));
        // The arguments are the fields of a list row, and the row's video is handed in along with
        // those the form is asked for below.
        std::unique_ptr<QWidget> edit(screens::make(
            QStringLiteral("EditVideo"),
            {{QStringLiteral("id"), QStringLiteral("23")}, {QStringLiteral("description"), QStringLiteral("d")},
             {QStringLiteral("hashtag"), QStringLiteral("robotics, club")},
             {QStringLiteral("poster"), QStringLiteral("poster-2.jpg")}, {QStringLiteral("video"), QStringLiteral("video-2.webm")}}));
        auto* editVideo = qobject_cast<EditVideo*>(edit.get());
        QVERIFY(editVideo);
        QCOMPARE(editVideo->id(), QStringLiteral("23"));
        QCOMPARE(editVideo->description(), QStringLiteral("d"));
        // The hashtag text is split on this way in as well, so screens opened by name start with
        // the same tags as those constructed directly.
        QCOMPARE(editVideo->hashtags(), (QStringList{QStringLiteral("robotics"), QStringLiteral("club")}));
        QCOMPARE(editVideo->poster(), QStringLiteral("poster-2.jpg"));
        std::unique_ptr<QWidget> poster(screens::make(
            QStringLiteral("Video_Poster_Edit"),
            {{QStringLiteral("id"), QStringLiteral("23")}, {QStringLiteral("poster"), QStringLiteral("null")}}));
        auto* posterEdit = qobject_cast<Video_Poster_Edit*>(poster.get());
        QVERIFY(posterEdit);
        QCOMPARE(posterEdit->poster(), QStringLiteral("null"));
        // The registry outlives this test, so the names are taken out again and do not reach into
        // tests that run later.
        for (const char* name : {"VideoAdd", "EditVideo", "Video_Poster_Edit"})
            screens::unregisterScreen(QString::fromLatin1(name));
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output has
// to be included after it for the signals and slots to link.
VELMORA_TEST_MAIN(TestVideoForms)
#include "tst_videoforms.moc"
