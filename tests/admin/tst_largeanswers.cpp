// Answers of any size must not hold the window. Against the local school
// server answering every human text of its reads at a great length:
// - the shared reader refuses an answer past the limit as a failed load,
//   reads and caches nothing of it, keeps what it had cached, and lets an
//   answer within the limit through (and files and pictures of any size);
// - each list screen over such answers ends as its failure view, a read
//   refused (answers past the limit), or as rows whose texts are cut before
//   layout (answers within it), and the response cache holds no entry past
//   its entry bound. What
//   a list shows is read where it lays it out: its labels, the texts its
//   tabs, pickers and item views hold, the texts its painted cards hold or
//   hand to the painter, and its read-only documents;
// - the pages outside the administration lists (home, library, attendance,
//   exam report) show such texts cut before layout, as the lists do;
// - the pages that show one item's whole text (news, an event, an
//   announcement, an activity, a book, a post, a video) lay out a far longer
//   part of it, still cut before layout.

#include "../home/HomeTestSupport.h"
#include "LazyScroll.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/AdsDetailsSheet.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/CourseListParts.h"
#include "Admin/DashboardStaff.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/ManageCalender.h"
#include "Admin/Staff_Manage.h"
#include "Admin/Website/NewsPanel_Manage.h"
#include "Home/Calender.h"
#include "Home/Event.h"
#include "Home/EventText.h"
#include "Home/Event_details.h"
#include "Home/Explore.h"
#include "Home/LibraryDetails.h"
#include "Home/Library_Book.h"
#include "Home/News.h"
#include "Home/News_details.h"
#include "Home/Notifications.h"
#include "Home/Videos.h"
#include "Home/VideosRunPlayer.h"
#include "Home/buildNewsPanal.h"
#include "Providers/Explore_Provider.h"
#include "Screen/Posts/Posts_Details.h"
#include "Services/Clock.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "TestMain.h"
#include "UI/Design/StateView.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"
#include "library/Activities.h"
#include "library/Activities_details.h"
#include "library/AdsPlayer.h"
#include "library/AdsShow.h"
#include "main.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>

#include <climits>

namespace largeanswers {

constexpr int kTimeoutMs = 20000;
// The limit the screens are held to past it, so that such answers stay
// quick to make: the rows' texts at kPastLimit characters pass it.
constexpr qint64 kTestLimit = 256 * 1024;
constexpr qsizetype kPastLimit = 300000;
// Texts within the limit but far longer than a card shows.
constexpr qsizetype kWithinLimit = 12000;
// The cache's entry bound within the limit, narrowed so that the lists'
// answers of such texts pass it.
constexpr qint64 kEntryBound = 64 * 1024;

const QString kContactsPath = QStringLiteral("API/Admin_kw/Contact/Contact_List.php");

// Reads the reader refused as too large, as it logs them.
int g_refusals = 0;
QtMessageHandler g_previous = nullptr;

void countRefusals(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("refused: the answer passes")))
        ++g_refusals;
    if (g_previous)
        g_previous(type, context, message);
}

// Lists whose rows lay out a whole long text of their own, cut: within the
// limit they show a text of kShownTextLimit characters and an ellipsis.
// The others cut theirs to the card's width or to a few of its lines, or
// draw them: within the limit they show a text ending in an ellipsis, from
// the row's long text.
const QStringList kRowsShowCutTexts{
    QStringLiteral("Student_Manage"), QStringLiteral("Staff_Manage"),  QStringLiteral("Class_Manage"),
    QStringLiteral("Ads_Manage"),     QStringLiteral("AdsStaff_Manage"), QStringLiteral("ManagePost"),
    QStringLiteral("Season_Manage"),  QStringLiteral("Top_Student"),   QStringLiteral("Users_Show"),
    QStringLiteral("Contact_List")};
// The news-ticker cards cut their line shorter (a ticker line runs a
// sentence or two); the form that edits it gets the whole line. The grade
// and report files' cards show their texts on one line each, cut to the
// widest line.

// Keeps the texts handed to it, and draws nothing.
class TextRecordingEngine final : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The defaults of the shapes hand each other on without end.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.append(item.text()); }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

// A page rendered here gives the texts its widgets draw, as they draw them.
class TextRecordingDevice final : public QPaintDevice {
public:
    explicit TextRecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QStringList& texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    mutable TextRecordingEngine m_engine;
};

// Every text root lays out or draws, with where it is: labels, buttons,
// tabs, pickers' and item views' entries, and what is handed to the painter.
QList<std::pair<QString, QString>> shownTexts(QWidget* root)
{
    QList<std::pair<QString, QString>> texts;
    const auto name = [](const QObject* object) -> QString {
        return QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('#') + object->objectName();
    };
    // A rich-text label (links made of a plain text) shows its text without the markup.
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        texts.append(
            {name(label), rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text()});
    }
    for (const ElidedLabel* label : root->findChildren<ElidedLabel*>()) {
        texts.append({name(label), label->text()});
        texts.append({name(label), label->shownText()});
    }
    for (const JustifiedText* paragraph : root->findChildren<JustifiedText*>())
        texts.append({name(paragraph), paragraph->text()});
    // Buttons and tabs show a doubled "&" once.
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        texts.append({name(button), shownButtonText(button->text())});
    for (const QTabBar* tabs : root->findChildren<QTabBar*>()) {
        for (int index = 0; index < tabs->count(); ++index)
            texts.append({name(tabs), shownButtonText(tabs->tabText(index))});
    }
    // Widgets that draw a text of their own hold it as their text, title or
    // description; read-only documents lay out theirs. Inputs keep what was
    // typed and are left out.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
            || qobject_cast<QAbstractSpinBox*>(widget))
            continue;
        if (const auto* document = qobject_cast<QTextEdit*>(widget); document && document->isReadOnly())
            texts.append({name(widget), document->toPlainText()});
        if (const auto* document = qobject_cast<QPlainTextEdit*>(widget); document && document->isReadOnly())
            texts.append({name(widget), document->toPlainText()});
        const QMetaObject* meta = widget->metaObject();
        for (const char* property : {"text", "title", "description"}) {
            const int index = meta->indexOfProperty(property);
            if (index >= 0 && meta->property(index).metaType().id() == QMetaType::QString)
                texts.append({name(widget), meta->property(index).read(widget).toString()});
        }
    }
    for (const QComboBox* picker : root->findChildren<QComboBox*>()) {
        for (int index = 0; index < picker->count(); ++index)
            texts.append({name(picker), picker->itemText(index)});
    }
    for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column)
                texts.append({name(view), model->index(row, column).data(Qt::DisplayRole).toString()});
        }
    }
    TextRecordingDevice painted(root->size());
    root->render(&painted);
    for (const QString& text : painted.texts())
        texts.append({QStringLiteral("painted"), text});
    return texts;
}

// What lays out or draws the longest text under root, for the message.
QString longestTextOwner(QWidget* root)
{
    std::pair<QString, QString> longest;
    for (const auto& shown : shownTexts(root)) {
        if (shown.second.size() > longest.second.size())
            longest = shown;
    }
    return longest.first;
}

// The longest text root lays out or draws.
qsizetype longestShownText(QWidget* root)
{
    qsizetype longest = 0;
    for (const auto& shown : shownTexts(root))
        longest = std::max(longest, shown.second.size());
    return longest;
}

// Whether some label of root lays out a text cut to the limit.
bool showsTextCutToLimit(QWidget* root)
{
    for (const auto& shown : shownTexts(root)) {
        if (shown.second.size() == kShownTextLimit + 1 && shown.second.endsWith(QChar(0x2026)))
            return true;
    }
    return false;
}

// Whether root shows a text cut to its room: a text within the limit that
// breaks off in an ellipsis (the sample's texts hold none of their own).
bool showsTextCutToRoom(QWidget* root)
{
    for (const auto& shown : shownTexts(root)) {
        if (shown.second.size() <= kShownTextLimit + 1 && shown.second.contains(QChar(0x2026)))
            return true;
    }
    return false;
}

// Whether some text of root is cut to a details page's limit.
bool showsTextCutToPageLimit(QWidget* root)
{
    for (const auto& shown : shownTexts(root)) {
        if (shown.second.size() == kPageTextLimit + 1 && shown.second.endsWith(QChar(0x2026)))
            return true;
    }
    return false;
}

// The states shown under root ("empty", "loading", "failure"): of the shared
// state views, and of the course lists' and the exams' own.
QStringList shownStates(QWidget* root)
{
    QStringList states;
    for (const StateView* view : root->findChildren<StateView*>()) {
        if (!view->isVisibleTo(root))
            continue;
        states << (view->state() == StateView::Failure   ? QStringLiteral("failure")
                   : view->state() == StateView::Loading ? QStringLiteral("loading")
                                                         : QStringLiteral("empty"));
    }
    using Mode = course_parts::ListState::Mode;
    for (const course_parts::ListState* view : root->findChildren<course_parts::ListState*>()) {
        if (!view->isVisibleTo(root))
            continue;
        states << (view->mode() == Mode::Failure   ? QStringLiteral("failure")
                   : view->mode() == Mode::Loading ? QStringLiteral("loading")
                                                   : QStringLiteral("empty"));
    }
    for (const exam_ui::EmptyState* view : root->findChildren<exam_ui::EmptyState*>()) {
        if (view->isVisibleTo(root))
            states << (view->objectName() == QLatin1String("examsFailureState") ? QStringLiteral("failure")
                                                                                 : QStringLiteral("empty"));
    }
    return states;
}

// Entries of the response cache in the store folder, with their lengths.
QList<std::pair<QString, qint64>> cacheEntries(const QString& storeDirectory)
{
    QList<std::pair<QString, qint64>> entries;
    const QString name = QStringLiteral("largeanswers-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(storeDirectory).filePath(QStringLiteral("response-cache.sqlite")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT key, length(value) FROM response_cache"))) {
                while (query.next())
                    entries.append({query.value(0).toString(), query.value(1).toLongLong()});
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return entries;
}

// The administration lists that read rows with texts people wrote.
const QStringList& listScreens()
{
    static const QStringList screens{
        QStringLiteral("Student_Manage"),  QStringLiteral("Staff_Manage"),     QStringLiteral("Class_Manage"),
        QStringLiteral("Unit_Manage"),     QStringLiteral("Degree_Manage"),    QStringLiteral("Report_Manage"),
        QStringLiteral("Ads_Manage"),      QStringLiteral("AdsStaff_Manage"),  QStringLiteral("Activities_Manage"),
        QStringLiteral("Admin_Notifications"), QStringLiteral("ManagePost"),   QStringLiteral("Season_Manage"),
        QStringLiteral("Top_Student"),     QStringLiteral("ManageCalender"),   QStringLiteral("PayManage"),
        QStringLiteral("Users_Show"),      QStringLiteral("Contact_List"),     QStringLiteral("Video_Manage"),
        QStringLiteral("News_Manage"),     QStringLiteral("Event_Manage"),     QStringLiteral("NewsPanel_Manage"),
        QStringLiteral("Photos_Manage"),   QStringLiteral("CourseManage"),     QStringLiteral("ExamsScreen")};
    return screens;
}

// What a list is opened with so that it shows rows: the payments of the
// first payment's student (the whole list first asks for a student).
QVariantMap argumentsFor(const QString& screen, SampleData& data)
{
    if (screen != QLatin1String("PayManage"))
        return {};
    const Json& payment = data.value("payments")[0];
    const auto field = [&payment](const char* key) {
        return QString::fromStdString(payment.value(key, std::string()));
    };
    return {{QStringLiteral("singleStudent"), true},
            {QStringLiteral("targetStudentId"), field("stud_id")},
            {QStringLiteral("targetClassId"), field("class_id")},
            {QStringLiteral("targetStudentName"), field("student")}};
}

// Texts the server's long answers leave as they are, lengthened in the
// sample itself: gallery names (the server files photos by them; the
// photos' tabs show them), and the exams and staff names of the lists read
// by POST (exams; the teachers on the course cards).
void lengthenSample(SampleData& data, qsizetype characters)
{
    SampleData::lengthenTexts(data.value("exams"), characters);
    SampleData::lengthenTexts(data.value("admin_staff"), characters);
    for (Json& photo : data.value("photos")) {
        if (!photo.contains("gallery") || !photo["gallery"].is_string())
            continue;
        const QString unit = QString::fromStdString(photo["gallery"].get<std::string>()) + QLatin1Char(' ');
        QString longer = unit.repeated(characters / unit.size() + 1);
        longer.truncate(characters);
        photo["gallery"] = longer.toStdString();
    }
}

// A page outside the administration lists that shows texts people wrote:
// its role, how it is made (after the sample is readied), and what it
// shows them in.
struct TextPage {
    const char* name;
    const char* role;
    std::function<QWidget*(SampleData&)> make;
};

// A course of the signed-in teacher over a class holding one student, for
// the attendance sheet (its roster is read by POST: the sample itself holds
// the long name).
QWidget* attendanceSheet(SampleData& data)
{
    const QString longName = QStringLiteral("Student ").repeated(kWithinLimit / 8);
    data.value("admin_students").push_back(
        {{"stud_id", "7701"}, {"stud_name", json::toStd(longName)}, {"class_id", "77"}});
    Json course{{"cour_id", "90"}, {"subject", "3"}, {"day", "الاثنين"}, {"date_start", "08:00:00"},
                {"date_end", "08:45:00"}, {"teacher", json::toStd(session().userLoginId)}, {"class", "77"},
                {"code", "25-26"}};
    data.value("attendance")["courses"].push_back(course);
    return new AttendanceScreen(Course::fromJson(course));
}

// The calendar on a fixed day with an event of its own on it: the agenda
// shows the clock's day.
QWidget* calendarPage(SampleData& data)
{
    const QDate day(2025, 12, 10);
    services().setClock(std::make_shared<FixedClock>(QDateTime(day, QTime(12, 30))));
    data.value("calendar").push_back({{"id_calender", "90"}, {"name", "Open day"}, {"start", "2025-12-10 10:00:00"},
                                      {"end", "2025-12-10 11:00:00"}, {"datecreate", "2025-12-01 09:00:00"}});
    return new Calender(QStringLiteral("admin"));
}

const QList<TextPage>& textPages()
{
    static const QList<TextPage> pages{
        {"explore", "student", [](SampleData&) -> QWidget* { return new Explore; }},
        {"news", "guest", [](SampleData&) -> QWidget* { return new News(QStringLiteral("home")); }},
        {"events", "guest", [](SampleData&) -> QWidget* { return new Event(QStringLiteral("home")); }},
        {"videos", "guest", [](SampleData&) -> QWidget* { return new Videos; }},
        {"books", "guest", [](SampleData&) -> QWidget* { return new Library_Book; }},
        {"notifications", "student",
         [](SampleData&) -> QWidget* { return new Notifications(QStringLiteral("school")); }},
        {"calendar", "student", &calendarPage},
        {"activities", "student", [](SampleData&) -> QWidget* { return new Activities(QStringLiteral("library")); }},
        {"announcements", "student", [](SampleData&) -> QWidget* { return new AdsAll; }},
        {"attendance sheet", "staff", &attendanceSheet},
        {"exam report", "admin",
         [](SampleData& data) -> QWidget* {
             lengthenSample(data, kWithinLimit);
             return screens::make(QStringLiteral("examDegreeReport"));
         }},
    };
    return pages;
}

// A text of words, some two and a half times as long as a details page
// lays out of it.
QString pastPageLimit(const QString& words)
{
    const QString unit = words + QLatin1Char(' ');
    QString text = unit.repeated(int(kPageTextLimit * 5 / 2 / unit.size()) + 1);
    text.truncate(kPageTextLimit * 5 / 2);
    return text;
}

// A page that shows one item's whole text, opened in world over texts far
// longer than it lays out: its role, and how it is opened (what holds its
// texts is returned).
struct DetailsPage {
    const char* name;
    const char* role;
    std::function<QWidget*(hometest::World&)> open;
};

const QList<DetailsPage>& detailsPages()
{
    static const QString latin = QStringLiteral("The school trip to the museum is on Thursday");
    static const QString arabic = QStringLiteral("رحلة المدرسة إلى المتحف يوم الخميس");
    static const QList<DetailsPage> pages{
        {"news", "guest",
         [](hometest::World& world) -> QWidget* {
             return world.show(new News_details(QStringLiteral("1"), pastPageLimit(arabic), pastPageLimit(latin),
                                                pastPageLimit(arabic), QString(), QString()));
         }},
        {"event", "guest",
         [](hometest::World& world) -> QWidget* {
             Event_details::Args args;
             args.id = QStringLiteral("1");
             args.title = pastPageLimit(arabic);
             args.descriptionAr = pastPageLimit(arabic);
             args.descriptionEn = pastPageLimit(latin);
             args.views = QStringLiteral("3");
             return world.show(new Event_details(args));
         }},
        {"announcement", "student",
         [](hometest::World& world) -> QWidget* {
             return world.show(new AdsPlayer(pastPageLimit(arabic), pastPageLimit(arabic), QString(), QDateTime()));
         }},
        {"announcement sheet", "admin",
         [](hometest::World& world) -> QWidget* {
             QWidget* host = world.show(new QWidget);
             return adsDetailsSheet(host, {{QStringLiteral("العنوان : "), pastPageLimit(arabic)}},
                                    pastPageLimit(arabic));
         }},
        {"activity", "student",
         [](hometest::World& world) -> QWidget* {
             return world.show(new Activities_details(QStringLiteral("1"), pastPageLimit(arabic), QString(), false,
                                                      QStringLiteral("0")));
         }},
        {"book", "guest",
         [](hometest::World& world) -> QWidget* {
             return world.show(new LibraryDetails(pastPageLimit(latin), pastPageLimit(latin), pastPageLimit(latin),
                                                  pastPageLimit(latin), QStringLiteral("2"), QString()));
         }},
        {"post", "student",
         [](hometest::World& world) -> QWidget* {
             Posts_Details::Args args;
             args.postId = QStringLiteral("1");
             args.totalLikes = QStringLiteral("0");
             args.totalComments = QStringLiteral("0");
             args.like = QStringLiteral("null");
             args.text = pastPageLimit(arabic);
             return world.show(new Posts_Details(args));
         }},
        {"video", "guest",
         [](hometest::World& world) -> QWidget* {
             return world.show(new VideosRunPlayer(QString(), QString(), pastPageLimit(arabic), QString()));
         }},
    };
    return pages;
}

} // namespace largeanswers

class TestLargeAnswers : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    void start()
    {
        services().setSecureStore(std::make_shared<MemorySecureStore>());
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }

    // Until the server has been quiet for a while.
    void settle(int quietMs = 300)
    {
        hometest::waitUntilQuiet(m_world->server(), quietMs, kTimeoutMsTotal, nullptr, 25);
    }
    static constexpr int kTimeoutMsTotal = 30000;

    // A world signed in as role, its keychain in memory and the shell's
    // screens registered (the pages push them).
    void startShellWorld(const char* role)
    {
        services().setSecureStore(std::make_shared<MemorySecureStore>());
        m_world = std::make_unique<hometest::World>(QString::fromLatin1(role));
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
    }

    // Every entry of the response cache is within the cache's entry bound
    // (an answer larger than it is read fresh each time).
    void verifyCacheWithinEntryBound()
    {
        const qint64 bound = CacheHelper::limits().maxEntryBytes;
        for (const auto& [key, length] : largeanswers::cacheEntries(m_world->school().storeDirectory()))
            QVERIFY2(length <= bound, qPrintable(QStringLiteral("%1 cached at %2 bytes, past the entry bound of %3")
                                                     .arg(net::logLine(QStringLiteral("GET"), key))
                                                     .arg(length)
                                                     .arg(bound)));
    }

private slots:
    void initTestCase() { largeanswers::g_previous = qInstallMessageHandler(&largeanswers::countRefusals); }
    void cleanupTestCase() { qInstallMessageHandler(largeanswers::g_previous); }

    void cleanup()
    {
        net::setAnswerLimit(0);
        CacheHelper::setLimits({});
        m_world.reset();
        services().setClock(nullptr);
        services().setSecureStore(nullptr);
    }

    // The reader: past the limit a failed load, nothing read or cached; the
    // cached rows stay; within it the answer comes and is cached.
    void readerRefusesPastTheLimit()
    {
        start();
        const QString url = m_world->school().url(largeanswers::kContactsPath + QStringLiteral("?code=25-26&_page=0&_limit=20"));
        // A first, ordinary answer is cached.
        {
            HavloHelper helper;
            std::unique_ptr<FetchStream> stream(helper.fetchData(url));
            QSignalSpy data(stream.get(), &FetchStream::data);
            QSignalSpy finished(stream.get(), &FetchStream::finished);
            stream->listen();
            QVERIFY(finished.wait(largeanswers::kTimeoutMs));
            QCOMPARE(data.size(), 1);
        }
        const std::optional<QByteArray> ordinary = CacheHelper::rawText(FetchStream::keyFor(url));
        QVERIFY(ordinary);

        net::setAnswerLimit(largeanswers::kTestLimit);
        m_world->server().setLargeTexts(largeanswers::kPastLimit);
        HavloHelper helper;
        std::unique_ptr<FetchStream> stream(helper.fetchData(url));
        QSignalSpy data(stream.get(), &FetchStream::data);
        QSignalSpy refreshFailed(stream.get(), &FetchStream::refreshFailed);
        QSignalSpy finished(stream.get(), &FetchStream::finished);
        stream->listen();
        QVERIFY(finished.wait(largeanswers::kTimeoutMs));
        // Only the cached rows came; the refusal is the refresh's failure.
        QCOMPARE(data.size(), 1);
        QCOMPARE(refreshFailed.size(), 1);
        QCOMPARE(CacheHelper::rawText(FetchStream::keyFor(url)), ordinary);

        // Nothing cached: the refusal is the load's error.
        CacheHelper().remove(FetchStream::keyFor(url));
        std::unique_ptr<FetchStream> fresh(helper.fetchData(url));
        QSignalSpy freshData(fresh.get(), &FetchStream::data);
        QSignalSpy error(fresh.get(), &FetchStream::error);
        QSignalSpy freshFinished(fresh.get(), &FetchStream::finished);
        fresh->listen();
        QVERIFY(freshFinished.wait(largeanswers::kTimeoutMs));
        QCOMPARE(freshData.size(), 0);
        QCOMPARE(error.size(), 1);
        QVERIFY(!CacheHelper::rawText(FetchStream::keyFor(url)));
    }

    // A plain read past the limit: no answer, marked too large; the same
    // bytes as a file come whole; within the limit the answer comes.
    void plainReadsAndFiles()
    {
        start();
        net::setAnswerLimit(largeanswers::kTestLimit);
        m_world->server().setLargeTexts(largeanswers::kPastLimit);
        const QString url = m_world->school().url(largeanswers::kContactsPath + QStringLiteral("?code=25-26&_page=0&_limit=20"));
        std::optional<net::Reply> read;
        net::get(url, m_world->window.get(), [&read](const net::Reply& reply) { read = reply; });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), largeanswers::kTimeoutMs);
        QVERIFY(read->tooLarge);
        QVERIFY(!read->answered());
        QVERIFY(read->body.isEmpty());

        std::optional<net::Reply> file;
        net::getFile(url, m_world->window.get(), [&file](const net::Reply& reply) { file = reply; });
        QTRY_VERIFY_WITH_TIMEOUT(file.has_value(), largeanswers::kTimeoutMs);
        QVERIFY(!file->tooLarge);
        QCOMPARE(file->status, 200);
        QVERIFY(file->body.size() > largeanswers::kTestLimit);

        m_world->server().setLargeTexts(0);
        std::optional<net::Reply> small;
        net::get(url, m_world->window.get(), [&small](const net::Reply& reply) { small = reply; });
        QTRY_VERIFY_WITH_TIMEOUT(small.has_value(), largeanswers::kTimeoutMs);
        QCOMPARE(small->status, 200);
        QVERIFY(!small->tooLarge);
    }

    // The cache keeps nothing a read would refuse, whoever writes it.
    void cacheRefusesPastTheLimit()
    {
        start();
        net::setAnswerLimit(1000);
        CacheHelper::writeRaw(QStringLiteral("small"), QByteArray(1000, 'x'));
        CacheHelper::writeRaw(QStringLiteral("large"), QByteArray(1001, 'x'));
        QVERIFY(CacheHelper::rawText(QStringLiteral("small")));
        QVERIFY(!CacheHelper::rawText(QStringLiteral("large")));
    }

    void listScreens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("pastLimit");
        for (const QString& screen : largeanswers::listScreens()) {
            QTest::addRow("%s past the limit", qPrintable(screen)) << screen << true;
            QTest::addRow("%s within the limit", qPrintable(screen)) << screen << false;
        }
    }

    // Past the limit: a refusal, the failure view, and nothing of it
    // cached; within: the rows, their texts cut, and the answers larger than
    // the cache's entry bound (narrowed here, so the lists' answers pass it)
    // read but not cached.
    void listScreens()
    {
        QFETCH(QString, screen);
        QFETCH(bool, pastLimit);
        start();
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        // Within: the application's own limit.
        if (pastLimit)
            net::setAnswerLimit(largeanswers::kTestLimit);
        else
            CacheHelper::setLimits({.maxEntryBytes = largeanswers::kEntryBound});
        const qsizetype length = pastLimit ? largeanswers::kPastLimit : largeanswers::kWithinLimit;
        m_world->server().setLargeTexts(length);
        largeanswers::lengthenSample(m_world->school().data(), length);
        largeanswers::g_refusals = 0;
        QPointer<QWidget> page = screens::make(screen, largeanswers::argumentsFor(screen, m_world->school().data()));
        QVERIFY(page);
        m_world->show(page.data());
        settle();
        QVERIFY(!m_world->server().requests().isEmpty());
        // Past the limit its reads are refused; within the application's
        // limit nothing is.
        if (pastLimit)
            QVERIFY2(largeanswers::g_refusals > 0, "no read was refused past the limit");
        else
            QCOMPARE(largeanswers::g_refusals, 0);

        verifyCacheWithinEntryBound();
        // A refused list shows its failure; an answer let through, its rows.
        // Lists on the shared scaffold say so; the others show the shared
        // state view.
        const QStringList states = largeanswers::shownStates(page);
        if (auto* list = page->findChild<AdminListScaffold*>()) {
            if (pastLimit)
                QVERIFY(list->isShowingFailure());
            else
                QVERIFY(!list->isShowingFailure() && !list->isShowingLoading());
        }
        if (pastLimit)
            QVERIFY2(states.contains(QStringLiteral("failure")),
                     qPrintable(QStringLiteral("no failure view shown; states shown: ") + states.join(QLatin1Char(','))));
        else
            QVERIFY2(!states.contains(QStringLiteral("failure")) && !states.contains(QStringLiteral("loading")),
                     qPrintable(QStringLiteral("states shown over the rows: ") + states.join(QLatin1Char(','))));
        // Within the limit the rows are there, their long texts cut (not a
        // page that shows no rows and so nothing long).
        if (!pastLimit && largeanswers::kRowsShowCutTexts.contains(screen))
            QVERIFY2(largeanswers::showsTextCutToLimit(page), "no row shows a text cut to the limit");
        if (!pastLimit)
            QVERIFY2(largeanswers::showsTextCutToRoom(page), "no row shows a cut text");
        QVERIFY2(largeanswers::longestShownText(page) <= kShownTextLimit + 1,
                 qPrintable(QStringLiteral("%1 lays out %2 characters")
                                .arg(largeanswers::longestTextOwner(page))
                                .arg(largeanswers::longestShownText(page))));
        delete page;
    }

    void pagesCutTheirTexts_data()
    {
        QTest::addColumn<int>("page");
        for (int index = 0; index < largeanswers::textPages().size(); ++index)
            QTest::addRow("%s", largeanswers::textPages().at(index).name) << index;
    }

    // Each page over answers within the limit whose texts are far longer
    // than it shows: the rows are there, their texts cut before layout, and
    // nothing it lays out, draws or holds to draw is longer than a label's cut.
    void pagesCutTheirTexts()
    {
        QFETCH(int, page);
        const largeanswers::TextPage& shown = largeanswers::textPages().at(page);
        startShellWorld(shown.role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->server().setLargeTexts(largeanswers::kWithinLimit);
        largeanswers::g_refusals = 0;
        QPointer<QWidget> root = shown.make(m_world->school().data());
        QVERIFY(root);
        m_world->show(root.data());
        settle();
        QVERIFY(!m_world->server().requests().isEmpty());
        QCOMPARE(largeanswers::g_refusals, 0);
        // Its rows are shown, not a failure or a load that never ends.
        const QStringList states = largeanswers::shownStates(root);
        QVERIFY2(!states.contains(QStringLiteral("failure")) && !states.contains(QStringLiteral("loading")),
                 qPrintable(QStringLiteral("states shown over the rows: ") + states.join(QLatin1Char(','))));
        QVERIFY2(largeanswers::showsTextCutToRoom(root), "no row shows a cut text");
        QVERIFY2(largeanswers::longestShownText(root) <= kShownTextLimit + 1,
                 qPrintable(QStringLiteral("%1 lays out %2 characters")
                                .arg(largeanswers::longestTextOwner(root))
                                .arg(largeanswers::longestShownText(root))));
        // A ticker lays out all its lines in one: each is cut, isolated from the next.
        for (const news_panel::TickerText* ticker : root->findChildren<news_panel::TickerText*>()) {
            QVERIFY(!ticker->text().isEmpty());
            for (QString line : ticker->text().split(Explore_Provider::tickerSeparator())) {
                line.remove(QRegularExpression(QStringLiteral("[\\x{2066}-\\x{2069}]")));
                QVERIFY2(line.size() <= kShownTextLimit + 1, qPrintable(QString::number(line.size())));
            }
        }
        delete root;
    }

    void detailsPagesCutTheirTexts_data()
    {
        QTest::addColumn<int>("page");
        for (int index = 0; index < largeanswers::detailsPages().size(); ++index)
            QTest::addRow("%s", largeanswers::detailsPages().at(index).name) << index;
    }

    // A page that shows one item's whole text lays out far more of it than
    // a card, and still cuts it before layout: a text of megabytes would
    // hold the window as the page opens.
    void detailsPagesCutTheirTexts()
    {
        QFETCH(int, page);
        const largeanswers::DetailsPage& shown = largeanswers::detailsPages().at(page);
        startShellWorld(shown.role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        QPointer<QWidget> root = shown.open(*m_world);
        QVERIFY(root);
        settle();
        QVERIFY2(largeanswers::longestShownText(root) <= kPageTextLimit + 1,
                 qPrintable(QStringLiteral("%1 lays out %2 characters")
                                .arg(largeanswers::longestTextOwner(root))
                                .arg(largeanswers::longestShownText(root))));
        QVERIFY2(largeanswers::showsTextCutToPageLimit(root), "no text is cut to the page's limit");
        delete root;
    }

    void rowsMadeAsTheyScroll_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("area");
        QTest::newRow("contact messages") << QStringLiteral("Contact_List") << QStringLiteral("messageCard")
                                          << QStringLiteral("adminListArea");
        QTest::newRow("users") << QStringLiteral("Users_Show") << QStringLiteral("userCard")
                               << QStringLiteral("adminListArea");
        QTest::newRow("calendar") << QStringLiteral("ManageCalender") << QStringLiteral("calenderEventCard")
                                  << QStringLiteral("calenderListArea");
        QTest::newRow("staff totals") << QStringLiteral("DashboardStaff") << QStringLiteral("staffTotalCard")
                                      << QStringLiteral("staffTotalsArea");
        QTest::newRow("ticker lines") << QStringLiteral("NewsPanel_Manage") << QStringLiteral("newsPanelCard")
                                      << QStringLiteral("newsPanelListArea");
        QTest::newRow("staff") << QStringLiteral("Staff_Manage") << QStringLiteral("staffCard")
                               << QStringLiteral("staffListArea");
        QTest::newRow("exams") << QStringLiteral("ExamsScreen") << QStringLiteral("examCard")
                               << QStringLiteral("examListArea");
    }

    // An answer of many ordinary rows: the list opens with the cards in and
    // near the view only, and scrolled to its end half a screen at a time it
    // shows every row, one under the other, none over another.
    void rowsMadeAsTheyScroll()
    {
        QFETCH(QString, screen);
        QFETCH(QString, card);
        QFETCH(QString, area);
        start();
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        m_world->server().setLargeAnswers(96 * 1024, SampleData::Growth::ManyRows);
        QPointer<QWidget> page = screens::make(screen, largeanswers::argumentsFor(screen, m_world->school().data()));
        QVERIFY(page);
        m_world->show(page.data());
        settle();
        auto* scroll = page->findChild<QScrollArea*>(area);
        QVERIFY(scroll);
        QWidget* content = scroll->widget();
        const auto rowsHeld = [&page]() -> qsizetype {
            if (auto* list = page->findChild<AdminListScaffold*>())
                return list->provider()->items().size();
            if (auto* calendar = qobject_cast<ManageCalender*>(page))
                return calendar->events().size();
            if (auto* totals = qobject_cast<DashboardStaff*>(page))
                return totals->rows().size();
            if (auto* ticker = qobject_cast<NewsPanel_Manage*>(page))
                return ticker->panelList().size();
            if (auto* staff = qobject_cast<Staff_Manage*>(page))
                return staff->rows().size();
            if (auto* exams = qobject_cast<ExamsScreen*>(page))
                return exams->exams().size();
            return 0;
        };
        const qsizetype rows = rowsHeld();
        QVERIFY2(rows >= 80, qPrintable(QString::number(rows)));
        const qsizetype madeAtOpen = content->findChildren<QWidget*>(card).size();
        QVERIFY2(madeAtOpen > 0 && madeAtOpen <= 40,
                 qPrintable(QStringLiteral("%1 cards made for %2 rows").arg(madeAtOpen).arg(rows)));

        // A row is its id where the card carries its row, else the row it was made for.
        const auto rowOf = [](const QWidget* shown) {
            const Json* row = AdminListScaffold::rowOf(shown);
            return row ? JsonListModel::rowId(*row) : shown->property("listRow").toString();
        };
        // Scrolled a page at a time, each page's cards made and laid out
        // before the view is read (later on a busy machine), to the end and
        // on while further pages come.
        QSet<QString> seen;
        QStringList faults;
        QScrollBar* bar = scroll->verticalScrollBar();
        const auto look = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QList<const QWidget*> inView;
            const QRect view = scroll->viewport()->rect();
            for (const QWidget* shown : content->findChildren<QWidget*>(card)) {
                const QRect at(shown->mapTo(scroll->viewport(), QPoint()), shown->size());
                if (shown->isVisible() && at.intersects(view))
                    inView.append(shown);
            }
            if (inView.isEmpty())
                faults << QStringLiteral("no card in view at %1 of %2").arg(bar->value()).arg(bar->maximum());
            std::sort(inView.begin(), inView.end(), [content](const QWidget* a, const QWidget* b) {
                return a->mapTo(content, QPoint()).y() < b->mapTo(content, QPoint()).y();
            });
            for (qsizetype i = 1; i < inView.size(); ++i) {
                if (inView.at(i)->mapTo(content, QPoint()).y()
                    < inView.at(i - 1)->mapTo(content, QPoint(0, inView.at(i - 1)->height())).y())
                    faults << QStringLiteral("a card lies over the one before it at %1").arg(bar->value());
            }
            for (const QWidget* shown : std::as_const(inView))
                seen.insert(rowOf(shown));
            return !faults.isEmpty() || seen.size() >= rowsHeld();
        };
        lazyscroll::scrollUntil(scroll, look);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(seen.size(), rowsHeld());
        delete page;
    }

    // Within the limit the cards show their texts cut, not left out.
    void cardsShowCutTexts()
    {
        start();
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        m_world->server().setLargeTexts(largeanswers::kWithinLimit);
        QPointer<QWidget> page = screens::make(QStringLiteral("Contact_List"));
        m_world->show(page.data());
        auto* list = page->findChild<AdminListScaffold*>();
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(!list->isShowingLoading() && list->area()->findChild<QLabel*>(QStringLiteral("messageText")),
                                 largeanswers::kTimeoutMs);
        const QString shown = list->area()->findChild<QLabel*>(QStringLiteral("messageText"))->text();
        QCOMPARE(shown.size(), kShownTextLimit + 1);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        delete page;
    }
};

VELMORA_TEST_MAIN(TestLargeAnswers)
#include "tst_largeanswers.moc"
