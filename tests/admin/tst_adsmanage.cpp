// The administrators' announcement list: the card's chips and actions, opening
// by kind, the details sheet, deletion with its form, its withdrawal and its
// busy state, the class filter, the edit forms of announcements and staff
// files, the viewers with their retry, and the screens' first state.

#include "AdminTestSupport.h"

#include "Admin/AdCard.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/AdminAvatar.h"
#include "Admin/Ads_Manage.h"
#include "Admin/Ads_Views.h"
#include "Admin/EditAds.h"
#include "Admin/StudentDetails.h"
#include "Model/SessionValues.h"
#include "Providers/Admin_AdsShow_Provider.h"
#include "Providers/Home_Provider.h"
#include "Services/Data/convertSizefile.h"
#include "Services/Network/Network.h"
#include "Services/Pdf/FileViewerPro.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Scheduler.h"
#include "Services/TimeDate/convertToAgo.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "Widget/LottieWidget.h"
#include "Widget/OverlayDialog.h"
#include "library/AdsPlayer.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

namespace tst_adsmanage {

// Upper bound for the waits on answers. The waits return as soon as their condition holds, so the
// full minute is spent just when something fails to arrive, and a slow machine does not break a
// passing test.
constexpr int kTimeoutMs = 60000;
// The edit paths of announcements and staff files differ in their directory alone, so the edit
// tests also check that nothing reached the path that was not meant.
const QString kShowPath = QStringLiteral("API/Admin_kw/Ads/Ads_Show.php");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Ads/Ads_Delete");
const QString kEditPath = QStringLiteral("API/Admin_kw/Ads/Ads_Edit");
const QString kStaffEditPath = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Edit");
const QString kViewsPath = QStringLiteral("API/Admin_kw/Ads/Ads_Views.php");
const QString kWithdrawPath = QStringLiteral("API/Notification/remove_Notification");

// One announcement row; an empty files text leaves "files" out when absent is set.
Json row(const QString& id, const QString& type, const QString& files, const QString& audience = QStringLiteral("all"),
         const QString& size = QStringLiteral("0"))
{
    // The audience decides five fields together. "all" gives ads_data "0", class "0" and no names;
    // "class" gives ads_data "7", class "7" and title "KG2"; "student" keeps class "7" and "KG2"
    // but has ads_data "1004" and a student's name. Every value is text, also the size and the
    // view count, and the title and description carry the id so that tests can derive them from
    // it.
    Json value = {{"ads_id", json::toStd(id)},
                  {"ads_title", "عنوان " + json::toStd(id)},
                  {"ads_desc", "وصف الاعلان " + json::toStd(id)},
                  {"ads_date", "2025-12-10 09:00:00"},
                  {"ads_type", json::toStd(audience)},
                  {"ads_data", audience == QLatin1String("all") ? "0" : (audience == QLatin1String("class") ? "7" : "1004")},
                  {"class", audience == QLatin1String("all") ? "0" : "7"},
                  {"title", audience == QLatin1String("all") ? "" : "KG2"},
                  {"stud_name", audience == QLatin1String("student") ? "Lina Haider" : ""},
                  {"category", "ads"},
                  {"file_type", json::toStd(type)},
                  {"files", json::toStd(files)},
                  {"size", json::toStd(size)},
                  {"total_views", "3"}};
    return value;
}

// Rows 900 down to 901 - count.
Json rows(int count)
{
    // Created as an array from the start, so a count of 0 gives an empty list and not a null
    // value.
    Json list = Json::array();
    // Both tables are read with the same index, so a kind and its files must stay at the same
    // position. "text" goes with an empty files text, "img" with two names joined by a comma.
    const char* kinds[] = {"text", "img", "pdf", "youtube", "file"};
    const char* files[] = {"", "ads-1.jpg,ads-2.jpg", "notice-1.pdf", "https://youtu.be/ScMzIvxBSi4", "trip-permission.docx"};
    for (int i = 0; i < count; ++i) {
        // The kinds repeat every five rows: i = 0 gives id 900 of kind text, i = 1 gives 899 of
        // kind img, i = 5 gives 895 and text again. Tests rely on row 899 being at index 1 of the
        // stored list.
        const int kind = i % 5;
        list.push_back(row(QString::number(900 - i), QString::fromLatin1(kinds[kind]), QString::fromLatin1(files[kind])));
    }
    return list;
}

// The order given is kept, because the result is compared with a request's form as a list. A field
// sent in another order fails the comparison just as a wrong value does.
QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char*, QString>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [key, value] : list)
        out.append({QString::fromUtf8(key), value});
    return out;
}

// One row of an announcement's viewers. The image is text, so the "null" that tests pass is the
// word itself and not a JSON null, and view_state and noti are the words "True" and "False" rather
// than booleans.
Json viewer(const QString& id, const QString& image)
{
    return {{"stud_id", json::toStd(id)},    {"stud_name", "زينب محمد"}, {"stud_username", "student3"},
            {"image1", json::toStd(image)},  {"title", "KG2"},           {"view_state", "True"},
            {"noti", "False"}};
}

} // namespace tst_adsmanage

// Each test builds its own world with makeWorld, directly or through openList or showCard, and
// cleanup takes it down again. The helpers report failure by null or false, because QVERIFY
// returns from the function it stands in and so suits the void test functions only; callers must
// check the result before going on.
class TestAdsManage : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Needs a world: it dereferences m_world, so it may be called after makeWorld and before
    // cleanup.
    SchoolServer& server() { return m_world->server(); }

    // Signs in as the administrator and fills the server's announcement list. A false result means
    // that the world did not get ready, and the list has then not been set.
    bool makeWorld(const Json& list, const QString& language = QStringLiteral("ar"))
    {
        // The new world is constructed before the assignment destroys an old one, so a second call
        // within one test would have two alive for a moment. Tests call this once, and cleanup
        // empties the pointer between them.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), language);
        if (!m_world->ready)
            return false;
        // Set before a page exists, so the page's first read already finds these rows. Tests also
        // look at this entry later to see what an edit has stored.
        server().data().value("admin_ads") = list;
        return true;
    }

    // Finds the cards that exist at this moment. Their number can be smaller than the number of
    // rows, so tests on long lists use loaded() and count cards just where a handful of rows is
    // expected.
    static QList<QWidget*> adCards(QWidget* page)
    {
        return admintest::cards(page, QStringLiteral("adCard"), admintest::Seen::InPage);
    }

    // The rows the list holds (its cards are made as they come into view).
    static int loaded()
    {
        // Asks the provider and not the page, since the rows belong to the provider, which
        // outlives the page showing them.
        return int(ProviderList::get<Admin_AdsShow_Provider>().items().size());
    }

    // Gives null when the page has no card for the id. That is also how a test shows that a
    // deleted row has gone.
    static AdCard* cardOf(QWidget* page, const QString& id)
    {
        return qobject_cast<AdCard*>(admintest::cardOf(page, QStringLiteral("adCard"), "adsId", id, admintest::Seen::InPage));
    }

    // The expected number is what the first read brings, which need not be the length of the list:
    // 26 stored rows are opened with 20 expected. Returns null on a timeout, so callers verify the
    // page first.
    Ads_Manage* openList(const Json& list, int expected, const QString& language = QStringLiteral("ar"))
    {
        if (!makeWorld(list, language))
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new Ads_Manage);
        // Both conditions are needed. With an empty list, loaded() is 0 before anything was read,
        // so the count alone would let the test go on while the loading is still shown.
        if (!QTest::qWaitFor([page, expected] {
                return !page->list()->isShowingLoading() && loaded() == expected;
            }, tst_adsmanage::kTimeoutMs))
            return nullptr;
        return page;
    }

    // A card of row shown on a page of its own.
    AdCard* showCard(const Json& value, bool busy = false)
    {
        // The card is built straight from the row, so the server's list can stay empty; the world
        // is still needed to show the holder in.
        if (!makeWorld(Json::array()))
            return nullptr;
        auto* holder = m_world->show(new QWidget);
        // The card is given no callbacks, which is enough for checking texts and buttons. As a
        // child of the holder it is deleted with it.
        auto* card = new AdCard(value, busy, {}, holder);
        card->setGeometry(0, 0, 520, AdCard::kHeight);
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        // The geometry is set by hand because the holder has no layout.
        card->show();
        return card;
    }

    // Deletes the row id through its card and sheet; false when a step fails.
    bool deleteThroughSheet(Ads_Manage* page, const QString& id)
    {
        // True means that the deletion came to an end, not that it succeeded: deletionOutcomes
        // uses this helper for refused and broken answers too and judges the outcome from the
        // message and the rows.
        AdCard* card = cardOf(page, id);
        if (!card)
            return false;
        auto* button = card->findChild<QAbstractButton*>(QStringLiteral("adDeleteButton"));
        if (!button)
            return false;
        button->click();
        const QList<ConfirmDeleteSheet*> sheets = ConfirmDeleteSheet::openSheets(page);
        // Exactly one sheet must be open. More than one would leave it unclear which deletion the
        // button confirms.
        if (sheets.size() != 1)
            return false;
        // The spy is connected before the click, so a signal sent while the click is still being
        // handled is counted as well.
        QSignalSpy finished(page, &Ads_Manage::deleteFinished);
        sheets.first()->confirmButton()->click();
        // The sheet goes at once, before the answer.
        if (!ConfirmDeleteSheet::openSheets(page).isEmpty())
            return false;
        // wait() reacts to a signal that is still to come, so one that was already counted has to
        // be checked for first, or the helper would wait out the whole timeout.
        return finished.count() > 0 || finished.wait(tst_adsmanage::kTimeoutMs);
    }

private slots:
    // Qt Test calls this after each test function and each data row, also when a check failed
    // halfway, so nothing has to be tidied at the end of a test.
    void cleanup()
    {
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("AdsAdd"));
        screens::unregisterScreen(QStringLiteral("ProfileUser"));
    }

    // The chips run in a fixed order: audience, then size or a fixed video text, then kind. A text
    // announcement has no middle chip and no open button. A size of "0" and one that is not a
    // whole number, "12.5", both read as unknown.
    void cardChipsAndActions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("audience");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("icon");
        QTest::newRow("text to all") << "text" << "all" << "0" << QStringList{QStringLiteral("لكل المدرسة"), QStringLiteral("text")}
                                     << false << "notes";
        QTest::newRow("youtube to a class") << "youtube" << "class" << "0"
                                            << QStringList{QStringLiteral("KG2"), QStringLiteral("ملف فيديو"), QStringLiteral("youtube")}
                                            << true << "play_circle";
        QTest::newRow("img of size 0 to a student")
            << "img" << "student" << "0"
            << QStringList{QStringLiteral("Lina Haider"), QStringLiteral("حجم غير معروف"), QStringLiteral("img")} << true << "image";
        // The expected size comes from convertSizeFile itself, so these rows check that the card
        // hands it the right number, 2048 or 3145728 (3 x 1024 x 1024), and do not fix the wording
        // of a size.
        QTest::newRow("img of 2048 bytes") << "img" << "all" << "2048"
                                           << QStringList{QStringLiteral("لكل المدرسة"), convertSizeFile(2048), QStringLiteral("img")}
                                           << true << "image";
        QTest::newRow("pdf of a size that is no whole number")
            << "pdf" << "class" << "12.5" << QStringList{QStringLiteral("KG2"), QStringLiteral("حجم غير معروف"), QStringLiteral("pdf")}
            << true << "picture_as_pdf";
        QTest::newRow("file of 3 MB") << "file" << "student" << "3145728"
                                      << QStringList{QStringLiteral("Lina Haider"), convertSizeFile(3145728), QStringLiteral("file")}
                                      << true << "description";
    }

    void cardChipsAndActions()
    {
        QFETCH(QString, type);
        QFETCH(QString, audience);
        QFETCH(QString, size);
        QFETCH(QStringList, chips);
        QFETCH(bool, open);
        QFETCH(QString, icon);
        // The files text is "x" for every kind, the text row included. That row still expects no
        // open button, which shows that the kind decides about the button and not the presence of
        // files.
        AdCard* card = showCard(tst_adsmanage::row(QStringLiteral("5"), type, QStringLiteral("x"), audience, size));
        QVERIFY(card);
        QCOMPARE(card->chipTexts(), chips);
        QCOMPARE(card->kindIcon(), icon);
        QCOMPARE(card->findChild<QAbstractButton*>(QStringLiteral("adOpenButton")) != nullptr, open);
        QStringList labels;
        // Labels are collected in the order of these names and not in the order on screen, and a
        // button that does not exist is skipped. This is why the expected list below gains its
        // first entry just when the card can be opened.
        for (const char* name : {"adOpenButton", "adShowButton", "adEditButton", "adDeleteButton"}) {
            if (auto* button = card->findChild<QAbstractButton*>(QString::fromLatin1(name)))
                labels << button->text();
        }
        QStringList expected{QStringLiteral("عرض"), QStringLiteral("تعديل"), QStringLiteral("حذف")};
        if (open)
            expected.prepend(QStringLiteral("فتح"));
        QCOMPARE(labels, expected);
        // The 3 comes from total_views, which row() sets for every announcement.
        QCOMPARE(admintest::plain(card->viewsText()), QStringLiteral("المشاهدات: 3"));
        QCOMPARE(card->titleText(), QStringLiteral("عنوان 5"));
        // The row's ads_date is rebuilt here as a local time and put through the same function as
        // the expected text, so the check holds whatever the day on which the test runs.
        QCOMPARE(card->ageText(), convertToAgo(QDateTime(QDate(2025, 12, 10), QTime(9, 0))));
    }

    void cardActionsRunTheirCallbacks()
    {
        QVERIFY(makeWorld(Json::array()));
        auto* holder = m_world->show(new QWidget);
        // Collects the callbacks in the order they ran. One list for all of them shows both a
        // callback that is missing and one that ran for the wrong control.
        QStringList ran;
        AdCard::Actions actions;
        actions.open = [&ran] { ran << QStringLiteral("open"); };
        actions.details = [&ran] { ran << QStringLiteral("details"); };
        actions.edit = [&ran] { ran << QStringLiteral("edit"); };
        actions.remove = [&ran] { ran << QStringLiteral("remove"); };
        actions.views = [&ran] { ran << QStringLiteral("views"); };
        // The actions are given to the constructor, so they must be filled in before this line.
        auto* card = new AdCard(tst_adsmanage::row(QStringLiteral("1"), QStringLiteral("pdf"), QStringLiteral("a.pdf")), false,
                                actions, holder);
        card->setGeometry(0, 0, 520, AdCard::kHeight);
        card->show();
        for (const char* name : {"adOpenButton", "adShowButton", "adEditButton", "adDeleteButton"})
            card->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
        hometest::tap(card->findChild<QWidget*>(QStringLiteral("adCardHead")));
        hometest::tap(card->findChild<QWidget*>(QStringLiteral("adCardViews")));
        // Six activations reach five callbacks: the show button and the card's head both run
        // details, which therefore appears twice, and the views line runs its own callback instead
        // of that of the head.
        QCOMPARE(ran, (QStringList{QStringLiteral("open"), QStringLiteral("details"), QStringLiteral("edit"),
                                   QStringLiteral("remove"), QStringLiteral("details"), QStringLiteral("views")}));
    }

    // A row without ads_desc shows the word "null" as its description and opens no details,
    // neither from the head nor from the button. The complete row beside it proves that the sheet
    // does open on the same page.
    void missingDescriptionAndDetails()
    {
        Json noDescription = tst_adsmanage::row(QStringLiteral("801"), QStringLiteral("text"), QString());
        noDescription.erase("ads_desc");
        Json whole = tst_adsmanage::row(QStringLiteral("802"), QStringLiteral("text"), QString(), QStringLiteral("class"));
        Ads_Manage* page = openList(Json::array({whole, noDescription}), 2);
        QVERIFY(page);
        AdCard* lacking = cardOf(page, QStringLiteral("801"));
        QVERIFY(lacking);
        QCOMPARE(lacking->descriptionText(), QStringLiteral("null"));
        hometest::tap(lacking->findChild<QWidget*>(QStringLiteral("adCardHead")));
        lacking->findChild<QAbstractButton*>(QStringLiteral("adShowButton"))->click();
        // Checked after both ways to the details were tried on the incomplete row, and before the
        // other card is tapped, so a sheet opened later cannot hide a wrong one here.
        QVERIFY(StudentSheet::openSheets(page).isEmpty());

        hometest::tap(cardOf(page, QStringLiteral("802"))->findChild<QWidget*>(QStringLiteral("adCardHead")));
        const QList<StudentSheet*> sheets = StudentSheet::openSheets(page);
        QCOMPARE(sheets.size(), 1);
        QStringList heads;
        for (QLabel* head : sheets.first()->findChildren<QLabel*>(QStringLiteral("adsDetailsHead")))
            heads << admintest::plain(head->text());
        // The second line shows ads_type, here "class", and not the kind of file, which is "text"
        // in this row. The date is shown as stored, without being turned into an age.
        QCOMPARE(heads, (QStringList{QStringLiteral("العنوان : عنوان 802"), QStringLiteral("النوع : class"),
                                     QStringLiteral("تاريخ الاضافة : 2025-12-10 09:00:00")}));
        QCOMPARE(sheets.first()->findChild<QLabel*>(QStringLiteral("adsDetailsDescription"))->text(),
                 QStringLiteral("وصف الاعلان 802"));
        // All of it shows: nothing to open whole.
        QVERIFY(!sheets.first()->findChild<AppButton*>(QStringLiteral("longTextOpen")));
    }

    void detailsReadALongTextWhole()
    {
        // Longer than the sheet lays out: the rest is read in the viewer.
        const QString description = admintest::longStoredText(45000);
        Json announcement = tst_adsmanage::row(QStringLiteral("803"), QStringLiteral("text"), QString());
        // Replaces the short description that row() made, while the other fields stay as usual.
        announcement["ads_desc"] = json::toStd(description);
        Ads_Manage* page = openList(Json::array({announcement}), 1);
        QVERIFY(page);
        hometest::tap(cardOf(page, QStringLiteral("803"))->findChild<QWidget*>(QStringLiteral("adCardHead")));
        const QList<StudentSheet*> sheets = StudentSheet::openSheets(page);
        QCOMPARE(sheets.size(), 1);
        auto* open = sheets.first()->findChild<AppButton*>(QStringLiteral("longTextOpen"));
        QVERIFY(open);
        // Polled, because the button may exist before it becomes visible.
        QTRY_VERIFY(open->isVisible());
        open->click();
        // The dialog is looked for on the sheet and not on the page, since the viewer opens over
        // the sheet it was asked from.
        QTRY_COMPARE(OverlayDialog::openDialogs(sheets.first()).size(), 1);
        auto* viewer = OverlayDialog::openDialogs(sheets.first()).first()->findChild<StoredTextEdit*>(
            QStringLiteral("longTextViewer"));
        QVERIFY(viewer);
        // The viewer must hand back the whole description, character for character, so a cut or
        // changed text fails. An empty optional differs from the expected one and fails too.
        QCOMPARE(viewer->sendBack(), std::optional<QString>(description));
    }

    // An empty page name means that the click must open nothing. The addresses are relative to the
    // API and are completed in the test, except the video link, which is compared as it stands.
    void openByKind_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("files");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("addresses");
        const QString base = QStringLiteral("uploads/ads/");
        QTest::newRow("pictures") << "img" << "ads-1.jpg,ads-2.jpg" << false << "GalleryPhotosWidget"
                                  << QStringList{base + QStringLiteral("ads-1.jpg"), base + QStringLiteral("ads-2.jpg")};
        // A comma separates names for pictures only. For a pdf the whole text is one name, so
        // "a.pdf,b.pdf" becomes a single address with the comma encoded as %2C.
        QTest::newRow("pdf with two names") << "pdf" << "a.pdf,b.pdf" << false << "PDFviewerPro"
                                            << QStringList{base + QStringLiteral("a.pdf%2Cb.pdf")};
        QTest::newRow("file") << "file" << "trip-permission.docx" << false << "FileViewerPro"
                              << QStringList{base + QStringLiteral("trip-permission.docx")};
        QTest::newRow("video link") << "youtube" << "https://youtu.be/ScMzIvxBSi4" << false << "AdsPlayer"
                                    << QStringList{QStringLiteral("https://youtu.be/ScMzIvxBSi4")};
        // Three ways to open nothing although the button is there: files missing from the row, a
        // video link whose scheme is not a web one, and a kind that the list does not know.
        QTest::newRow("no files") << "pdf" << "" << true << "" << QStringList{};
        QTest::newRow("video that is no web address") << "youtube" << "javascript:alert(1)" << false << "" << QStringList{};
        QTest::newRow("unknown kind") << "zip" << "a.zip" << false << "" << QStringList{};
    }

    void openByKind()
    {
        QFETCH(QString, type);
        QFETCH(QString, files);
        QFETCH(bool, absent);
        QFETCH(QString, page);
        QFETCH(QStringList, addresses);
        // The files entry is erased for the missing case, since row() would otherwise store an
        // empty text, which is a different input.
        Json value = tst_adsmanage::row(QStringLiteral("700"), type, files);
        if (absent)
            value.erase("files");
        Ads_Manage* list = openList(Json::array({value}), 1);
        QVERIFY(list);
        Navigator* navigator = m_world->navigator;
        // Taken after the list was opened, so an opened viewer adds exactly one to it and a
        // refused click leaves it as it is.
        const int depth = navigator->depth();
        auto* open = cardOf(list, QStringLiteral("700"))->findChild<QAbstractButton*>(QStringLiteral("adOpenButton"));
        QVERIFY(open);
        open->click();
        navigator->finishTransition();
        if (page.isEmpty()) {
            // That nothing happens cannot be waited for, so the test allows a short time in which
            // a wrongly opened page would turn up and then checks that the depth has not changed.
            QTest::qWait(50);
            QCOMPARE(navigator->depth(), depth);
            return;
        }
        QCOMPARE(navigator->depth(), depth + 1);
        QWidget* top = navigator->topPage();
        // The class name must be checked before the branches below. They test whichever viewer is
        // on top, and with an unexpected page none of them would match and the test would pass
        // without checking an address.
        QCOMPARE(QString::fromLatin1(top->metaObject()->className()), page);
        auto address = [](const QString& path) { return net::apiAddress(path); };
        if (auto* gallery = qobject_cast<GalleryPhotosWidget*>(top)) {
            // Both pictures are handed over in the stored order, and the gallery starts with the
            // first of them.
            QCOMPARE(gallery->urls(), (QStringList{address(addresses.at(0)), address(addresses.at(1))}));
            QCOMPARE(gallery->currentIndex(), 0);
        } else if (auto* pdf = qobject_cast<PDFviewerPro*>(top)) {
            QCOMPARE(pdf->url(), address(addresses.first()));
            QCOMPARE(pdf->title(), QStringLiteral("عنوان 700"));
        } else if (qobject_cast<FileViewerPro*>(top)) {
            // The viewer fetches the file from its address.
            QTRY_VERIFY_WITH_TIMEOUT(!server().requestsTo(addresses.first()).isEmpty(), tst_adsmanage::kTimeoutMs);
        } else if (auto* player = qobject_cast<AdsPlayer*>(top)) {
            QCOMPARE(player->link(), addresses.first());
            QCOMPARE(player->title(), QStringLiteral("عنوان 700"));
        }
    }

    // The img field is sent when the row has files and left out when they are empty or missing. It
    // is not limited to pictures: a video link travels in it as well.
    void deletionForm_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("files");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("text without files") << "text" << "" << false << QStringList{QStringLiteral("ads_id")};
        QTest::newRow("files missing") << "text" << "" << true << QStringList{QStringLiteral("ads_id")};
        QTest::newRow("pictures") << "img" << "ads-1.jpg,ads-2.jpg" << false
                                  << QStringList{QStringLiteral("ads_id"), QStringLiteral("img")};
        QTest::newRow("video link") << "youtube" << "https://youtu.be/ScMzIvxBSi4" << false
                                    << QStringList{QStringLiteral("ads_id"), QStringLiteral("img")};
    }

    void deletionForm()
    {
        QFETCH(QString, type);
        QFETCH(QString, files);
        QFETCH(bool, absent);
        QFETCH(QStringList, keys);
        Json target = tst_adsmanage::row(QStringLiteral("731"), type, files, QStringLiteral("class"));
        if (absent)
            target.erase("files");
        // The second row, 730, is there to remain. After the deletion the list must have one row,
        // which tells a proper reload from a list that was merely emptied.
        Ads_Manage* page = openList(Json::array({target, tst_adsmanage::row(QStringLiteral("730"), QStringLiteral("text"), {})}), 2);
        QVERIFY(page);
        QVERIFY(deleteThroughSheet(page, QStringLiteral("731")));
        const QList<RecordedRequest> deletes = server().requestsTo(tst_adsmanage::kDeletePath);
        QCOMPARE(deletes.size(), 1);
        // Compares the complete list of keys, so an img field sent with an empty value would fail
        // here although its value is harmless to read.
        QCOMPARE(hometest::formKeys(deletes.first()), keys);
        QCOMPARE(deletes.first().formValue(QStringLiteral("ads_id")), QStringLiteral("731"));
        // The files text goes out as stored, so two pictures are sent as one value with the comma
        // between them.
        if (keys.contains(QStringLiteral("img")))
            QCOMPARE(deletes.first().formValue(QStringLiteral("img")), files);
        QTRY_COMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف بنجاح"));
        // The list is read again from its first page, without the row.
        QTRY_COMPARE(loaded(), 1);
        QTRY_COMPARE(adCards(page).size(), 1);
        QVERIFY(!cardOf(page, QStringLiteral("731")));
        // The last query to the list must ask for page 0, since page numbers start at zero.
        QVERIFY(hometest::queriesTo(server(), tst_adsmanage::kShowPath).last().contains(QStringLiteral("_page=0")));
    }

    void withdrawalSaysAdsForAHomework()
    {
        Json homework = tst_adsmanage::row(QStringLiteral("740"), QStringLiteral("pdf"), QStringLiteral("notice-1.pdf"),
                                           QStringLiteral("student"));
        // The category is set to homework to show that it does not reach the withdrawal: the
        // payload expected below is still "ads".
        homework["category"] = "homework";
        Ads_Manage* page = openList(Json::array({homework}), 1);
        QVERIFY(page);
        // Set before the deletion because it has to appear as fromUser in the withdrawal.
        session().userLoginId = QStringLiteral("77");
        QVERIFY(deleteThroughSheet(page, QStringLiteral("740")));
        QTRY_COMPARE(server().requestsTo(tst_adsmanage::kWithdrawPath).size(), 1);
        const RecordedRequest withdrawal = server().requestsTo(tst_adsmanage::kWithdrawPath).first();
        // The values come from the row: data is ads_id, type is ads_type, and user is ads_data,
        // here "1004" for the student. The comparison covers the order of the fields too, and it
        // reads the title and description from the row even though that row has been deleted.
        QCOMPARE(withdrawal.form(), tst_adsmanage::pairs({{"data", QStringLiteral("740")},
                                                          {"type", QStringLiteral("student")},
                                                          {"body", QStringLiteral("وصف الاعلان 740")},
                                                          {"user", QStringLiteral("1004")},
                                                          {"title", QStringLiteral("عنوان 740")},
                                                          {"with_img", QStringLiteral("false")},
                                                          {"fromUser", QStringLiteral("77")},
                                                          {"payload", QStringLiteral("ads")}}));
    }

    // Body and status matter for fault 0 only; the other faults ignore them. In the four cases
    // where the server's word is unclear or negative, as in the rest up to the last row, both
    // cards must stay.
    void deletionOutcomes_data()
    {
        QTest::addColumn<int>("fault");  // 0 answer, 1 not JSON, 2 dropped, 3 failed withdrawal
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");  // empty: none shown
        QTest::addColumn<int>("cardsAfter");
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("refused") << 0 << QByteArray(R"({"error":true})") << 200 << QString() << 2 << false;
        // unknownText takes true as its second argument where an answer came that cannot be
        // understood, and goes without it where the connection was dropped and no answer came. The
        // two cases have their own expected texts.
        QTest::newRow("error not a boolean") << 0 << QByteArray(R"({"error":"no"})") << 200 << net::unknownText(tst_adsmanage::kDeletePath, true)
                                             << 2 << false;
        // The body says that there was no error, yet the status 500 decides: the deletion counts
        // as failed and the rows stay.
        QTest::newRow("status 500") << 0 << QByteArray(R"({"error":false})") << 500
                                    << QStringLiteral("تاكد من الاتصال بالانترنيت") << 2 << false;
        // Taken with an answer nobody can read: the change may be stored.
        QTest::newRow("not JSON") << 1 << QByteArray() << 200 << net::unknownText(tst_adsmanage::kDeletePath, true) << 2 << false;
        QTest::newRow("no connection") << 2 << QByteArray() << 0 << net::unknownText(QStringLiteral("API/Admin_kw/Ads/Ads_Delete")) << 2 << false;
        // The fault lies on the withdrawal and the deletion itself succeeds, so the message is
        // that of success and one card is left. A failed withdrawal does not undo or spoil a
        // deletion.
        QTest::newRow("withdrawal fails") << 3 << QByteArray() << 0 << QStringLiteral("تم الحذف بنجاح") << 1 << true;
    }

    void deletionOutcomes()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, cardsAfter);
        QFETCH(bool, withdrawn);
        Ads_Manage* page = openList(tst_adsmanage::rows(2), 2);
        QVERIFY(page);
        // Faults are set after the list has been read, and on one path each, so the opening of the
        // page is the same in all cases. Codes 0 to 2 hit the deletion, and what is left, 3, hits
        // the withdrawal.
        if (fault == 0)
            server().setFault(tst_adsmanage::kDeletePath, admintest::answer(body, status));
        else if (fault == 1)
            server().setFault(tst_adsmanage::kDeletePath, admintest::notJson());
        else if (fault == 2)
            server().setFault(tst_adsmanage::kDeletePath, admintest::dropped());
        else
            server().setFault(tst_adsmanage::kWithdrawPath, admintest::answer("{}", 500));
        // The number of list reads before the deletion. It is compared again at the end to prove
        // that a failed deletion caused no further read.
        const int reads = int(server().requestsTo(tst_adsmanage::kShowPath).size());
        QVERIFY(deleteThroughSheet(page, QStringLiteral("900")));
        // A missing message cannot be polled for, so this branch waits a little and then checks,
        // while an expected message is polled until it shows.
        if (message.isEmpty()) {
            QTest::qWait(100);
            QVERIFY(!admintest::currentMessage(page));
        } else {
            QTRY_COMPARE(admintest::shownMessage(page), message);
        }
        QTRY_COMPARE(loaded(), cardsAfter);
        QTRY_COMPARE(adCards(page).size(), cardsAfter);
        // The busy state must end in every outcome. If it stayed, the list would accept no further
        // deletion.
        QVERIFY(!page->isDeleting());
        if (withdrawn) {
            QTRY_COMPARE(server().requestsTo(tst_adsmanage::kWithdrawPath).size(), 1);
        } else {
            // Gives a withdrawal sent by mistake the time to reach the server before its absence
            // is checked.
            QTest::qWait(50);
            QVERIFY(server().requestsTo(tst_adsmanage::kWithdrawPath).isEmpty());
            // Only a deletion that went through reads the list again.
            QCOMPARE(int(server().requestsTo(tst_adsmanage::kShowPath).size()), reads);
        }
    }

    void busyStateShowsLoadingOnEveryCard()
    {
        Ads_Manage* page = openList(tst_adsmanage::rows(3), 3);
        QVERIFY(page);
        QVERIFY(!page->isDeleting());
        // Holds the answer back for 1.5 s, which keeps the deletion running while the cards are
        // looked at.
        server().setFault(tst_adsmanage::kDeletePath, admintest::slow(1500));
        QSignalSpy finished(page, &Ads_Manage::deleteFinished);
        cardOf(page, QStringLiteral("899"))->findChild<QAbstractButton*>(QStringLiteral("adDeleteButton"))->click();
        // value(0) gives null for an empty list where first() would be invalid, so the check below
        // can fail in an orderly way.
        ConfirmDeleteSheet* sheet = ConfirmDeleteSheet::openSheets(page).value(0);
        QVERIFY(sheet);
        QCOMPARE(admintest::plain(sheet->titleText()), QStringLiteral("العنوان: عنوان 899"));
        QCOMPARE(sheet->questionLabel()->text(), QStringLiteral("هل انت متاكد من عملية الحذف؟"));
        QCOMPARE(sheet->cancelButton()->text(), QStringLiteral("إلغاء"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("حذف الان"));
        sheet->confirmButton()->click();
        // Checked straight after the click, with no event loop in between: the page must be busy
        // before the request is answered.
        QVERIFY(page->isDeleting());
        // Cards must exist before the loop starts. With none, the loop would run zero times and
        // the test would pass without having checked anything.
        QTRY_VERIFY(!adCards(page).isEmpty());
        for (QWidget* card : adCards(page)) {
            QVERIFY(static_cast<AdCard*>(card)->isBusy());
            auto* actions = card->findChild<QStackedWidget*>(QStringLiteral("adCardActions"));
            QCOMPARE(actions->currentWidget()->objectName(), QStringLiteral("adCardBusy"));
            auto* dots = card->findChild<LottieWidget*>(QStringLiteral("adCardDots"));
            QCOMPARE(dots->size(), QSize(AdCard::kBusyWidth, AdCard::kBusyHeight));
            // isVisibleTo asks whether the button would show if the card did. A plain isVisible
            // would also be false for a card whose parent is hidden, and would then prove nothing
            // about the button.
            QVERIFY(!card->findChild<QAbstractButton*>(QStringLiteral("adDeleteButton"))->isVisibleTo(card));
        }
        // No second deletion while one runs.
        page->ClassDelete(server().data().value("admin_ads")[1]);
        // ClassDelete is called directly because the delete buttons are hidden while the cards are
        // busy. That no sheet opens shows that the page itself refuses, and not just the missing
        // button.
        QVERIFY(ConfirmDeleteSheet::openSheets(page).isEmpty());
        QVERIFY(finished.wait(tst_adsmanage::kTimeoutMs));
        // The rows go from 3 to 2 after the reload, and the cards shown then must have left the
        // busy state.
        QTRY_COMPARE(loaded(), 2);
        QTRY_VERIFY(!adCards(page).isEmpty());
        for (QWidget* card : adCards(page))
            QVERIFY(!static_cast<AdCard*>(card)->isBusy());
    }

    void cancelClosesTheSheetOnly()
    {
        Ads_Manage* page = openList(tst_adsmanage::rows(2), 2);
        QVERIFY(page);
        cardOf(page, QStringLiteral("900"))->findChild<QAbstractButton*>(QStringLiteral("adDeleteButton"))->click();
        ConfirmDeleteSheet* sheet = ConfirmDeleteSheet::openSheets(page).value(0);
        QVERIFY(sheet);
        sheet->cancelButton()->click();
        QVERIFY(ConfirmDeleteSheet::openSheets(page).isEmpty());
        // Allows time for a request sent by mistake to arrive, since its absence is what is being
        // checked.
        QTest::qWait(50);
        QVERIFY(server().requestsTo(tst_adsmanage::kDeletePath).isEmpty());
        QVERIFY(!page->isDeleting());
    }

    void classFilterReloads()
    {
        Json list = tst_adsmanage::rows(4);
        // Rows 899 and 897 move to class 10 while 900 and 898 keep class "0", so the filter must
        // bring the count from 4 to 2.
        list[1]["class"] = "10";
        list[3]["class"] = "10";
        Ads_Manage* page = openList(list, 4);
        QVERIFY(page);
        QCOMPARE(page->classSelector()->placeholderText(), QStringLiteral("كل الصفوف"));
        // Index -1 means that no class is chosen, and it is the state in which the placeholder for
        // all classes shows. Clearing the filter has to lead back to it.
        QCOMPARE(page->classSelector()->currentIndex(), -1);
        QCOMPARE(page->clearButton()->toolTip(), QStringLiteral("مسح الفلتر"));
        QCOMPARE(admintest::plain(page->countChip()->text()), QStringLiteral("4"));

        // The entries are found by the class id they carry as data and not by their text, which is
        // what the query needs.
        const int index = page->classSelector()->findData(QStringLiteral("10"));
        QVERIFY(index >= 0);
        // Sends the signal of a user's choice without setting an index. The selector's text is
        // checked further down, so that check proves that the choice was taken over by the code
        // under test.
        emit page->classSelector()->activated(index);
        QTRY_COMPARE(loaded(), 2);
        QCOMPARE(ProviderList::get<Admin_AdsShow_Provider>().classFilter(), std::optional<QString>(QStringLiteral("10")));
        QString query = hometest::queriesTo(server(), tst_adsmanage::kShowPath).last();
        QVERIFY2(query.contains(QStringLiteral("&class=10&_page=0")), qPrintable(query));
        QCOMPARE(page->classSelector()->currentText(), QStringLiteral("السادس الابتدائي"));
        QCOMPARE(admintest::plain(page->countChip()->text()), QStringLiteral("2"));

        // Counted before the clearing, so that a new read can be told from those already made. The
        // row count alone would not do, as cached rows can bring it back to 4.
        const qsizetype reads = hometest::queriesTo(server(), tst_adsmanage::kShowPath).size();
        page->clearButton()->click();
        QTRY_COMPARE(loaded(), 4);
        // The cached first page shows at once; the fresh one is asked for too.
        QTRY_VERIFY(hometest::queriesTo(server(), tst_adsmanage::kShowPath).size() > reads);
        query = hometest::queriesTo(server(), tst_adsmanage::kShowPath).last();
        // The class parameter must be absent altogether. An empty "class=" would fail here as
        // well.
        QVERIFY2(!query.contains(QStringLiteral("class=")) && query.contains(QStringLiteral("_page=0")), qPrintable(query));
        QCOMPARE(page->classSelector()->currentIndex(), -1);
    }

    void emptyListByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("Arabic") << "ar" << QStringLiteral("لا توجد بيانات حتى الأن");
        QTest::newRow("English") << "en" << QStringLiteral("No Data Yet");
    }

    void emptyListByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        // Opened with 0 expected rows, so openList waits for the loading to end before the empty
        // text is looked for.
        Ads_Manage* page = openList(Json::array(), 0, language);
        QVERIFY(page);
        QTRY_VERIFY(page->list()->emptyLabel()->isVisible());
        QCOMPARE(page->list()->emptyLabel()->text(), text);
        auto* icon = page->list()->emptyLabel()->findChild<QLabel*>(QStringLiteral("adsEmptyIcon"));
        // The pixmap must hold an image: a label that exists without a picture would otherwise
        // pass unnoticed.
        QVERIFY(icon && !icon->pixmap().isNull());
        QCOMPARE(admintest::plain(page->countChip()->text()), QStringLiteral("0"));
    }

    void addOpensTheFormForAll()
    {
        Ads_Manage* page = openList(tst_adsmanage::rows(1), 1);
        QVERIFY(page);
        QVariantMap given;
        screens::registerScreen(QStringLiteral("AdsAdd"), [&given](const QVariantMap& arguments) -> QWidget* {
            given = arguments;
            auto* form = new QWidget;
            form->setObjectName(QStringLiteral("adsAddStandIn"));
            return form;
        });
        QCOMPARE(page->addButton()->text(), QStringLiteral("اعلان جديد"));
        page->addButton()->click();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage()->objectName(), QStringLiteral("adsAddStandIn"));
        // The maps must be equal as a whole. Both student entries have to be present with empty
        // text, and an additional argument would fail the check.
        QCOMPARE(given, (QVariantMap{{QStringLiteral("openMode"), QStringLiteral("all")},
                                     {QStringLiteral("targetStudentId"), QString()},
                                     {QStringLiteral("targetStudentName"), QString()}}));
        // The list is not read again when the form returns.
        const int reads = int(server().requestsTo(tst_adsmanage::kShowPath).size());
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTest::qWait(50);
        QCOMPARE(int(server().requestsTo(tst_adsmanage::kShowPath).size()), reads);
    }

    void editOpensFilledAndChecks()
    {
        Ads_Manage* page = openList(tst_adsmanage::rows(2), 2);
        QVERIFY(page);
        cardOf(page, QStringLiteral("899"))->findChild<QAbstractButton*>(QStringLiteral("adEditButton"))->click();
        m_world->navigator->finishTransition();
        auto* form = qobject_cast<EditAds*>(m_world->navigator->topPage());
        QVERIFY(form);
        // EditAdsStaff is a kind of EditAds, so the cast above would accept it too. This line
        // makes sure that an announcement opens the form for announcements.
        QVERIFY(!qobject_cast<EditAdsStaff*>(form));
        QVERIFY(!form->isSaving());
        QCOMPARE(form->frame()->title(), QStringLiteral("تعديل بيانات ألاعلان"));
        QCOMPARE(form->titleField()->text(), QStringLiteral("عنوان 899"));
        QCOMPARE(form->descriptionEdit()->toPlainText(), QStringLiteral("وصف الاعلان 899"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("تعديل ألأن"));

        // The title is checked before the description. Spaces alone count as empty, and the
        // message has to name the title first.
        form->titleField()->setText(QStringLiteral("   "));
        form->saveButton()->click();
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("أدخل العنوان اولاً"));
        // The spaces around this title are intended. They do not stop the saving, and the form
        // sent below must still contain them, so the text is tested for content but sent
        // untrimmed.
        form->titleField()->setText(QStringLiteral(" موعد جديد "));
        form->descriptionEdit()->setPlainText(QStringLiteral("\n "));
        form->saveButton()->click();
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("أدخل الوصف اولاً"));
        // Both refused attempts must have sent nothing. The pause lets a request that was sent by
        // mistake arrive before the check.
        QTest::qWait(50);
        QVERIFY(server().requestsTo(tst_adsmanage::kEditPath).isEmpty());

        form->descriptionEdit()->setPlainText(QStringLiteral("نص معدل"));
        // Connected after the refused attempts, so it covers the saves that are really sent. The
        // same spy is waited on again for the failing save further down.
        QSignalSpy finished(form, &EditAds::saveFinished);
        form->saveButton()->click();
        // The saving state must hold from the click on, before an answer can have come.
        QVERIFY(form->isSaving());
        QVERIFY(finished.wait(tst_adsmanage::kTimeoutMs));
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("تم تعديل بنجاح"));
        const QList<RecordedRequest> edits = server().requestsTo(tst_adsmanage::kEditPath);
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.first().form(), tst_adsmanage::pairs({{"ads_id", QStringLiteral("899")},
                                                             {"ads_title", QStringLiteral(" موعد جديد ")},
                                                             {"ads_desc", QStringLiteral("نص معدل")}}));
        // Index 1 is row 899. Reading it from the server's data shows that the change was stored
        // and not merely reported as done.
        QCOMPARE(QString::fromStdString(server().data().value("admin_ads")[1]["ads_title"].get<std::string>()),
                 QStringLiteral(" موعد جديد "));
        // No push is sent or withdrawn for an edit.
        QVERIFY(server().requestsTo(tst_adsmanage::kWithdrawPath).isEmpty());

        // A failure keeps what was typed.
        server().setFault(tst_adsmanage::kEditPath, admintest::dropped());
        form->saveButton()->click();
        QVERIFY(finished.wait(tst_adsmanage::kTimeoutMs));
        // Sent whole without an answer: told as unknown, and what was typed stays.
        QTRY_COMPARE(admintest::shownMessage(form), net::unknownText(tst_adsmanage::kEditPath));
        QCOMPARE(form->titleField()->text(), QStringLiteral(" موعد جديد "));
        QVERIFY(!form->isSaving());
    }

    void editStaffPostsToItsOwnPath()
    {
        QVERIFY(makeWorld(Json::array()));
        // Staff files have a list of their own on the server, apart from admin_ads, which stays
        // empty here.
        server().data().value("staff_files") =
            Json::array({{{"ads_id", "55"}, {"ads_title", "خطة"}, {"ads_desc", "قديم"}, {"file_type", "text"}}});
        // Registers the screens by name, which has to happen before one of them is made by name
        // below.
        registerAdsManage();
        QWidget* made = screens::make(QStringLiteral("EditAdsStaff"), {{QStringLiteral("id"), QStringLiteral("55")},
                                                                        {QStringLiteral("title"), QStringLiteral("خطة")},
                                                                        {QStringLiteral("description"), QStringLiteral("قديم")}});
        // The screen comes back as a plain QWidget, so the cast shows whether the name leads to
        // the staff form or to the one it derives from.
        auto* form = qobject_cast<EditAdsStaff*>(made);
        QVERIFY(form);
        admintest::pushOver(*m_world, form);
        QCOMPARE(form->path(), tst_adsmanage::kStaffEditPath);
        QCOMPARE(form->titleField()->text(), QStringLiteral("خطة"));
        form->descriptionEdit()->setPlainText(QStringLiteral("جديد"));
        QSignalSpy finished(form, &EditAds::saveFinished);
        form->save();
        QVERIFY(finished.wait(tst_adsmanage::kTimeoutMs));
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("تم تعديل بنجاح"));
        // Saving is shared with the announcement form, so this is the check that the staff form
        // replaced the path instead of sending to both.
        QVERIFY(server().requestsTo(tst_adsmanage::kEditPath).isEmpty());
        const QList<RecordedRequest> edits = server().requestsTo(tst_adsmanage::kStaffEditPath);
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.first().form(), tst_adsmanage::pairs({{"ads_id", QStringLiteral("55")},
                                                             {"ads_title", QStringLiteral("خطة")},
                                                             {"ads_desc", QStringLiteral("جديد")}}));
        QCOMPARE(QString::fromStdString(server().data().value("staff_files")[0]["ads_desc"].get<std::string>()),
                 QStringLiteral("جديد"));
    }

    // A failed first read shows the failure with its retry, never the
    // loading for ever; it is also read again 3 s later while the screen is
    // open, and not once it has gone.
    void viewsRetryWhileOpen()
    {
        // Time in this scheduler passes just when the test advances it, so the delay before a
        // retry can be checked to the millisecond without real waiting.
        auto scheduler = std::make_shared<ManualScheduler>();
        QVERIFY(makeWorld(Json::array()));
        // Brings the scheduler to the screen: Ads_Views is not handed one, yet its retries are
        // counted in this one below.
        ShellContext shell(ProviderList::get<Home_Provider>(), {}, scheduler, nullptr, ShellBranding{});
        session().seasonCode = QStringLiteral("season-9");
        // The viewers are stored under the announcement's id, so the screen for "12" gets this
        // list.
        server().data().value("ads_views") = {{"12", Json::array({tst_adsmanage::viewer(QStringLiteral("1003"), QStringLiteral("null"))})}};
        server().setFault(tst_adsmanage::kViewsPath, admintest::answer("{}", 500));
        auto* views = new Ads_Views(QStringLiteral("12"), QStringLiteral("1"));
        // Connected before the page is pushed, because the first read may finish while it is being
        // opened. That is also why the count is looked at before waiting.
        QSignalSpy read(views, &Ads_Views::readFinished);
        admintest::pushOver(*m_world, views);
        QVERIFY(read.count() > 0 || read.wait(tst_adsmanage::kTimeoutMs));
        // After a failed first read one view is left to show: loading, empty text and refresh
        // notice must all be hidden, or the user would see two states at once.
        QVERIFY(!views->isLoading());
        QVERIFY(views->hasFailed());
        QVERIFY(!views->loadingView()->isVisible());
        QVERIFY(views->failureView()->isVisible());
        QCOMPARE(views->failureView()->state(), StateView::Failure);
        QVERIFY(views->failureView()->retryButton()->isVisible());
        QVERIFY(!views->emptyLabel()->isVisible());
        QVERIFY(!views->refreshNotice()->isVisible());
        QCOMPARE(scheduler->pendingCount(), 1);
        // One millisecond short of the delay, so nothing may be sent yet. The next advance of 1
        // reaches the limit exactly, which fixes the delay from both sides.
        scheduler->advance(Ads_Views::kRetryMs - 1);
        QTest::qWait(50);
        QCOMPARE(server().requestsTo(tst_adsmanage::kViewsPath).size(), 1);
        // The failure stays shown while the automatic read runs.
        server().clearFaults();
        scheduler->advance(1);
        QVERIFY(views->failureView()->isVisible());
        QTRY_COMPARE(views->rows().size(), 1);
        QVERIFY(!views->hasFailed());
        QVERIFY(!views->failureView()->isVisible());
        const QList<RecordedRequest> asked = server().requestsTo(tst_adsmanage::kViewsPath);
        QCOMPARE(asked.size(), 2);
        // The query holds the season from the session as code and the announcement's id as x, in
        // this order.
        QCOMPARE(QString::fromUtf8(asked.last().rawQuery), QStringLiteral("code=season-9&x=12"));
        // A read that succeeded must leave no retry waiting, or the screen would go on reading by
        // itself.
        QCOMPARE(scheduler->pendingCount(), 0);

        // A screen that has gone is not read again.
        auto* again = new Ads_Views(QStringLiteral("12"), QStringLiteral("1"));
        // The status is 200 here but the body is no list, so an unreadable answer has to be
        // treated as a failure just as a status 500 is.
        server().setFault(tst_adsmanage::kViewsPath, admintest::answer("not a list", 200));
        QSignalSpy readAgain(again, &Ads_Views::readFinished);
        admintest::pushOver(*m_world, again);
        QVERIFY(readAgain.count() > 0 || readAgain.wait(tst_adsmanage::kTimeoutMs));
        QVERIFY(again->failureView()->isVisible());
        QCOMPARE(scheduler->pendingCount(), 1);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // Polled, since the page may be destroyed a little after the transition. The waiting retry
        // must go with it, or it would later act for a screen that no longer exists.
        QTRY_COMPARE(scheduler->pendingCount(), 0);
        scheduler->advance(2 * Ads_Views::kRetryMs);
        QTest::qWait(100);
        // Three in all: two by the first screen, the failed one and its retry, and one by the
        // screen that was closed.
        QCOMPARE(server().requestsTo(tst_adsmanage::kViewsPath).size(), 3);
    }

    // The failure's retry button reads again at once, showing the loading,
    // and the automatic read it overtook does not follow; viewers read once
    // stay through a failed read, marked as not refreshed, until a read
    // brings them again.
    void viewsRetryButtonAndKeptRows()
    {
        auto scheduler = std::make_shared<ManualScheduler>();
        QVERIFY(makeWorld(Json::array()));
        ShellContext shell(ProviderList::get<Home_Provider>(), {}, scheduler, nullptr, ShellBranding{});
        server().data().value("ads_views") = {{"12", Json::array({tst_adsmanage::viewer(QStringLiteral("1003"), QStringLiteral("null")),
                                                                  tst_adsmanage::viewer(QStringLiteral("1005"), QStringLiteral("null"))})}};
        server().setFault(tst_adsmanage::kViewsPath, admintest::answer("{}", 502));
        auto* views = new Ads_Views(QStringLiteral("12"), QStringLiteral("2"));
        QSignalSpy read(views, &Ads_Views::readFinished);
        admintest::pushOver(*m_world, views);
        QVERIFY(read.count() > 0 || read.wait(tst_adsmanage::kTimeoutMs));
        QVERIFY(views->failureView()->isVisible());
        QCOMPARE(scheduler->pendingCount(), 1);

        server().clearFaults();
        // Empties the spy so that the wait below cannot be confused with the first, failed read.
        read.clear();
        views->failureView()->retryButton()->click();
        // A retry asked for by the user shows the loading at once, unlike the automatic one,
        // during which the failure stays visible.
        QVERIFY(views->isLoading());
        QVERIFY(views->loadingView()->isVisible());
        QVERIFY(read.wait(tst_adsmanage::kTimeoutMs));
        QCOMPARE(views->rows().size(), 2);
        QCOMPARE(server().requestsTo(tst_adsmanage::kViewsPath).size(), 2);
        // Goes well past the time of the automatic retry that the first failure had planned. The
        // count must stay at 2, so the button has replaced that retry and not added to it.
        scheduler->advance(2 * Ads_Views::kRetryMs);
        QTest::qWait(100);
        QCOMPARE(server().requestsTo(tst_adsmanage::kViewsPath).size(), 2);

        server().setFault(tst_adsmanage::kViewsPath, admintest::answer("{}", 500));
        read.clear();
        // Reads again while two viewers are shown, this time with a failing answer.
        views->Get_Data();
        QVERIFY(read.wait(tst_adsmanage::kTimeoutMs));
        QVERIFY(views->hasFailed());
        QCOMPARE(views->rows().size(), 2);
        // Old viewers are worth more than a failure page, so they stay and the notice marks them.
        // The full failure view is for a screen with nothing to show.
        QVERIFY(views->rows().first()->isVisible());
        QVERIFY(views->refreshNotice()->isVisible());
        QVERIFY(!views->failureView()->isVisible());

        server().clearFaults();
        read.clear();
        views->refreshNotice()->retryButton()->click();
        QVERIFY(read.wait(tst_adsmanage::kTimeoutMs));
        QVERIFY(!views->hasFailed());
        QVERIFY(!views->refreshNotice()->isVisible());
        QCOMPARE(views->rows().size(), 2);
    }

    // Only the latest read counts: a failure answered after a newer read's
    // viewers neither replaces them nor marks them.
    void viewsStaleAnswerIgnored()
    {
        auto scheduler = std::make_shared<ManualScheduler>();
        QVERIFY(makeWorld(Json::array()));
        ShellContext shell(ProviderList::get<Home_Provider>(), {}, scheduler, nullptr, ShellBranding{});
        server().data().value("ads_views") = {{"12", Json::array({tst_adsmanage::viewer(QStringLiteral("1003"), QStringLiteral("null"))})}};
        // The third argument delays this failure by 1.5 s, which leaves room for a second read to
        // overtake it.
        server().setFault(tst_adsmanage::kViewsPath, admintest::answer("{}", 500, 1500));
        auto* views = admintest::pushOver(*m_world, new Ads_Views(QStringLiteral("12"), QStringLiteral("1")));
        // The first request must have reached the server before the faults are cleared; otherwise
        // it could get a good answer and there would be no late failure to ignore.
        QTRY_COMPARE(server().requestsTo(tst_adsmanage::kViewsPath).size(), 1);
        server().clearFaults();
        QSignalSpy read(views, &Ads_Views::readFinished);
        // Starts the second read while the first is still unanswered. Its good answer comes first
        // and becomes the one that counts.
        views->retry();
        QVERIFY(read.wait(tst_adsmanage::kTimeoutMs));
        QCOMPARE(views->rows().size(), 1);
        // The first read's failure comes after and changes nothing.
        QTest::qWait(2000);
        // The wait above is longer than the 1.5 s delay, so the old failure has arrived by now. It
        // must not even send readFinished, so the count stays at 1.
        QCOMPARE(read.count(), 1);
        QVERIFY(!views->hasFailed());
        QVERIFY(!views->refreshNotice()->isVisible());
        QCOMPARE(views->rows().size(), 1);
        // A failure that is ignored must not plan a retry either.
        QCOMPARE(scheduler->pendingCount(), 0);
    }

    void viewsListAvatarsAndProfile()
    {
        QVERIFY(makeWorld(Json::array()));
        // "12" has one viewer without a picture and one with, and "13" has an empty list for the
        // check of the empty text at the end.
        server().data().value("ads_views") = {{"12", Json::array({tst_adsmanage::viewer(QStringLiteral("1003"), QStringLiteral("null")),
                                                                  tst_adsmanage::viewer(QStringLiteral("1005"), QStringLiteral("student-3.jpg"))})},
                                              {"13", Json::array()}};
        QVariantMap given;
        screens::registerScreen(QStringLiteral("ProfileUser"), [&given](const QVariantMap& arguments) -> QWidget* {
            given = arguments;
            auto* profile = new QWidget;
            profile->setObjectName(QStringLiteral("profileStandIn"));
            return profile;
        });
        auto* views = admintest::pushOver(*m_world, new Ads_Views(QStringLiteral("12"), QStringLiteral("2")));
        // The number in the title is the one given to the constructor. It is compared before the
        // rows are waited for and does not depend on them.
        QCOMPARE(admintest::plain(views->frame()->title()), QStringLiteral(" مشاهدات الاعلان : 2"));
        QTRY_COMPARE(views->rows().size(), 2);
        const QList<AdminAvatar*> avatars = views->findChildren<AdminAvatar*>(QStringLiteral("adsViewerAvatar"));
        QCOMPARE(avatars.size(), 2);
        // The word "null" as image leads to the common default picture, while a file name is
        // looked up under uploads/Student.
        QCOMPARE(avatars.at(0)->url(), net::apiAddress(QStringLiteral("userprofile/img_avatar1.png")));
        QCOMPARE(avatars.at(1)->url(), net::apiAddress(QStringLiteral("uploads/Student/student-3.jpg")));
        QCOMPARE(Ads_Views::avatarUrl(tst_adsmanage::viewer(QStringLiteral("1"), QStringLiteral("null"))),
                 net::apiAddress(QStringLiteral("userprofile/img_avatar1.png")));
        QCOMPARE(admintest::plain(views->rows().first()->findChild<QLabel*>(QStringLiteral("adsViewerName"))->text()),
                 QStringLiteral("زينب محمد / KG2"));
        QCOMPARE(admintest::plain(views->rows().first()->findChild<QLabel*>(QStringLiteral("adsViewerUser"))->text()),
                 QStringLiteral("@student3"));
        QCOMPARE(admintest::plain(views->rows().first()->findChild<QLabel*>(QStringLiteral("adsViewerStates"))->text()),
                 QStringLiteral("True : حاله الرؤيه  - False : حاله الاشعار "));

        // Presses the second row, so the arguments below must belong to 1005 and not simply to the
        // first viewer.
        admintest::press(views->rows().at(1));
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage()->objectName(), QStringLiteral("profileStandIn"));
        // The image is passed on as the stored file name and not as the full address that the
        // avatar uses.
        QCOMPARE(given, (QVariantMap{{QStringLiteral("user"), QStringLiteral("1005")},
                                     {QStringLiteral("fullName"), QStringLiteral("زينب محمد")},
                                     {QStringLiteral("image"), QStringLiteral("student-3.jpg")},
                                     {QStringLiteral("userName"), QStringLiteral("student3")},
                                     {QStringLiteral("mode"), QStringLiteral("other")}}));

        auto* none = admintest::pushOver(*m_world, new Ads_Views(QStringLiteral("13"), QStringLiteral("0")));
        // Waits for the end of the loading first, because the empty text may be judged only once
        // an answer is there.
        QTRY_VERIFY(!none->isLoading());
        QVERIFY(none->emptyLabel()->isVisible());
        QCOMPARE(none->emptyLabel()->text(), QStringLiteral("ليس هناك مشاهدات"));
    }

    void viewsLineOpensTheViewers()
    {
        Ads_Manage* page = openList(tst_adsmanage::rows(1), 1);
        QVERIFY(page);
        hometest::tap(cardOf(page, QStringLiteral("900"))->findChild<QWidget*>(QStringLiteral("adCardViews")));
        m_world->navigator->finishTransition();
        auto* views = qobject_cast<Ads_Views*>(m_world->navigator->topPage());
        QVERIFY(views);
        // The id comes from the card that was tapped, and the 3 in the title from its total_views,
        // although no viewers are stored for it.
        QCOMPARE(views->id(), QStringLiteral("900"));
        QCOMPARE(admintest::plain(views->frame()->title()), QStringLiteral(" مشاهدات الاعلان : 3"));
    }

    void leavingAndReopeningLoadsFromTheFirstPage()
    {
        // The first read brings 20 of the 26 rows, so 6 are left for the second page.
        Ads_Manage* page = openList(tst_adsmanage::rows(26), 20);
        QVERIFY(page);
        QVERIFY(!page->isDeleting());
        // 20 of 26 loaded: not passed off as the total.
        QCOMPARE(admintest::plain(page->countChip()->text()), QStringLiteral("20 (المعروض حتى الآن)"));
        // Scrolled to the foot, the list reads its second page.
        QScrollBar* bar = page->list()->area()->verticalScrollBar();
        // The bar has no range until the cards have been laid out. Setting it to a maximum of 0
        // would not move the list, and the second page would not be asked for.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(loaded(), 26);
        QTRY_COMPARE(admintest::plain(page->countChip()->text()), QStringLiteral("26"));
        // Pages count from zero, so _page=1 is the second one. The provider's own page number must
        // have moved along with it.
        QVERIFY(hometest::queriesTo(server(), tst_adsmanage::kShowPath).last().contains(QStringLiteral("_page=1")));
        Admin_AdsShow_Provider& provider = ProviderList::get<Admin_AdsShow_Provider>();
        QCOMPARE(provider.page(), 1);

        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // The provider outlives the page, so leaving must set its page back to 0. Otherwise a
        // reopened list would go on from the second page and miss the first 20 rows.
        QTRY_COMPARE(provider.page(), 0);
        // Taken after the provider was reset, so the reads counted from here on belong to the
        // reopened list.
        const int reads = int(server().requestsTo(tst_adsmanage::kShowPath).size());
        auto* again = admintest::pushOver(*m_world, new Ads_Manage);
        QVERIFY(!again->isDeleting());
        QTRY_VERIFY(int(server().requestsTo(tst_adsmanage::kShowPath).size()) > reads);
        // The number of earlier reads is the index of the first new one: after 2 reads, at(2) is
        // the third. That very query must ask for page 0, and not just some later one.
        QVERIFY(hometest::queriesTo(server(), tst_adsmanage::kShowPath).at(reads).contains(QStringLiteral("_page=0")));
    }

    void registersUnderTheirNames()
    {
        QVERIFY(makeWorld(Json::array()));
        registerAdsManage();
        // Screens made by name have no parent here, so the test owns them and the unique_ptr
        // deletes them, also when a check fails.
        std::unique_ptr<QWidget> list(screens::make(QStringLiteral("Ads_Manage")));
        QVERIFY(qobject_cast<Ads_Manage*>(list.get()));
        list.reset();
        std::unique_ptr<QWidget> edit(screens::make(QStringLiteral("EditAds"), {{QStringLiteral("id"), QStringLiteral("4")},
                                                                                 {QStringLiteral("title"), QStringLiteral("T")},
                                                                                 {QStringLiteral("description"), QStringLiteral("D")}}));
        auto* form = qobject_cast<EditAds*>(edit.get());
        QVERIFY(form);
        // The three arguments must arrive under the names id, title and description. A misspelt
        // key would leave its field empty.
        QCOMPARE(form->id(), QStringLiteral("4"));
        QCOMPARE(form->path(), tst_adsmanage::kEditPath);
        QCOMPARE(form->descriptionEdit()->toPlainText(), QStringLiteral("D"));
        std::unique_ptr<QWidget> views(screens::make(QStringLiteral("Ads_Views"), {{QStringLiteral("id"), QStringLiteral("4")},
                                                                                    {QStringLiteral("viewCount"), QStringLiteral("0")}}));
        QVERIFY(qobject_cast<Ads_Views*>(views.get()));
    }
};

// The test class is declared in this source file and not in a header, so the code that moc
// generates for it has to be included here, after the class.
VELMORA_TEST_MAIN(TestAdsManage)
#include "tst_adsmanage.moc"
