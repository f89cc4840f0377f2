#include "Core/UI/VelotrinePalette.h"
#include "Core/Utilities/EnumNames.h"
#include "Features/Editor/Shell/FrameAspectThumb.h"
#include "Features/Editor/Shell/LayoutPresetThumb.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(PickerThumbnails, frameBoxesKeepTheFramesAspect)
{
    const struct {
        int width;
        int height;
        QSizeF box;
    } cases[] = { { 1920, 1080, { 18, 10.125 } }, { 1080, 1920, { 10.125, 18 } }, { 1080, 1080, { 18, 18 } },
        { 4000, 100, { 18, 7 } }, { 0, 1080, { 7, 18 } }, { 1920, -5, { 18, 7 } }, { 0, 0, { 18, 18 } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QSizeF box = FrameAspectThumb::boxSize(c.width, c.height);
        EXPECT_NEAR(box.width(), c.box.width(), 1e-9);
        EXPECT_NEAR(box.height(), c.box.height(), 1e-9);
    }
    // A larger slot scales the design.
    EXPECT_NEAR(FrameAspectThumb::boxSize(1920, 1080, 52).width(), 36, 1e-9);
}

TEST(PickerThumbnails, layoutTilesFollowTheInnerArea)
{
    using Tile = LayoutPresetThumb::Tile;
    const QList<Tile> solo = LayoutPresetThumb::tiles(CompositionLayoutPreset::soloCenter, QSizeF(28, 20));
    ASSERT_EQ(solo.size(), 1);
    EXPECT_NEAR(solo[0].rect.x(), 4.88, 1e-9);
    EXPECT_NEAR(solo[0].rect.y(), 4.88, 1e-9);
    EXPECT_NEAR(solo[0].rect.width(), 18.24, 1e-9);
    EXPECT_NEAR(solo[0].rect.height(), 10.24, 1e-9);
    const QList<Tile> duo = LayoutPresetThumb::tiles(CompositionLayoutPreset::duoSideBySide, QSizeF(28, 20));
    ASSERT_EQ(duo.size(), 2);
    for (const Tile& tile : duo) {
        EXPECT_NEAR(tile.rect.width(), 11.25, 1e-9);
        EXPECT_NEAR(tile.rect.height(), 16, 1e-9);
    }
    EXPECT_NEAR(duo[1].rect.right(), 26, 1e-9);
    // Picture-in-picture tiles sit flush in the inner area's bottom-right corner.
    const QList<Tile> pip = LayoutPresetThumb::tiles(CompositionLayoutPreset::duoFocusPiP, QSizeF(28, 20));
    ASSERT_EQ(pip.size(), 2);
    EXPECT_NEAR(pip[1].rect.right(), 26, 1e-9);
    EXPECT_NEAR(pip[1].rect.bottom(), 18, 1e-9);
    // Every preset has tiles, all inside the inner area.
    for (const auto& entry : enumCases<CompositionLayoutPreset>()) {
        const QList<Tile> list = LayoutPresetThumb::tiles(entry.value, QSizeF(28, 20));
        EXPECT_FALSE(list.isEmpty()) << entry.name;
        for (const Tile& tile : list)
            EXPECT_TRUE(QRectF(2, 2, 24, 16).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(tile.rect)) << entry.name;
    }
}

// The thumbnails as the menus show them: at their size and at 4x, drawn by the icon itself.
TEST(PickerThumbnails, iconsPaintAtTheAskedSizeAndRatio)
{
    const VelotrinePalette& dark = VelotrinePalette::dark();
    const QIcon frame = FrameAspectThumb::icon(1920, 1080, false, 26, dark.controlAccent, dark.primaryLabel);
    const QImage large = frame.pixmap(QSize(26, 26), 4).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(large.size(), QSize(104, 104));
    // The box spans 18 of 26 points across: its left edge near 4 points in, drawn.
    EXPECT_GT(qAlpha(large.pixel(4 * 4, 52)), 40);
    EXPECT_EQ(qAlpha(large.pixel(4 * 2, 52)), 0);
    EXPECT_EQ(qAlpha(large.pixel(52, 4 * 6)), 0); // above the 10.125-point-high box

    const QString folder = qEnvironmentVariable("VELOTRINE_THUMB_PNGS");
    QImage sheet(15 * 4 * 30, 2 * (4 * 22 + 24), QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    int column = 0;
    for (const auto& entry : enumCases<CompositionLayoutPreset>()) {
        int row = 0;
        for (const VelotrinePalette* palette : { &VelotrinePalette::dark(), &VelotrinePalette::light() }) {
            const QIcon icon
                = LayoutPresetThumb::icon(entry.value, QSizeF(28, 20), palette->controlAccent, palette->primaryLabel);
            const QImage small = icon.pixmap(QSize(28, 20), 1).toImage();
            QImage big = icon.pixmap(QSize(28, 20), 4).toImage();
            big.setDevicePixelRatio(1); // shown pixel for pixel on the sheet
            EXPECT_EQ(big.size(), QSize(112, 80));
            painter.fillRect(QRect(column * 120, row * 112, 120, 112),
                palette == &VelotrinePalette::dark() ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xEC, 0xEC, 0xEC));
            painter.drawImage(QPoint(column * 120 + 4, row * 112 + 2), small);
            painter.drawImage(QPoint(column * 120 + 4, row * 112 + 26), big);
            ++row;
        }
        ++column;
    }
    painter.end();
    if (!folder.isEmpty())
        sheet.save(QDir(folder).filePath(QStringLiteral("layout-thumbnails.png")));
}

} // namespace
} // namespace velotrine
