/*
 * Puts the distance between a date-time and the application's clock into words. convertToAgo first
 * shifts the date by the session's timezoneDifference, so getTimezoneDifference() has to have
 * stored that before. It then takes the largest unit that fits at least once and passes the count
 * to countedUnit for the noun form. English puts words on either side of the amount, while Arabic
 * always puts its word in front.
 */
#include "Services/TimeDate/convertToAgo.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "localization/Languages.h"

namespace {

// Held in 64 bits because the distances are in milliseconds: 25 days are 2,160,000,000 ms, already
// more than a 32-bit int holds.
constexpr qint64 msPerSecond = 1000;
constexpr qint64 msPerMinute = 60 * msPerSecond;
constexpr qint64 msPerHour = 60 * msPerMinute;
constexpr qint64 msPerDay = 24 * msPerHour;

// The forms a unit takes after a number. Arabic counts one and two with the
// noun alone (singular, dual), three to ten with the plural, eleven to
// ninety-nine with the accusative singular and round hundreds with the
// genitive singular.
struct UnitForms {
    const char16_t* englishOne;
    const char16_t* englishMany;
    // The forms for one and two stand alone, without a number in front.
    const char16_t* arabicOne;
    const char16_t* arabicTwo;
    const char16_t* arabicFew;
    const char16_t* arabicMany;
    const char16_t* arabicHundred;
};

constexpr UnitForms kDay{u"day", u"days", u"يوم", u"يومين", u"أيام", u"يومًا", u"يوم"};
constexpr UnitForms kHour{u"hour", u"hours", u"ساعة", u"ساعتين", u"ساعات", u"ساعة", u"ساعة"};
constexpr UnitForms kMinute{u"minute", u"minutes", u"دقيقة", u"دقيقتين", u"دقائق", u"دقيقة", u"دقيقة"};
constexpr UnitForms kSecond{u"second", u"seconds", u"ثانية", u"ثانيتين", u"ثوانٍ", u"ثانية", u"ثانية"};

QString text(const char16_t* chars)
{
    return QString::fromUtf16(chars);
}

} // namespace

QString countedUnit(qint64 count, AgeUnit unit, bool english)
{
    const UnitForms& forms = unit == AgeUnit::Day ? kDay
        : unit == AgeUnit::Hour                 ? kHour
        : unit == AgeUnit::Minute               ? kMinute
                                                : kSecond;
    const QString n = QString::number(count);
    if (english)
        return n + u' ' + text(count == 1 ? forms.englishOne : forms.englishMany);
    if (count == 1)
        return text(forms.arabicOne);
    if (count == 2)
        return text(forms.arabicTwo);
    // Only the last two digits choose the form above two: 103 leaves 3 and takes the plural, 111
    // leaves 11 and takes the accusative.
    const qint64 lastTwo = count % 100;
    if (lastTwo >= 3 && lastTwo <= 10)
        return n + u' ' + text(forms.arabicFew);
    if (lastTwo >= 11)
        return n + u' ' + text(forms.arabicMany);
    // Left over are the remainders 0, 1 and 2, so 100, 101 and 202 take this form, and so does a
    // count of 0.
    return n + u' ' + text(forms.arabicHundred);
}

QString convertToAgo(const QDateTime& date, const Languages& texts, const QLocale& screenLocale)
{
    if (!date.isValid())
        return texts.momentsAgo();

    // The difference is UTC minus local time, so it is subtracted: at UTC+3 it is -3, and 12:00
    // from the server becomes 15:00.
    const QDateTime shifted = date.addSecs(-qint64(session().timezoneDifference) * 3600);
    const QDateTime now = services().clock().now();
    const bool future = shifted > now;
    // Measured from the earlier moment to the later one, so the distance is not negative and the
    // divisions below simply cut down.
    const qint64 distance = future ? now.msecsTo(shifted) : shifted.msecsTo(now);

    qint64 count = 0;
    AgeUnit unit = AgeUnit::Second;
    // Each condition also assigns count, and the first unit with a whole count wins: 90 minutes
    // give 0 days, then 1 hour, and the rest is dropped.
    if ((count = distance / msPerDay) > 0)
        unit = AgeUnit::Day;
    else if ((count = distance / msPerHour) > 0)
        unit = AgeUnit::Hour;
    else if ((count = distance / msPerMinute) > 0)
        unit = AgeUnit::Minute;
    else if ((count = distance / msPerSecond) > 0)
        unit = AgeUnit::Second;
    else
        return texts.momentsAgo();

    const bool english = texts.isEnglish() && screenLocale.language() == QLocale::English;
    const QString amount = countedUnit(count, unit, english);
    if (english)
        return future ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
    return (future ? QStringLiteral("بعد") : texts.ago()) + u' ' + amount;
}

QString convertToAgo(const QDateTime& date)
{
    const Languages& texts = Languages::of();
    const QLocale locale = texts.isEnglish() ? QLocale(QLocale::English, QLocale::UnitedStates)
                                             : QLocale(QLocale::Arabic);
    return convertToAgo(date, texts, locale);
}
