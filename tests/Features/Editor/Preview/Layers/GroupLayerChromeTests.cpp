#include "Features/Editor/Preview/Layers/ClipLayerViews.h"

#include "Render/Frame/ExportTestClips.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

GroupLayerFields selectedGroup(QSizeF canvas, double width, double height)
{
    GroupLayerFields fields;
    fields.clip = exportClip(ClipKind::group, TrackKind::overlays, 0, 10);
    fields.clip.transform.x = 0.5;
    fields.clip.transform.y = 0.5;
    fields.clip.transform.width = width;
    fields.clip.transform.height = height;
    fields.canvasSize = canvas;
    fields.time = 1;
    fields.switches.isSelected = true;
    fields.switches.chromeInteractive = true;
    return fields;
}

TEST(GroupLayerChrome, theChromeFramesTheGroupAsItsMembersAreCut)
{
    struct Case {
        const char* name;
        QSizeF canvas;
        double width;
        double height;
        QSizeF box;
    };
    const QList<Case> cases = {
        { "0.5 x 0.25 on 1000 x 600", { 1000, 600 }, 0.5, 0.25, { 500, 150 } },
        { "width 0.01 on a 1000-point canvas takes 0.04", { 1000, 600 }, 0.01, 0.25, { 40, 150 } },
        { "0.02 on a 500-point canvas takes 24 points", { 500, 300 }, 0.02, 0.02, { 24, 24 } },
    };
    for (const Case& c : cases) {
        const std::optional<CanvasChromeConfig> config
            = GroupLayerView(selectedGroup(c.canvas, c.width, c.height)).chromeConfig();
        ASSERT_TRUE(config) << c.name;
        EXPECT_EQ(config->box.size(), c.box) << c.name;
        EXPECT_EQ(config->box.center(), QPointF(c.canvas.width() / 2, c.canvas.height() / 2)) << c.name;
        EXPECT_FALSE(config->keepAspect) << c.name;
        EXPECT_EQ(config->minWidth, 0.08) << c.name;
    }
}

TEST(GroupLayerChrome, roundingIsOfferedForARoundedMaskAndNoGestureForAFrameOfInvertedMembers)
{
    using Shape = LayerTransform::MaskShape;
    for (const Shape shape : { Shape::rounded, Shape::rectangle, Shape::circle, Shape::path }) {
        GroupLayerFields fields = selectedGroup({ 1000, 600 }, 0.5, 0.25);
        fields.clip.transform.maskShape = shape;
        const std::optional<CanvasChromeConfig> config = GroupLayerView(fields).chromeConfig();
        ASSERT_TRUE(config);
        EXPECT_EQ(config->showsRadiusHandle, shape == Shape::rounded) << enumName(shape).toStdString();
    }

    GroupLayerFields unselected = selectedGroup({ 1000, 600 }, 0.5, 0.25);
    unselected.switches.isSelected = false;
    EXPECT_FALSE(GroupLayerView(unselected).chromeConfig()) << "no chrome while unselected";

    GroupLayerFields framed = selectedGroup({ 1000, 600 }, 0.5, 0.25);
    TimelineClip inverted = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10);
    inverted.parentID = framed.clip.id;
    inverted.transform.invertMask = true;
    framed.childClips = { inverted };
    framed.childCount = 1;
    EXPECT_FALSE(GroupLayerView(framed).chromeConfig()) << "its rotation would commit the members' frame";
    framed.switches.chromeInteractive = false;
    framed.switches.rotateToolActive = true;
    EXPECT_FALSE(GroupLayerView(framed).chromeConfig()) << "not with the rotate tool either";
}

} // namespace
} // namespace velotrine::test
