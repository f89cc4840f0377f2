#include "Core/Utilities/IsoDate.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(IsoDate, writesUtcWithWholeSecondsAndZ_fromAnyZoneDroppingTheFraction)
{
    const QDateTime utc(QDate(2026, 1, 31), QTime(9, 5, 0, 999), Qt::UTC);
    EXPECT_EQ(isoDateText(utc), QStringLiteral("2026-01-31T09:05:00Z"));
    const QDateTime offset(QDate(2026, 1, 31), QTime(11, 5, 0), QTimeZone(2 * 3600));
    EXPECT_EQ(isoDateText(offset), QStringLiteral("2026-01-31T09:05:00Z"));
}

TEST(IsoDate, readsOnlyFullDateTimesWithAZone)
{
    const QDateTime expected(QDate(2026, 1, 31), QTime(9, 5, 0), Qt::UTC);
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        { "2026-01-31T09:05:00Z", true },
        { "2026-01-31T11:05:00+02:00", true },
        { "2026-01-31T11:05:00+0200", true },
        { "2026-01-31T07:35:00-01:30", true },
        { "2026-01-31T09:05:00", false }, // no zone
        { "2026-01-31T09:05Z", false }, // no seconds
        { "2026-01-31T09:05:00.250Z", false }, // fraction
        { "2026-01-31 09:05:00Z", false },
        { "2026-02-30T09:05:00Z", false }, // no such day
        { "2026-01-31T24:00:00Z", false },
        { "2026-01-31T09:05:00+2:00", false },
        { "2026-01-31T09:05:00Z ", false },
        { "2026-01-31", false },
        { "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = dateFromIsoText(QString::fromLatin1(c.text));
        EXPECT_EQ(date.has_value(), c.accepted);
        if (date && c.accepted) {
            EXPECT_EQ(*date, expected);
        }
    }
}

TEST(IsoDate, writtenTextReadsBackToTheSameSecond_andAnInvalidDateWritesTheEpoch)
{
    EXPECT_EQ(isoDateText(QDateTime()), QStringLiteral("1970-01-01T00:00:00Z"));
    EXPECT_TRUE(dateFromIsoText(isoDateText(QDateTime())));
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1767225600 + 12345, Qt::UTC);
    EXPECT_EQ(dateFromIsoText(isoDateText(date)), date);
}

} // namespace
} // namespace velotrine
