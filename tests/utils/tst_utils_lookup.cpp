/*
 * Checks the offline class, subject and year lists entry by entry, and the lookups that turn an id
 * into a title. The row tests pin position, id and title, so a changed list needs the tables here
 * changed with it. The title tests pass one id through several overloads, such as number, text and
 * JSON, and expect the same title from each. Unreadable ids end differently in the two lookups,
 * because subjects have a row with id 0 and classes have none.
 */
#include "UI/Constant/List_offline.h"
#include "utils/lookup_lists.h"
#include "TestMain.h"

#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

class TestLookupLists : public QObject {
    Q_OBJECT

private slots:
    void classRows_data();
    void classRows();
    void subjectRows_data();
    void subjectRows();
    void subjectIdsCoverZeroToTwentyOne();
    void years();

    void classTitle_data();
    void classTitle();
    void subjectTitle_data();
    void subjectTitle();
};

void TestLookupLists::classRows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");

    // The position counts as well as the content: row 1 is index 0 and must be id 8. Ids 11 and 12
    // are not used, which classTitle_data relies on for 11.
    const QList<std::pair<int, QString>> rows{
        {8, u"Nursery"_s}, {6, u"KG1"_s}, {7, u"KG2"_s},
        {1, u"أول ابتدائي"_s}, {2, u"ثاني ابتدائي"_s}, {3, u"ثالث ابتدائي"_s},
        {4, u"رابع ابتدائي"_s}, {5, u"خامس ابتدائي"_s}, {10, u"السادس الابتدائي"_s},
        {13, u"الاول متوسط 7"_s}, {14, u"الثاني متوسط 8"_s}, {15, u"الثالث متوسط 9"_s},
        {16, u"الرابع الاعدادي 10"_s}, {17, u"الخامس الاعدادي 11"_s}, {18, u"السادس الاعدادي 12"_s},
        {9, u"شركة ابل"_s},
    };
    // A different size ends this function before it adds a row, so classRows never calls at() with
    // an index past the end.
    QCOMPARE(classesList().size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QTest::addRow("row %d", i + 1) << i << rows[i].first << rows[i].second;
}

void TestLookupLists::classRows()
{
    QFETCH(int, index);
    QFETCH(int, id);
    QFETCH(QString, title);
    const LookupRow& row = classesList().at(index);
    QCOMPARE(row.id, id);
    QCOMPARE(row.title, title);
    QCOMPARE(row.idText(), QString::number(id));
}

void TestLookupLists::subjectRows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");

    const QList<std::pair<int, QString>> rows{
        {12, u"Art Education"_s}, {1, u"Arabic Language"_s}, {21, u"Ballet"_s}, {7, u"Biology"_s},
        {6, u"Chemistry"_s}, {14, u"Computer Science"_s}, {16, u"French Language"_s},
        {10, u"Geography"_s}, {17, u"Holy Quran"_s}, {9, u"History"_s}, {11, u"Islamic Education"_s},
        {18, u"Library"_s}, {3, u"Mathematics"_s}, {15, u"Music"_s}, {13, u"Physical Education"_s},
        {5, u"Physics"_s}, {20, u"Robotics"_s}, {8, u"Social Studies"_s}, {4, u"Science"_s},
        {2, u"English Language"_s}, {0, u"Unspecified"_s}, {19, u"Unit of Inquiry"_s},
    };
    // Guards the index as for the classes; the 22 rows also give subjectIdsCoverZeroToTwentyOne
    // its count.
    QCOMPARE(subjectsList().size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QTest::addRow("row %d", i + 1) << i << rows[i].first << rows[i].second;
}

void TestLookupLists::subjectRows()
{
    QFETCH(int, index);
    QFETCH(int, id);
    QFETCH(QString, title);
    const LookupRow& row = subjectsList().at(index);
    QCOMPARE(row.id, id);
    QCOMPARE(row.title, title);
}

void TestLookupLists::subjectIdsCoverZeroToTwentyOne()
{
    QSet<int> ids;
    for (const LookupRow& row : subjectsList())
        ids.insert(row.id);
    // Equal sizes mean that no id occurs twice. With the 22 rows subjectRows_data demands and the
    // 22 ids checked below, nothing outside 0 to 21 can be in the list.
    QCOMPARE(ids.size(), subjectsList().size());
    for (int id = 0; id <= 21; ++id)
        QVERIFY2(ids.contains(id), qPrintable(QString::number(id)));
}

void TestLookupLists::years()
{
    // Newest first, and compared as a whole, so a new school year or a changed order fails here.
    const QStringList expected{u"2027-2028"_s, u"2026-2027"_s, u"2025-2026"_s,
                               u"2024-2025"_s, u"2023-2024"_s, u"2022-2023"_s};
    QCOMPARE(items_year(), expected);
}

// Each row gives the same id in every form a caller may hold it in.
enum class IdForm { Number, Text, JsonValue, Variant };

// Turns one table id into the argument type of the chosen overload: QVariant(8) becomes the number
// 8, the text "8" or the JSON number 8, or stays a QVariant.
static QString classTitleOf(IdForm form, const QVariant& id)
{
    switch (form) {
    case IdForm::Number:
        return getClassTitle(id.toLongLong());
    case IdForm::Text:
        return getClassTitle(id.toString());
    case IdForm::JsonValue:
        // In Qt 6 a QVariant holding a null QString is not null itself, so the "empty text" row
        // goes in as a JSON string, not as JSON null.
        return getClassTitle(id.isNull() ? Json() : id.typeId() == QMetaType::QString ? Json(json::toStd(id.toString()))
                                                                                       : Json(id.toLongLong()));
    case IdForm::Variant:
        return getClassTitle(id);
    }
    return {};
}

void TestLookupLists::classTitle_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QString>("title");

    QTest::newRow("number 8") << QVariant(8) << u"Nursery"_s;
    QTest::newRow("text 8") << QVariant(u"8"_s) << u"Nursery"_s;
    QTest::newRow("text 10") << QVariant(u"10"_s) << u"السادس الابتدائي"_s;
    QTest::newRow("number 9 last row") << QVariant(9) << u"شركة ابل"_s;
    QTest::newRow("unused 11") << QVariant(11) << u"Undefined"_s;
    QTest::newRow("unused 0") << QVariant(0) << u"Undefined"_s;
    QTest::newRow("letters") << QVariant(u"abc"_s) << u"Undefined"_s;
    QTest::newRow("empty text") << QVariant(QString()) << u"Undefined"_s;
}

void TestLookupLists::classTitle()
{
    QFETCH(QVariant, id);
    QFETCH(QString, title);
    QCOMPARE(classTitleOf(IdForm::Text, id), title);
    QCOMPARE(classTitleOf(IdForm::JsonValue, id), title);
    QCOMPARE(classTitleOf(IdForm::Variant, id), title);
    // Text ids stay out: toLongLong would parse them in the test rather than in the code under
    // test.
    if (id.typeId() == QMetaType::Int)
        QCOMPARE(classTitleOf(IdForm::Number, id), title);
    // Nothing at all reads as 0, which no class has.
    QCOMPARE(getClassTitle(Json()), u"Undefined"_s);
    QCOMPARE(getClassTitle(QVariant()), u"Undefined"_s);
}

void TestLookupLists::subjectTitle_data()
{
    QTest::addColumn<Json>("id");
    QTest::addColumn<QString>("title");

    QTest::newRow("text 19") << Json("19") << u"Unit of Inquiry"_s;
    QTest::newRow("number 19") << Json(19) << u"Unit of Inquiry"_s;
    QTest::newRow("number 3") << Json(3) << u"Mathematics"_s;
    QTest::newRow("number 0") << Json(0) << u"Unspecified"_s;
    // Id 0 exists here, so what cannot be read as a whole number gets its title; 22 and -1 are
    // read but match no row and get the fallback title.
    QTest::newRow("letters read as 0") << Json("abc") << u"Unspecified"_s;
    QTest::newRow("null read as 0") << Json() << u"Unspecified"_s;
    QTest::newRow("fraction read as 0") << Json(3.5) << u"Unspecified"_s;
    QTest::newRow("unknown 22") << Json(22) << u"غير محدد"_s;
    QTest::newRow("negative") << Json("-1") << u"غير محدد"_s;
}

void TestLookupLists::subjectTitle()
{
    QFETCH(Json, id);
    QFETCH(QString, title);
    QCOMPARE(getSubjectTitle(id), title);
    const QString text = id.is_null() ? QString() : json::textOf(id);
    if (!id.is_null())
        QCOMPARE(getSubjectTitle(text), title);
    // Whole numbers only: get<qint64> would cut 3.5 to 3 and find Mathematics, where the row
    // expects Unspecified.
    if (id.is_number_integer())
        QCOMPARE(getSubjectTitle(id.get<qint64>()), title);
}

VELMORA_TEST_GUILESS_MAIN(TestLookupLists)
#include "tst_utils_lookup.moc"
