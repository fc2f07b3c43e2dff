#pragma once
// The relative time of a server date-time for people: "3 Day ago",
// "منذُ 5 دقيقة", "1 hour After". The server writes UTC wall-clock times and
// callers read them as local date-times; the session's timezoneDifference
// moves them into local time before they are compared with the clock.

#include <QDateTime>
#include <QLocale>
#include <QString>

class Languages;

// texts gives the words; the screen's locale gives the word order: English
// order for exactly en_US, Arabic order otherwise. An invalid (null) date
// gives momentsAgo, as does a distance under one second either way.
QString convertToAgo(const QDateTime& date, const Languages& texts, const QLocale& screenLocale);

// With the active interface language: its texts, and the locale the
// interface resolves for it (en_US for English, Arabic otherwise).
QString convertToAgo(const QDateTime& date);
