#include "Features/Library/LibraryText.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace velotrine::LibraryText {

QString formatDuration(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0:00");
    // Beyond this the conversion to an integer is undefined.
    constexpr double kMaxSeconds = 9.0e18;
    const double rounded = std::round(std::clamp(seconds, -kMaxSeconds, kMaxSeconds));
    const auto total = rounded < 0 ? std::int64_t(0) : static_cast<std::int64_t>(rounded);
    const std::int64_t minutes = total / 60;
    const std::int64_t secs = total % 60;
    if (total < 3600)
        return QString::asprintf("%lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(secs));
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
        static_cast<long long>(minutes % 60), static_cast<long long>(secs));
}

QString formatByteCount(std::int64_t bytes, const QLocale& locale)
{
    if (bytes <= 0)
        return QCoreApplication::translate("LibraryText", "Zero KB");
    struct Unit {
        double scale;
        int digits;
        const char* name;
    };
    static constexpr Unit kUnits[] = { { 1e3, 0, "KB" }, { 1e6, 1, "MB" }, { 1e9, 2, "GB" } };
    const double value = static_cast<double>(bytes);
    for (int i = 0; i < 3; ++i) {
        const Unit& unit = kUnits[i];
        const double factor = std::pow(10.0, unit.digits);
        double shown = std::round(value / unit.scale * factor) / factor;
        if (shown < 1 && i == 0)
            shown = 1; // a few bytes still read as a kilobyte
        if (i == 2 || shown < 1000)
            return QStringLiteral("%1 %2").arg(
                locale.toString(shown, 'f', QLocale::FloatingPointShortest), QLatin1String(unit.name));
    }
    return {};
}

QString formatDateTime(const QDateTime& when, const QLocale& locale)
{
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    // The long form without the weekday and with the month abbreviated.
    dateFormat.remove(QStringLiteral("dddd, "));
    dateFormat.remove(QStringLiteral("dddd "));
    dateFormat.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    const QString date = locale.toString(when.date(), dateFormat.trimmed());
    const QString time = locale.toString(when.time(), QLocale::ShortFormat);
    return QCoreApplication::translate("LibraryText", "%1 at %2").arg(date, time);
}

} // namespace velotrine::LibraryText
