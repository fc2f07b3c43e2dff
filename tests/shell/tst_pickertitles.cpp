// Drop-downs over titles of the server: every registered screen and every
// page a builder pushes is opened while the first row of each list the
// school server holds carries its texts at tens of thousands of characters
// (a server that lets any length through), and with the stored choices the
// forms show as read made as long. Every drop-down that then lists an item
// longer than one line can show is the shared drop-down, and lays that item
// out cut, in its list and in its box. The pickers the sources fill from an
// answer are found in the code (each file that adds to a drop-down an item
// not written in the code), and each such file must have shown a long title
// in one of the pages opened. Every list card of every registered screen
// keeps its long texts apart at three window widths.

#include "BuilderPages.h"
#include "LongTitles.h"
#include "SourceLines.h"
#include "WalkFixture.h"

#include "Admin/Attendance/CourseFormSheet.h"
#include "Admin/Attendance/CourseManage.h"
#include "Admin/Attendance/ReportScreen.h"
#include "Admin/Attendance/TeacherReportTab.h"
#include "SampleData.h"
#include "TestMain.h"
#include "UI/Design/DropDown.h"
#include "UI/ScreenRegistry.h"
#include "Widget/PlainLabel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <tuple>
#include <QtTest>

namespace pickertitles {

// Far past what a drop-down lays out of one item, and short enough to read
// quickly.
constexpr qsizetype kLongText = 20000;

// The classes of the widgets from w up to its window, by name.
QStringList classesAbove(const QWidget* w)
{
    QStringList names;
    for (const QObject* at = w; at; at = at->parent()) {
        for (const QMetaObject* meta = at->metaObject(); meta; meta = meta->superClass())
            names << QString::fromLatin1(meta->className());
    }
    return names;
}

// Items whose text the sources write themselves: literals, the built-in
// lookups of classes, subjects and years, and the words the code keeps for
// its own choices (kinds, types, methods, labels, ...).
bool builtIn(const sourcelines::Line& line)
{
    static const QRegularExpression written(QString::fromLatin1(
        R"re((addItem|insertItem)\(\s*(\d+,\s*)?(QStringLiteral|QString::fromUtf16|QLatin1String|tr\(|AppScope::textsOf|ed::anyTeacher|PayEdit::unsetText|pageformats::|bidi::isolateLtr\(pageformats::|signin::|QString::number|language\.|label\b|genderMale|genderFemale|wholeKind|partialKind|subjectChoiceTitle|typeLabel|filterLabel|adsform::choiceWord|entry\.label|entry\.title|staffform::labelOf|bidi::isolateLtr\(year\)|year,|method,|day,))re"));
    static const QRegularExpression lookup(QString::fromLatin1(
        R"re(classesList\(\)|subjectsList\(\)|items_year\(\)|fieldTypes\(\)|paymentMethods\(\)|kTemplateTypes|allTypes\(\)|kDays|weekDays|rates|m_typeChoices|categories\(\)|audiences\(\))re"));
    if (written.match(line.text).hasMatch() || line.text.contains(QLatin1String("addItems(")))
        return true;
    for (const QString& before : line.before) {
        if (lookup.match(before).hasMatch())
            return true;
    }
    return lookup.match(line.text).hasMatch();
}

// What a source file names: the classes it defines members of (Foo::Foo,
// Foo::bar), and the object names it gives its widgets (a picker made by a
// free function is known by its name).
struct Names {
    QSet<QString> classes;
    QSet<QString> objects;
};

Names namesIn(const QString& file)
{
    QFile source(QStringLiteral(VELMORA_SOURCE_DIR "/lib/") + file);
    Names names;
    if (!source.open(QIODevice::ReadOnly))
        return names;
    const QString text = QString::fromUtf8(source.readAll());
    // Definitions start their line; Qt's own classes are everyone's.
    static const QRegularExpression member(QString::fromLatin1(R"re(^(?:[\w:<>,\*&]+\s+)*?\b((?!Q[A-Z])[A-Z]\w*)::~?\w+\()re"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression named(QString::fromLatin1(R"re(setObjectName\(QStringLiteral\("(\w+)"\)\))re"));
    for (QRegularExpressionMatchIterator it = member.globalMatch(text); it.hasNext();)
        names.classes.insert(it.next().captured(1));
    for (QRegularExpressionMatchIterator it = named.globalMatch(text); it.hasNext();)
        names.objects.insert(it.next().captured(1));
    return names;
}

} // namespace pickertitles

class TestPickerTitles : public walk::WalkFixture {
    Q_OBJECT

    bool m_lengthened = false;
    // The classes above each picker found holding a long title.
    QSet<QString> m_longPickerClasses;
    // Their object names.
    QSet<QString> m_longPickerNames;
    int m_longPickers = 0;

    // The row's world, its server's texts made long once for the run.
    bool startLong(const QString& role)
    {
        if (!start({.role = role}))
            return false;
        if (!m_lengthened) {
            SampleData& data = m_world->server().data();
            longtitles::lengthen(data, longtitles::documents(data), pickertitles::kLongText);
            m_lengthened = true;
        }
        return true;
    }

    // Lets page load, shows the first student's class where a picker asks
    // for one, and checks every drop-down holding a long title.
    void checkPickers(QWidget* page, const QString& what)
    {
        hometest::waitUntilQuiet(m_world->server(), 300, 10000, page, 50);
        longtitles::revealPickers(page, json::field(m_world->server().data().value("admin_students")[0], "class_id"));
        hometest::waitUntilQuiet(m_world->server(), 300, 10000, page, 50);
        QStringList faults;
        for (QComboBox* picker : page->findChildren<QComboBox*>()) {
            // The box is as wide as its widest item, each cut.
            int widestCut = QFontMetrics(picker->font()).horizontalAdvance(picker->placeholderText());
            for (int i = 0; i < picker->count(); ++i) {
                widestCut = qMax(widestCut, QFontMetrics(picker->font())
                                                .horizontalAdvance(shownText(picker->itemText(i), DropDown::kItemTextLimit)));
            }
            for (int i = 0; i < picker->count(); ++i) {
                const QString whole = picker->itemText(i);
                if (whole.size() <= DropDown::kItemTextLimit)
                    continue;
                const QString where = what + QLatin1Char('/') + picker->objectName() + QStringLiteral(" item ")
                                      + QString::number(i);
                auto* drop = qobject_cast<DropDown*>(picker);
                if (!drop) {
                    faults << where + QStringLiteral(": a long title in a picker that is not the shared drop-down");
                    continue;
                }
                ++m_longPickers;
                for (const QString& name : pickertitles::classesAbove(picker))
                    m_longPickerClasses.insert(name);
                m_longPickerNames.insert(picker->objectName());
                // Laid out cut: no wider than the cut text, where the whole
                // one would be tens of thousands of pixels wide.
                const QString cut = shownText(whole, DropDown::kItemTextLimit);
                QStyleOptionViewItem option;
                option.initFrom(drop->view());
                const int listWidth =
                    drop->view()->itemDelegate()->sizeHint(option, drop->model()->index(i, drop->modelColumn())).width();
                const int cutWidth = QFontMetrics(drop->view()->font()).horizontalAdvance(cut);
                if (listWidth > cutWidth + 100)
                    faults << where + QStringLiteral(": the list lays out %1 px for a cut text of %2 px").arg(listWidth).arg(cutWidth);
                if (drop->sizeHint().width() > widestCut + 200)
                    faults << where + QStringLiteral(": the box asks for %1 px for cut texts of %2 px at most")
                                          .arg(drop->sizeHint().width())
                                          .arg(widestCut);
            }
            // Its list opens and closes (laid out from the cut texts).
            if (picker->isVisible() && picker->count() > 0) {
                picker->showPopup();
                QTest::qWait(5);
                picker->hidePopup();
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The places walked so far this run ("screen/…", "page/…", "courseSheet",
    // "reportTeachers").
    QSet<QString> m_walked;

    // Opens one place of the walk and checks its pickers.
    void walkPlace(const QString& kind, const QString& role, const QString& name)
    {
        const QString key = name.isEmpty() ? kind : kind + QLatin1Char('/') + name;
        m_walked.insert(key);
        REQUIRE_STARTED(startLong(role), "the local school server");
        if (kind == QLatin1String("screen")) {
            QWidget* page = makeScreen(name);
            QVERIFY2(page, qPrintable(name + QStringLiteral(" was not made")));
            m_world->show(page);
            checkPickers(page, name);
        } else if (kind == QLatin1String("page")) {
            QWidget* opened = builderpages::open(name, *m_world);
            QVERIFY2(opened, qPrintable(name + QStringLiteral(" did not open")));
            checkPickers(opened, name);
        } else if (kind == QLatin1String("courseSheet")) {
            // The course sheet, as the courses list's edit opens it, on the
            // first course (its stored day is one the day list lacks).
            auto* list = static_cast<CourseManage*>(screens::make(QStringLiteral("CourseManage")));
            QVERIFY(list);
            m_world->show(list);
            hometest::waitUntilQuiet(m_world->server(), 300, 10000, list, 50);
            QVERIFY2(!list->courses().isEmpty(), "the courses list is empty");
            // The list lets only a course's teacher edit it; the sheet is the same.
            CourseFormSheet* sheet = list->openForm(list->courses().constFirst());
            if (!sheet) {
                sheet = new CourseFormSheet(list, list->courses().constFirst());
                sheet->open();
            }
            checkPickers(sheet, QStringLiteral("CourseFormSheet"));
        } else if (kind == QLatin1String("reportTeachers")) {
            // The attendance reports' teachers tab, whose picker lists the
            // courses' teachers.
            auto* report = static_cast<ReportScreen*>(screens::make(QStringLiteral("ReportScreen")));
            QVERIFY(report);
            m_world->show(report);
            QTRY_VERIFY_WITH_TIMEOUT(!report->isLoading(), 10000);
            report->setCurrentTab(2);
            QVERIFY(report->teacherTab());
            checkPickers(report, QStringLiteral("ReportScreen/teachers"));
        } else {
            QFAIL(qPrintable(QStringLiteral("no such place: ") + key));
        }
    }

    // Every place of the walk: kind, role and name.
    static QList<std::tuple<QString, QString, QString>> places()
    {
        QList<std::tuple<QString, QString, QString>> all;
        for (const walk::Page& page : walk::registeredPages())
            all.append({QStringLiteral("screen"), page.role, page.name});
        for (const walk::Page& page : walk::builderPages(true))
            all.append({QStringLiteral("page"), page.role, page.name});
        all.append({QStringLiteral("courseSheet"), QStringLiteral("admin"), QString()});
        all.append({QStringLiteral("reportTeachers"), QStringLiteral("admin"), QString()});
        return all;
    }

private slots:
    void registeredScreens_data() { walk::addRows("screen", walk::registeredPages()); }

    void registeredScreens()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        walkPlace(QStringLiteral("screen"), role, screen);
    }

    void builderPages_data() { walk::addRows("page", walk::builderPages(true)); }

    void builderPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        walkPlace(QStringLiteral("page"), role, page);
    }

    // Every list card of every registered screen lays out its texts, tens
    // of thousands of characters long, apart from each other and from its
    // actions, in a narrow, a common and a wide window.
    void listCardsKeepTextsApart_data() { walk::addRows("screen", walk::registeredPages()); }

    void listCardsKeepTextsApart()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        REQUIRE_STARTED(startLong(role), "the local school server");
        QWidget* page = makeScreen(screen);
        QVERIFY2(page, qPrintable(screen + QStringLiteral(" was not made")));
        showAndSettle(page, 50);
        verifyCardTextsApart(page, screen);
    }

    void courseSheet() { walkPlace(QStringLiteral("courseSheet"), QStringLiteral("admin"), QString()); }

    void reportTeachersTab() { walkPlace(QStringLiteral("reportTeachers"), QStringLiteral("admin"), QString()); }

    // Every source file that fills a drop-down from an answer showed a long
    // title in a page of the walks above.
    void everyServerPickerShowedALongTitle()
    {
        // Run as shards, the shard that ends last looks over what all of them
        // walked and found.
        QStringList noted;
        for (const QString& walked : std::as_const(m_walked))
            noted << QStringLiteral("walked ") + walked;
        for (const QString& name : std::as_const(m_longPickerClasses))
            noted << QStringLiteral("class ") + name;
        for (const QString& name : std::as_const(m_longPickerNames))
            noted << QStringLiteral("name ") + name;
        const std::optional<QStringList> allNoted = testmain::notesOfAllShards(QStringLiteral("pickers"), noted);
        if (!allNoted) {
            QVERIFY2(m_longPickers > 0, "no picker of this shard held a long title");
            return;
        }
        for (const QString& line : *allNoted) {
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            const QString kind = line.left(space);
            const QString value = line.mid(space + 1);
            if (kind == QLatin1String("walked"))
                m_walked.insert(value);
            else if (kind == QLatin1String("class"))
                m_longPickerClasses.insert(value);
            else if (kind == QLatin1String("name"))
                m_longPickerNames.insert(value);
        }
        if (m_longPickers == 0)
            m_longPickers = int(m_longPickerNames.size());
        // Run alone (or after rows that were left out), it walks the places
        // not walked yet itself.
        for (const auto& [kind, role, name] : places()) {
            if (m_walked.contains(name.isEmpty() ? kind : kind + QLatin1Char('/') + name))
                continue;
            walkPlace(kind, role, name);
            if (QTest::currentTestFailed())
                return;
            endRow();
        }
        QVERIFY2(m_longPickers > 0, "no picker held a long title");
        static const QRegularExpression adds(QString::fromLatin1(R"re((->|\.)(addItem|insertItem|addItems)\()re"));
        QMap<QString, QStringList> fed;
        for (const sourcelines::Line& line : sourcelines::matching(adds)) {
            if (!line.file.endsWith(QLatin1String(".cpp")) || line.text.contains(QLatin1String("Spacer"))
                || line.text.contains(QLatin1String("ayout")) || line.file.startsWith(QLatin1String("Providers/"))
                // The lazy rows place their cards' layout items in a column.
                || line.file == QLatin1String("Widget/LazyRows.cpp") || pickertitles::builtIn(line))
                continue;
            fed[line.file] << line.where();
        }
        // The scan finds the pickers of students and of the template's teachers.
        QVERIFY2(fed.contains(QStringLiteral("Admin/Pay/Pay_Add.cpp"))
                     && fed.contains(QStringLiteral("Admin/Ridedidi/Template/CreateTemplateScreen.cpp")),
                 qPrintable(QStringList(fed.keys()).join(QLatin1Char(','))));
        QStringList missing;
        for (auto it = fed.cbegin(); it != fed.cend(); ++it) {
            const pickertitles::Names names = pickertitles::namesIn(it.key());
            if (!names.classes.intersects(m_longPickerClasses) && !names.objects.intersects(m_longPickerNames))
                missing << it.value();
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("no long title reached these pickers:\n") + missing.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_MAIN(TestPickerTitles)
#include "tst_pickertitles.moc"
