#include "Core/Utilities/IsoDate.h"

#include <QTimeZone>

namespace velotrine {

namespace {

// Digits at [from, from + count) as a number, or -1.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString isoDateText(const QDateTime& date)
{
    if (!date.isValid())
        return QStringLiteral("1970-01-01T00:00:00Z");
    const QDateTime utc = date.toUTC();
    const QDateTime whole = utc.addMSecs(-utc.time().msec());
    return whole.toString(Qt::ISODate);
}

std::optional<QDateTime> dateFromIsoText(QStringView text)
{
    // 2026-01-31T09:05:00 is 19 characters, then the zone.
    if (text.size() < 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':')
        return std::nullopt;
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate calendarDate(year, month, day);
    const QTime clockTime(hour, minute, second);
    if (!calendarDate.isValid() || !clockTime.isValid())
        return std::nullopt;

    const QStringView zone = text.sliced(19);
    int offsetSeconds = 0;
    if (zone == u"Z") {
        offsetSeconds = 0;
    } else if ((zone.size() == 6 && zone[3] == u':') || zone.size() == 5) {
        if (zone[0] != u'+' && zone[0] != u'-')
            return std::nullopt;
        const int offsetHours = digits(zone, 1, 2);
        const int offsetMinutes = digits(zone, zone.size() - 2, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (zone[0] == u'-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // Counted as UTC, then moved by the offset: no local zone is ever consulted.
    return QDateTime(calendarDate, clockTime, Qt::UTC).addSecs(-offsetSeconds);
}

} // namespace velotrine
