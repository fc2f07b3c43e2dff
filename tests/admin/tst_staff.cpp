// The staff screens against the local school server: the checks and the
// generators of the forms, the list's loads (on opening, pull to refresh, a
// form closing, a deletion, a failure with its retry), the cards and the
// details, the deletion with every kind of answer, and what the add and edit
// forms send, photo included.

#include "AdminTestSupport.h"

#include "Admin/AdminSheet.h"
#include "Admin/StaffAdd.h"
#include "Admin/StaffDetails_Show.h"
#include "Admin/StaffEdit.h"
#include "Admin/StaffForm.h"
#include "Admin/Staff_Manage.h"
#include "Model/SessionValues.h"
#include "Services/Data/AppSettings.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "Services/Viewer/ZoomablePhotoView.h"
#include "TestMain.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PullToRefresh.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QToolButton>

#include <memory>

namespace staff_test {

using admintest::plain;
using admintest::PresetPicker;
using admintest::shownMessage;

// Drives the staff list, add, edit and details screens as real widgets against the server that a
// hometest::World holds. A test that needs screens first builds a world, which fills the server
// with four sample rows, then opens a page, acts on its widgets and waits for a signal or a
// condition. After that it compares the requests the server recorded, the rows it stored and what
// the page shows. Bad answers come from a Fault set for one path before the request is sent.
// init() and cleanup() put the shared services in place and take them out again around every test.
const QString kShowPath = QStringLiteral("API/Admin_kw/Staff/Staff_show.php");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Staff/Staff_Delete");
const QString kAddPath = QStringLiteral("API/Admin_kw/Staff/Staff_Add");
const QString kEditPath = QStringLiteral("API/Admin_kw/Staff/Staff_Edit");
// Upper limit for one wait, in milliseconds. The waits return as soon as their condition holds, so
// the generous value costs time just when something fails.
constexpr int kTimeoutMs = 20000;

// These texts are compared whole with what the screens show, so a change of wording in the forms
// has to be made here too.
const QString kNameMissing = QStringLiteral("يرجى إدخال اسم الأستاذ");
const QString kUsernameMissing = QStringLiteral("يرجى إدخال اسم المستخدم");
const QString kPasswordMissing = QStringLiteral("يرجى إدخال كلمة المرور");
const QString kPasswordShort = QStringLiteral("كلمة المرور يجب أن تكون 6 أحرف على الأقل");
const QString kTypeMissing = QStringLiteral("يرجى اختيار نوع الكادر");
const QString kDeleted = QStringLiteral("تم الحذف بنجاح");
// Expected from deletion, adding and editing alike when a JSON answer comes with a status of 500.
const QString kConnection = QStringLiteral("تاكد من الاتصال بالانترنيت");
const QString kNotDeleted = QStringLiteral("لم يتم الحذف بنجاح");

// Stands in for a registered screen and keeps the arguments it was opened with, so that a test can
// read what the caller passed. It has no Q_OBJECT, which is why it is recognised with dynamic_cast
// and not with qobject_cast.
class StandIn : public QWidget {
public:
    StandIn(const QString& name, const QVariantMap& arguments) : arguments(arguments) { setObjectName(name); }
    QVariantMap arguments;
};

// Searches the page anew on each call, so the count reflects the list as it is after the latest
// reload.
QList<QWidget*> cards(Staff_Manage* page)
{
    return admintest::cards(page, QStringLiteral("staffCard"), admintest::Seen::InPage);
}

// Picks a card by the id of its row and not by its position, so the tests do not depend on the
// order of the list. The result is null when no such card is there, which the deletion tests use
// to see that a person has gone.
QWidget* cardOf(Staff_Manage* page, const QString& id)
{
    return admintest::cardOf(page, QStringLiteral("staffCard"), "staffId", id, admintest::Seen::InPage);
}

// Keeps the order and any repeats of the parts. Comparing the result with a fixed list therefore
// also catches a part that is extra, doubled or out of place.
QStringList partNames(const RecordedRequest& request)
{
    QStringList names;
    for (const RecordedPart& part : request.parts)
        names << part.name;
    return names;
}

// A password whose cipher text holds a "+", so that the test sees it arrive
// as a "+" and not as a blank.
QString passwordWithPlusInCipher()
{
    // A fixed seed gives the same candidates on each run, so a failure can be repeated.
    QRandomGenerator random(19);
    for (int i = 0; i < 5000; ++i) {
        QString candidate = QStringLiteral("Pw+");
        // bounded(94) gives 0 to 93, so the characters run from 0x21 to 0x7E: printable ASCII
        // without the blank. Nine of them after the three fixed ones make 12 characters, well over
        // the minimum of six that the form asks for.
        for (int c = 0; c < 9; ++c)
            candidate.append(QChar(char16_t(0x21 + random.bounded(94))));
        // A candidate that cannot be encrypted is passed over. The search is of use because equal
        // plain text gives equal cipher text, which staffAddSendsTheFormInOrder() relies on when
        // it encrypts the password again to compare.
        const std::optional<QString> cipher = EncryptData::encryptSalsa20(candidate);
        if (cipher && cipher->contains(QLatin1Char('+')))
            return candidate;
    }
    // Empty means that none of the 5000 candidates fitted; the caller checks for it before filling
    // the form.
    return {};
}

// Holds the world, the picker and the helpers that the tests share. Qt Test runs the private
// slots, with init() before and cleanup() after each test and each data row, so no test sees the
// server rows or the picker of another. A slot whose name ends in _data fills the table for the
// slot of the same name.
class TestStaff : public QObject {
    Q_OBJECT

private:
    // Empty until a test builds it, and emptied again by cleanup(). The helpers that reach the
    // server or push a page dereference it without a check, so the world has to come first.
    std::unique_ptr<hometest::World> m_world;
    // Shared with platform(), so a test can still set the next answer and read the counters after
    // the picker was handed over.
    std::shared_ptr<PresetPicker> m_picker;
    // Lives as long as the test object, not just for one test. A picture written again under the
    // same name replaces the earlier one.
    QTemporaryDir m_dir;

    SchoolServer& server() { return m_world->server(); }

    // Encrypts with the server's own method, so the sample rows hold passwords in the form that
    // the screens must decrypt. It needs a world, and so does sampleStaff(), which calls it.
    QString encrypted(const QString& plainText) { return server().encryptPassword(plainText); }

    // Four people who differ where the screens take different paths. Their types are staff,
    // employee, admin and owner; image1 is a name, empty, missing and null; the description is
    // missing for 13 and empty for 12; datecreate is missing for 12 and 14. Tests name them by id
    // or by index, where index 0 is id 11 and index 3 is id 14, so a change of order or content
    // here reaches many tests.
    Json sampleStaff()
    {
        Json rows = Json::array();
        rows.push_back({{"id", "11"}, {"name", "أستاذ أحمد كريم"}, {"description", "مدرس الرياضيات للمرحلة المتوسطة"},
                        {"image1", "t11.jpg"}, {"username", "ahmad"}, {"password", json::toStd(encrypted(QStringLiteral("pass+11")))},
                        {"type", "staff"}, {"datecreate", "2025-09-01"}});
        rows.push_back({{"id", "12"}, {"name", "Ms. Rana Adel"}, {"description", ""}, {"image1", ""},
                        {"username", "rana"}, {"password", json::toStd(encrypted(QStringLiteral("rana-pass")))},
                        {"type", "employee"}});
        // The key image1 is left out here, while the next row has it as null. Both must behave
        // alike, and differently from the empty string of row 12 when a deletion is sent.
        rows.push_back({{"id", "13"}, {"name", "مدير المدرسة"}, {"username", "boss"},
                        {"password", json::toStd(encrypted(QStringLiteral("boss-pass")))}, {"type", "admin"},
                        {"datecreate", "2024-01-15"}});
        rows.push_back({{"id", "14"}, {"name", "صاحب المدرسة"}, {"description", "المالك"}, {"image1", nullptr},
                        {"username", "owner"}, {"password", json::toStd(encrypted(QStringLiteral("owner-pass")))},
                        {"type", "owner"}});
        return rows;
    }

    // Builds the world and fills the staff table, and returns false when the world did not get
    // ready. It must run before a page is created, since a page may ask for its rows as soon as it
    // opens. A second call replaces the earlier world.
    bool makeWorld(const QString& language = QStringLiteral("ar"))
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), language);
        if (!m_world->ready)
            return false;
        // Replaces the whole table and does not add to it, so the list has exactly four rows
        // whatever the server held before.
        server().data().value("admin_staff") = sampleStaff();
        return true;
    }

    // The list pushed over a first page, so that it can be left; its first
    // load in.
    Staff_Manage* openList()
    {
        if (!makeWorld())
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new Staff_Manage);
        // Loading also ends when a load has failed, so the wait asks for cards as well. Null tells
        // the caller that either the world or the first load failed, and each caller checks it
        // before using the page.
        if (!QTest::qWaitFor([page] { return !page->isLoading() && !cards(page).isEmpty(); }, kTimeoutMs))
            return nullptr;
        return page;
    }

    // Pushes the form over a first page, so that a form that closes itself leaves the navigator at
    // a depth of 1. It returns the form's own type, which lets a test reach what StaffEdit has
    // beyond StaffForm.
    template <class Form>
    Form* pushForm(Form* form)
    {
        return admintest::pushOver(*m_world, form);
    }

    // The edit form of sample row index (changed first when asked).
    StaffEdit* openEdit(int index, const std::function<void(Json&)>& change = {})
    {
        if (!makeWorld())
            return nullptr;
        // The row is a fresh copy and not the one in the server's table. A change made through the
        // callback is seen by the form alone, and the server still holds the full row.
        Json row = sampleStaff()[index];
        if (change)
            change(row);
        return pushForm(new StaffEdit(row));
    }

    // Reads the server's table at the time of the call, so after a save it gives the stored
    // values. A null Json comes back when the id is unknown.
    Json rowOf(const QString& id)
    {
        for (const Json& row : server().data().value("admin_staff")) {
            if (json::field(row, "id") == id)
                return row;
        }
        return Json();
    }

    // Replaces the text of the four fields as if typed, the password in plain text. The type is
    // left as it is; chooseType() sets that.
    void fill(StaffForm* form, const QString& name, const QString& description, const QString& username,
              const QString& password)
    {
        form->nameField()->lineEdit()->setText(name);
        form->descriptionEdit()->setPlainText(description);
        form->usernameField()->lineEdit()->setText(username);
        form->passwordField()->lineEdit()->setText(password);
    }

    // Selects by the stored value, such as "admin", and not by the label shown. findData() gives
    // -1 for a type the menu lacks. The check then ends this helper and marks the test as failed,
    // but the calling test goes on to its next line.
    void chooseType(StaffForm* form, const QString& type)
    {
        const int index = form->typeMenu()->findData(type);
        QVERIFY(index >= 0);
        form->typeMenu()->setCurrentIndex(index);
        // Setting the index from code does not count as a choice by the user, and a QComboBox
        // sends activated just for such a choice. The signal is therefore sent by hand, so that
        // whatever listens for it reacts as to a real pick.
        emit form->typeMenu()->activated(index);
    }

    // A picture of size written as PNG in the test's folder.
    QString pictureFile(const QString& name, QSize size)
    {
        // One plain colour is enough, as the tests look at the size and format of the picture and
        // not at its content. save() takes the format from the file's extension, and an empty path
        // tells the caller that writing failed.
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(30, 120, 200));
        const QString path = m_dir.filePath(name);
        return image.save(path) ? path : QString();
    }

    // Opens the confirmation sheet through the card's delete chip. The request goes out later,
    // when the test clicks confirmButton(), so a fault or a spy can still be set in between.
    AdminSheet* openDeleteSheet(Staff_Manage* page, const QString& id)
    {
        return admintest::sheetFrom(page, cardOf(page, id), QStringLiteral("staffDeleteChip"));
    }

private slots:
    void init()
    {
        // A new picker for each test, so the counts of pictures asked for and answered do not
        // carry over from the test before.
        m_picker = std::make_shared<PresetPicker>();
        platform().setFilePicker(m_picker);
        // The share chip opens its screen by name. With this entry in the registry it gets a
        // StandIn that holds on to the arguments.
        screens::registerScreen(QStringLiteral("Share_Screen"), [](const QVariantMap& arguments) -> QWidget* {
            return new StandIn(QStringLiteral("Share_Screen"), arguments);
        });
    }

    void cleanup()
    {
        // The world goes first, so that its pages are destroyed while the registered screen and
        // the platform services are still in place.
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("Share_Screen"));
        platform().reset();
    }

    // Creates each screen by its registered name, as the rest of the app does. The row travels as
    // JSON text under "rowJson", and the values read back show that the text was parsed, the
    // password decrypted and the photo name turned into a full address.
    void registersUnderTheirNames()
    {
        QVERIFY(makeWorld());
        registerStaffManage();
        registerStaffForms();
        registerStaffDetails();
        const QString row = json::dumpText(sampleStaff()[0]);
        // The screens are made without being shown or given a parent, so the unique_ptr owns and
        // deletes them.
        std::unique_ptr<QWidget> list(screens::make(QStringLiteral("Staff_Manage")));
        QVERIFY(qobject_cast<Staff_Manage*>(list.get()));
        std::unique_ptr<QWidget> add(screens::make(QStringLiteral("StaffAdd")));
        QVERIFY(qobject_cast<StaffAdd*>(add.get()));
        std::unique_ptr<QWidget> edit(screens::make(QStringLiteral("StaffEdit"), {{QStringLiteral("rowJson"), row}}));
        auto* form = qobject_cast<StaffEdit*>(edit.get());
        QVERIFY(form);
        QCOMPARE(form->nameField()->text(), QStringLiteral("أستاذ أحمد كريم"));
        QCOMPARE(form->passwordField()->text(), QStringLiteral("pass+11"));
        std::unique_ptr<QWidget> details(screens::make(QStringLiteral("StaffDetails_Show"), {{QStringLiteral("rowJson"), row}}));
        auto* shown = qobject_cast<StaffDetails_Show*>(details.get());
        QVERIFY(shown);
        QCOMPARE(shown->photoUrl(), net::apiAddress(QStringLiteral("uploads/staff/t11.jpg")));
        for (const char* name : {"Staff_Manage", "StaffAdd", "StaffEdit", "StaffDetails_Show"})
            screens::unregisterScreen(QString::fromLatin1(name));
    }

    // Each row gives the inputs, the type the account had before and the message expected, where
    // an empty message means accepted. The type "x" is wrong on purpose: rows that expect an
    // earlier message show that the earlier check wins. In "blank user name" the password is empty
    // and the type wrong as well, yet the user name is what gets reported.
    void validateInputsInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        QTest::newRow("all empty") << "" << "" << "" << "x" << "" << kNameMissing;
        QTest::newRow("blank name") << "   " << "u" << "123456" << "staff" << "" << kNameMissing;
        QTest::newRow("blank user name") << "n" << " " << "" << "x" << "" << kUsernameMissing;
        // Six blanks are long enough, but they count as no password, since the test for emptiness
        // ignores blanks.
        QTest::newRow("blank password") << "n" << "u" << "      " << "x" << "" << kPasswordMissing;
        QTest::newRow("five characters") << "n" << "u" << "12345" << "x" << "" << kPasswordShort;
        // Five digits and a blank make six characters. The length is counted untrimmed, so the
        // password passes and the wrong type is reported instead.
        QTest::newRow("five and a blank, bad type") << "n" << "u" << "12345 " << "x" << "" << kTypeMissing;
        // "owner" cannot be chosen for an account. It is accepted when the account already had it,
        // as the next row shows.
        QTest::newRow("owner not kept") << "n" << "u" << "123456" << "owner" << "" << kTypeMissing;
        QTest::newRow("owner kept") << "n" << "u" << "123456" << "owner" << "owner" << "";
        QTest::newRow("staff") << "n" << "u" << "123456" << "staff" << "" << "";
        QTest::newRow("employee") << "n" << "u" << "12345 " << "employee" << "" << "";
        QTest::newRow("admin") << " n " << " u " << " 12345" << "admin" << "" << "";
    }

    void validateInputsInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, type);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        // The inputs are given in the order name, description, username, password, type. The
        // description is empty in every row, so the accepted rows also show that it is optional.
        // No failure becomes an empty text, which matches the empty message in the table.
        const std::optional<QString> failure = staffform::validateInputs({name, QString(), username, password, type}, kept);
        QCOMPARE(failure.value_or(QString()), message);
    }

    // The password of five characters is the one thing wrong with this form. Besides the message,
    // the test makes sure that the form did not enter its saving state and that no request reached
    // the server.
    void refusedInputsSendNothing()
    {
        QVERIFY(makeWorld());
        auto* form = pushForm(new StaffAdd);
        fill(form, QStringLiteral("اسم"), QString(), QStringLiteral("user_abc123"), QStringLiteral("12345"));
        form->actionButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(form), kPasswordShort, kTimeoutMs);
        QVERIFY(!form->_validateInputs());
        QVERIFY(!form->isSaving());
        QVERIFY(server().requestsTo(kAddPath).isEmpty());
    }

    void usernameGenerator()
    {
        // The same shape is expected again when the button fills the field. The part after the
        // five characters of "user_" is what the loop below collects.
        const QRegularExpression shape(QStringLiteral("^user_[a-z0-9]{6}$"));
        QSet<QChar> seen;
        for (int i = 0; i < 2000; ++i) {
            const QString name = staffform::generateRandomUsername();
            QVERIFY2(shape.match(name).hasMatch(), qPrintable(name));
            for (QChar c : name.mid(5))
                seen.insert(c);
        }
        // 12000 draws over 36 characters reach every one of them.
        QCOMPARE(seen.size(), 36);
    }

    // Checks the range in two ways. The pattern allows a first digit from 1 to 9 and five to seven
    // more, so six to eight digits, which is 100000 to 99999999 and agrees with the two bounds.
    // Without a leading zero the number and its text have the same length.
    void passwordGenerator()
    {
        const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{5,7}$"));
        for (int i = 0; i < 5000; ++i) {
            const QString password = staffform::generatePassword();
            QVERIFY2(digits.match(password).hasMatch(), qPrintable(password));
            const qint64 value = password.toLongLong();
            QVERIFY(value >= 100000);
            QVERIFY(value < 100000000);
            // Runs each password through the form's own check, so the generator and the minimum
            // length cannot drift apart unnoticed.
            QVERIFY(!staffform::validateInputs({QStringLiteral("n"), QString(), QStringLiteral("u"), password,
                                                QStringLiteral("staff")}));
        }
    }

    // The fields are read straight after the click, so the buttons must fill them at once; the
    // message may come later and is waited for. Filling in a password must not uncover it: the
    // field stays hidden.
    void generatorButtonsFillTheFields()
    {
        QVERIFY(makeWorld());
        auto* form = pushForm(new StaffAdd);
        form->findChild<QToolButton*>(QStringLiteral("staffRandomUsernameButton"))->click();
        QVERIFY(QRegularExpression(QStringLiteral("^user_[a-z0-9]{6}$")).match(form->usernameField()->text()).hasMatch());
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(form), QStringLiteral("تم توليد اسم مستخدم عشوائي"), kTimeoutMs);
        form->findChild<QToolButton*>(QStringLiteral("staffRandomPasswordButton"))->click();
        QVERIFY(form->passwordField()->text().toLongLong() >= 100000);
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(form), QStringLiteral("تم توليد كلمة مرور قوية عشوائياً"), kTimeoutMs);
        QVERIFY(form->passwordField()->isTextHidden());
    }

    void listLoadsAndShowsCards()
    {
        Staff_Manage* page = openList();
        QVERIFY(page);
        QCOMPARE(cards(page).size(), 4);
        QCOMPARE(plain(page->frame()->title()), QStringLiteral("إدارة الكادر (4)"));
        const QList<RecordedRequest> loads = server().requestsTo(kShowPath);
        // One request and no more: opening the list must not load it twice.
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads.first().method, QStringLiteral("GET"));
        QCOMPARE(loads.first().queryValue(QStringLiteral("code")), QStringLiteral("25-26"));
        // The print menu, fed with the rows shown.
        QWidget* holder = page->findChild<QWidget*>(QStringLiteral("staffPrintMenuHolder"));
        QVERIFY(holder && holder->findChild<QToolButton*>());

        QWidget* first = cardOf(page, QStringLiteral("11"));
        QCOMPARE(first->findChild<CachedNetworkImage*>(QStringLiteral("staffCardPhoto"))->url(),
                 net::apiAddress(QStringLiteral("uploads/staff/t11.jpg")));
        QVERIFY(first->findChild<QLabel*>(QStringLiteral("staffCardDescription")));
        // Takes the buttons whose object name ends in "Chip", in the order they are children of
        // the card. The comparison thus fixes both which chips there are and their order: share,
        // view, edit, delete.
        QStringList chips;
        for (QAbstractButton* chip : first->findChildren<QAbstractButton*>()) {
            if (chip->objectName().endsWith(QLatin1String("Chip")))
                chips << chip->text();
        }
        QCOMPARE(chips, (QStringList{QStringLiteral("مشاركة"), QStringLiteral("عرض"), QStringLiteral("تعديل"),
                                     QStringLiteral("حذف")}));
        // Missing, empty and null photos take the default avatar; an empty
        // description is not shown.
        for (const char* id : {"12", "13", "14"}) {
            QCOMPARE(cardOf(page, QString::fromLatin1(id))->findChild<CachedNetworkImage*>(QStringLiteral("staffCardPhoto"))->url(),
                     net::apiAddress(QStringLiteral("userprofile/img_avatar2.png")));
        }
        QVERIFY(!cardOf(page, QStringLiteral("12"))->findChild<QLabel*>(QStringLiteral("staffCardDescription")));
    }

    // Each id picks the sample person who has the type in question. There is no label for "owner",
    // so the stored word itself is expected. Qt fills this table before init() runs, when no world
    // exists yet, so the rows hold ids and the cards are looked up in the test itself.
    void typeBadges_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::newRow("staff") << "11" << QStringLiteral("أستاذ (كادر تدريسي)");
        QTest::newRow("employee") << "12" << QStringLiteral("موظف");
        QTest::newRow("admin") << "13" << QStringLiteral("مدير");
        QTest::newRow("owner raw") << "14" << QStringLiteral("owner");
    }

    void typeBadges()
    {
        QFETCH(QString, id);
        QFETCH(QString, label);
        Staff_Manage* page = openList();
        QVERIFY(page);
        // The badge and the number are looked up as plain widgets, so their text is read from the
        // accessible name, which must stay in step with what they show.
        QWidget* badge = cardOf(page, id)->findChild<QWidget*>(QStringLiteral("staffCardType"));
        QVERIFY(badge);
        // The type's label (or the raw type), then the school's short name.
        QCOMPARE(plain(badge->accessibleName()), label + QStringLiteral(" · ") + appSettings().schoolShortName);
        QCOMPARE(cardOf(page, id)->findChild<QWidget*>(QStringLiteral("staffCardNumber"))->accessibleName(),
                 QStringLiteral("#") + id);
    }

    // Empties the table before the page is made. openList() is no use here: it waits for at least
    // one card and would run into its time limit.
    void emptyAnswerShowsEmptyState()
    {
        QVERIFY(makeWorld());
        server().data().value("admin_staff") = Json::array();
        auto* page = m_world->show(new Staff_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("staffEmptyView"))->isVisible());
        QCOMPARE(plain(page->frame()->title()), QStringLiteral("إدارة الكادر (0)"));
    }

    // Four ways in which the first load can go wrong: a status of 500, valid JSON that is not a
    // list, a body that is not JSON, and a connection cut before any status arrives. All of them
    // must end in the same failure view.
    void failedLoadShowsErrorAndRetry_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << false << QByteArray(R"({"error":true})");
        QTest::newRow("not a list") << 200 << false << QByteArray(R"({"error":false})");
        QTest::newRow("not JSON") << 200 << false << QByteArray("<html>");
        QTest::newRow("dropped") << 0 << true << QByteArray();
    }

    void failedLoadShowsErrorAndRetry()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(QByteArray, body);
        QVERIFY(makeWorld());
        Fault fault;
        fault.status = status;
        fault.body = body;
        fault.drop = drop;
        // Set before the page is made, so that the very first load meets it.
        server().setFault(kShowPath, fault);
        auto* page = m_world->show(new Staff_Manage);
        QSignalSpy finished(page, &Staff_Manage::loadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        QVERIFY(!page->isLoading());
        QVERIFY(page->showsFailure());
        QVERIFY(page->failureView()->isVisible());
        QVERIFY(!page->failureView()->messageLabel()->text().isEmpty());
        QVERIFY(page->failureView()->retryButton()->isVisible());

        server().clearFaults();
        // Counts the requests made so far instead of assuming a number. The retry must then add
        // exactly one.
        const qsizetype asked = server().requestsTo(kShowPath).size();
        page->failureView()->retryButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(cards(page).size(), 4, kTimeoutMs);
        QVERIFY(!page->showsFailure());
        QCOMPARE(server().requestsTo(kShowPath).size(), asked + 1);
    }

    // Unlike a failed first load, a failed reload has something to keep. The four cards stay, the
    // failure view does not appear, and a notice with its own retry tells that the list is old.
    // The notice has to go once a reload succeeds.
    void failedReloadKeepsTheList()
    {
        Staff_Manage* page = openList();
        QVERIFY(page);
        Fault fault;
        fault.status = 503;
        fault.body = R"({"error":true})";
        server().setFault(kShowPath, fault);
        QSignalSpy finished(page, &Staff_Manage::loadFinished);
        page->pullToRefresh()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        QVERIFY(!page->showsFailure());
        QCOMPARE(cards(page).size(), 4);
        // The kept list is marked as not refreshed, with a retry.
        auto* notice = page->findChild<RefreshNotice*>();
        QVERIFY(notice && notice->isVisible());
        server().clearFaults();
        notice->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), kTimeoutMs);
        QCOMPARE(cards(page).size(), 4);
    }

    // Follows the number of list requests from step to step: 1 on opening, 2 after the pull, 3
    // after the add form, 4 after the edit form and 5 after the deletion. Each step lets its load
    // end before the next begins, so that every new request can be put down to one cause. A step
    // added in the middle shifts all later numbers.
    void reloadsOnOpenRefreshFormCloseAndDeletion()
    {
        Staff_Manage* page = openList();
        QVERIFY(page);
        QCOMPARE(server().requestsTo(kShowPath).size(), 1);

        // Pull to refresh; its indicator does not wait.
        page->pullToRefresh()->trigger();
        QVERIFY(!page->pullToRefresh()->isRefreshing());
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kShowPath).size(), 2, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);

        // The add form, closed without saving.
        page->addButton()->click();
        m_world->navigator->finishTransition();
        QVERIFY(qobject_cast<StaffAdd*>(m_world->navigator->topPage()));
        // Opening the form must not load the list; the next request is due when the form closes.
        QCOMPARE(server().requestsTo(kShowPath).size(), 2);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kShowPath).size(), 3, kTimeoutMs);
        // Waits for the card as well as for the end of the load, because the next step clicks a
        // chip on it.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && cardOf(page, QStringLiteral("12")), kTimeoutMs);

        // The edit form, closed without saving.
        cardOf(page, QStringLiteral("12"))->findChild<QAbstractButton*>(QStringLiteral("staffEditChip"))->click();
        m_world->navigator->finishTransition();
        QVERIFY(qobject_cast<StaffEdit*>(m_world->navigator->topPage()));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kShowPath).size(), 4, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && cards(page).size() == 4, kTimeoutMs);

        // A deletion that went through.
        AdminSheet* sheet = openDeleteSheet(page, QStringLiteral("12"));
        QVERIFY(sheet);
        sheet->confirmButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kShowPath).size(), 5, kTimeoutMs);
        // No fault is set, so the server really removes the row and the reload brings three cards.
        QTRY_COMPARE_WITH_TIMEOUT(cards(page).size(), 3, kTimeoutMs);
        QVERIFY(!cardOf(page, QStringLiteral("12")));
    }

    // Tells apart the four states of image1. Missing and null leave "img" out of the request,
    // while an empty string is sent as an empty value. The keys are listed in the order in which
    // they must be sent.
    void deletionSendsImgOnlyWhenPresent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("img");
        QTest::newRow("missing") << "13" << QStringList{"staff_id", "code"} << QString();
        QTest::newRow("null") << "14" << QStringList{"staff_id", "code"} << QString();
        QTest::newRow("empty") << "12" << QStringList{"staff_id", "img", "code"} << "";
        QTest::newRow("a name") << "11" << QStringList{"staff_id", "img", "code"} << "t11.jpg";
    }

    void deletionSendsImgOnlyWhenPresent()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, keys);
        QFETCH(QString, img);
        Staff_Manage* page = openList();
        QVERIFY(page);
        AdminSheet* sheet = openDeleteSheet(page, id);
        QVERIFY(sheet);
        QCOMPARE(plain(sheet->titleLabel()->text()), QStringLiteral("هل أنت متأكد من عملية الحذف؟"));
        QVERIFY(plain(sheet->textLabel()->text()).startsWith(QStringLiteral("الأستاذ : ")));
        // Attached before the click, so that the signal cannot be missed.
        QSignalSpy finished(page, &Staff_Manage::deleteFinished);
        sheet->confirmButton()->click();
        // Read directly after the click, before any answer: the page must already count as
        // deleting.
        QVERIFY(page->isDeleting());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        const QList<RecordedRequest> sent = server().requestsTo(kDeletePath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("POST"));
        QCOMPARE(hometest::formKeys(sent.first()), keys);
        QCOMPARE(sent.first().formValue(QStringLiteral("staff_id")), id);
        QCOMPARE(sent.first().formValue(QStringLiteral("code")), QStringLiteral("25-26"));
        // When "img" is not expected, the comparison of the keys has already shown that it is
        // absent.
        if (keys.contains(QStringLiteral("img")))
            QCOMPARE(sent.first().formValue(QStringLiteral("img")), img);
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(page), kDeleted, kTimeoutMs);
        QVERIFY(!page->isDeleting());
        // The sheet closes on success, and the card goes once the list has been reloaded, so both
        // are waited for.
        QTRY_VERIFY_WITH_TIMEOUT(AdminSheet::openSheets(page).isEmpty(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!cardOf(page, id), kTimeoutMs);
    }

    // Lists the answers a deletion can get, each with the message due and whether the sheet stays
    // open. The first two rows share the status 500 and differ in the body: JSON leads to the
    // message about the connection, anything else to the one that nothing was deleted. Of the
    // seven, just the last closes the sheet.
    void deletionAnswerDecodedBeforeStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sheetStays");
        // A JSON body with another status is another status; one that is
        // not JSON is a failure whatever its status.
        QTest::newRow("500 with JSON") << 500 << QByteArray(R"({"error":false})") << false << kConnection << true;
        QTest::newRow("500 not JSON") << 500 << QByteArray("Server Error") << false << kNotDeleted << true;
        // Taken with an answer nobody can read: the change may be stored.
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html></html>") << false << net::unknownText(kDeletePath, true) << true;
        // The text "false" is not the boolean false. Such an answer counts as unreadable, neither
        // as success nor as a refusal.
        QTest::newRow("error not a boolean") << 200 << QByteArray(R"({"error":"false"})") << false
                                             << net::unknownText(kDeletePath, true) << true;
        // The server refused without giving a reason, so no message is due.
        QTest::newRow("refused") << 200 << QByteArray(R"({"error":true})") << false << QString() << true;
        // No answer came at all, so the text is made without the second argument that the two
        // unreadable answers pass.
        QTest::newRow("dropped") << 0 << QByteArray() << true << net::unknownText(QStringLiteral("API/Admin_kw/Staff/Staff_Delete")) << true;
        QTest::newRow("success") << 200 << QByteArray(R"({"error":false})") << false << kDeleted << false;
    }

    void deletionAnswerDecodedBeforeStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(QString, message);
        QFETCH(bool, sheetStays);
        Staff_Manage* page = openList();
        QVERIFY(page);
        Fault fault;
        fault.status = status;
        fault.body = body;
        fault.drop = drop;
        server().setFault(kDeletePath, fault);
        AdminSheet* sheet = openDeleteSheet(page, QStringLiteral("11"));
        QVERIFY(sheet);
        QSignalSpy finished(page, &Staff_Manage::deleteFinished);
        sheet->confirmButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        QVERIFY(!page->isDeleting());
        QCOMPARE(shownMessage(page), message);
        QCOMPARE(!AdminSheet::openSheets(page).isEmpty(), sheetStays);
        // The load on opening is the first. A second one follows a deletion that went through;
        // after any other answer the list is not asked for again.
        const int loads = sheetStays ? 1 : 2;
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kShowPath).size(), loads, kTimeoutMs);
        if (sheetStays) {
            // The button is there again, so the user can try once more, and all four people are
            // still listed.
            QVERIFY(sheet->confirmButton()->isVisible());
            QCOMPARE(cards(page).size(), 4);
        }
    }

    // The row holds the password encrypted, and the share screen must get it decrypted. The
    // argument "level" carries the description of the person.
    void shareOpensTheLoginTextWithThePlainPassword()
    {
        Staff_Manage* page = openList();
        QVERIFY(page);
        cardOf(page, QStringLiteral("11"))->findChild<QAbstractButton*>(QStringLiteral("staffShareChip"))->click();
        m_world->navigator->finishTransition();
        auto* shown = dynamic_cast<StandIn*>(m_world->navigator->topPage());
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), QStringLiteral("Share_Screen"));
        QCOMPARE(shown->arguments.value(QStringLiteral("name")).toString(), QStringLiteral("أستاذ أحمد كريم"));
        QCOMPARE(shown->arguments.value(QStringLiteral("username")).toString(), QStringLiteral("ahmad"));
        QCOMPARE(shown->arguments.value(QStringLiteral("password")).toString(), QStringLiteral("pass+11"));
        QCOMPARE(shown->arguments.value(QStringLiteral("level")).toString(), QStringLiteral("مدرس الرياضيات للمرحلة المتوسطة"));
        QCOMPARE(shown->arguments.value(QStringLiteral("student")).toBool(), false);
    }

    // Opens the details in two ways. A tap on the number, which is not a chip, counts as a tap on
    // the card; the "view" chip must lead to the same screen. Person 13 has a date and no
    // description, and person 12 has no date, so both cases of the dash are seen.
    void detailsFromTheCard()
    {
        Staff_Manage* page = openList();
        QVERIFY(page);
        hometest::tap(cardOf(page, QStringLiteral("13"))->findChild<QWidget*>(QStringLiteral("staffCardNumber")));
        m_world->navigator->finishTransition();
        auto* details = qobject_cast<StaffDetails_Show*>(m_world->navigator->topPage());
        QVERIFY(details);
        QCOMPARE(details->frame()->title(), QStringLiteral("تفاصيل الكادر"));
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("staffDetailsName"))->text(), QStringLiteral("مدير المدرسة"));
        QCOMPARE(details->photoUrl(), net::apiAddress(QStringLiteral("userprofile/img_avatar2.png")));
        QStringList values;
        for (QLabel* value : details->findChildren<QLabel*>(QStringLiteral("staffInfoValue")))
            values << plain(value->text());
        // The values come in the order in which the page lists them: the number with "# " before
        // it, then the date of creation.
        QCOMPARE(values, (QStringList{QStringLiteral("# 13"), QStringLiteral("2024-01-15")}));
        // No description: a dash.
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("staffDetailsDescription"))->text(), QStringLiteral("—"));
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("staffDetailsBadge"))->text(),
                 appSettings().schoolShortName + QStringLiteral(" Staff"));

        // The "view" chip opens the same screen.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // The card is looked up again after the details were closed, as the list may have been
        // rebuilt in the meantime.
        cardOf(page, QStringLiteral("12"))->findChild<QAbstractButton*>(QStringLiteral("staffViewChip"))->click();
        m_world->navigator->finishTransition();
        details = qobject_cast<StaffDetails_Show*>(m_world->navigator->topPage());
        QVERIFY(details);
        QStringList second;
        for (QLabel* value : details->findChildren<QLabel*>(QStringLiteral("staffInfoValue")))
            second << plain(value->text());
        QCOMPARE(second, (QStringList{QStringLiteral("# 12"), QStringLiteral("—")}));
    }

    // The label of the date and the heading change with the language. The label of the number does
    // not: the test expects the same Arabic text for both.
    void detailsLabelsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("heading");
        QTest::newRow("ar") << "ar" << QStringLiteral("تاريخ الاضافة") << QStringLiteral("مزيد من التفاصيل");
        QTest::newRow("en") << "en" << QStringLiteral("Added date") << QStringLiteral("More Information");
    }

    void detailsLabelsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, label);
        QFETCH(QString, heading);
        // Builds the world directly, so that a failure can show the world's own error text. The
        // server's staff table is not filled, since the details take their row as an argument; the
        // world is still needed to encrypt the sample passwords.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        auto* details = m_world->show(StaffDetails_Show::fromRow(sampleStaff()[0]));
        const QList<QLabel*> labels = details->findChildren<QLabel*>(QStringLiteral("staffInfoLabel"));
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0)->text(), QStringLiteral("الرقم التعريفي"));
        QCOMPARE(labels.at(1)->text(), label);
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("staffMoreHeading"))->text(), heading);
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("staffDetailsDescription"))->text(),
                 QStringLiteral("مدرس الرياضيات للمرحلة المتوسطة"));
    }

    void fullImageOpensAndCloses()
    {
        QVERIFY(makeWorld());
        auto* details = m_world->show(StaffDetails_Show::fromRow(sampleStaff()[0]));
        hometest::tap(details->avatar());
        // Looked up in the window and not in the details page, as the overlay has to cover the
        // whole window, which the comparison of the rectangles checks.
        QWidget* overlay = m_world->window->findChild<QWidget*>(QStringLiteral("staffFullImage"));
        QVERIFY(overlay);
        QTRY_VERIFY(overlay->isVisible());
        QCOMPARE(overlay->geometry(), m_world->window->rect());
        auto* view = overlay->findChild<ZoomablePhotoView*>();
        QVERIFY(view);
        QCOMPARE(view->url(), net::apiAddress(QStringLiteral("uploads/staff/t11.jpg")));
        // The QPointer turns null when the widget is destroyed. Closing must therefore delete the
        // overlay and not merely hide it.
        QPointer<QWidget> guard(overlay);
        overlay->findChild<QToolButton*>(QStringLiteral("staffFullImageClose"))->click();
        QTRY_VERIFY(guard.isNull());
    }

    void staffAddSendsTheFormInOrder()
    {
        QVERIFY(makeWorld());
        auto* form = pushForm(new StaffAdd);
        QCOMPARE(form->frame()->title(), QStringLiteral("أضافة أستاذ جديد الى الكادر"));
        QVERIFY(!form->findChild<QWidget*>(QStringLiteral("staffPhotoBox")));
        QCOMPARE(form->type(), QStringLiteral("staff"));
        // In the url-encoded form that this request uses, a bare "+" stands for a blank. A cipher
        // text with a "+" shows whether the form escapes it; otherwise the server would receive
        // another text and could not decrypt it.
        const QString password = passwordWithPlusInCipher();
        QVERIFY(!password.isEmpty());
        // The blanks around the name and the line break in the description are there on purpose:
        // both must arrive unchanged.
        fill(form, QStringLiteral(" سارة علي "), QStringLiteral("مدرسة العلوم\nالمرحلة الابتدائية"),
             QStringLiteral("sara.ali"), password);
        chooseType(form, QStringLiteral("employee"));
        QSignalSpy finished(form, &StaffForm::saveFinished);
        form->actionButton()->click();
        // Checked before the event loop runs again, so the form must change to its saving state
        // within the click itself. With the button hidden, a second click cannot send the form
        // twice.
        QVERIFY(form->isSaving());
        QVERIFY(form->savingView()->isVisible());
        QVERIFY(!form->actionButton()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);

        const QList<RecordedRequest> sent = server().requestsTo(kAddPath);
        QCOMPARE(sent.size(), 1);
        const RecordedRequest& request = sent.first();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QVERIFY(request.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(hometest::formKeys(request),
                 (QStringList{"name", "desc", "username", "password", "type", "code"}));
        // Values as typed, untrimmed.
        QCOMPARE(request.formValue(QStringLiteral("name")), QStringLiteral(" سارة علي "));
        QCOMPARE(request.formValue(QStringLiteral("desc")), QStringLiteral("مدرسة العلوم\nالمرحلة الابتدائية"));
        QCOMPARE(request.formValue(QStringLiteral("username")), QStringLiteral("sara.ali"));
        QCOMPARE(request.formValue(QStringLiteral("type")), QStringLiteral("employee"));
        QCOMPARE(request.formValue(QStringLiteral("code")), QStringLiteral("25-26"));
        const QString cipher = request.formValue(QStringLiteral("password"));
        QVERIFY(cipher.contains(QLatin1Char('+')));
        // Compares with the cipher text of the same password and then has the server decrypt it,
        // so both sides must agree on the method.
        QCOMPARE(cipher, *EncryptData::encryptSalsa20(password));
        QCOMPARE(server().decryptPassword(cipher), password);
        QVERIFY(!request.body.contains(password.toUtf8()));

        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(form), QStringLiteral("تم اضافة موظف بنجاح"), kTimeoutMs);
        // Ready for the next account.
        QVERIFY(form->nameField()->text().isEmpty());
        QVERIFY(form->descriptionEdit()->toPlainText().isEmpty());
        QVERIFY(form->usernameField()->text().isEmpty());
        QVERIFY(form->passwordField()->text().isEmpty());
        // The type goes back to "staff" although "employee" had been chosen. The form stays open
        // for another account, whereas the edit form closes after a save.
        QCOMPARE(form->type(), QStringLiteral("staff"));
        QCOMPARE(form->typeMenu()->currentText(), QStringLiteral("أستاذ (كادر تدريسي)"));
        QVERIFY(form->actionButton()->isVisible());
        // The server kept it.
        const Json& rows = server().data().value("admin_staff");
        // The server adds new rows at the end, so the last one is the account just sent.
        QCOMPARE(json::field(rows.back(), "username"), QStringLiteral("sara.ali"));
        QCOMPARE(server().decryptPassword(json::field(rows.back(), "password")), password);
    }

    // The server's own "msg" is shown word for word. A refusal without one shows nothing here,
    // while the edit form has a text of its own for that case.
    void staffAddAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with msg") << 200 << QByteArray(R"({"error":true,"msg":"اسم المستخدم مستخدم"})")
                                          << QStringLiteral("اسم المستخدم مستخدم");
        QTest::newRow("refused without msg") << 200 << QByteArray(R"({"error":true})") << QString();
        QTest::newRow("other status") << 500 << QByteArray(R"({"error":false})") << kConnection;
        // Taken with an answer nobody can read: the change may be stored.
        QTest::newRow("not JSON") << 200 << QByteArray("oops") << net::unknownText(kAddPath, true);
    }

    void staffAddAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QVERIFY(makeWorld());
        Fault fault;
        fault.status = status;
        fault.body = body;
        server().setFault(kAddPath, fault);
        auto* form = pushForm(new StaffAdd);
        fill(form, QStringLiteral("اسم"), QString(), QStringLiteral("user_x"), QStringLiteral("123456"));
        QSignalSpy finished(form, &StaffForm::saveFinished);
        form->actionButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        // Every text starts with an empty one, so this line alone proves nothing for the refusal
        // without a message. The check after it covers that case.
        QVERIFY(shownMessage(form).startsWith(message));
        if (message.isEmpty())
            QVERIFY(shownMessage(form).isEmpty());
        // Nothing typed is lost.
        QCOMPARE(form->nameField()->text(), QStringLiteral("اسم"));
        QCOMPARE(form->passwordField()->text(), QStringLiteral("123456"));
        QVERIFY(!form->isSaving());
    }

    // Changes the name and the type and leaves the photo alone. The request is multipart even so;
    // it has no "image" part, and none of its parts has a file name. The old photo's name goes
    // along in "old_img", and the stored row still has it afterwards.
    void staffEditWithoutPhoto()
    {
        StaffEdit* form = openEdit(0);
        QVERIFY(form);
        QCOMPARE(form->frame()->title(), QStringLiteral("تعديل بيانات الكادر التدريسي"));
        QCOMPARE(form->nameField()->text(), QStringLiteral("أستاذ أحمد كريم"));
        QCOMPARE(form->descriptionEdit()->toPlainText(), QStringLiteral("مدرس الرياضيات للمرحلة المتوسطة"));
        QCOMPARE(form->usernameField()->text(), QStringLiteral("ahmad"));
        QCOMPARE(form->passwordField()->text(), QStringLiteral("pass+11"));
        QCOMPARE(form->type(), QStringLiteral("staff"));
        QVERIFY(form->typeMenu()->isEnabled());
        chooseType(form, QStringLiteral("admin"));
        form->nameField()->lineEdit()->setText(QStringLiteral("أستاذ أحمد كريم الجديد"));
        QSignalSpy finished(form, &StaffForm::saveFinished);
        form->actionButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);

        const QList<RecordedRequest> sent = server().requestsTo(kEditPath);
        QCOMPARE(sent.size(), 1);
        const RecordedRequest& request = sent.first();
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(partNames(request),
                 (QStringList{"id", "name", "desc", "username", "code", "password", "type", "old_img"}));
        for (const RecordedPart& part : request.parts)
            QVERIFY2(!part.hasFileName, qPrintable(part.name));
        QCOMPARE(request.partValue(QStringLiteral("id")), QStringLiteral("11"));
        QCOMPARE(request.partValue(QStringLiteral("name")), QStringLiteral("أستاذ أحمد كريم الجديد"));
        QCOMPARE(request.partValue(QStringLiteral("type")), QStringLiteral("admin"));
        QCOMPARE(request.partValue(QStringLiteral("code")), QStringLiteral("25-26"));
        QCOMPARE(request.partValue(QStringLiteral("old_img")), QStringLiteral("t11.jpg"));
        // The unchanged password is sent again, encrypted.
        QCOMPARE(server().decryptPassword(request.partValue(QStringLiteral("password"))), QStringLiteral("pass+11"));

        // Success closes the form and tells it over the page below.
        QTRY_VERIFY_WITH_TIMEOUT(m_world->navigator->depth() == 1, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(m_world->navigator), QStringLiteral("تم تعديل بنجاح"), kTimeoutMs);
        QCOMPARE(json::field(rowOf(QStringLiteral("11")), "type"), QStringLiteral("admin"));
        QCOMPARE(json::field(rowOf(QStringLiteral("11")), "image1"), QStringLiteral("t11.jpg"));
    }

    void staffEditEmptyOldImageIsStillSent()
    {
        // Index 1 is person 12, whose image1 is an empty string.
        StaffEdit* form = openEdit(1);
        QVERIFY(form);
        // Picked, then removed: as if none was picked.
        m_picker->next = pictureFile(QStringLiteral("p.png"), QSize(40, 40));
        form->findChild<QAbstractButton*>(QStringLiteral("staffPickPhotoButton"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(form->hasPickedPhoto(), kTimeoutMs);
        auto* remove = form->findChild<QAbstractButton*>(QStringLiteral("staffRemovePhotoButton"));
        QVERIFY(remove->isVisible());
        remove->click();
        QVERIFY(!form->hasPickedPhoto());
        QVERIFY(!remove->isVisible());
        QSignalSpy finished(form, &StaffForm::saveFinished);
        form->save();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        // Copied by value, because the list of requests is a temporary that is gone after this
        // line.
        const RecordedRequest request = server().requestsTo(kEditPath).first();
        QCOMPARE(partNames(request).last(), QStringLiteral("old_img"));
        // The part must be there with nothing in it: an empty name is sent and not left out. As no
        // "image" part follows, "old_img" is the last one.
        QVERIFY(request.partsNamed(QStringLiteral("old_img")).first().bytes.isEmpty());
        QVERIFY(request.partsNamed(QStringLiteral("image")).isEmpty());
    }

    // The longer side is limited to 1024 and the other follows in proportion: 2400 by 1200 is
    // scaled by 1024 / 2400, which gives 1024 by 512, and 900 by 1800 gives 512 by 1024. A picture
    // of 300 by 200 is within the limit and must not be enlarged.
    void staffEditWithPhoto_data()
    {
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("wide") << QSize(2400, 1200) << QSize(1024, 512);
        QTest::newRow("tall") << QSize(900, 1800) << QSize(512, 1024);
        QTest::newRow("small") << QSize(300, 200) << QSize(300, 200);
    }

    void staffEditWithPhoto()
    {
        QFETCH(QSize, picked);
        QFETCH(QSize, sent);
        StaffEdit* form = openEdit(0);
        QVERIFY(form);
        const QString path = pictureFile(QStringLiteral("new photo.png"), picked);
        QVERIFY(!path.isEmpty());
        m_picker->next = path;
        form->pickImage();
        QTRY_VERIFY_WITH_TIMEOUT(form->hasPickedPhoto(), kTimeoutMs);
        QCOMPARE(m_picker->asked, 1);
        QSignalSpy finished(form, &StaffForm::saveFinished);
        form->save();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);

        const RecordedRequest request = server().requestsTo(kEditPath).first();
        QCOMPARE(partNames(request),
                 (QStringList{"id", "name", "desc", "username", "code", "password", "type", "old_img", "image"}));
        QCOMPARE(request.partValue(QStringLiteral("old_img")), QStringLiteral("t11.jpg"));
        const RecordedPart image = request.partsNamed(QStringLiteral("image")).first();
        QVERIFY(image.hasFileName);
        // The picture is converted to JPEG before it is sent, so the name keeps its first part,
        // blank included, and the extension changes from png to jpg.
        QCOMPARE(image.fileName, QStringLiteral("new photo.jpg"));
        QCOMPARE(image.contentType, QByteArray("application/octet-stream"));
        QBuffer buffer;
        buffer.setData(image.bytes);
        // Reads the format and the size from the bytes that were sent, not from the file name.
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), sent);
        QCOMPARE(server().decryptPassword(request.partValue(QStringLiteral("password"))), QStringLiteral("pass+11"));

        // The server keeps the photo and serves it.
        QTRY_VERIFY_WITH_TIMEOUT(m_world->navigator->depth() == 1, kTimeoutMs);
        const QString stored = json::field(rowOf(QStringLiteral("11")), "image1");
        // The server stores the picture under a new name. The file found under that name must be
        // byte for byte what the form sent.
        QVERIFY(stored != QLatin1String("t11.jpg"));
        const std::optional<QByteArray> file = server().data().file(QStringLiteral("uploads/staff/") + stored);
        QVERIFY(file);
        QCOMPARE(*file, image.bytes);
    }

    // The file is called .jpg but holds plain text. Picking it is accepted; the error appears on
    // saving, when the picture has to be read. Nothing may be sent then, and the form must leave
    // its saving state so that it can be used again.
    void unreadablePhotoFailsWithoutSending()
    {
        StaffEdit* form = openEdit(0);
        QVERIFY(form);
        const QString path = m_dir.filePath(QStringLiteral("not-a-picture.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        // Closed before it is picked, so that the text has been written to disk and is not still
        // in the buffer.
        file.close();
        m_picker->next = path;
        form->pickImage();
        QTRY_VERIFY_WITH_TIMEOUT(form->hasPickedPhoto(), kTimeoutMs);
        form->save();
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(form), QStringLiteral("لم يتم حفظ التعديلات"), kTimeoutMs);
        QVERIFY(server().requestsTo(kEditPath).isEmpty());
        QVERIFY(!form->isSaving());
    }

    void cancelledPickChangesNothing()
    {
        StaffEdit* form = openEdit(0);
        QVERIFY(form);
        // No value means that the user closed the picker without choosing.
        m_picker->next = std::nullopt;
        form->pickImage();
        // Waits for the picker to have answered. Without this the checks below would also pass
        // while the answer was still on its way.
        QTRY_COMPARE_WITH_TIMEOUT(m_picker->answered, 1, kTimeoutMs);
        QVERIFY(!form->hasPickedPhoto());
        QVERIFY(!form->findChild<QAbstractButton*>(QStringLiteral("staffRemovePhotoButton"))->isVisible());
    }

    void staffEditAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with msg") << 200 << QByteArray(R"({"error":true,"msg":"مرفوض"})") << QStringLiteral("مرفوض");
        // Without a "msg" the edit form falls back on its own text, unlike the add form, which
        // shows nothing.
        QTest::newRow("refused without msg") << 200 << QByteArray(R"({"error":true})")
                                             << QStringLiteral("حدث خطأ أثناء التحديث");
        QTest::newRow("other status") << 500 << QByteArray(R"({"error":false})") << kConnection;
        // Taken with an answer nobody can read: the change may be stored.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << net::unknownText(kEditPath, true);
    }

    void staffEditAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        StaffEdit* form = openEdit(0);
        QVERIFY(form);
        Fault fault;
        fault.status = status;
        fault.body = body;
        server().setFault(kEditPath, fault);
        QSignalSpy finished(form, &StaffForm::saveFinished);
        form->save();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(form), message, kTimeoutMs);
        // The form stays with what was typed.
        QCOMPARE(m_world->navigator->topPage(), form);
        QCOMPARE(form->nameField()->text(), QStringLiteral("أستاذ أحمد كريم"));
    }

    void editWithoutSeasonCodeFails()
    {
        StaffEdit* form = openEdit(0);
        QVERIFY(form);
        // Removed after the form was opened, so the code has to be read when saving. The save must
        // end with a message and with saveFinished although no request is made, or whoever waits
        // for the signal would hang.
        session().seasonCode.reset();
        QSignalSpy finished(form, &StaffForm::saveFinished);
        form->save();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownMessage(form), QStringLiteral("لم يتم حفظ التعديلات"), kTimeoutMs);
        QVERIFY(server().requestsTo(kEditPath).isEmpty());
    }

    // An owner's account can be edited, but its type cannot: the menu is disabled, the check
    // accepts the type because the account already had it, and it is sent back unchanged. Index 3
    // is person 14, whose image1 is null, so the value of "old_img" reads as empty.
    void ownerTypeIsKeptReadOnlyAndSent()
    {
        StaffEdit* form = openEdit(3);
        QVERIFY(form);
        QCOMPARE(form->type(), QStringLiteral("owner"));
        QCOMPARE(form->keptType(), QStringLiteral("owner"));
        QVERIFY(!form->typeMenu()->isEnabled());
        QCOMPARE(form->typeMenu()->currentData().toString(), QStringLiteral("owner"));
        QVERIFY(form->_validateInputs());
        QSignalSpy finished(form, &StaffForm::saveFinished);
        form->save();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        const RecordedRequest request = server().requestsTo(kEditPath).first();
        QCOMPARE(request.partValue(QStringLiteral("type")), QStringLiteral("owner"));
        QCOMPARE(request.partValue(QStringLiteral("old_img")), QString());
        QTRY_VERIFY_WITH_TIMEOUT(m_world->navigator->depth() == 1, kTimeoutMs);
        QCOMPARE(json::field(rowOf(QStringLiteral("14")), "type"), QStringLiteral("owner"));
    }

    // A row without a type is treated as "staff". Nothing is kept from the row in that case, so
    // the menu stays open to a choice.
    void missingTypeStartsAsStaff()
    {
        StaffEdit* form = openEdit(1, [](Json& row) { row.erase("type"); });
        QVERIFY(form);
        QCOMPARE(form->type(), QStringLiteral("staff"));
        QVERIFY(form->keptType().isEmpty());
        QVERIFY(form->typeMenu()->isEnabled());
    }

    void editPhotoBlockShowsTheCurrentPhoto()
    {
        StaffEdit* form = openEdit(0);
        QVERIFY(form);
        auto* current = form->findChild<CachedNetworkImage*>(QStringLiteral("staffCurrentPhoto"));
        QVERIFY(current);
        QCOMPARE(current->url(), net::apiAddress(QStringLiteral("uploads/staff/t11.jpg")));
        QVERIFY(!form->findChild<QAbstractButton*>(QStringLiteral("staffRemovePhotoButton"))->isVisible());
        // No photo: nothing to load.
        StaffEdit* other = pushForm(new StaffEdit(sampleStaff()[1]));
        QVERIFY(other->findChild<CachedNetworkImage*>(QStringLiteral("staffCurrentPhoto"))->url().isEmpty());
    }

};

} // namespace staff_test

using TestStaff = staff_test::TestStaff;

// The test class is declared in this source file and has Q_OBJECT, so the moc output has to be
// included at the end of it; without that include the program would not link.
VELMORA_TEST_MAIN(TestStaff)
#include "tst_staff.moc"
