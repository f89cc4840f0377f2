#include "Features/Recording/RecordBar/RecordPanelPlacement.h"
#include "Features/Recording/RecordBar/RecordPanelTestScreens.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <limits>

using namespace velotrine;

TEST(RecordPanelPlacement, ClampsOriginInsideTheScreenItMostlyCovers)
{
    struct Case {
        QPointF origin;
        QSizeF size;
        QPointF expected;
    };
    const Case cases[] = {
        { { -5000, -5000 }, { 72, 560 }, { 8, 8 } }, { { 500, 300 }, { 72, 560 }, { 500, 300 } },
        { { 1870, 100 }, { 72, 560 }, { 1840, 100 } }, // centre on the left screen
        { { 1890, 100 }, { 72, 560 }, { 1928, 100 } }, // centre on the right screen
        { { 5000, 900 }, { 632, 600 }, { 1280, 472 } }, // off every screen: the main one
        { { 200, 300 }, { 632, 1200 }, { 200, 8 } }, // too tall: top stays inside
        { { 3000, 300 }, { 2000, 400 }, { 1928, 300 } }, // too wide: left stays inside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordPanelPlacement::clampOrigin(c.origin, c.size, twoTestScreens()), c.expected)
            << c.origin.x() << "," << c.origin.y();
    }
    EXPECT_EQ(RecordPanelPlacement::clampOrigin({ -5000, 7 }, { 72, 560 }, {}), QPointF(-5000, 7));
}

TEST(RecordPanelPlacement, FirstPlacementIsCentredNearTheTopOfTheMainScreen)
{
    RecordPanelScreens screens = twoTestScreens();
    EXPECT_EQ(RecordPanelPlacement::originNearTop({ 72, 560 }, screens), QPointF(924, 24));
    screens.primary = 1;
    screens.screens[1].usable = QRectF(1920, 32, 1920, 1048);
    EXPECT_EQ(RecordPanelPlacement::originNearTop({ 72, 560 }, screens), QPointF(2844, 56));
    EXPECT_FALSE(RecordPanelPlacement::originNearTop({ 72, 560 }, {}).has_value());
}

TEST(RecordPanelPlacement, BesideTargetStandsLeftOrInsideAndNeverLosesItsTop)
{
    struct Case {
        QRectF target;
        QSizeF size;
        std::optional<QPointF> expected;
    };
    const Case cases[] = {
        { { 2400, 100, 800, 600 }, { 72, 180 }, QPointF(2316, 108) }, // room on the left
        { { 1920, 0, 1920, 1080 }, { 72, 180 }, QPointF(1932, 8) }, // fills its screen
        { { 0, 0, 1920, 1080 }, { 632, 1200 }, QPointF(12, 8) }, // too tall: top inside
        { { 100, 100, 8, 400 }, { 72, 180 }, std::nullopt },
        { { 100, 100, 400, 6 }, { 72, 180 }, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordPanelPlacement::originBesideTarget(c.target, c.size, twoTestScreens()), c.expected)
            << c.target.x() << "," << c.target.y();
}

TEST(RecordPanelPlacement, FitSizeTakesTheLargerContentExceptForTheCompactHeight)
{
    struct Case {
        QSizeF requested;
        QSizeF fitting;
        QSizeF expected;
    };
    const Case cases[] = {
        { { 72, 180 }, { 60, 400 }, { 72, 180 } }, // compact height exact, width at least asked
        { { 72, 180 }, { 90, 400 }, { 90, 180 } },
        { { 632, 600 }, { 640, 700 }, { 640, 700 } },
        { { 632, 600 }, { 30, 700 }, { 632, 600 } }, // not laid out yet
        { { 632, 600 }, { 500, 400 }, { 632, 600 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordPanelPlacement::fitSize(c.requested, c.fitting), c.expected);
    EXPECT_EQ(RecordPanelPlacement::showSize({ 0, 0 }, { 72, 560 }), QSizeF(72, 560));
    EXPECT_EQ(RecordPanelPlacement::showSize({ 100, 30 }, { 64, 120 }), QSizeF(72, 560));
    EXPECT_EQ(RecordPanelPlacement::showSize({ 50, 100 }, { 64, 120 }), QSizeF(64, 120));
    EXPECT_FALSE(RecordPanelPlacement::needsResize({ 632, 600 }, { 632.4, 599.6 }));
    EXPECT_TRUE(RecordPanelPlacement::needsResize({ 632, 600 }, { 632, 600.5 }));
}

TEST(RecordPanelPlacement, StoredOriginNeedsTwoFiniteNumbers)
{
    const auto map = [](QVariant x, QVariant y) {
        QVariantMap stored;
        if (x.isValid())
            stored.insert(QStringLiteral("x"), x);
        if (y.isValid())
            stored.insert(QStringLiteral("y"), y);
        return QVariant(stored);
    };
    struct Case {
        QVariant stored;
        std::optional<QPointF> expected;
    };
    const Case cases[] = {
        { map(924.0, 24.0), QPointF(924, 24) },
        { map(qlonglong(-5), 7), QPointF(-5, 7) },
        { map(QVariant(), 24.0), std::nullopt },
        { map(QStringLiteral("924"), 24.0), std::nullopt },
        { map(std::numeric_limits<double>::infinity(), 24.0), std::nullopt },
        { map(std::numeric_limits<double>::quiet_NaN(), 24.0), std::nullopt },
        { QVariant(QStringLiteral("924,24")), std::nullopt },
        { QVariant(), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordPanelPlacement::parseOrigin(c.stored), c.expected) << c.stored.toString().toStdString();
}
