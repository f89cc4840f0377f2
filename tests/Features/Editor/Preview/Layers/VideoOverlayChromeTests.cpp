#include "Features/Editor/Preview/Layers/ClipLayerViews.h"

#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"
#include "Render/Frame/ExportTestClips.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using Shape = LayerTransform::MaskShape;

struct VideoFixture {
    VelotrineProject project;
    VideoOverlayFields fields;

    VideoFixture()
    {
        project.canvas = CanvasSettings::polishedDefault();
        fields.clip = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10);
        fields.clip.transform.width = 0.4;
        fields.clip.transform.height = 0.3;
        fields.clip.transform.cornerRadius = 0;
        fields.canvasSize = QSizeF(1000, 600);
        fields.time = 1;
        fields.switches.isSelected = true;
        fields.switches.chromeInteractive = true;
        fields.project = &project;
        fields.slotID = QStringLiteral("overlay-1");
    }
    // A polished layout whose screen rect is as wide as the box, so its radius is the scaled one.
    void polishWithRadius(double radius)
    {
        CanvasPresentationLayout::Result layout;
        layout.screenRect = QRectF(0, 0, 400, 225);
        layout.cornerRadius = radius;
        fields.polishLayout = layout;
    }
};

TEST(VideoOverlayChrome, theChromeKeepsTheAspectAndRoundsByTheMaskAndThePolishedPlate)
{
    struct Case {
        const char* name;
        Shape shape;
        double poseRadius;
        std::optional<double> polishedRadius;
        bool radiusHandle;
        bool circle;
        double radius;
    };
    const Case cases[] = {
        { "polished rectangle, scaled 0.4: square", Shape::rectangle, 0, 0.4, true, false, 0 },
        { "polished rectangle, scaled 0.6: rounded", Shape::rectangle, 0, 0.6, true, false, 0.6 },
        { "polished rounded 0.1: its own", Shape::rounded, 0.1, 30.0, true, false, 0.1 * 180 },
        { "circle", Shape::circle, 0, 0.6, false, true, 90 },
        { "path", Shape::path, 0, 0.6, false, false, 0 },
        { "unpolished rounded 0.1", Shape::rounded, 0.1, std::nullopt, true, false, 0.1 * 180 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoFixture f;
        f.fields.clip.transform.maskShape = c.shape;
        f.fields.clip.transform.cornerRadius = c.poseRadius;
        if (c.polishedRadius)
            f.polishWithRadius(*c.polishedRadius);
        const VideoOverlayView view(f.fields);
        const std::optional<CanvasChromeConfig> config = view.chromeConfig();
        ASSERT_TRUE(config);
        EXPECT_EQ(config->box, QRectF(300, 210, 400, 180));
        EXPECT_TRUE(config->keepAspect);
        EXPECT_EQ(config->minWidth, 0.02);
        EXPECT_EQ(config->showsRadiusHandle, c.radiusHandle);
        EXPECT_EQ(config->circularOutline, c.circle);
        EXPECT_NEAR(config->cornerRadius, c.radius, 1e-9);
        EXPECT_FALSE(CanvasChromeGeometry(*config, QTransform()).showsEdgeKnobs());
    }
    VideoFixture unselected;
    unselected.fields.switches.isSelected = false;
    EXPECT_FALSE(VideoOverlayView(unselected.fields).chromeConfig());
}

} // namespace
} // namespace velotrine::test
