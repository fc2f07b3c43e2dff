/*
 * Turns class and subject ids into titles from two tables compiled into the program. The overloads
 * that take text, Json or a variant first reduce their argument to a qint64 by way of text, so the
 * same id gives the same title whichever form it arrives in. One front-to-back scan then serves
 * both tables, and the callers differ only in the table and the fallback they pass. The tables are
 * built on first use and shared by reference afterwards.
 */
#include "utils/lookup_lists.h"

#include <algorithm>

const QList<LookupRow>& classesList()
{
    // Rows are not sorted by id (8, 6 and 7 come before 1), so a row's position says nothing about
    // its id. Keep ids unique: the scan stops at the first match and would hide a second one.
    static const QList<LookupRow> rows{
        {8, QStringLiteral("Nursery")},
        {6, QStringLiteral("KG1")},
        {7, QStringLiteral("KG2")},
        {1, QStringLiteral(u"أول ابتدائي")},
        {2, QStringLiteral(u"ثاني ابتدائي")},
        {3, QStringLiteral(u"ثالث ابتدائي")},
        {4, QStringLiteral(u"رابع ابتدائي")},
        {5, QStringLiteral(u"خامس ابتدائي")},
        {10, QStringLiteral(u"السادس الابتدائي")},
        {13, QStringLiteral(u"الاول متوسط 7")},
        {14, QStringLiteral(u"الثاني متوسط 8")},
        {15, QStringLiteral(u"الثالث متوسط 9")},
        {16, QStringLiteral(u"الرابع الاعدادي 10")},
        {17, QStringLiteral(u"الخامس الاعدادي 11")},
        {18, QStringLiteral(u"السادس الاعدادي 12")},
        {9, QStringLiteral(u"شركة ابل")},
    };
    return rows;
}

const QList<LookupRow>& subjectsList()
{
    // Unlike the class table, this one has a row for id 0, so text that cannot be read as a number
    // finds "Unspecified" here.
    static const QList<LookupRow> rows{
        {12, QStringLiteral("Art Education")},
        {1, QStringLiteral("Arabic Language")},
        {21, QStringLiteral("Ballet")},
        {7, QStringLiteral("Biology")},
        {6, QStringLiteral("Chemistry")},
        {14, QStringLiteral("Computer Science")},
        {16, QStringLiteral("French Language")},
        {10, QStringLiteral("Geography")},
        {17, QStringLiteral("Holy Quran")},
        {9, QStringLiteral("History")},
        {11, QStringLiteral("Islamic Education")},
        {18, QStringLiteral("Library")},
        {3, QStringLiteral("Mathematics")},
        {15, QStringLiteral("Music")},
        {13, QStringLiteral("Physical Education")},
        {5, QStringLiteral("Physics")},
        {20, QStringLiteral("Robotics")},
        {8, QStringLiteral("Social Studies")},
        {4, QStringLiteral("Science")},
        {2, QStringLiteral("English Language")},
        {0, QStringLiteral("Unspecified")},
        {19, QStringLiteral("Unit of Inquiry")},
    };
    return rows;
}

QString subjectChoiceTitle(const LookupRow& row)
{
    // Only row 0 is replaced; the other subjects keep the title stored in the table.
    return row.id == 0 ? QStringLiteral(u"غير محدد") : row.title;
}

namespace {

// The id's text read as a whole number; 0 when it is not one.
qint64 idFromText(const QString& text)
{
    bool ok = false;
    // " 12 " gives 12 after trimming, while "8.5", "abc" and empty text fail and give 0.
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

QString titleOf(const QList<LookupRow>& rows, qint64 id, const QString& fallback)
{
    // The row's int is widened to qint64 for the comparison, so an id beyond the int range matches
    // nothing instead of wrapping onto a real row.
    const auto row = std::find_if(rows.begin(), rows.end(), [id](const LookupRow& r) { return r.id == id; });
    return row != rows.end() ? row->title : fallback;
}

QString classTitle(qint64 id)
{
    // No class has id 0, so null and unreadable ids end here as "Undefined".
    return titleOf(classesList(), id, QStringLiteral("Undefined"));
}

QString subjectTitle(qint64 id)
{
    // The fallback is for ids such as 99; id 0 finds its row and gives "Unspecified".
    return titleOf(subjectsList(), id, QStringLiteral(u"غير محدد"));
}

// The text form of a variant as an id: null has none. A fractional number
// keeps its decimals ("8.5"), so it does not read as a whole number.
QString variantText(const QVariant& id)
{
    if (id.isNull())
        return {};
    return id.toString();
}

} // namespace

QString getClassTitle(const QString& id) { return classTitle(idFromText(id)); }
QString getClassTitle(qint64 id) { return classTitle(id); }
QString getClassTitle(const Json& id) { return classTitle(idFromText(json::textOf(id))); }
QString getClassTitle(const QVariant& id) { return classTitle(idFromText(variantText(id))); }

QString getSubjectTitle(const QString& id) { return subjectTitle(idFromText(id)); }
QString getSubjectTitle(qint64 id) { return subjectTitle(id); }
QString getSubjectTitle(const Json& id) { return subjectTitle(idFromText(json::textOf(id))); }
QString getSubjectTitle(const QVariant& id) { return subjectTitle(idFromText(variantText(id))); }

QString subjectChoiceTitle(const QString& id)
{
    // "12" gives "Art Education"; "0" and "abc" give the Arabic text directly, and "99" reaches
    // the same words through the fallback.
    return idFromText(id) == 0 ? QStringLiteral(u"غير محدد") : getSubjectTitle(id);
}
