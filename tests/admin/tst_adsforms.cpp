// The announcement form and the staff file upload against the local school
// server: their starting state, the multipart parts each sends (and the bytes
// the server keeps), the checks in order, every kind of answer, the push of a
// stored announcement and its answer, the pickers, previews and progress, and
// the custom mode's refusal of a student id that is no whole number.

#include "AdminTestSupport.h"

#include "Admin/Admin_Page.h"
#include "Admin/AdsAdd.h"
#include "Admin/AdsForm.h"
#include "Admin/AdsStaffAdd.h"
#include "Admin/StudentItem.h"
#include "Model/SessionValues.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "utils/lookup_lists.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <memory>

namespace tst_adsforms {

// Each of these paths is used in two ways: requestsTo() picks the recorded requests by it, and
// setFault() puts a prepared answer, a delay or a dropped connection on it. The two have to agree,
// or a test would set a fault on one address and count requests on another.
const QString kAdsPath = QStringLiteral("API/Admin_kw/Ads/Ads_Add");
const QString kStaffPath = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Add");
const QString kPushPath = QStringLiteral("API/Notification/Notification");
// The upper bound for waiting on an upload, not an expected duration. It has to stay well above
// the delays that progressWhileSaving and uploadKeepsTheFilesItStartedWith put on the server with
// slow(), or those tests would give up before the late answer.
constexpr int kTimeoutMs = 20000;

// These messages are compared character by character with what the form shows, spelling included.
// Changing a word in the form means changing it here too, and correcting only this copy makes the
// tests fail.
const QString kAdded = QStringLiteral("تم اضافة ألاعلان بنجاح");
const QString kNotSaved = QStringLiteral("لم يتم حفظ بنجاح");
const QString kConnection = QStringLiteral("تاكد من الاتصال بالانترنيت");
const QString kNeedTitle = QStringLiteral("أدخل العنوان اولاً");
const QString kNeedDescription = QStringLiteral("أدخل الوصف اولاً");
const QString kNeedStudent = QStringLiteral("أختر الطالب اولاً");
const QString kNeedClass = QStringLiteral("أختر الصف اولاً");
const QString kNoPreview = QStringLiteral("لاتتوفر معاينة للملف");

// Left unscoped so that a value converts to int by itself: the data tables keep it in int columns,
// which need no metatype of their own, and the tests turn it back with ads::Twin(twin) or compare
// the int directly with ads::Staff.
enum Twin { Add, Staff };

// "name=value" for every text part and "name:fileName" for every file part, in order.
QStringList partsOf(const RecordedRequest& request)
{
    // Text and file parts go into one list, so a single comparison covers names, values and the
    // order across both sorts. The separator keeps them apart: a text part reads "file_type=img",
    // a file part "files[]:1.jpg". A file part shows only its name here; its bytes are compared
    // separately.
    QStringList parts;
    for (const RecordedPart& part : request.parts) {
        if (part.hasFileName)
            parts << part.name + QLatin1Char(':') + part.fileName;
        else
            parts << part.name + QLatin1Char('=') + part.text();
    }
    return parts;
}

QString text(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QStringLiteral("<none>");
}

} // namespace tst_adsforms

namespace ads = tst_adsforms;

// Every test gets its own world, picker and season code from init() and loses them in cleanup(),
// so no request or stored row counts for the next one. A typical test opens a form, fills it,
// picks files, saves, reads the recorded requests and the server's data, and ends with
// expectIdle(). Only the sample files are shared by the whole run.
class TestAdsForms : public QObject {
    Q_OBJECT

private:
    // Built in init() and destroyed in cleanup(). The tests never delete a form they got from
    // open(), and must not use one after their own end.
    std::unique_ptr<hometest::World> m_world;
    // Shared with platform(), which hands it to the form's code, while the test keeps this pointer
    // to set the next pick and to read how often it answered and which filters it was given.
    std::shared_ptr<admintest::PresetPicker> m_picker;
    // Lives as long as the test object, so the samples are written once and the directory is
    // removed at the end. Tests must only read the files in it, since later tests compare uploads
    // with the same bytes.
    QTemporaryDir m_dir;

    SchoolServer& server() { return m_world->server(); }

    // Joins the path without looking whether the file exists; unreadableFileSendsNothing relies on
    // that to name a file nobody created.
    QString sample(const QString& name) const { return m_dir.filePath(name); }

    static QByteArray bytesOf(const QString& path)
    {
        // A file that can't be opened gives an empty array, just as an empty file does. A caller
        // that compares uploads with it must therefore rule out an empty result first, as
        // multipartParts does, or two failures would look like a match.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool writePdf(const QString& path, const QString& line)
    {
        // The writer is declared before the painter, so the painter is destroyed first and never
        // outlives the device it draws on.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        // QPainter reports a device it could not begin on only through isActive(), for example
        // when the file can't be opened for writing. Without the check the setup would go on and
        // leave no usable PDF.
        if (!painter.isActive())
            return false;
        painter.drawText(QPointF(200, 400), line);
        // Ending the painter here completes the document, and its result becomes the function's,
        // so a PDF that could not be finished fails the setup instead of a later preview.
        return painter.end();
    }

    bool makeSamples()
    {
        // There are only two pictures, red 40x30 and blue 30x40. d.jpg is saved from the same
        // image as a.jpg, and e.png from the same as b.png, so those pairs differ by path and not
        // by content. A test that tells uploads apart by their bytes has to compare a red file
        // with a blue one.
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        QImage blue(30, 40, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        if (!red.save(sample(QStringLiteral("a.jpg"))) || !blue.save(sample(QStringLiteral("b.png")))
            || !red.save(sample(QStringLiteral("d.jpg"))) || !blue.save(sample(QStringLiteral("e.png"))))
            return false;
        if (!writePdf(sample(QStringLiteral("one.pdf")), QStringLiteral("one"))
            || !writePdf(sample(QStringLiteral("two.pdf")), QStringLiteral("two")))
            return false;
        // "c" has no extension, which is how the numbered name "3" without a suffix comes about,
        // and its content ends in a line break, "--x" and another line break, much like a
        // multipart delimiter, so a sender or parser that trims or splits carelessly changes the
        // bytes. Both pairs deduce to const char* and QByteArray; the braced list needs that one
        // common type.
        for (const auto& [name, bytes] : {std::pair{"c", QByteArray("plain bytes without an extension\r\n--x\r\n")},
                                          std::pair{"notes.txt", QByteArray("notes of the week\n")}}) {
            QFile file(sample(QString::fromLatin1(name)));
            // The number of bytes written is compared with the size, so a short write stops the
            // run during setup.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return false;
        }
        return true;
    }

    AdsForm* open(ads::Twin twin, const QString& mode = QStringLiteral("all"), const QString& id = QString(),
                  const QString& name = QString())
    {
        // QVERIFY returns without a value and can't be used in a function that returns a pointer.
        // The helper gives back nullptr instead, and every caller has to check it with QVERIFY
        // before touching the form.
        if (!m_world->ready)
            return nullptr;
        // The staff form takes no mode, id or name, so these arguments are dropped for it; they
        // matter only to AdsAdd, where the default "all" opens the free form.
        if (twin == ads::Staff)
            return admintest::pushOver(*m_world, new AdsStaffAdd);
        return admintest::pushOver(*m_world, new AdsAdd(mode, id, name));
    }

    static void fill(AdsForm* form, const QString& title, const QString& description)
    {
        // Fills just the two fields that both twins require. They are set as they come, with
        // blanks and line breaks, so a test decides itself what counts as empty.
        form->titleField()->setText(title);
        form->descriptionEdit()->setPlainText(description);
    }

    // Picks paths (none: the user cancels) with the images or the files
    // picker, and waits for the answer.
    bool pick(AdsForm* form, const std::optional<QStringList>& paths, bool images)
    {
        // The answer has to be in place before the form asks, and the count is taken before the
        // call as well: the picker may answer at once or later, and a count that has grown shows
        // either. nullopt stands for a cancel, an empty list for a pick of nothing. The caller
        // sets the attachment kind first, because the filter for files depends on it.
        m_picker->nextFiles = paths;
        const int answered = m_picker->answered;
        if (images)
            form->pickImages();
        else
            form->pickFiles();
        return QTest::qWaitFor([&] { return m_picker->answered > answered; }, 5000);
    }

    QStringList samples(const QStringList& names) const
    {
        // The order of the names is kept, because it decides the numbers in the uploaded names and
        // is compared with chosenFiles().
        QStringList paths;
        for (const QString& name : names)
            paths << sample(name);
        return paths;
    }

    static bool saved(AdsForm* form)
    {
        // The spy has to exist before the click, since saving can end within the click itself. In
        // that case wait() would sit out its whole timeout for a second signal, so the count is
        // looked at first. True means only that the saving ended: a status 500 gives true as well.
        // Tests of a failed check click the button directly instead of calling this.
        QSignalSpy finished(form, &AdsForm::saveFinished);
        form->saveButton()->click();
        return finished.count() > 0 || finished.wait(ads::kTimeoutMs);
    }

    // One place maps the twin to its upload address, so a test that runs for both never looks for
    // requests on the wrong one.
    static QString pathOf(ads::Twin twin) { return twin == ads::Staff ? ads::kStaffPath : ads::kAdsPath; }

    // The form's state once an upload has ended: saving over, button back,
    // everything the user entered kept.
    static void expectIdle(AdsForm* form, const QString& title, const QString& description, const QStringList& files)
    {
        // A failed check in here returns from this helper only; the failure is recorded, but the
        // calling test goes on with its next line. Calls therefore stand where the remaining steps
        // don't depend on the result.
        QVERIFY(!form->isSaving());
        // isVisibleTo(form) asks whether the widget would show if the form did, so the result
        // doesn't depend on the window being on screen or on a page lying over the form.
        QVERIFY(form->saveButton()->isVisibleTo(form));
        QVERIFY(!form->savingView()->isVisibleTo(form));
        QVERIFY(!form->progressBar()->isVisibleTo(form));
        QCOMPARE(form->titleField()->text(), title);
        QCOMPARE(form->descriptionEdit()->toPlainText(), description);
        QCOMPARE(form->chosenFiles(), files);
    }

private slots:
    void initTestCase()
    {
        // A directory that could not be created would turn up later as missing samples, so it is
        // checked first. A failure in this function keeps the tests from running at all.
        QVERIFY(m_dir.isValid());
        QVERIFY(makeSamples());
    }

    void init()
    {
        // A new world means a new server with its original data and an empty record of requests.
        // That is what allows tests to expect exactly one request, or the new row at the front of
        // the list.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        // A failure in init() skips the test function, and the world's own error text goes into
        // the report instead of a failed check further on.
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(m_picker);
        // Set again for every test because noSeasonCodeSendsNothing clears it. It comes back in
        // the upload as the part "code=season-7" and in the push as its "code" field.
        session().seasonCode = QStringLiteral("season-7");
    }

    void cleanup()
    {
        // The world goes before the platform services and the screen registrations, so what it
        // owns is gone by the time those are reset.
        m_world.reset();
        platform().reset();
        // The two screens are unregistered after every test although only the tests that call
        // registerAdsForms() put them there, so that a later test doesn't find a registration it
        // never made.
        screens::unregisterScreen(QStringLiteral("AdsAdd"));
        screens::unregisterScreen(QStringLiteral("AdsStaffAdd"));
    }

    void startsInItsInitialState()
    {
        // Both twins are opened in one test. The staff form is pushed over the announcement form,
        // which doesn't matter to checks that ask each form about its own children.
        AdsForm* form = open(ads::Add);
        QVERIFY(form);
        QCOMPARE(form->frame()->title(), QStringLiteral("أضافة أعلان جديد"));
        QCOMPARE(form->layoutDirection(), Qt::RightToLeft);
        QVERIFY(!form->isCustomMode());
        QCOMPARE(form->audience(), QStringLiteral("all"));
        QCOMPARE(form->category(), QStringLiteral("ads"));
        QCOMPARE(form->attachmentKind(), QStringLiteral("text"));
        // "0" is the marker for "no answer from a push yet", not a message. The label stays hidden
        // as long as the value is "0"; pushAnswers uses the same marker for answers without a
        // usable text.
        QCOMPARE(form->pushMessage(), QStringLiteral("0"));
        QVERIFY(!form->pushLabel()->isVisibleTo(form));
        QCOMPARE(form->uploadPercent(), 0.0);
        QVERIFY(form->chosenFiles().isEmpty());
        QVERIFY(!form->chosenClass());
        QVERIFY(!form->isSaving());
        QVERIFY(form->titleField()->text().isEmpty());
        QVERIFY(form->descriptionEdit()->toPlainText().isEmpty());
        QVERIFY(form->linkField()->text().isEmpty());
        // The pickers show words and hold the codes they send; "all" says so
        // instead of a class list. Before: the raw codes "ads" and "all".
        QCOMPARE(form->categoryPicker()->count(), 3);
        // The entry's text is for the user and its data for the server: the third one shows an
        // Arabic word and sends "Schedule", with that capital letter. Later tests find entries by
        // this data with findData(), not by position.
        QCOMPARE(form->categoryPicker()->itemText(2), QStringLiteral("جدول"));
        QCOMPARE(form->categoryPicker()->itemData(2).toString(), QStringLiteral("Schedule"));
        QCOMPARE(form->categoryPicker()->currentText(), QStringLiteral("إعلان"));
        QCOMPARE(form->categoryPicker()->currentData().toString(), QStringLiteral("ads"));
        QCOMPARE(form->audiencePicker()->count(), 2);
        QCOMPARE(form->audiencePicker()->currentText(), QStringLiteral("لكل طلاب المدرسة"));
        QCOMPARE(form->audiencePicker()->currentData().toString(), QStringLiteral("all"));
        QVERIFY(form->allAudienceLabel()->isVisibleTo(form));
        QCOMPARE(form->allAudienceLabel()->text(), QStringLiteral("سيتم ارسال الاعلان للكل"));
        QVERIFY(!form->classList()->isVisibleTo(form));
        QVERIFY(!form->studentCard());
        const QList<QLabel*> legend = form->findChildren<QLabel*>(QStringLiteral("adsLegendLine"));
        QCOMPARE(legend.size(), 3);
        QCOMPARE(admintest::plain(legend.at(0)->text()), QStringLiteral("all = لكل الطلاب المدرسة"));
        QCOMPARE(admintest::plain(legend.at(2)->text()), QStringLiteral("class = لصف واحد فقط"));
        // The five kind rows in their order, "text" ticked and no attachment shown.
        const QList<QCheckBox*> kinds = form->findChildren<QCheckBox*>(QStringLiteral("adsKindBox"));
        QStringList labels;
        for (QCheckBox* box : kinds) {
            // Each box carries its code in the property "kind", so the tick is checked against the
            // code and not against the position. The one comparison proves both that "text" is
            // ticked and that the other four are not.
            labels << box->text();
            QCOMPARE(box->isChecked(), box->property("kind").toString() == QLatin1String("text"));
        }
        QCOMPARE(labels, (QStringList{QStringLiteral("نص"), QStringLiteral("صورة"), QStringLiteral("PDF"),
                                      QStringLiteral("رابط يوتيوب"), QStringLiteral("ملف")}));
        QVERIFY(!form->preview()->isVisibleTo(form));
        QVERIFY(form->saveButton()->isVisibleTo(form));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("أضافة ألأن"));

        AdsForm* staff = open(ads::Staff);
        QVERIFY(staff);
        QCOMPARE(staff->objectName(), QStringLiteral("adsStaffAdd"));
        QCOMPARE(staff->frame()->title(), QStringLiteral("أضافة أعلان جديد"));
        QCOMPARE(staff->attachmentKind(), QStringLiteral("text"));
        QVERIFY(!staff->chosenClass());
        QVERIFY(staff->chosenFiles().isEmpty());
        // The accessors return null for what a form doesn't have. Code that works on an AdsForm in
        // general has to check them; only a caller that knows it holds the free announcement form
        // may use the pickers straight away.
        QVERIFY(!staff->categoryPicker() && !staff->audiencePicker() && !staff->studentCard());
        QVERIFY(staff->findChildren<QLabel*>(QStringLiteral("adsLegendLine")).isEmpty());
        // The optional class list is always there, nothing ticked.
        QVERIFY(staff->classList()->isVisibleTo(staff));
        QCOMPARE(staff->classList()->height(), 290);
        const QList<QCheckBox*> classes = staff->findChildren<QCheckBox*>(QStringLiteral("adsClassBox"));
        // One box is expected for each entry of classesList(), so the check follows the list when
        // a class is added or removed.
        QCOMPARE(classes.size(), classesList().size());
        for (QCheckBox* box : classes)
            QVERIFY(!box->isChecked());
    }

    void customModeShowsTheStudent()
    {
        AdsForm* form = open(ads::Add, QStringLiteral("custom"), QStringLiteral("1002"), QStringLiteral("Sara Kareem"));
        QVERIFY(form);
        QVERIFY(form->isCustomMode());
        QCOMPARE(form->audience(), QStringLiteral("student"));
        // The id arrives as text and is kept as an optional whole number, so "no valid student" is
        // an empty optional and not a zero. customFormWithoutAStudentSendsNothing shows the empty
        // case.
        QCOMPARE(form->studentId(), std::optional<qint64>(1002));
        QVERIFY(form->studentCard() && form->studentCard()->isVisibleTo(form));
        QVERIFY(!form->categoryPicker() && !form->audiencePicker() && !form->classList());
        QVERIFY(form->findChildren<QLabel*>(QStringLiteral("adsLegendLine")).isEmpty());
        auto* name = form->findChild<QLabel*>(QStringLiteral("adsStudentName"));
        auto* number = form->findChild<QLabel*>(QStringLiteral("adsStudentNumber"));
        QVERIFY(name && number);
        QCOMPARE(admintest::plain(name->text()), QStringLiteral("Sara Kareem"));
        QVERIFY(name->font().bold());
        // The trailing blank belongs to the expected text; the comparison is exact.
        QCOMPARE(admintest::plain(number->text()), QStringLiteral("1002: رقم الطالب "));
        // No choice can change the audience.
        form->setAudience(QStringLiteral("all"));
        form->setCategory(QStringLiteral("homework"));
        QCOMPARE(form->audience(), QStringLiteral("student"));
        // The category is fixed along with the audience: after setCategory("homework") it is still
        // "ads", which is also what the custom row of multipartParts expects as "type=ads".
        QCOMPARE(form->category(), QStringLiteral("ads"));
    }

    void customModeWithABadIdRefusesToOpen_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("opens");
        // Only a whole number opens the custom form. "12a" fails because all of the text has to be
        // a number and not just its beginning, "10.5" because it is a fraction, and the word
        // "null" is treated as any other text. The last row shows that the id isn't looked at in
        // the free mode, where an empty one is normal.
        QTest::newRow("custom, number") << QStringLiteral("custom") << QStringLiteral("1001") << true;
        QTest::newRow("custom, letters") << QStringLiteral("custom") << QStringLiteral("12a") << false;
        QTest::newRow("custom, empty") << QStringLiteral("custom") << QString() << false;
        QTest::newRow("custom, fraction") << QStringLiteral("custom") << QStringLiteral("10.5") << false;
        QTest::newRow("custom, null") << QStringLiteral("custom") << QStringLiteral("null") << false;
        QTest::newRow("free, empty id") << QStringLiteral("all") << QString() << true;
    }

    void customModeWithABadIdRefusesToOpen()
    {
        QFETCH(QString, mode);
        QFETCH(QString, id);
        QFETCH(bool, opens);
        // openAdminScreen() finds the screen by its registered name, so registering has to come
        // first. The depth is read after the hub is shown, which makes it the number to compare
        // with once the attempt is over.
        registerAdsForms();
        auto* hub = m_world->show(new QWidget);
        const int depth = m_world->navigator->depth();
        openAdminScreen(hub, QStringLiteral("AdsAdd"), QStringLiteral("أضافه أعلان"),
                        {{QStringLiteral("openMode"), mode},
                         {QStringLiteral("targetStudentId"), id},
                         {QStringLiteral("targetStudentName"), QStringLiteral("Sara Kareem")}});
        // Finishes the page change at once, so the depth and the top page can be read right after
        // it without waiting for a transition.
        m_world->navigator->finishTransition();
        if (!opens) {
            // Nothing is pushed, not even the stand-in page, and the user is told.
            QCOMPARE(m_world->navigator->depth(), depth);
            QCOMPARE(m_world->navigator->topPage(), hub);
            QTRY_COMPARE(admintest::shownMessage(hub), adsform::badStudentText());
            return;
        }
        QCOMPARE(m_world->navigator->depth(), depth + 1);
        // The cast fails for a page of another type, so it also proves that the registered form
        // was opened and no replacement page.
        auto* form = qobject_cast<AdsAdd*>(m_world->navigator->topPage());
        QVERIFY(form);
        QCOMPARE(form->isCustomMode(), mode == QLatin1String("custom"));
        QVERIFY(!admintest::currentMessage(hub));
    }

    void studentListQuickActionOpensTheCustomForm()
    {
        registerAdsForms();
        auto* list = m_world->show(new QWidget);
        // The row has the shape of a student list entry, with the id as a string. Only the quick
        // action's own argument map is passed on below, so the test covers the names of the
        // arguments on both sides: a key renamed on one side alone would open the form in another
        // mode or without its student.
        const Json row = {{"stud_id", "1003"}, {"stud_name", "زينب محمد"}, {"class_id", "10"}};
        const QList<studentitem::QuickAction> actions = studentitem::quickActions(row);
        const auto action = std::find_if(actions.begin(), actions.end(), [](const studentitem::QuickAction& a) {
            return a.screen == QLatin1String("AdsAdd");
        });
        // Has to come before the next line, which dereferences the iterator.
        QVERIFY(action != actions.end());
        openAdminScreen(list, action->screen, action->label, action->argumentMap());
        m_world->navigator->finishTransition();
        auto* form = qobject_cast<AdsAdd*>(m_world->navigator->topPage());
        QVERIFY(form);
        QVERIFY(form->isCustomMode());
        QCOMPARE(form->studentId(), std::optional<qint64>(1003));

        // "AdsStaffAdd" takes no arguments.
        openAdminScreen(list, QStringLiteral("AdsStaffAdd"), QStringLiteral("رفع"));
        m_world->navigator->finishTransition();
        QVERIFY(qobject_cast<AdsStaffAdd*>(m_world->navigator->topPage()));
    }

    void multipartParts_data()
    {
        QTest::addColumn<int>("twin");
        QTest::addColumn<QString>("mode");          // AdsAdd's openMode
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("audience");      // set after the class, so a class can be kept under "all"
        QTest::addColumn<int>("classId");           // 0: none ticked
        QTest::addColumn<QString>("pickKind");      // kind under which files are picked ("" none)
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("kind");          // the kind when sent
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("parts");     // after "code", "ads_title" and "ads_desc"
        QTest::addColumn<QStringList>("sources");   // the files the file parts carry, in order

        const QStringList none;
        // The simplest announcement fixes the basic order of the parts. Without a class or student
        // "ads_data" is "0" and not left out, and "withFile" is sent as "false".
        QTest::newRow("add, all, text")
            << int(ads::Add) << QStringLiteral("all") << QStringLiteral("ads") << QStringLiteral("all") << 0 << QString() << none
            << QStringLiteral("text") << QString()
            << QStringList{QStringLiteral("type=ads"), QStringLiteral("ads_type=all"), QStringLiteral("ads_data=0"),
                           QStringLiteral("file_type=text"), QStringLiteral("withFile=false")}
            << none;
        // The uploaded names are made from the position and the source's extension: a.jpg, b.png
        // and c become 1.jpg, 2.png and 3, the last without a dot because c has no extension. With
        // the audience "class", "ads_data" is the ticked class, here 2.
        QTest::newRow("add, class, three images")
            << int(ads::Add) << QStringLiteral("all") << QStringLiteral("homework") << QStringLiteral("class") << 2
            << QStringLiteral("img") << QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("c")}
            << QStringLiteral("img") << QString()
            << QStringList{QStringLiteral("type=homework"), QStringLiteral("ads_type=class"), QStringLiteral("ads_data=2"),
                           QStringLiteral("file_type=img"), QStringLiteral("withFile=true"),
                           QStringLiteral("files[]:1.jpg"), QStringLiteral("files[]:2.png"), QStringLiteral("files[]:3")}
            << QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("c")};
        // Class 14 is ticked first and the audience then goes back to "all". The form keeps the
        // tick, but "ads_data" has to be 0, because the number sent follows the audience and not
        // the tick.
        QTest::newRow("add, class kept under all")
            << int(ads::Add) << QStringLiteral("all") << QStringLiteral("Schedule") << QStringLiteral("all") << 14 << QString()
            << none << QStringLiteral("text") << QString()
            << QStringList{QStringLiteral("type=Schedule"), QStringLiteral("ads_type=all"), QStringLiteral("ads_data=0"),
                           QStringLiteral("file_type=text"), QStringLiteral("withFile=false")}
            << none;
        // The image stays chosen in the form but isn't sent: a link always goes with
        // "withFile=false" and no file parts, whatever was picked before. The blanks around the
        // link are cut off, unlike those around the title and the description.
        QTest::newRow("add, youtube after images")
            << int(ads::Add) << QStringLiteral("all") << QStringLiteral("ads") << QStringLiteral("all") << 0
            << QStringLiteral("img") << QStringList{QStringLiteral("a.jpg")} << QStringLiteral("youtube")
            << QStringLiteral("  https://youtu.be/abc  ")
            << QStringList{QStringLiteral("type=ads"), QStringLiteral("ads_type=all"), QStringLiteral("ads_data=0"),
                           QStringLiteral("file_type=youtube"), QStringLiteral("withFile=false"),
                           QStringLiteral("url=https://youtu.be/abc")}
            << none;
        // A link of blanks only is no reason to refuse the upload: the part "url=" is sent with an
        // empty value.
        QTest::newRow("add, youtube with an empty link")
            << int(ads::Add) << QStringLiteral("all") << QStringLiteral("ads") << QStringLiteral("all") << 0 << QString() << none
            << QStringLiteral("youtube") << QStringLiteral("   ")
            << QStringList{QStringLiteral("type=ads"), QStringLiteral("ads_type=all"), QStringLiteral("ads_data=0"),
                           QStringLiteral("file_type=youtube"), QStringLiteral("withFile=false"), QStringLiteral("url=")}
            << none;
        // Files follow from what is chosen and not from the kind: a PDF picked earlier goes out
        // under "text" too, with "withFile=true". Of the kinds in this table only "youtube" holds
        // files back.
        QTest::newRow("add, text with a leftover pdf")
            << int(ads::Add) << QStringLiteral("all") << QStringLiteral("ads") << QStringLiteral("all") << 0
            << QStringLiteral("pdf") << QStringList{QStringLiteral("one.pdf")} << QStringLiteral("text") << QString()
            << QStringList{QStringLiteral("type=ads"), QStringLiteral("ads_type=all"), QStringLiteral("ads_data=0"),
                           QStringLiteral("file_type=text"), QStringLiteral("withFile=true"),
                           QStringLiteral("files[]:1.pdf")}
            << QStringList{QStringLiteral("one.pdf")};
        // The audience column is empty because the custom mode sets it itself. "ads_data" is then
        // the student's id, 1001, which the test passes when it opens the form.
        QTest::newRow("add, custom student, two pdfs")
            << int(ads::Add) << QStringLiteral("custom") << QStringLiteral("ads") << QString() << 0 << QStringLiteral("pdf")
            << QStringList{QStringLiteral("one.pdf"), QStringLiteral("two.pdf")} << QStringLiteral("pdf") << QString()
            << QStringList{QStringLiteral("type=ads"), QStringLiteral("ads_type=student"), QStringLiteral("ads_data=1001"),
                           QStringLiteral("file_type=pdf"), QStringLiteral("withFile=true"),
                           QStringLiteral("files[]:1.pdf"), QStringLiteral("files[]:2.pdf")}
            << QStringList{QStringLiteral("one.pdf"), QStringLiteral("two.pdf")};
        QTest::newRow("add, files of any kind")
            << int(ads::Add) << QStringLiteral("all") << QStringLiteral("homework") << QStringLiteral("all") << 0
            << QStringLiteral("file") << QStringList{QStringLiteral("notes.txt"), QStringLiteral("c")}
            << QStringLiteral("file") << QString()
            << QStringList{QStringLiteral("type=homework"), QStringLiteral("ads_type=all"), QStringLiteral("ads_data=0"),
                           QStringLiteral("file_type=file"), QStringLiteral("withFile=true"),
                           QStringLiteral("files[]:1.txt"), QStringLiteral("files[]:2")}
            << QStringList{QStringLiteral("notes.txt"), QStringLiteral("c")};
        // In a staff upload "ads_data" is the uploader, staff id 2, and the class has a part of
        // its own, "ads_class". No class is sent as the word "null" and not as an empty value or
        // 0.
        QTest::newRow("staff, text, no class")
            << int(ads::Staff) << QString() << QString() << QString() << 0 << QString() << none << QStringLiteral("text")
            << QString()
            << QStringList{QStringLiteral("ads_data=2"), QStringLiteral("ads_class=null"), QStringLiteral("file_type=text"),
                           QStringLiteral("withFile=false")}
            << none;
        QTest::newRow("staff, class, files")
            << int(ads::Staff) << QString() << QString() << QString() << 13 << QStringLiteral("file")
            << QStringList{QStringLiteral("notes.txt"), QStringLiteral("c")} << QStringLiteral("file") << QString()
            << QStringList{QStringLiteral("ads_data=2"), QStringLiteral("ads_class=13"), QStringLiteral("file_type=file"),
                           QStringLiteral("withFile=true"), QStringLiteral("files[]:1.txt"), QStringLiteral("files[]:2")}
            << QStringList{QStringLiteral("notes.txt"), QStringLiteral("c")};
        QTest::newRow("staff, youtube after files")
            << int(ads::Staff) << QString() << QString() << QString() << 0 << QStringLiteral("pdf")
            << QStringList{QStringLiteral("one.pdf")} << QStringLiteral("youtube") << QStringLiteral(" https://youtu.be/x\t")
            << QStringList{QStringLiteral("ads_data=2"), QStringLiteral("ads_class=null"),
                           QStringLiteral("file_type=youtube"), QStringLiteral("withFile=false"),
                           QStringLiteral("url=https://youtu.be/x")}
            << none;
        // Changing the kind keeps the files, so two images go out under "file_type=pdf". The
        // uploaded names still follow the files, 1.jpg and 2.png, and not the kind.
        QTest::newRow("staff, pdf after images")
            << int(ads::Staff) << QString() << QString() << QString() << 8 << QStringLiteral("img")
            << QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")} << QStringLiteral("pdf") << QString()
            << QStringList{QStringLiteral("ads_data=2"), QStringLiteral("ads_class=8"), QStringLiteral("file_type=pdf"),
                           QStringLiteral("withFile=true"), QStringLiteral("files[]:1.jpg"), QStringLiteral("files[]:2.png")}
            << QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")};
        QTest::newRow("staff, text with leftover images")
            << int(ads::Staff) << QString() << QString() << QString() << 0 << QStringLiteral("img")
            << QStringList{QStringLiteral("d.jpg")} << QStringLiteral("text") << QString()
            << QStringList{QStringLiteral("ads_data=2"), QStringLiteral("ads_class=null"), QStringLiteral("file_type=text"),
                           QStringLiteral("withFile=true"), QStringLiteral("files[]:1.jpg")}
            << QStringList{QStringLiteral("d.jpg")};
    }

    void multipartParts()
    {
        QFETCH(int, twin);
        QFETCH(QString, mode);
        QFETCH(QString, category);
        QFETCH(QString, audience);
        QFETCH(int, classId);
        QFETCH(QString, pickKind);
        QFETCH(QStringList, files);
        QFETCH(QString, kind);
        QFETCH(QString, link);
        QFETCH(QStringList, parts);
        QFETCH(QStringList, sources);

        // The student id and name are passed in the free mode too. The rows with the mode "all"
        // expect "ads_data" to be 0 or the class, which shows that the id is ignored there.
        AdsForm* form = twin == ads::Staff ? open(ads::Staff) : open(ads::Add, mode, QStringLiteral("1001"), QStringLiteral("أحمد علي حسن"));
        QVERIFY(form);
        // Blanks around the texts are sent as typed.
        const QString title = QStringLiteral("  اجتماع الأسبوع");
        const QString description = QStringLiteral("السطر الأول\nالسطر الثاني  ");
        fill(form, title, description);
        // Only the free announcement form has a category and an audience to set. The class is
        // ticked while the audience is "class", and the row's own audience is applied last, so a
        // row can end on "all" with a class still ticked. A staff row takes the other branch and
        // ticks the class directly.
        if (!category.isEmpty() && !form->isCustomMode()) {
            form->setCategory(category);
            if (classId) {
                form->setAudience(QStringLiteral("class"));
                form->tickClass(classId, true);
            }
            form->setAudience(audience);
        } else if (classId) {
            form->tickClass(classId, true);
        }
        if (!pickKind.isEmpty()) {
            // The files are picked under their own kind, and the kind to send is set only
            // afterwards. The rows with leftover files depend on these two steps staying apart.
            form->setAttachmentKind(pickKind);
            QVERIFY(pick(form, samples(files), pickKind == QLatin1String("img")));
            QCOMPARE(form->chosenFiles(), samples(files));
        }
        form->setAttachmentKind(kind);
        form->linkField()->setText(link);
        QVERIFY(saved(form));
        // The message may appear a moment after the saving has ended, so it is polled for and not
        // read once.
        QTRY_COMPARE(admintest::shownMessage(form), ads::kAdded);

        const QList<RecordedRequest> sent = server().requestsTo(pathOf(ads::Twin(twin)));
        QCOMPARE(sent.size(), 1);
        const RecordedRequest& request = sent.first();
        // Only the beginning is compared, because the boundary follows it in the header and isn't
        // known to the test.
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        // The three common parts come first and the row's parts follow; comparing whole lists also
        // catches a part too many, a doubled one or a changed order. For the staff row without a
        // class the full list has seven entries.
        QCOMPARE(ads::partsOf(request), QStringList({QStringLiteral("code=season-7"), QStringLiteral("ads_title=") + title,
                                                QStringLiteral("ads_desc=") + description})
                                       + parts);
        // Every file part carries its file's bytes with the type of its extension.
        const QList<RecordedPart> fileParts = request.partsNamed(QStringLiteral("files[]"));
        QCOMPARE(fileParts.size(), sources.size());
        qint64 total = 0;
        for (int i = 0; i < sources.size(); ++i) {
            // An unreadable sample would give no bytes and could match an empty file part, so an
            // empty result is ruled out before the comparison.
            const QByteArray bytes = bytesOf(sample(sources.at(i)));
            QVERIFY(!bytes.isEmpty());
            QCOMPARE(fileParts.at(i).bytes, bytes);
            // The expected type is worked out from the name that was sent, such as 2.png, so the
            // name and the type of a part have to fit each other.
            QCOMPARE(fileParts.at(i).contentType, MultipartForm::contentTypeFor(fileParts.at(i).fileName));
            // The sum of the file sizes is needed further down: the server stores it in the row as
            // "size", in text form, and "0" when no file was sent.
            total += bytes.size();
        }

        // The server keeps the row first in its list, and the files under its own names.
        const Json& list = server().data().value(twin == ads::Staff ? "staff_files" : "admin_ads");
        QVERIFY(list.is_array() && !list.empty());
        const Json& row = list.front();
        QCOMPARE(ads::text(row, "ads_title"), title);
        QCOMPARE(ads::text(row, "ads_desc"), description);
        QCOMPARE(ads::text(row, "file_type"), kind);
        // For a link the column "files" holds the link itself, trimmed, in place of file names,
        // and no size is counted although images may still be chosen in the form.
        if (kind == QLatin1String("youtube")) {
            QCOMPARE(ads::text(row, "files"), link.trimmed());
            QCOMPARE(ads::text(row, "size"), QStringLiteral("0"));
        } else {
            QCOMPARE(ads::text(row, "size"), QString::number(total));
            // The names are kept in one string, separated by commas. Splitting an empty string
            // normally gives one empty entry; skipping those makes a row without files give a list
            // of length 0, which is what its empty sources need.
            const QStringList stored = ads::text(row, "files").split(QLatin1Char(','), Qt::SkipEmptyParts);
            QCOMPARE(stored.size(), sources.size());
            const QString folder = twin == ads::Staff ? QStringLiteral("uploads/ads_staff/") : QStringLiteral("uploads/ads/");
            for (int i = 0; i < stored.size(); ++i) {
                // The row holds bare file names. The folder depends on the twin and is added on
                // reading, so a stored path with a slash would be looked up in the wrong place.
                QVERIFY(!stored.at(i).contains(QLatin1Char('/')));
                // A file that isn't in the server's folder reads as empty here and fails the
                // comparison, since the samples were checked to be non-empty.
                QCOMPARE(server().data().file(folder + stored.at(i)).value_or(QByteArray()), bytesOf(sample(sources.at(i))));
            }
        }
        // Only a stored announcement is pushed, never a staff file.
        QCOMPARE(server().requestsTo(ads::kPushPath).size(), twin == ads::Staff ? 0 : 1);
        // The chosen files have to be there even after a link was sent without them, so the user
        // can go back to the earlier kind.
        expectIdle(form, title, description, pickKind.isEmpty() ? QStringList() : samples(files));
    }

    void storedRowsShowInTheLists()
    {
        // An announcement to one student: the list filters it by the student's class.
        AdsForm* form = open(ads::Add, QStringLiteral("custom"), QStringLiteral("1002"), QStringLiteral("Sara Kareem"));
        QVERIFY(form);
        fill(form, QStringLiteral("واجب"), QStringLiteral("حل التمارين"));
        QVERIFY(saved(form));
        // This variable has the same name as the namespace alias. ads::text() still works in its
        // scope, because a name in front of :: is looked up only among namespaces and types.
        const Json& ads = server().data().value("admin_ads");
        const Json& ad = ads.front();
        QCOMPARE(ads::text(ad, "ads_type"), QStringLiteral("student"));
        QCOMPARE(ads::text(ad, "ads_data"), QStringLiteral("1002"));
        // The form sent only the student's id. The server has to add the class, its title and the
        // student's name on its own; without "class" the list, which asks by class, would not find
        // an announcement made for one student.
        QCOMPARE(ads::text(ad, "class"), QStringLiteral("4"));
        QCOMPARE(ads::text(ad, "title"), QStringLiteral("الصف الرابع"));
        QCOMPARE(ads::text(ad, "stud_name"), QStringLiteral("Sara Kareem"));
        QCOMPARE(ads::text(ad, "category"), QStringLiteral("ads"));
        QCOMPARE(ads::text(ad, "files"), QString());
        QCOMPARE(ads::text(ad, "total_views"), QStringLiteral("0"));
        QVERIFY(QDateTime::fromString(ads::text(ad, "ads_date"), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        const QString adsId = ads::text(ad, "ads_id");
        // The id is new, and the push names it.
        int sameId = 0;
        // Counts the id over the whole list. 1 means that only the new row has it; an id already
        // used by an older announcement would give 2 and make the push name two rows.
        for (const Json& row : ads)
            sameId += ads::text(row, "ads_id") == adsId ? 1 : 0;
        QCOMPARE(sameId, 1);
        QCOMPARE(server().requestsTo(ads::kPushPath).first().formValue(QStringLiteral("data")), adsId);

        // A staff file: the list filters it by uploader and class.
        AdsForm* staff = open(ads::Staff);
        QVERIFY(staff);
        fill(staff, QStringLiteral("خطة"), QStringLiteral("خطة الأسبوع"));
        staff->tickClass(2, true);
        QVERIFY(saved(staff));
        const Json& file = server().data().value("staff_files").front();
        // The form sends just the staff id, 2, and the class. The name, the picture and the class
        // title in the row are what the server looked up for them.
        QCOMPARE(ads::text(file, "ads_data"), QStringLiteral("2"));
        QCOMPARE(ads::text(file, "name"), QStringLiteral("مدير النظام"));
        QCOMPARE(ads::text(file, "image1"), QStringLiteral("staff-2.jpg"));
        QCOMPARE(ads::text(file, "class"), QStringLiteral("2"));
        QCOMPARE(ads::text(file, "class_title"), QStringLiteral("الصف الثاني"));

        struct Read {
            QString url;
            Json rows;
        };
        // The rows are read back through the list addresses with the filters that should find
        // them: class 4, which only the server knew for student 1002, and staff id 2 with class 2.
        // The new rows have to be first on the first page.
        QList<Read> reads{{net::apiAddress(QStringLiteral("API/Admin_kw/Ads/Ads_Show.php?code=season-7&class=4&_page=0&_limit=20")), {}},
                          {net::apiAddress(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Show.php?staffID=2&class=2&_page=0&_limit=20")), {}}};
        for (Read& read : reads) {
            bool done = false;
            // The answer arrives later and is written through references to this round's
            // variables, so the wait for done has to stay inside the loop. A body that isn't JSON
            // becomes a null value and fails the check for an array.
            net::get(read.url, this, [&read, &done](const net::Reply& reply) {
                read.rows = json::parse(QByteArrayView(reply.body)).value_or(Json());
                done = true;
            });
            QTRY_VERIFY_WITH_TIMEOUT(done, ads::kTimeoutMs);
            QVERIFY(read.rows.is_array() && !read.rows.empty());
        }
        QCOMPARE(ads::text(reads.at(0).rows.front(), "ads_id"), adsId);
        QCOMPARE(ads::text(reads.at(1).rows.front(), "ads_title"), QStringLiteral("خطة"));
    }

    void checksInOrder_data()
    {
        QTest::addColumn<int>("twin");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("audience");
        QTest::addColumn<int>("classId");
        QTest::addColumn<QString>("message");    // empty: sent

        // With everything empty, several checks would fail at once; the message shows which one
        // comes first. The order is title, description, then class, and blanks, tabs and line
        // breaks count as empty.
        QTest::newRow("add, nothing") << int(ads::Add) << QString() << QString() << QStringLiteral("all") << 0 << ads::kNeedTitle;
        QTest::newRow("add, blank title before the class")
            << int(ads::Add) << QStringLiteral(" \t ") << QString() << QStringLiteral("class") << 0 << ads::kNeedTitle;
        QTest::newRow("add, blank description")
            << int(ads::Add) << QStringLiteral("عنوان") << QStringLiteral(" \n ") << QStringLiteral("all") << 0 << ads::kNeedDescription;
        QTest::newRow("add, description before the class")
            << int(ads::Add) << QStringLiteral("عنوان") << QString() << QStringLiteral("class") << 0 << ads::kNeedDescription;
        // With the title and the description given, the class is the first thing left to complain
        // about. The same texts pass with class 5, and under "all" without any class, so the class
        // counts only for the audience "class".
        QTest::newRow("add, class without a class")
            << int(ads::Add) << QStringLiteral("عنوان") << QStringLiteral("وصف") << QStringLiteral("class") << 0 << ads::kNeedClass;
        QTest::newRow("add, class with a class")
            << int(ads::Add) << QStringLiteral("عنوان") << QStringLiteral("وصف") << QStringLiteral("class") << 5 << QString();
        QTest::newRow("add, all without a class")
            << int(ads::Add) << QStringLiteral("عنوان") << QStringLiteral("وصف") << QStringLiteral("all") << 0 << QString();
        QTest::newRow("staff, nothing") << int(ads::Staff) << QString() << QString() << QString() << 0 << ads::kNeedTitle;
        QTest::newRow("staff, blank title") << int(ads::Staff) << QStringLiteral("   ") << QStringLiteral("وصف") << QString() << 3
                                            << ads::kNeedTitle;
        QTest::newRow("staff, blank description")
            << int(ads::Staff) << QStringLiteral("عنوان") << QStringLiteral("\t") << QString() << 0 << ads::kNeedDescription;
        // The staff form needs the two texts and nothing else: the class is optional, and neither
        // a file nor a link is asked for.
        QTest::newRow("staff, no class, file or link needed")
            << int(ads::Staff) << QStringLiteral("عنوان") << QStringLiteral("وصف") << QString() << 0 << QString();
    }

    void checksInOrder()
    {
        QFETCH(int, twin);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, audience);
        QFETCH(int, classId);
        QFETCH(QString, message);
        AdsForm* form = open(ads::Twin(twin));
        QVERIFY(form);
        fill(form, title, description);
        if (twin == ads::Add) {
            // Through the drop-down, as the user chooses.
            const int index = form->audiencePicker()->findData(audience);
            QVERIFY(index >= 0);
            form->audiencePicker()->setCurrentIndex(index);
            // Setting the index from code doesn't send activated(), which a combo box keeps for
            // the user's own choice. Without this line the form would not hear of the change.
            emit form->audiencePicker()->activated(index);
            QCOMPARE(form->audience(), audience);
            QCOMPARE(form->classList()->isVisibleTo(form), audience == QLatin1String("class"));
        }
        if (classId) {
            // Clicks the box as a user would, for both twins, instead of calling tickClass(), so
            // the connection from the box to the chosen class is covered as well.
            QCheckBox* box = form->classBox(classId);
            QVERIFY(box);
            box->click();
            QCOMPARE(form->chosenClass(), std::optional<int>(classId));
        }
        if (!message.isEmpty()) {
            // Clicked directly, because no upload starts here and saved() would wait for its end
            // until the timeout.
            form->saveButton()->click();
            QTRY_COMPARE(admintest::shownMessage(form), message);
            QVERIFY(!form->isSaving());
            // A request sent by mistake would reach the server only after the event loop has run
            // for a while. Without this pause the check for no request could pass too early.
            QTest::qWait(50);
            QVERIFY(server().requestsTo(pathOf(ads::Twin(twin))).isEmpty());
            return;
        }
        QVERIFY(saved(form));
        QCOMPARE(server().requestsTo(pathOf(ads::Twin(twin))).size(), 1);
        QTRY_COMPARE(admintest::shownMessage(form), ads::kAdded);
    }

    void checkOrderOfTheValues_data()
    {
        QTest::addColumn<int>("twin");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("audience");
        QTest::addColumn<bool>("student");
        // Spelled this way because "class" is a keyword.
        QTest::addColumn<bool>("klass");
        QTest::addColumn<QString>("message");
        QTest::newRow("student without a student") << int(ads::Add) << QStringLiteral("t") << QStringLiteral("d")
                                                   << QStringLiteral("student") << false << false << ads::kNeedStudent;
        QTest::newRow("title before the student") << int(ads::Add) << QString() << QStringLiteral("d")
                                                  << QStringLiteral("student") << false << false << ads::kNeedTitle;
        QTest::newRow("description before the student") << int(ads::Add) << QStringLiteral("t") << QString()
                                                         << QStringLiteral("student") << false << false << ads::kNeedDescription;
        QTest::newRow("student with a student") << int(ads::Add) << QStringLiteral("t") << QStringLiteral("d")
                                                << QStringLiteral("student") << true << false << QString();
        // The student id is set and yet the class is asked for: a student never stands in for a
        // class. The row after it shows that the staff form doesn't look at the audience at all.
        QTest::newRow("class without a class") << int(ads::Add) << QStringLiteral("t") << QStringLiteral("d")
                                               << QStringLiteral("class") << true << false << ads::kNeedClass;
        QTest::newRow("staff ignores the audience") << int(ads::Staff) << QStringLiteral("t") << QStringLiteral("d")
                                                    << QStringLiteral("class") << false << false << QString();
    }

    void checkOrderOfTheValues()
    {
        QFETCH(int, twin);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, audience);
        QFETCH(bool, student);
        QFETCH(bool, klass);
        QFETCH(QString, message);
        // The check runs on plain values without a form, which reaches combinations that the
        // pickers don't offer, such as the audience "student" with no student. Fields the row
        // doesn't fill stay as the type sets them.
        adsform::Values values;
        values.title = title;
        values.description = description;
        values.audience = audience;
        if (student)
            values.studentId = 1001;
        if (klass)
            values.classId = 3;
        const std::optional<QString> failed =
            adsform::firstFailedCheck(twin == ads::Staff ? adsform::staffFileTwin() : adsform::announcementTwin(), values);
        // No failed check is turned into an empty text, which is how the table writes a row that
        // passes.
        QCOMPARE(failed.value_or(QString()), message);
    }

    void customFormWithoutAStudentSendsNothing()
    {
        // Made directly (not through the registry) with an id that is no number.
        AdsForm* form = open(ads::Add, QStringLiteral("custom"), QStringLiteral("x7"), QStringLiteral("Sara Kareem"));
        QVERIFY(form);
        // The constructor accepts "x7" and just ends up without a student, while the registered
        // way in refuses such an id before a form exists. The check on saving is therefore what
        // stops the upload here.
        QVERIFY(!form->studentId());
        fill(form, QStringLiteral("عنوان"), QStringLiteral("وصف"));
        form->saveButton()->click();
        QTRY_COMPARE(admintest::shownMessage(form), ads::kNeedStudent);
        QTest::qWait(50);
        QVERIFY(server().requestsTo(ads::kAdsPath).isEmpty());
    }

    void pushByAudience_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("audience");
        QTest::addColumn<int>("classId");
        QTest::addColumn<QString>("user");
        // "user" follows the audience in the same way as "ads_data" in the upload: 0 for all, the
        // class number for a class, the student's id for a student. In the second row class 16 is
        // ticked and the audience is "all" again, so the value has to be 0 and not 16.
        QTest::newRow("all, ads") << QStringLiteral("all") << QStringLiteral("ads") << QStringLiteral("all") << 0
                                  << QStringLiteral("0");
        QTest::newRow("all keeps no class") << QStringLiteral("all") << QStringLiteral("homework") << QStringLiteral("all")
                                            << 16 << QStringLiteral("0");
        QTest::newRow("class, Schedule") << QStringLiteral("all") << QStringLiteral("Schedule") << QStringLiteral("class")
                                         << 14 << QStringLiteral("14");
        QTest::newRow("student") << QStringLiteral("custom") << QStringLiteral("ads") << QStringLiteral("student") << 0
                                 << QStringLiteral("1004");
    }

    void pushByAudience()
    {
        QFETCH(QString, mode);
        QFETCH(QString, category);
        QFETCH(QString, audience);
        QFETCH(int, classId);
        QFETCH(QString, user);
        AdsForm* form = open(ads::Add, mode, QStringLiteral("1004"), QStringLiteral("Lina Haider"));
        QVERIFY(form);
        // The blank at the end of the title and the one at the start of the description have to
        // arrive in the push unchanged, as they do in the upload.
        const QString title = QStringLiteral("رحلة مدرسية ");
        const QString description = QStringLiteral(" غداً الساعة 8");
        fill(form, title, description);
        if (!form->isCustomMode()) {
            const int index = form->categoryPicker()->findData(category);
            form->categoryPicker()->setCurrentIndex(index);
            // Sent by hand for the same reason as in checksInOrder: setting the index alone
            // doesn't count as the user's choice.
            emit form->categoryPicker()->activated(index);
            if (classId) {
                // The class list belongs to the audience "class", so that is chosen before the
                // click on the box. The row's audience follows and may go back to "all" with the
                // tick kept.
                form->setAudience(QStringLiteral("class"));
                form->classBox(classId)->click();
            }
            form->setAudience(audience);
        }
        QCOMPARE(form->category(), category);
        QVERIFY(saved(form));
        const QList<RecordedRequest> pushes = server().requestsTo(ads::kPushPath);
        QCOMPARE(pushes.size(), 1);
        const RecordedRequest& push = pushes.first();
        // The field names are compared as a list, so an added, dropped or moved field fails as
        // well as a renamed one.
        QCOMPARE(hometest::formKeys(push),
                 (QStringList{QStringLiteral("data"), QStringLiteral("type"), QStringLiteral("body"), QStringLiteral("user"),
                              QStringLiteral("title"), QStringLiteral("with_img"), QStringLiteral("fromUser"),
                              QStringLiteral("payload"), QStringLiteral("code")}));
        // The id is read from the server's newest row and not fixed in the test. It can match only
        // if the push was built from the answer to the upload, which ties the order: first store,
        // then push.
        QCOMPARE(push.formValue(QStringLiteral("data")), ads::text(server().data().value("admin_ads").front(), "ads_id"));
        QCOMPARE(push.formValue(QStringLiteral("type")), audience);
        QCOMPARE(push.formValue(QStringLiteral("user")), user);
        QCOMPARE(push.formValue(QStringLiteral("body")), description);
        QCOMPARE(push.formValue(QStringLiteral("title")), title);
        QCOMPARE(push.formValue(QStringLiteral("with_img")), QStringLiteral("false"));
        QCOMPARE(push.formValue(QStringLiteral("fromUser")), QStringLiteral("2"));
        QCOMPARE(push.formValue(QStringLiteral("payload")), category);
        QCOMPARE(push.formValue(QStringLiteral("code")), QStringLiteral("season-7"));
        // The push's answer is the line under the fields.
        QTRY_COMPARE(admintest::shownMessage(form), ads::kAdded);
        QCOMPARE(form->pushMessage(), QStringLiteral("تم"));
        QVERIFY(form->pushLabel()->isVisibleTo(form));
        QCOMPARE(form->pushLabel()->text(), QStringLiteral("تم"));
        QVERIFY(form->pushLabel()->font().bold());
        // The form stays open with everything kept.
        QCOMPARE(m_world->navigator->topPage(), form);
        expectIdle(form, title, description, {});
    }

    void pushAnswers_data()
    {
        QTest::addColumn<QString>("setting");     // the server's "push_answer"; empty: its own answer
        QTest::addColumn<bool>("drop");            // the push's connection drops
        QTest::addColumn<QString>("pushMessage");  // the line shown, "0": none
        // The line is shown only for a text in "message" that came with a good HTTP status. The
        // "status" inside the body has no say, so "no" still shows its message, while a number,
        // null, a missing key, a body that isn't a map and an HTTP status 500 all leave the marker
        // "0".
        QTest::newRow("message") << QStringLiteral(R"({"body":{"status":"ok","message":"وصل"}})") << false
                                 << QStringLiteral("وصل");
        QTest::newRow("message not ok still shown") << QStringLiteral(R"({"body":{"status":"no","message":"رفض"}})")
                                                    << false << QStringLiteral("رفض");
        QTest::newRow("message missing") << QStringLiteral(R"({"body":{"status":"ok"}})") << false << QStringLiteral("0");
        QTest::newRow("message a number") << QStringLiteral(R"({"body":{"status":"ok","message":5}})") << false
                                          << QStringLiteral("0");
        QTest::newRow("message null") << QStringLiteral(R"({"body":{"status":"ok","message":null}})") << false
                                      << QStringLiteral("0");
        QTest::newRow("a text, not a map") << QStringLiteral(R"({"body":"done"})") << false << QStringLiteral("0");
        QTest::newRow("not JSON") << QStringLiteral(R"({"text":"<html>"})") << false << QStringLiteral("0");
        QTest::newRow("status 500") << QStringLiteral(R"({"status":500,"body":{"message":"x"}})") << false
                                    << QStringLiteral("0");
        QTest::newRow("dropped") << QString() << true << QStringLiteral("0");
    }

    void pushAnswers()
    {
        QFETCH(QString, setting);
        QFETCH(bool, drop);
        QFETCH(QString, pushMessage);
        // The prepared answer and the fault have to be set before the save, because the push
        // follows the upload without any further step by the test.
        if (!setting.isEmpty())
            server().data().value("push_answer") = Json::parse(setting.toStdString());
        if (drop)
            server().setFault(ads::kPushPath, admintest::dropped());
        AdsForm* form = open(ads::Add);
        QVERIFY(form);
        fill(form, QStringLiteral("عنوان"), QStringLiteral("وصف"));
        QVERIFY(saved(form));
        // When the connection is dropped the push need not be on record, so the request is
        // required only in the other rows.
        QVERIFY(!server().requestsTo(ads::kPushPath).isEmpty() || drop);
        // A stored announcement is reported stored whatever became of its push.
        QTRY_COMPARE(admintest::shownMessage(form), ads::kAdded);
        QCOMPARE(server().data().value("admin_ads").front()["ads_title"].get<std::string>(), std::string("عنوان"));
        QCOMPARE(form->pushMessage(), pushMessage);
        QCOMPARE(form->pushLabel()->isVisibleTo(form), pushMessage != QLatin1String("0"));
        expectIdle(form, QStringLiteral("عنوان"), QStringLiteral("وصف"), {});
    }

    void answers_data()
    {
        QTest::addColumn<int>("twin");
        QTest::addColumn<int>("fault");            // 0 answer, 1 not JSON, 2 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");      // empty: none shown
        QTest::addColumn<QString>("pushedId");     // empty: no push

        // Neither the word "null" nor a missing "ads_id" is an id to push with, though the
        // announcement counts as stored. A number is accepted like a text: 77 is pushed as "77".
        QTest::newRow("add, id null") << int(ads::Add) << 0 << QByteArray(R"({"error":false,"ads_id":"null"})") << 200
                                      << ads::kAdded << QString();
        QTest::newRow("add, id missing") << int(ads::Add) << 0 << QByteArray(R"({"error":false})") << 200 << ads::kAdded << QString();
        QTest::newRow("add, id a number") << int(ads::Add) << 0 << QByteArray(R"({"error":false,"ads_id":77})") << 200 << ads::kAdded
                                          << QStringLiteral("77");
        QTest::newRow("add, refused") << int(ads::Add) << 0 << QByteArray(R"({"error":true,"msg":"x"})") << 200 << QString()
                                      << QString();
        // Any 2xx is a stored announcement, and its push goes out.
        QTest::newRow("add, 201") << int(ads::Add) << 0 << QByteArray(R"({"error":false,"ads_id":"5"})") << 201 << ads::kAdded
                                  << QStringLiteral("5");
        // The status is judged before the body: "error":false in an answer with status 500 doesn't
        // make it a success.
        QTest::newRow("add, 500") << int(ads::Add) << 0 << QByteArray(R"({"error":false})") << 500 << ads::kNotSaved << QString();
        QTest::newRow("add, 404") << int(ads::Add) << 0 << QByteArray("not here") << 404 << ads::kNotSaved << QString();
        // Taken with an answer nobody can read: the announcement may be stored.
        QTest::newRow("add, not JSON") << int(ads::Add) << 1 << QByteArray() << 200
                                       << net::unknownText(QStringLiteral("API/Admin_kw/Ads/Ads_Add"), true) << QString();
        // "false" in quotes isn't the boolean false, so the answer counts as unreadable. No push
        // goes out although an id is there, since it isn't certain that the announcement was
        // stored.
        QTest::newRow("add, error not a boolean") << int(ads::Add) << 0 << QByteArray(R"({"error":"false","ads_id":"5"})") << 200
                                                  << net::unknownText(QStringLiteral("API/Admin_kw/Ads/Ads_Add"), true) << QString();
        // The rows for unclear outcomes differ in one argument: true is passed where the server
        // did answer, though unreadably, and left out where the connection dropped.
        QTest::newRow("add, no connection") << int(ads::Add) << 2 << QByteArray() << 0
                                            << net::unknownText(QStringLiteral("API/Admin_kw/Ads/Ads_Add")) << QString();
        QTest::newRow("staff, stored") << int(ads::Staff) << 0 << QByteArray(R"({"error":false,"ads_id":"5"})") << 200 << ads::kAdded
                                       << QString();
        // "error":true is a refusal and shows no message, while a missing "error" two rows further
        // on is an unclear outcome and does.
        QTest::newRow("staff, refused") << int(ads::Staff) << 0 << QByteArray(R"({"error":true})") << 200 << QString()
                                        << QString();
        // Done, without saying how: it may be stored.
        QTest::newRow("staff, 204") << int(ads::Staff) << 0 << QByteArray() << 204
                                    << net::unknownText(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Add"), true) << QString();
        QTest::newRow("staff, 503") << int(ads::Staff) << 0 << QByteArray(R"({"error":false})") << 503 << ads::kNotSaved << QString();
        QTest::newRow("staff, error missing") << int(ads::Staff) << 0 << QByteArray(R"({"ok":1})") << 200
                                              << net::unknownText(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Add"), true)
                                              << QString();
        QTest::newRow("staff, no connection") << int(ads::Staff) << 2 << QByteArray() << 0
                                              << net::unknownText(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Add")) << QString();
    }

    void answers()
    {
        QFETCH(int, twin);
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, pushedId);
        const QString path = pathOf(ads::Twin(twin));
        server().setFault(path, fault == 2 ? admintest::dropped()
                                           : fault == 1 ? admintest::notJson() : admintest::answer(body, status));
        AdsForm* form = open(ads::Twin(twin));
        QVERIFY(form);
        fill(form, QStringLiteral("عنوان"), QStringLiteral("وصف"));
        // An image is attached in every row so that the check at the end can show that the files
        // survive each kind of answer, failures included.
        form->setAttachmentKind(QStringLiteral("img"));
        QVERIFY(pick(form, samples({QStringLiteral("a.jpg")}), true));
        // Has to be true in all rows, since every outcome ends the saving; which one it was shows
        // only in the message.
        QVERIFY(saved(form));
        if (message.isEmpty()) {
            // A refusal ends the saving silently.
            QTest::qWait(100);
            // The pause before this gives a late message the time to appear, so its absence means
            // something.
            QVERIFY(!admintest::currentMessage(form));
        } else {
            QTRY_COMPARE(admintest::shownMessage(form), message);
        }
        const QList<RecordedRequest> pushes = server().requestsTo(ads::kPushPath);
        QCOMPARE(pushes.size(), pushedId.isEmpty() ? 0 : 1);
        if (!pushedId.isEmpty())
            QCOMPARE(pushes.first().formValue(QStringLiteral("data")), pushedId);
        expectIdle(form, QStringLiteral("عنوان"), QStringLiteral("وصف"), samples({QStringLiteral("a.jpg")}));
        QCOMPARE(m_world->navigator->topPage(), form);
        // The push's answer shows only after a push.
        QCOMPARE(form->pushMessage(), pushedId.isEmpty() ? QStringLiteral("0") : QStringLiteral("تم"));
        QCOMPARE(form->pushLabel()->isVisibleTo(form), !pushedId.isEmpty());

        // Pressing again sends again; after a stored add only once the user
        // changed something (the same announcement is not published twice).
        server().clearFaults();
        const bool stored = message == ads::kAdded;
        // The button is locked only after a stored upload. After a refusal, a failure or an
        // unclear outcome it stays enabled, so the user can try again without changing anything.
        QCOMPARE(form->saveButton()->isEnabled(), !stored);
        // Typed key by key into the inner line edit, as a user would, because an edit by the user
        // is what should unlock the button.
        if (stored)
            QTest::keyClicks(form->titleField()->lineEdit(), QStringLiteral(" 2"));
        QVERIFY(saved(form));
        QTRY_COMPARE(admintest::shownMessage(form), ads::kAdded);
    }

    void noSeasonCodeSendsNothing_data()
    {
        QTest::addColumn<int>("twin");
        QTest::newRow("announcement") << int(ads::Add);
        QTest::newRow("staff file") << int(ads::Staff);
    }

    void noSeasonCodeSendsNothing()
    {
        QFETCH(int, twin);
        // Emptied before the form is opened and saved. init() sets it again, so the next test
        // isn't affected.
        session().seasonCode.reset();
        AdsForm* form = open(ads::Twin(twin));
        QVERIFY(form);
        fill(form, QStringLiteral("عنوان"), QStringLiteral("وصف"));
        // The saving still ends with its signal although nothing was sent, so the form doesn't
        // stay locked; the message tells that it failed.
        QVERIFY(saved(form));
        QTRY_COMPARE(admintest::shownMessage(form), ads::kNotSaved);
        QTest::qWait(50);
        QVERIFY(server().requestsTo(pathOf(ads::Twin(twin))).isEmpty());
        QVERIFY(server().requestsTo(ads::kPushPath).isEmpty());
        expectIdle(form, QStringLiteral("عنوان"), QStringLiteral("وصف"), {});
    }

    void unreadableFileSendsNothing()
    {
        AdsForm* form = open(ads::Add);
        QVERIFY(form);
        fill(form, QStringLiteral("عنوان"), QStringLiteral("وصف"));
        form->setAttachmentKind(QStringLiteral("file"));
        // The picker returns a path to a file that was never written, as if it had been deleted
        // between the choice and the upload. The pick itself is accepted; the failure shows on
        // saving, before any request is made.
        QVERIFY(pick(form, QStringList{sample(QStringLiteral("gone.bin"))}, false));
        QVERIFY(saved(form));
        QTRY_COMPARE(admintest::shownMessage(form), ads::kNotSaved);
        QVERIFY(server().requestsTo(ads::kAdsPath).isEmpty());
    }

    void progressWhileSaving()
    {
        // The arguments are the bytes sent and the total, so 1 of 2 gives 50%. A total of 0 has to
        // give 0% and must not lead to a division by zero.
        QCOMPARE(MultipartForm::progressText(1, 2), QStringLiteral("50% / 100%"));
        QCOMPARE(MultipartForm::progressText(0, 0), QStringLiteral("0% / 100%"));
        server().setFault(ads::kAdsPath, admintest::slow(3000));
        AdsForm* form = open(ads::Add);
        QVERIFY(form);
        fill(form, QStringLiteral("عنوان"), QStringLiteral("وصف"));
        form->setAttachmentKind(QStringLiteral("img"));
        QVERIFY(pick(form, samples({QStringLiteral("a.jpg"), QStringLiteral("b.png")}), true));
        // saved() isn't used here because the form has to be looked at while the upload is
        // running. The spy is still made before the click, so the end can't be missed.
        QSignalSpy finished(form, &AdsForm::saveFinished);
        form->saveButton()->click();
        // One upload at a time: the button gives way to the saving view.
        QVERIFY(form->isSaving());
        QVERIFY(!form->saveButton()->isVisibleTo(form));
        QVERIFY(form->savingView()->isVisibleTo(form));
        QCOMPARE(admintest::plain(form->findChild<QLabel*>(QStringLiteral("adsSavingText"))->text()),
                 QStringLiteral("جاري الحفظ...."));
        QVERIFY(form->progressBar()->isVisibleTo(form));
        QVERIFY(!form->pushLabel()->isVisibleTo(form));
        // The whole body goes out before the late answer.
        QTRY_COMPARE_WITH_TIMEOUT(form->progressLabel()->text(), QStringLiteral("100% / 100%"), ads::kTimeoutMs);
        QCOMPARE(form->progressBar()->value(), form->progressBar()->maximum());
        // Sets the progress directly to get a value in the middle, which a small local upload
        // would pass too quickly to be caught.
        form->setUploadProgress(50, 100);
        QCOMPARE(form->progressLabel()->text(), QStringLiteral("50% / 100%"));
        QCOMPARE(form->uploadPercent(), 50.0);
        // Comparing the doubled value with the maximum tests "half" without fixing the bar's
        // scale; it does ask for an even maximum.
        QCOMPARE(form->progressBar()->value() * 2, form->progressBar()->maximum());
        // A video link shows no progress, and a tick row stays usable.
        form->kindBox(QStringLiteral("youtube"))->click();
        // The rows still react during an upload. The kind decides whether the bar is shown, and
        // going back to "img" brings it back without restarting anything.
        QCOMPARE(form->attachmentKind(), QStringLiteral("youtube"));
        QVERIFY(!form->progressBar()->isVisibleTo(form));
        form->setAttachmentKind(QStringLiteral("img"));
        QVERIFY(form->progressBar()->isVisibleTo(form));
        // wait() counts only a signal that comes after the call. All checks since the click
        // therefore have to be done before the delayed answer arrives; shortening the delay could
        // make this line run into its timeout.
        QVERIFY(finished.wait(ads::kTimeoutMs));
        QTRY_COMPARE(admintest::shownMessage(form), ads::kAdded);
        expectIdle(form, QStringLiteral("عنوان"), QStringLiteral("وصف"),
                   samples({QStringLiteral("a.jpg"), QStringLiteral("b.png")}));
        // The next upload (after a change: the same one is not sent twice)
        // starts from nothing.
        QVERIFY(!form->saveButton()->isEnabled());
        QTest::keyClicks(form->titleField()->lineEdit(), QStringLiteral(" 2"));
        // The second upload is delayed too, so it is still under way when the starting values are
        // read. They are read straight after the click, before the event loop can report any bytes
        // sent.
        server().setFault(ads::kAdsPath, admintest::slow(2000));
        form->saveButton()->click();
        QCOMPARE(form->progressLabel()->text(), QStringLiteral("0% / 100%"));
        QCOMPARE(form->progressBar()->value(), 0);
        // Waits for the second upload to end, so the test doesn't tear the form and the server
        // down in the middle of it.
        QTRY_VERIFY_WITH_TIMEOUT(!form->isSaving(), ads::kTimeoutMs);
    }

    void uploadKeepsTheFilesItStartedWith()
    {
        // The delay keeps the upload open long enough for the second pick and the changed title.
        // Without it the saving could be over before they happen.
        server().setFault(ads::kStaffPath, admintest::slow(2500));
        AdsForm* form = open(ads::Staff);
        QVERIFY(form);
        fill(form, QStringLiteral("عنوان"), QStringLiteral("وصف"));
        form->setAttachmentKind(QStringLiteral("img"));
        QVERIFY(pick(form, samples({QStringLiteral("a.jpg")}), true));
        QSignalSpy finished(form, &AdsForm::saveFinished);
        form->saveButton()->click();
        QVERIFY(form->isSaving());
        // The picker stays usable; the new choice is for the next upload.
        QVERIFY(form->imagesButton()->isVisibleTo(form));
        QVERIFY(pick(form, samples({QStringLiteral("b.png"), QStringLiteral("e.png")}), true));
        form->titleField()->setText(QStringLiteral("عنوان آخر"));
        QVERIFY(finished.wait(ads::kTimeoutMs));
        const QList<RecordedRequest> sent = server().requestsTo(ads::kStaffPath);
        QCOMPARE(sent.size(), 1);
        // The request holds the title and the file from the moment of the click, "a.jpg" alone and
        // not the two files chosen afterwards. The form has to copy both when saving starts
        // instead of reading its fields again later.
        QCOMPARE(sent.first().partValue(QStringLiteral("ads_title")), QStringLiteral("عنوان"));
        const QList<RecordedPart> files = sent.first().partsNamed(QStringLiteral("files[]"));
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().bytes, bytesOf(sample(QStringLiteral("a.jpg"))));
        // The new choice isn't cleared when the earlier upload ends; it stays for the next one.
        QCOMPARE(form->chosenFiles(), samples({QStringLiteral("b.png"), QStringLiteral("e.png")}));
    }

    void pickers()
    {
        AdsForm* form = open(ads::Add);
        QVERIFY(form);
        // Images: several at once, the picker's order kept. The whole row
        // answers a tap, not only its box.
        QCheckBox* images = form->kindBox(QStringLiteral("img"));
        // The box has to be more than twice as wide as its own text needs, which shows that it
        // stretches over the row and takes taps beside the label too.
        QVERIFY(images->width() > images->sizeHint().width() * 2);
        admintest::press(images);
        QCOMPARE(form->attachmentKind(), QStringLiteral("img"));
        QVERIFY(form->imagesButton()->isVisibleTo(form));
        QVERIFY(!form->filesButton()->isVisibleTo(form));
        QCOMPARE(form->imagesButton()->text(), QStringLiteral("رفع صورة"));
        QSignalSpy changed(form, &AdsForm::filesChanged);
        // b.png comes before a.jpg on purpose: a form that sorted the paths would fail the
        // comparison below.
        m_picker->nextFiles = samples({QStringLiteral("b.png"), QStringLiteral("a.jpg")});
        // Done by hand instead of with pick(), because this is about the button and pick() calls
        // the form's method directly.
        const int answered = m_picker->answered;
        form->imagesButton()->click();
        QTRY_VERIFY(m_picker->answered > answered);
        QCOMPARE(form->chosenFiles(), samples({QStringLiteral("b.png"), QStringLiteral("a.jpg")}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_picker->lastFilters.size(), 1);
        QVERIFY(m_picker->lastFilters.first().contains(QStringLiteral("*.jpg")));
        QVERIFY(m_picker->lastFilters.first().contains(QStringLiteral("*.png")));
        // A cancel, or a pick of nothing, keeps the choice.
        QVERIFY(pick(form, std::nullopt, true));
        QVERIFY(pick(form, QStringList{}, true));
        QCOMPARE(form->chosenFiles(), samples({QStringLiteral("b.png"), QStringLiteral("a.jpg")}));
        QCOMPARE(changed.size(), 1);
        // PDFs only for the kind "pdf", any file for "file"; a kind change keeps the files.
        form->kindBox(QStringLiteral("pdf"))->click();
        QCOMPARE(form->chosenFiles(), samples({QStringLiteral("b.png"), QStringLiteral("a.jpg")}));
        QVERIFY(form->filesButton()->isVisibleTo(form));
        QVERIFY(!form->imagesButton()->isVisibleTo(form));
        QCOMPARE(form->filesButton()->text(), QStringLiteral("رفع PDF"));
        // A cancelled pick is enough to learn which filter the form asked for, and it leaves the
        // chosen files alone.
        QVERIFY(pick(form, std::nullopt, false));
        QCOMPARE(m_picker->lastFilters, QStringList{QStringLiteral("PDF (*.pdf)")});
        form->kindBox(QStringLiteral("file"))->click();
        QCOMPARE(form->filesButton()->text(), QStringLiteral("رفع ملف"));
        QVERIFY(pick(form, samples({QStringLiteral("notes.txt")}), false));
        QVERIFY(m_picker->lastFilters.isEmpty());
        // A new pick replaces the old files instead of adding to them; the two images are gone.
        QCOMPARE(form->chosenFiles(), samples({QStringLiteral("notes.txt")}));
        // Tapping the ticked row keeps it ticked; only one row is ever ticked.
        form->kindBox(QStringLiteral("file"))->click();
        // A check box clicked while ticked would untick itself, which would leave no kind at all.
        // The form has to put the tick back.
        QCOMPARE(form->attachmentKind(), QStringLiteral("file"));
        for (const adsform::AttachmentKind& kind : adsform::attachmentKinds())
            QCOMPARE(form->kindBox(kind.value)->isChecked(), kind.value == QLatin1String("file"));
        form->kindBox(QStringLiteral("text"))->click();
        QVERIFY(!form->preview()->isVisibleTo(form));
        QVERIFY(!form->filesButton()->isVisibleTo(form) && !form->imagesButton()->isVisibleTo(form));
        // The kind "text" hides the preview and the buttons but doesn't drop the files, which is
        // why an upload under "text" can still carry some.
        QCOMPARE(form->chosenFiles(), samples({QStringLiteral("notes.txt")}));
    }

    void classBoxesChooseOne()
    {
        AdsForm* form = open(ads::Add);
        QVERIFY(form);
        form->setAudience(QStringLiteral("class"));
        QVERIFY(form->classList()->isVisibleTo(form));
        QVERIFY(!form->allAudienceLabel()->isVisibleTo(form));
        // The boxes behave like radio buttons with one difference: clicking 15 after 7 moves the
        // tick, but clicking the ticked box again clears it, because having no class is a valid
        // state.
        form->classBox(7)->click();
        form->classBox(15)->click();
        QCOMPARE(form->chosenClass(), std::optional<int>(15));
        QVERIFY(!form->classBox(7)->isChecked());
        QVERIFY(form->classBox(15)->isChecked());
        // Unticking the chosen class leaves none.
        form->classBox(15)->click();
        QVERIFY(!form->chosenClass());
        QVERIFY(!form->classBox(15)->isChecked());
        // A class survives the way back to "all".
        form->classBox(9)->click();
        // The chosen class is kept apart from the audience, so switching to "all" and back loses
        // nothing. What is sent under "all" is still 0, as multipartParts shows.
        form->setAudience(QStringLiteral("all"));
        QCOMPARE(form->chosenClass(), std::optional<int>(9));
        QVERIFY(form->allAudienceLabel()->isVisibleTo(form));
        QVERIFY(!form->classList()->isVisibleTo(form));
        form->setAudience(QStringLiteral("class"));
        QVERIFY(form->classBox(9)->isChecked());
    }

    void previews()
    {
        AdsForm* form = open(ads::Add);
        QVERIFY(form);
        auto* uploading = form->findChild<QWidget*>(QStringLiteral("adsUploadingAnimation"));
        QVERIFY(uploading);
        // Nothing chosen: the uploading animation for every file kind.
        for (const QString& kind : {QStringLiteral("img"), QStringLiteral("pdf"), QStringLiteral("file")}) {
            // The kind alone decides which preview is shown; with no file chosen, all three file
            // kinds have to share the same waiting widget.
            form->setAttachmentKind(kind);
            QVERIFY(form->preview()->isVisibleTo(form));
            QCOMPARE(form->preview()->currentWidget(), uploading);
        }
        // Images in a grid of three columns, each cell filled.
        form->setAttachmentKind(QStringLiteral("img"));
        const QStringList four = samples({QStringLiteral("a.jpg"), QStringLiteral("b.png"), QStringLiteral("d.jpg"),
                                          QStringLiteral("e.png")});
        QVERIFY(pick(form, four, true));
        QCOMPARE(form->preview()->height(), 355);
        QVERIFY(form->imageGrid()->isVisibleTo(form));
        auto* grid = qobject_cast<QGridLayout*>(form->imageGrid()->layout());
        QVERIFY(grid);
        QList<QWidget*> tiles;
        for (QWidget* tile : form->imageGrid()->findChildren<QWidget*>(QStringLiteral("adsImageTile"))) {
            // Hidden tiles aren't counted. isHidden() looks at the tile's own state and not at its
            // ancestors, so the result doesn't depend on the window being shown.
            if (!tile->isHidden())
                tiles << tile;
        }
        QCOMPARE(tiles.size(), 4);
        for (QWidget* tile : tiles) {
            int row = -1, column = -1, rows = 0, columns = 0;
            grid->getItemPosition(grid->indexOf(tile), &row, &column, &rows, &columns);
            // The search doesn't have to return the tiles in grid order, so each one is matched to
            // its file through its property "path". The fourth file has index 3 and belongs in row
            // 1, column 0. An unknown path gives -1, and -1 % 3 is -1, which no real column
            // equals.
            const int index = int(four.indexOf(tile->property("path").toString()));
            QCOMPARE(row, index / 3);
            QCOMPARE(column, index % 3);
        }
        // Images under "pdf" have no preview, which is said, not an error.
        form->setAttachmentKind(QStringLiteral("pdf"));
        // The files are still the four images, since changing the kind keeps them. None of them is
        // a PDF, so the label takes the place of the page view.
        QVERIFY(form->pdfMissingLabel()->isVisibleTo(form));
        QCOMPARE(form->pdfMissingLabel()->text(), ads::kNoPreview);
        // A PDF shows its first file.
        QVERIFY(pick(form, samples({QStringLiteral("one.pdf"), QStringLiteral("two.pdf")}), false));
        // Read right after the pick without waiting, so the document has to be loaded by the time
        // the files are taken over.
        QCOMPARE(form->pdfDocument()->status(), QPdfDocument::Status::Ready);
        QVERIFY(form->pdfDocument()->pageCount() > 0);
        QVERIFY(!form->pdfMissingLabel()->isVisibleTo(form));
        auto* pdfView = form->findChild<QWidget*>(QStringLiteral("adsPdfPreview"));
        QVERIFY(pdfView && pdfView->isVisibleTo(form));
        // Files: their count and no preview.
        form->setAttachmentKind(QStringLiteral("file"));
        // Both PDFs are still chosen, and under "file" only their number is shown. The preview is
        // also lower here, 100 against 355 for the images.
        QCOMPARE(admintest::plain(form->fileCountLabel()->text()), QStringLiteral("(2)"));
        auto* noPreview = form->findChild<QLabel*>(QStringLiteral("adsFileNoPreview"));
        QVERIFY(noPreview && noPreview->isVisibleTo(form));
        QCOMPARE(noPreview->text(), ads::kNoPreview);
        QCOMPARE(form->preview()->height(), 100);
        // A video link: the link field, whatever files are chosen.
        form->setAttachmentKind(QStringLiteral("youtube"));
        QVERIFY(form->linkField()->isVisibleTo(form));
        QCOMPARE(form->linkField()->lineEdit()->placeholderText(), QStringLiteral("رابط الفيديو من اليوتيوب"));
        QVERIFY(!form->imagesButton()->isVisibleTo(form) && !form->filesButton()->isVisibleTo(form));
    }

    void followsTheTheme_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }

    void followsTheTheme()
    {
        QFETCH(QString, theme);
        // The theme is set on the world's scope before the form is opened. The custom mode is used
        // because only it has the student's name, whose colour is checked below.
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        AdsForm* form = open(ads::Add, QStringLiteral("custom"), QStringLiteral("1001"), QStringLiteral("أحمد علي حسن"));
        QVERIFY(form);
        fill(form, QStringLiteral("عنوان"), QStringLiteral("وصف"));
        QVERIFY(saved(form));
        // The push line stays hidden until a push has been answered, so a complete save is needed
        // before its colour can be looked at.
        QTRY_VERIFY(form->pushLabel()->isVisibleTo(form));
        const ThemeData& data = AppScope::themeOf(form);
        QCOMPARE(data.isDark(), theme == QLatin1String("dark"));
        // Compared with the scheme that applies to the form itself instead of fixed colours, so
        // the same lines hold for both themes and survive a change of the palette.
        QCOMPARE(form->pushLabel()->palette().color(QPalette::WindowText), data.scheme->primary);
        auto* name = form->findChild<QLabel*>(QStringLiteral("adsStudentName"));
        QCOMPARE(name->palette().color(QPalette::WindowText), data.scheme->onSurface);
        // The save button keeps its text readable on its accent.
        QVERIFY(form->saveButton()->backgroundColor() != form->saveButton()->foregroundColor());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included by
// hand, and only after the class is complete. Without that include its meta-object code would be
// absent at link time.
VELMORA_TEST_MAIN(TestAdsForms)
#include "tst_adsforms.moc"
