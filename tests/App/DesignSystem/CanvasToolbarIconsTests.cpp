#include "App/DesignSystem/CanvasToolbarIcons.h"
#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QHBoxLayout>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

TEST(CanvasToolbarIcons, everyChipIsA26PixelTileInTheSelectedOrUnselectedLook_andRunsItsAction)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    int ran = 0;
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    const struct {
        const char* help;
        bool selected;
        std::function<CanvasToolChip*(bool, const QString&)> make;
        Lucide::Icon glyph;
    } cases[] = {
        { "Select (V)", true,
            [&](bool on, const QString& help) {
                return CanvasToolbarIcons::selectChip(
                    on, help, [&] { ++ran; }, &row);
            },
            Lucide::Icon::mousePointer2 },
        { "Rotate — drag on canvas to spin · R · Esc or V to exit", false,
            [&](bool on, const QString& help) {
                return CanvasToolbarIcons::chip(
                    Lucide::Icon::rotateCw, on, help, [&] { ++ran; }, &row);
            },
            Lucide::Icon::rotateCw },
        { "Pen — click for corners, drag for curves; click start or Close to fill; Return to finish", true,
            [&](bool on, const QString& help) {
                return CanvasToolbarIcons::chip(
                    Lucide::Icon::penTool, on, help, [&] { ++ran; }, &row);
            },
            Lucide::Icon::penTool },
        { "Privacy blur shape (passwords / sensitive UI)", false,
            [&](bool on, const QString& help) {
                return CanvasToolbarIcons::chip(
                    Lucide::Icon::eyeOff, on, help, [&] { ++ran; }, &row);
            },
            Lucide::Icon::eyeOff },
    };
    QList<CanvasToolChip*> chips;
    for (const auto& c : cases) {
        CanvasToolChip* chip = c.make(c.selected, QString::fromUtf8(c.help));
        layout->addWidget(chip);
        chips.append(chip);
    }
    row.show();
    QApplication::processEvents();
    for (qsizetype i = 0; i < chips.size(); ++i) {
        const auto& c = cases[i];
        CanvasToolChip* chip = chips[i];
        SCOPED_TRACE(c.help);
        EXPECT_EQ(chip->size(), QSize(26, 26));
        EXPECT_EQ(chip->help(), QString::fromUtf8(c.help));
        ASSERT_TRUE(chip->findChild<FastTooltip*>());
        EXPECT_EQ(chip->findChild<FastTooltip*>()->text(), QString::fromUtf8(c.help));
        EXPECT_EQ(chip->glyph(), c.glyph);
        EXPECT_EQ(chip->tileColor(), c.selected ? palette.controlFill : palette.toolbarInactiveFill);
        EXPECT_EQ(chip->glyphColor(), c.selected ? palette.controlAccent : withOpacity(palette.primaryLabel, 0.85));
        // Pixel probes: the tile fills the middle of an edge, the corner is rounded away, and
        // the glyph is drawn over the centre region.
        QImage image(chip->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        chip->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor edge = image.pixelColor(13, 1);
        const QColor tile = chip->tileColor();
        EXPECT_NEAR(edge.alpha(), tile.alpha(), 4);
        EXPECT_NEAR(edge.red(), tile.red(), 12);
        EXPECT_NEAR(edge.green(), tile.green(), 12);
        EXPECT_NEAR(edge.blue(), tile.blue(), 12);
        EXPECT_LT(image.pixelColor(0, 0).alpha(), tile.alpha() / 2 + 1);
        bool glyphDrawn = false;
        for (int y = 7; y < 19 && !glyphDrawn; ++y)
            for (int x = 7; x < 19 && !glyphDrawn; ++x)
                glyphDrawn = image.pixelColor(x, y) != image.pixelColor(13, 1);
        EXPECT_TRUE(glyphDrawn);
        QTest::mouseClick(chip, Qt::LeftButton);
        EXPECT_EQ(ran, int(i) + 1);
    }
    const QByteArray folder = qgetenv("VELOTRINE_SHOTS");
    if (!folder.isEmpty())
        row.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/canvas-tool-chips.png"));
}

} // namespace
} // namespace velotrine::test
