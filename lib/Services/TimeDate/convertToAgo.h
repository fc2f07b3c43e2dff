#pragma once
// The relative time of a server date-time for people: "3 days ago",
// "منذُ 5 دقائق", "in 1 hour", each number with the form of its unit the
// language's grammar asks for. The server writes UTC wall-clock times and
// callers read them as local date-times; the session's timezoneDifference
// moves them into local time before they are compared with the clock.

#include <QDateTime>
#include <QLocale>
#include <QString>

class Languages;

enum class AgeUnit { Day, Hour, Minute, Second };

// count of unit as the language writes it: "1 day", "372 days"; "يوم",
// "يومين", "3 أيام", "11 يومًا", "100 يوم".
QString countedUnit(qint64 count, AgeUnit unit, bool english);

// English words and order for English texts on an English screen locale,
// Arabic otherwise. An invalid (null) date
// gives momentsAgo, as does a distance under one second either way.
QString convertToAgo(const QDateTime& date, const Languages& texts, const QLocale& screenLocale);

// With the active interface language: its texts, and the locale the
// interface resolves for it (en_US for English, Arabic otherwise).
QString convertToAgo(const QDateTime& date);
