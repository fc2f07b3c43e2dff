#include "Services/TimeDate/convertToAgo.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "localization/Languages.h"

namespace {

constexpr qint64 msPerSecond = 1000;
constexpr qint64 msPerMinute = 60 * msPerSecond;
constexpr qint64 msPerHour = 60 * msPerMinute;
constexpr qint64 msPerDay = 24 * msPerHour;

} // namespace

QString convertToAgo(const QDateTime& date, const Languages& texts, const QLocale& screenLocale)
{
    if (!date.isValid())
        return texts.momentsAgo();

    const QDateTime shifted = date.addSecs(-qint64(session().timezoneDifference) * 3600);
    const QDateTime now = services().clock().now();
    const bool future = shifted > now;
    const qint64 distance = future ? now.msecsTo(shifted) : shifted.msecsTo(now);

    qint64 count = 0;
    QString unit;
    if ((count = distance / msPerDay) > 0)
        unit = texts.day();
    else if ((count = distance / msPerHour) > 0)
        unit = texts.hour();
    else if ((count = distance / msPerMinute) > 0)
        unit = texts.minute();
    else if ((count = distance / msPerSecond) > 0)
        unit = texts.seconds();
    else
        return texts.momentsAgo();

    const QString n = QString::number(count);
    const QChar blank = u' ';
    if (screenLocale.name() == QLatin1String("en_US"))
        return n + blank + unit + blank + (future ? texts.after() : texts.ago());
    if (future)
        return blank + texts.after() + blank + n + blank + unit + blank;
    return texts.ago() + blank + n + blank + unit;
}

QString convertToAgo(const QDateTime& date)
{
    const Languages& texts = Languages::of();
    const QLocale locale = texts.isEnglish() ? QLocale(QLocale::English, QLocale::UnitedStates)
                                             : QLocale(QLocale::Arabic);
    return convertToAgo(date, texts, locale);
}
