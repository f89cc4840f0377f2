#include "Core/Models/CaptureQuality.h"

#include <gtest/gtest.h>

#include <climits>

namespace velotrine {
namespace {

TEST(CaptureQuality, cappedSizeMakesSidesEvenAndCapsTheLongEdge)
{
    struct Case {
        CaptureQuality quality;
        int width;
        int height;
        QSize expected;
    };
    const Case cases[] = {
        { CaptureQuality::balanced, 5120, 2880, QSize(3840, 2160) },
        { CaptureQuality::compact, 5120, 2880, QSize(1920, 1080) },
        { CaptureQuality::max, 5120, 2880, QSize(3840, 2160) },
        { CaptureQuality::compact, 1081, 1921, QSize(1080, 1920) },
        { CaptureQuality::balanced, 1, 1, QSize(2, 2) },
        { CaptureQuality::balanced, 0, -5, QSize(2, 2) },
        { CaptureQuality::balanced, 7, 3, QSize(6, 2) },
        { CaptureQuality::compact, 2000, 3, QSize(1920, 2) },
        { CaptureQuality::compact, 1170, 2532, QSize(886, 1918) },
        { CaptureQuality::balanced, 3841, 2161, QSize(3840, 2160) },
        { CaptureQuality::compact, INT_MAX, 1000, QSize(1920, 2) },
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(cappedSize(entry.quality, entry.width, entry.height), entry.expected)
            << entry.width << "x" << entry.height << " " << enumName(entry.quality).toStdString();
    }
}

TEST(CaptureQuality, positionsAndStoredNamesFollowTheDeclaredOrder)
{
    EXPECT_EQ(captureQualityPosition(CaptureQuality::compact), 0);
    EXPECT_EQ(captureQualityPosition(CaptureQuality::balanced), 1);
    EXPECT_EQ(captureQualityPosition(CaptureQuality::max), 2);
    EXPECT_EQ(enumName(CaptureQuality::max), "max");
    EXPECT_EQ(enumFromName<CaptureQuality>(u"balanced"), CaptureQuality::balanced);
    EXPECT_FALSE(enumFromName<CaptureQuality>(u"Balanced").has_value());
}

} // namespace
} // namespace velotrine
