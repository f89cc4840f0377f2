#include "Features/Library/LibraryText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

TEST(LibraryText, durationsRoundHalfAwayAndSwitchToHoursAtAnHour)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        { 0, "0:00" },
        { 59.4, "0:59" },
        { 59.5, "1:00" },
        { 725, "12:05" },
        { 3599.4, "59:59" },
        { 3599.5, "1:00:00" },
        { 100000, "27:46:40" },
        { -3, "0:00" },
        { -0.4, "0:00" },
        { std::nan(""), "0:00" },
        { std::numeric_limits<double>::infinity(), "0:00" },
        { -std::numeric_limits<double>::infinity(), "0:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryText::formatDuration(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(LibraryText, hugeDurationsAreClampedInsteadOfOverflowing)
{
    const QString text = LibraryText::formatDuration(1e308);
    EXPECT_TRUE(text.endsWith(QStringLiteral(":00"))) << text.toStdString();
    EXPECT_FALSE(text.startsWith(QLatin1Char('-'))) << text.toStdString();
}

TEST(LibraryText, sizesUseDecimalUnitsChosenAfterRounding)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        { 0, "Zero KB" },
        { -1, "Zero KB" },
        { 600, "1 KB" },
        { 1400, "1 KB" },
        { 1600, "2 KB" },
        { 999'499, "999 KB" },
        { 999'600, "1 MB" },
        { 12'345'678, "12.3 MB" },
        { 999'960'000, "1 GB" },
        { 1'234'567'890, "1.23 GB" },
        { 2'500'000'000'000, "2,500 GB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryText::formatByteCount(c.bytes, english), QString::fromUtf8(c.text)) << c.bytes;
    EXPECT_EQ(LibraryText::formatByteCount(12'345'678, QLocale(QLocale::German, QLocale::Germany)),
        QStringLiteral("12,3 MB"));
}

TEST(LibraryText, datesReadAbbreviatedWithTheShortTime)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 5));
    EXPECT_EQ(LibraryText::formatDateTime(when, QLocale(QLocale::English, QLocale::UnitedStates)),
        QStringLiteral("Mar 4, 2026 at 9:05 AM"));
}

} // namespace
} // namespace velotrine
