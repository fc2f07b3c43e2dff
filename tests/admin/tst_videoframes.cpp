// The poster frame of a video upload, with real decoding on the offscreen
// platform: the server's sample videos give a JPEG of at most 400 x 400 in
// the temporary folder under a random name with the time and the video's
// extension; a file that is no video, a missing or empty file and a sound
// file give a failure and leave nothing behind; closing the caller drops the
// answer.

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Video/VideoFrameDecoder.h"
#include "Services/Video/VideoFrameExtractor.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

namespace video_frames_test {

// Feeds checked-in sample videos and files built byte by byte to the extractor that
// videoframes::service() returns, then inspects what appears on disk. Each test calls extract(),
// which hands back a shared Answer at once; the callback fills it later, so tests spin the event
// loop with the QTRY macros before reading it. init() gives every run fresh input and output
// folders, points TMPDIR at the output one and fixes the clock, which makes file names and
// leftovers predictable. cleanup() undoes this, and the environment must be restored before the
// next init() creates its folders.
const QString kVideos = QStringLiteral(VELMORA_SOURCE_DIR "/server/files/Video/");
// The odd 123 milliseconds matter: a file name built from whole seconds would not match the
// expected 1765800000123.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1765800000123, Qt::UTC);

// Shared by the test and the callback, so an answer that comes after a test has timed out still
// writes to live memory. calls shows both a missing answer (0) and a repeated one (2 or more).
struct Answer {
    int calls = 0;
    VideoFrame frame;
};

// Half a second of a 440 Hz tone as 16-bit mono PCM: a playable file
// without any picture.
QByteArray toneWav()
{
    constexpr int rate = 8000;
    constexpr int samples = rate / 2;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. With 4000 samples of 2 bytes the field is 8036 and the file
    // 8044 bytes long.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    return data;
}

// A Motion-JPEG AVI of width x height: `dark` black frames, then frames of
// a colour gradient with a bar, 10 per second. Written here so that a large
// picture and a black opening are decoded for real.
QByteArray motionJpegAvi(int width, int height, int dark, int lit)
{
    // Every frame is a complete JPEG of its own, so any of them can be decoded without its
    // neighbours.
    QList<QByteArray> frames;
    for (int i = 0; i < dark + lit; ++i) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::black);
        if (i >= dark) {
            for (int y = 0; y < height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                // Red grows to the right and green downwards, while blue alternates in bars 40
                // pixels wide. Adding i swaps the bars from one frame to the next, so lit frames
                // differ.
                for (int x = 0; x < width; ++x)
                    line[x] = qRgb(255 * x / width, 255 * y / height, (x / 40 + i) % 2 ? 220 : 40);
            }
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 80);
        frames.append(jpeg);
    }
    const auto le32 = [](quint32 value) {
        QByteArray bytes(4, Qt::Uninitialized);
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const auto le16 = [](quint16 value) {
        QByteArray bytes(2, Qt::Uninitialized);
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    // A RIFF chunk is id, size, data. Odd data gets a zero byte so that the next chunk starts at
    // an even offset, but the size field still gives the unpadded length: 5001 bytes of data are
    // stored as 8 + 5001 + 1 = 5010.
    const auto chunk = [&](const char* id, const QByteArray& data) {
        QByteArray out = QByteArray(id, 4) + le32(quint32(data.size())) + data;
        if (data.size() % 2)
            out += '\0';
        return out;
    };
    // A list is a chunk whose data begins with a four-letter type, so its size counts those 4
    // bytes too.
    const auto list = [&](const char* type, const QByteArray& data) { return chunk("LIST", QByteArray(type, 4) + data); };
    const quint32 count = quint32(frames.size());
    // The main header must come to 56 bytes: ten 32-bit fields and 16 reserved bytes. 100000 is
    // microseconds per frame, and flag 0x10 announces the index written at the end.
    const QByteArray avih = le32(100000) + le32(0) + le32(0) + le32(0x10) + le32(count) + le32(0) + le32(1)
        + le32(0) + le32(quint32(width)) + le32(quint32(height)) + QByteArray(16, '\0');
    // Rate 10 over scale 1 gives 10 frames per second and has to agree with the 100000
    // microseconds in the main header.
    const QByteArray strh = QByteArray("vidsMJPG") + le32(0) + le16(0) + le16(0) + le32(0) + le32(1) + le32(10)
        + le32(0) + le32(count) + le32(0) + le32(0xFFFFFFFF) + le32(0) + le16(0) + le16(0) + le16(quint16(width))
        + le16(quint16(height));
    // A 40-byte bitmap header, its first field being its own size. The image size is that of the
    // uncompressed 24-bit picture, 2764800 for 1280 x 720.
    const QByteArray strf = le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(24)
        + QByteArray("MJPG") + le32(quint32(width * height * 3)) + le32(0) + le32(0) + le32(0) + le32(0);
    QByteArray movi;
    QByteArray index;
    for (const QByteArray& frame : frames) {
        // Offsets count from the word "movi", hence the 4, and the entry must be added before movi
        // grows. If the first frame has 5001 bytes, the entries start at 4 and 4 + 5010 = 5014.
        index += QByteArray("00dc") + le32(0x10) + le32(quint32(4 + movi.size())) + le32(quint32(frame.size()));
        movi += chunk("00dc", frame);
    }
    const QByteArray header = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    return chunk("RIFF", QByteArray("AVI ") + header + list("movi", movi) + chunk("idx1", index));
}

// How far apart the darkest and brightest parts of the picture are.
int contrast(const QImage& image)
{
    // Shrinking to 32 x 32 bounds the work to 1024 pixels whatever the poster's size; the shape is
    // not kept, which does not matter for brightness. A flat picture gives 0, and a null image
    // skips the loops and gives -255, so it fails a minimum as well.
    const QImage grey = image.scaled(32, 32).convertToFormat(QImage::Format_Grayscale8);
    int low = 255;
    int high = 0;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            low = std::min<int>(low, grey.constScanLine(y)[x]);
            high = std::max<int>(high, grey.constScanLine(y)[x]);
        }
    }
    return high - low;
}

// Qt Test runs each private slot as a test, except the reserved names and the _data ones. A _data
// slot runs before init() of its first row, so it must not use m_inputs or m_frames.
class TestVideoFrames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sampleVideoGivesJpegPoster_data();
    void sampleVideoGivesJpegPoster();
    void largeVideoIsScaledDown();
    void blackOpeningIsPassedOver();
    void everyFrameGetsItsOwnName();
    void unusableFileFailsAndLeavesNothing_data();
    void unusableFileFailsAndLeavesNothing();
    void closedCallerGetsNoAnswer();
    void installedExtractorIsServed();

private:
    // Starts an extraction and returns before its answer is in; the answer is tied to the life of
    // context.
    std::shared_ptr<Answer> extract(const QString& path, QObject* context);
    // Lists plain files only; subfolders do not show up here.
    QStringList framesLeft() const { return QDir(m_frames->path()).entryList(QDir::Files); }

    QString m_savedTmp;
    std::unique_ptr<QTemporaryDir> m_inputs;
    std::unique_ptr<QTemporaryDir> m_frames;
    // Context for requests that are meant to be answered. It lives as long as the test object,
    // across all tests.
    QObject m_context;
};

void TestVideoFrames::initTestCase()
{
    // Taken once, before init() first overwrites the variable; an unset variable gives an empty
    // string.
    m_savedTmp = qEnvironmentVariable("TMPDIR");
}

void TestVideoFrames::init()
{
    // Both folders are created while TMPDIR still has its original value, so neither lies inside
    // the other and input files never count as leftovers.
    m_inputs = std::make_unique<QTemporaryDir>();
    m_frames = std::make_unique<QTemporaryDir>();
    QVERIFY(m_inputs->isValid() && m_frames->isValid());
    // The frames land in a folder of their own, so what is left is visible.
    qputenv("TMPDIR", QFile::encodeName(m_frames->path()));
    // Stops here if the platform does not take its temporary folder from TMPDIR; otherwise the
    // leftover checks would watch the wrong folder.
    QCOMPARE(QDir::tempPath(), m_frames->path());
    // Null brings back the decoding extractor, so a fake left by a test that failed halfway does
    // not reach the next one.
    videoframes::install(nullptr);
    services().setClock(std::make_shared<FixedClock>(kNow));
}

void TestVideoFrames::cleanup()
{
    if (m_savedTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", QFile::encodeName(m_savedTmp));
    services().reset();
    m_frames.reset();
    m_inputs.reset();
}

std::shared_ptr<Answer> TestVideoFrames::extract(const QString& path, QObject* context)
{
    auto answer = std::make_shared<Answer>();
    videoframes::service().extract(path, context, [answer](const VideoFrame& frame) {
        ++answer->calls;
        answer->frame = frame;
    });
    // Never answered from within extract.
    [&] { QCOMPARE(answer->calls, 0); }();
    // The check above sits in a lambda because QCOMPARE returns without a value on failure, which
    // this function cannot do. A failure is recorded, yet the caller still gets its answer object.
    return answer;
}

void TestVideoFrames::sampleVideoGivesJpegPoster_data()
{
    QTest::addColumn<QString>("video");
    QTest::newRow("portrait short") << QStringLiteral("short-1.webm");
    QTest::newRow("first video") << QStringLiteral("video-1.webm");
    QTest::newRow("second video") << QStringLiteral("video-2.webm");
}

void TestVideoFrames::sampleVideoGivesJpegPoster()
{
    QFETCH(QString, video);
    const auto answer = extract(kVideos + video, &m_context);
    QTRY_COMPARE_WITH_TIMEOUT(answer->calls, 1, 60000);
    QVERIFY2(answer->frame.ok(), qPrintable(answer->frame.failure));

    const QFileInfo file(*answer->frame.path);
    QCOMPARE(file.absolutePath(), QDir::tempPath());
    // The dot is escaped and both ends are anchored, so nothing may stand between the 32 hex
    // digits, the time and the extension.
    const QRegularExpression name(QStringLiteral("^[0-9a-f]{32}%1\\.webm$").arg(kNow.toMSecsSinceEpoch()));
    QVERIFY2(name.match(file.fileName()).hasMatch(), qPrintable(file.fileName()));
    // Exactly one file: a working file left beside the poster would fail here.
    QCOMPARE(framesLeft(), QStringList{file.fileName()});

    // A JPEG whatever the name says, within 400 x 400, showing something.
    QImageReader reader(file.filePath());
    // The file ends in .webm, so the format has to come from its bytes and not from its suffix.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage poster = reader.read();
    QVERIFY(!poster.isNull());
    QVERIFY(poster.width() > 0 && poster.width() <= 400);
    QVERIFY(poster.height() > 0 && poster.height() <= 400);
    QVERIFY2(contrast(poster) > 16, "the poster is one flat colour");
    QCOMPARE(answer->calls, 1);
}

void TestVideoFrames::largeVideoIsScaledDown()
{
    const QString path = m_inputs->filePath(QStringLiteral("wide.avi"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(motionJpegAvi(1280, 720, 0, 5));
    // Closing flushes the buffered bytes; the extractor opens the file by path and would otherwise
    // see it cut short.
    file.close();

    const auto answer = extract(path, &m_context);
    QTRY_COMPARE_WITH_TIMEOUT(answer->calls, 1, 60000);
    QVERIFY2(answer->frame.ok(), qPrintable(answer->frame.failure));
    QVERIFY(answer->frame.path->endsWith(QString::number(kNow.toMSecsSinceEpoch()) + QStringLiteral(".avi")));
    QImageReader reader(*answer->frame.path);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    // The longer side at the limit, the shape kept.
    QCOMPARE(reader.size(), QSize(400, 225));
}

void TestVideoFrames::blackOpeningIsPassedOver()
{
    const QString path = m_inputs->filePath(QStringLiteral("fade.avi"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // At 10 frames per second the first 0.4 seconds are black and the next 0.4 seconds are lit.
    file.write(motionJpegAvi(320, 240, 4, 4));
    file.close();

    const auto answer = extract(path, &m_context);
    QTRY_COMPARE_WITH_TIMEOUT(answer->calls, 1, 60000);
    QVERIFY2(answer->frame.ok(), qPrintable(answer->frame.failure));
    const QImage poster = QImageReader(*answer->frame.path, "jpeg").read();
    // Both sides are under 400, so the picture keeps its size and is not enlarged.
    QCOMPARE(poster.size(), QSize(320, 240));
    // A black frame scores about 0 and the gradient close to 200 or more, so 100 separates them
    // clearly.
    QVERIFY2(contrast(poster) > 100, "a black opening frame was taken");
}

void TestVideoFrames::everyFrameGetsItsOwnName()
{
    // Same video, same millisecond: the random part keeps them apart.
    const auto first = extract(kVideos + QStringLiteral("short-1.webm"), &m_context);
    // Requested before the first has answered, so two extractions are pending at once.
    const auto second = extract(kVideos + QStringLiteral("short-1.webm"), &m_context);
    QTRY_VERIFY_WITH_TIMEOUT(first->calls == 1 && second->calls == 1, 60000);
    QVERIFY(first->frame.ok() && second->frame.ok());
    QVERIFY(*first->frame.path != *second->frame.path);
    QCOMPARE(framesLeft().size(), 2);

    // The paths need not exist, as only the name is computed. The suffix keeps its case, a.b.mp4
    // contributes just .mp4, and without a suffix the name ends in the time with no trailing dot.
    QVERIFY(DecodingFrameExtractor::framePath(QStringLiteral("/videos/clip.MOV")).endsWith(QLatin1String(".MOV")));
    QVERIFY(DecodingFrameExtractor::framePath(QStringLiteral("/videos/a.b.mp4")).endsWith(
        QString::number(kNow.toMSecsSinceEpoch()) + QStringLiteral(".mp4")));
    QVERIFY(DecodingFrameExtractor::framePath(QStringLiteral("/videos/noextension")).endsWith(
        QString::number(kNow.toMSecsSinceEpoch())));
}

void TestVideoFrames::unusableFileFailsAndLeavesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Tells a missing file from an empty one, since both rows have empty content.
    QTest::addColumn<bool>("create");
    QTest::newRow("text named as a video") << QStringLiteral("notes.webm")
                                           << QByteArray("These are notes, not a video.\n").repeated(200) << true;
    QTest::newRow("text") << QStringLiteral("notes.txt") << QByteArray("plain text\n").repeated(50) << true;
    // The header of a real video without its clusters.
    QFile sample(kVideos + QStringLiteral("video-1.webm"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QTest::newRow("truncated video") << QStringLiteral("cut.webm") << sample.read(300) << true;
    QTest::newRow("empty") << QStringLiteral("empty.webm") << QByteArray() << true;
    QTest::newRow("missing") << QStringLiteral("missing.webm") << QByteArray() << false;
    QTest::newRow("sound only") << QStringLiteral("tone.wav") << toneWav() << true;
}

void TestVideoFrames::unusableFileFailsAndLeavesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    const QString path = m_inputs->filePath(name);
    // The inner scope closes the file, and so flushes it, before extraction starts.
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    const auto answer = extract(path, &m_context);
    QTRY_COMPARE_WITH_TIMEOUT(answer->calls, 1, 60000);
    QVERIFY(!answer->frame.ok());
    QVERIFY(!answer->frame.failure.isEmpty());
    QCOMPARE(framesLeft(), QStringList());
}

void TestVideoFrames::closedCallerGetsNoAnswer()
{
    auto* closing = new QObject;
    const auto dropped = extract(kVideos + QStringLiteral("video-1.webm"), closing);
    // Deleted before the event loop has run again, so the request loses its context while its
    // answer is still outstanding.
    delete closing;
    // Another extraction of the same kind runs through in the meantime.
    const auto kept = extract(kVideos + QStringLiteral("video-1.webm"), &m_context);
    // The kept request serves as the clock: it does the same work and started later, so by its
    // answer the dropped one has had comparable time to report.
    QTRY_COMPARE_WITH_TIMEOUT(kept->calls, 1, 60000);
    QVERIFY(kept->frame.ok());
    // Runs pending deleteLater() calls now, so that the checks below see the state after that
    // cleanup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(dropped->calls, 0);
    QCOMPARE(framesLeft(), QStringList{QFileInfo(*kept->frame.path).fileName()});
}

void TestVideoFrames::installedExtractorIsServed()
{
    // Would answer from inside extract(), unlike what the helper above demands, but here it is
    // only compared by address and never asked for a frame.
    class Refusing final : public VideoFrameExtractor {
    public:
        void extract(const QString&, QObject*, Done done) override
        {
            done(VideoFrame{std::nullopt, QStringLiteral("refused")});
        }
    };
    auto fake = std::make_shared<Refusing>();
    videoframes::install(fake);
    QCOMPARE(&videoframes::service(), fake.get());
    videoframes::install(nullptr);
    // The pointer form of dynamic_cast yields null for another type, so this proves that null
    // restored the decoding extractor.
    QVERIFY(dynamic_cast<DecodingFrameExtractor*>(&videoframes::service()));
}

} // namespace video_frames_test

using video_frames_test::TestVideoFrames;
// The using line above lets the macro take the bare class name. The moc include below is needed
// because a Q_OBJECT class is defined in a source file.
VELMORA_TEST_MAIN(TestVideoFrames)
#include "tst_videoframes.moc"
