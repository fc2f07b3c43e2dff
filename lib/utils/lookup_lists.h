#pragma once
// The school's classes and subjects are built in, not loaded: pickers show
// "title" and send the text form of "id"; the look-ups turn an id received
// from the server back into a title.

#include "Services/Network/Json.h"

#include <QList>
#include <QString>
#include <QVariant>

struct LookupRow {
    int id = 0;
    QString title;

    QString idText() const { return QString::number(id); }
};

// In picker order; created on first use, never changed.
const QList<LookupRow>& classesList();
const QList<LookupRow>& subjectsList();
// A subject as an Arabic page offers it: its name, and "غير محدد" for the
// row that stands for no subject (0, "Unspecified").
QString subjectChoiceTitle(const LookupRow& row);
// The same for a stored subject id (text that is not a whole number reads
// as none).
QString subjectChoiceTitle(const QString& id);

// The title of the first row whose id equals x read as a whole number (text
// that is not one, and null, count as 0). "Undefined" when no class has it.
QString getClassTitle(const QString& id);
QString getClassTitle(qint64 id);
QString getClassTitle(const Json& id);
QString getClassTitle(const QVariant& id);

// As above for subjects; 0 is the "Unspecified" subject, and an id no
// subject has gives "غير محدد".
QString getSubjectTitle(const QString& id);
QString getSubjectTitle(qint64 id);
QString getSubjectTitle(const Json& id);
QString getSubjectTitle(const QVariant& id);
