#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::runTool;

TEST(DesignTool, iconSheetDrawsEveryIconOnBothPalettes)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("icons.png"));
    ASSERT_EQ(runTool({ QStringLiteral("icon-sheet"), out }).exitCode, 0);
    const QImage sheet(out);
    ASSERT_FALSE(sheet.isNull());
    // Two panels of the same height, growing by rows as icons are added.
    EXPECT_EQ(sheet.width(), 708);
    EXPECT_EQ(sheet.height() % 2, 0);
    EXPECT_GE(sheet.height(), 768);
    const int panel = sheet.height() / 2;
    // The light half on top, the dark half below, both with ink in every icon cell row.
    EXPECT_GT(qGray(sheet.pixel(2, 2)), 200);
    EXPECT_LT(qGray(sheet.pixel(2, sheet.height() - 2)), 60);
    for (const int half : { 0, panel }) {
        int ink = 0;
        const int background = qGray(sheet.pixel(2, half + 2));
        for (int y = half + 16; y < half + 40; ++y)
            for (int x = 12; x < 700; ++x)
                ink += std::abs(qGray(sheet.pixel(x, y)) - background) > 80;
        EXPECT_GT(ink, 19 * 20) << half;
    }
    EXPECT_EQ(runTool({ QStringLiteral("icon-sheet") }).exitCode, 2);
}

TEST(DesignTool, designGalleryRendersEachSheetInBothPalettes)
{
    QTemporaryDir dir;
    ASSERT_EQ(runTool({ QStringLiteral("design-gallery"), dir.path() }).exitCode, 0);
    for (const char* name : { "controls", "inspector", "split" }) {
        for (const char* palette : { "light", "dark" }) {
            const QImage image(
                dir.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name), QLatin1String(palette))));
            ASSERT_FALSE(image.isNull()) << name << palette;
            if (QLatin1String(name) == QLatin1String("split")) {
                EXPECT_EQ(image.size(), QSize(1480, 920));
            }
        }
    }
    EXPECT_EQ(runTool({ QStringLiteral("design-gallery") }).exitCode, 2);
}

} // namespace
} // namespace velotrine
