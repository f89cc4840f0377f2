#include "Features/Export/ExportStillFrames.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/VelotrineError.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using namespace ExportFrameRenderer;
using test::exportClip;

TEST(ExportStillFrames, renderSizesAreEvenWithAFloorOfTwo)
{
    VelotrineProject project;
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.backgroundColorHex = QStringLiteral("#336699");
    EXPECT_EQ(
        renderParityFrame(project, "/tmp/none.zephyrcut", 0, QSizeF(1921, 1081), ExportSettings::QualityProfile::high)
            .size(),
        QSize(1920, 1080));
    const QImage tiny
        = renderParityFrame(project, "/tmp/none.zephyrcut", 0, QSizeF(1, 1), ExportSettings::QualityProfile::high);
    EXPECT_EQ(tiny.size(), QSize(2, 2));
    EXPECT_EQ(tiny.pixelColor(0, 0), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(stillRenderSize(QSizeF(0.4, 3)), QSize(2, 2));
    EXPECT_THROW(stillRenderSize(QSizeF(std::nan(""), 10)), VelotrineError);

    project.canvas.width = 1080;
    project.canvas.height = 1920;
    EXPECT_EQ(stillImage(project, "/tmp/none.zephyrcut", 0, 960).size(), QSize(540, 960));
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    EXPECT_EQ(stillImage(project, "/tmp/none.zephyrcut", 0, 4000).size(), QSize(1920, 1080));
    project.canvas.width = 0;
    EXPECT_EQ(stillImage(project, "/tmp/none.zephyrcut", 0, 4000).size(), QSize(2, 1080));
}

TEST(ExportStillFrames, selectionBounds)
{
    EXPECT_EQ(integralRect(QRectF(QPointF(10.2, 20.7), QPointF(300.4, 200.1))), QRect(10, 20, 291, 181));

    VelotrineProject project;
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    EXPECT_FALSE(selectionBounds({}, project, 0));

    TimelineClip image = exportClip(ClipKind::image, TrackKind::images, 0, 5);
    image.transform.width = 0.01;
    image.transform.height = 0.1;
    const std::optional<QRect> narrow = selectionBounds({ image }, project, 20);
    ASSERT_TRUE(narrow) << "a selected layer counts outside its time range";
    EXPECT_EQ(narrow->width(), 40); // 38.4 wide about 960: 940.8 ... 979.2, made integral
    EXPECT_EQ(narrow->left(), 940);

    TimelineClip outside = image;
    outside.transform.x = 2;
    EXPECT_FALSE(selectionBounds({ outside }, project, 0));
    TimelineClip edge = image;
    edge.transform.x = 0;
    edge.transform.width = 0.2;
    EXPECT_EQ(selectionBounds({ edge }, project, 0)->left(), 0) << "cut at the canvas edge";

    project.timeline.hiddenTracks = { TrackKind::images };
    EXPECT_FALSE(selectionBounds({ image }, project, 0));
    project.timeline.hiddenTracks.clear();

    // A full-canvas screen plate on a polished canvas: the fitted screen rect scaled about its centre.
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    project.canvas.padding = 0;
    project.canvas.fitMode = CanvasSettings::FitMode::fill;
    project.canvas.screenScale = 0.8;
    const TimelineClip screen = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 5);
    EXPECT_EQ(selectionBounds({ screen }, project, 0), QRect(192, 108, 1536, 864));
}

} // namespace
} // namespace velotrine
