#include "PreviewStackTestSupport.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Features/Editor/Preview/Chrome/CanvasLayerResizeChrome.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/PreviewCanvasPicking.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/EditorSession/CanvasSnapSession.h"

namespace velotrine::test {
namespace {

using ShapeKind = ShapeClipStyle::Kind;

class ShapeOverlayViewTest : public PreviewStackTest {
protected:
    ShapeOverlayViewTest()
    {
        inputs.onCommitClip = [this](const TimelineClip& after, const TimelineClip& before) {
            commits.append({ after, before });
        };
    }

    TimelineClip& addShape(ShapeClipStyle style, double width = 0.5, double height = 0.5)
    {
        TimelineClip clip = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 1);
        clip.shapeStyle = std::move(style);
        clip.transform.width = width;
        clip.transform.height = height;
        return addClip(clip);
    }
    void select(const QUuid& id) { inputs.selectedClipIDs = { id }; }
    // The shape's record on a stage canvas of `canvas` points.
    const ShapeOverlayView* shapeOn(const QUuid& id, QSizeF canvas)
    {
        visual.refresh(frame(), parameters(canvas), QStringLiteral("zoom--0"));
        for (const CanvasLayerView* layer : visual.stack().layers()) {
            if (layer->identity() == clipLayerIdentity(id))
                return dynamic_cast<const ShapeOverlayView*>(layer);
        }
        return nullptr;
    }

    QList<std::pair<TimelineClip, TimelineClip>> commits; // (after, before)
};

ShapeClipStyle shapeStyled(ShapeKind kind, double cornerRadius = 0.18)
{
    ShapeClipStyle style = ShapeClipStyle::solid(kind);
    style.cornerRadius = cornerRadius;
    return style;
}

ShapeClipStyle shapePathStyle(bool closed)
{
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeKind::path);
    style.pathPoints = { { 0.1, 0.1, {}, {} }, { 0.9, 0.2, {}, {} }, { 0.5, 0.9, {}, {} } };
    if (closed)
        style.pathPoints.append(style.pathPoints.first());
    return style;
}

struct ChromeCase {
    const char* name;
    ShapeClipStyle style;
    bool aspectLocked;
    double cornerRadius; // points
    bool radiusHandle;
    bool edgeHandles;
    bool keepAspect;
    bool circular;
    bool pathChrome;
    bool hidePathBounds;
};

// A 200 x 100 box: half of a 400 x 200 canvas.
TEST_F(ShapeOverlayViewTest, eachKindConfiguresItsChrome)
{
    const ChromeCase cases[] = {
        { "rectangle", shapeStyled(ShapeKind::rectangle, 0.2), false, 20, true, true, false, false, false, false },
        { "locked rectangle", shapeStyled(ShapeKind::roundedRectangle, 0.2), true, 20, true, false, true, false, false,
            false },
        { "circle", shapeStyled(ShapeKind::circle), false, 0, false, false, true, true, false, false },
        { "ellipse", shapeStyled(ShapeKind::ellipse), false, 0, false, true, false, true, false, false },
        { "locked star", shapeStyled(ShapeKind::star), true, 0, false, false, true, false, false, false },
        { "open path, locked", shapePathStyle(false), true, 0, false, false, false, false, true, true },
        { "closed path", shapePathStyle(true), false, 0, false, true, false, false, true, false },
    };
    for (const ChromeCase& c : cases) {
        project().timeline.clips.clear();
        TimelineClip& clip = addShape(c.style);
        clip.transform.aspectLocked = c.aspectLocked;
        select(clip.id);
        const ShapeOverlayView* shape = shapeOn(clip.id, QSizeF(400, 200));
        ASSERT_TRUE(shape) << c.name;
        const std::optional<CanvasChromeConfig> config = shape->chromeConfig();
        ASSERT_TRUE(config) << c.name;
        EXPECT_EQ(config->box, QRectF(100, 50, 200, 100)) << c.name;
        EXPECT_NEAR(config->cornerRadius, c.cornerRadius, 1e-9) << c.name;
        EXPECT_EQ(config->showsRadiusHandle, c.radiusHandle) << c.name;
        EXPECT_EQ(config->showsEdgeHandles, c.edgeHandles) << c.name;
        EXPECT_EQ(config->keepAspect, c.keepAspect) << c.name;
        EXPECT_EQ(config->circularOutline, c.circular) << c.name;
        EXPECT_EQ(config->pathChrome, c.pathChrome) << c.name;
        EXPECT_EQ(config->hidePathBounds, c.hidePathBounds) << c.name;
        EXPECT_EQ(config->pathPointEditing, c.pathChrome) << c.name;
        EXPECT_DOUBLE_EQ(config->minWidth, 0.04) << c.name;
        EXPECT_DOUBLE_EQ(config->minHeight, 0.03) << c.name;
    }
}

TEST_F(ShapeOverlayViewTest, theChromeLiesOnTheRenderersBoxAndItsFrameHasAFloor)
{
    TimelineClip& clip = addShape(shapeStyled(ShapeKind::rectangle), 0, 0);
    select(clip.id);
    const ShapeOverlayView* large = shapeOn(clip.id, QSizeF(1920, 1080));
    ASSERT_TRUE(large && large->chromeConfig());
    EXPECT_NEAR(large->chromeConfig()->box.width(), 38.4, 1e-9);
    EXPECT_NEAR(large->chromeConfig()->box.height(), 16.2, 1e-9);
    EXPECT_NEAR(large->chromeFrame().width(), 126.4, 1e-9);
    EXPECT_NEAR(large->chromeFrame().height(), 104.2, 1e-9);
    const ShapeOverlayView* small = shapeOn(clip.id, QSizeF(400, 225));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->chromeFrame().size(), QSizeF(104, 100));
    EXPECT_EQ(small->chromeFrame().center(), small->contentRect().center());
}

TEST_F(ShapeOverlayViewTest, noChromeUnlessSelectedWithASelectingTool)
{
    TimelineClip& clip = addShape(shapePathStyle(false));
    const QUuid id = clip.id;
    EXPECT_FALSE(shapeOn(id, QSizeF(400, 200))->chromeConfig()) << "not selected";
    select(id);
    for (const CanvasEditTool tool : { CanvasEditTool::pen, CanvasEditTool::blur }) {
        inputs.canvasTool = tool;
        EXPECT_FALSE(shapeOn(id, QSizeF(400, 200))->chromeConfig()) << int(tool);
    }
    inputs.canvasTool = CanvasEditTool::select;
    EXPECT_TRUE(shapeOn(id, QSizeF(400, 200))->chromeConfig()->pathPointEditing);
}

struct CornerCase {
    const char* name;
    double baseline; // the pose's radius at the press
    double edited; // the gesture's
    bool writes;
};

TEST_F(ShapeOverlayViewTest, onlyAMovedRadiusIsWrittenIntoTheStyle)
{
    ShapeClipStyle style = shapeStyled(ShapeKind::roundedRectangle, 0.18);
    style.cornerRadiusTL = 0.3;
    TimelineClip clip;
    clip.shapeStyle = style;
    const CornerCase cases[] = {
        { "dragged to 0.35", 0.18, 0.35, true },
        { "0.00005 away", 0.18, 0.18005, false },
        { "unchanged (a resize)", 0.18, 0.18, false },
    };
    for (const CornerCase& c : cases) {
        TimelineClip edited = clip;
        edited.transform.cornerRadius = c.edited;
        const TimelineClip synced = ShapeOverlayView::syncShapeCorner(edited, c.baseline);
        if (!c.writes) {
            EXPECT_EQ(synced, edited) << c.name;
            continue;
        }
        ASSERT_TRUE(synced.shapeStyle) << c.name;
        EXPECT_EQ(synced.shapeStyle->kind, ShapeKind::rectangle) << c.name;
        EXPECT_DOUBLE_EQ(synced.shapeStyle->cornerRadius, c.edited) << c.name;
        EXPECT_FALSE(synced.shapeStyle->cornerRadiusTL) << c.name;
    }
}

TEST_F(ShapeOverlayViewTest, aRadiusDragCommitsTheRadiusInTheStyleAndTheBaselineUnchanged)
{
    TimelineClip& clip = addShape(shapeStyled(ShapeKind::roundedRectangle, 0.18));
    select(clip.id);
    const ShapeOverlayView* shape = shapeOn(clip.id, QSizeF(400, 200));
    CanvasChromeConfig config = *shape->chromeConfig();
    std::optional<std::pair<TimelineClip, TimelineClip>> committed;
    config.onCommit = [&](const TimelineClip& before, const TimelineClip& after) { committed = { before, after }; };
    CanvasLayerResizeChrome chrome;
    ASSERT_TRUE(chrome.beginRadius(config, 0, QPointF(0, 0), 1));
    chrome.radiusStep(QPointF(8.5, 8.5)); // 17 of a 100-point short side inward
    chrome.end();
    ASSERT_TRUE(committed);
    EXPECT_EQ(committed->first, config.clip);
    ASSERT_TRUE(committed->second.shapeStyle);
    EXPECT_EQ(committed->second.shapeStyle->kind, ShapeKind::rectangle);
    EXPECT_NEAR(committed->second.shapeStyle->cornerRadius, 0.35, 1e-9);
}

// A resize of a shape with per-corner radii whose radius is keyframed (or not) keeps them.
TEST_F(ShapeOverlayViewTest, aResizeKeepsPerCornerRadiiWithAndWithoutKeyframes)
{
    for (const bool keyed : { false, true }) {
        project().timeline.clips.clear();
        ShapeClipStyle style = shapeStyled(ShapeKind::roundedRectangle, 0.1);
        style.cornerRadiusBR = 0.4;
        TimelineClip& clip = addShape(style);
        if (keyed) {
            clip.autoAnimate = true;
            for (const double t : { 0.0, 2.0 }) {
                LayerKeyframe keyframe;
                keyframe.id = QUuid::createUuid();
                keyframe.time = t;
                keyframe.transform = clip.transform;
                keyframe.shapeStyle = style;
                keyframe.shapeStyle->cornerRadius = t == 0 ? 0.05 : 0.3;
                clip.keyframes.append(keyframe);
            }
        }
        // On the later keyframe, whose style (per-corner radii too) is what shows; the radius
        // it shows differs from the stored style's.
        state.sampleTime = 2;
        select(clip.id);
        CanvasChromeConfig config = *shapeOn(clip.id, QSizeF(400, 200))->chromeConfig();
        std::optional<TimelineClip> after;
        config.onCommit = [&](const TimelineClip&, const TimelineClip& edited) { after = edited; };
        CanvasLayerResizeChrome chrome;
        ASSERT_TRUE(chrome.beginResize(config, CanvasResizeGeometry::Corner::bottomTrailing, QPointF(300, 150), 1));
        chrome.resizeStep(QPointF(340, 170), CanvasSnapConfig {}, Qt::AltModifier);
        chrome.end();
        ASSERT_TRUE(after && after->shapeStyle) << keyed;
        EXPECT_GT(after->transform.width, 0.5) << keyed;
        EXPECT_EQ(after->shapeStyle->kind, ShapeKind::roundedRectangle) << keyed;
        EXPECT_EQ(after->shapeStyle->cornerRadiusBR, 0.4) << keyed;
    }
}

// A shape whose fill is keyed red at 0 s and blue at 2 s, moved at 1 s by the canvas bridge,
// keeps the fill it showed there.
TEST_F(ShapeOverlayViewTest, aMoveOfAnAnimatedShapeKeepsTheStyleItShowed)
{
    ShapeClipStyle base = shapeStyled(ShapeKind::rectangle);
    base.fillHex = QStringLiteral("#00FF00");
    TimelineClip& clip = addShape(base);
    clip.autoAnimate = true;
    for (const auto& [t, hex] : { std::pair { 0.0, "#FF0000" }, std::pair { 2.0, "#0000FF" } }) {
        LayerKeyframe keyframe;
        keyframe.id = QUuid::createUuid();
        keyframe.time = t;
        keyframe.transform = clip.transform;
        keyframe.shapeStyle = base;
        keyframe.shapeStyle->fillHex = QString::fromLatin1(hex);
        clip.keyframes.append(keyframe);
    }
    const TimelineClip stored = clip;
    const auto fillAt = [](const TimelineClip& c, double t) {
        return LayerKeyframeSampler::shapeStyle(t - c.start.seconds, c.shapeStyle, c.keyframes, c.autoAnimate)->fillHex;
    };
    const QString shown = fillAt(stored, 1);
    ASSERT_NE(shown, base.fillHex);
    state.sampleTime = 1;
    select(stored.id);
    refresh();
    const PreviewFrameContext shownFrame = frame();
    CanvasSnapSession snaps;
    PreviewCanvasPicking picking(inputs, session, state, liveEdits, queries, visual.stack(), shownFrame, snaps);
    PreviewStageGeometry geometry;
    geometry.canvasPixels = QSizeF(1920, 1080);
    picking.beginBridgeMove(stored.id, geometry);
    picking.applyBridgeMove(stored.id, QSizeF(192, 0), geometry, false);
    picking.applyBridgeMove(stored.id, QSizeF(192, 0), geometry, true);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(fillAt(commits[0].first, 1), shown);
    EXPECT_NEAR(
        LayerKeyframeSampler::transform(1, commits[0].first.transform, commits[0].first.keyframes, true).x, 0.6, 1e-9);
    EXPECT_EQ(commits[0].second, stored) << "undo goes back to the stored clip";
}

// A line picks on its stroke and a little around it, not on its whole box, until it is
// selected and movable.
TEST_F(ShapeOverlayViewTest, theHitShapeFollowsTheDrawnOutline)
{
    ShapeClipStyle line = ShapeClipStyle::solid(ShapeKind::line);
    line.strokeWidth = 0;
    TimelineClip& clip = addShape(line);
    const QUuid id = clip.id;
    const ShapeOverlayView* shape = shapeOn(id, QSizeF(400, 200));
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->outline().contains(QPointF(200, 70))) << "the box would take it";
    EXPECT_FALSE(shape->hitShape().contains(QPointF(200, 70)));
    EXPECT_TRUE(shape->hitShape().contains(QPointF(200, 104))) << "within 5 of the line";
    EXPECT_FALSE(shape->hitShape().contains(QPointF(200, 106)));
    const PreviewFrameContext shownFrame = frame();
    CanvasSnapSession snaps;
    PreviewCanvasPicking picking(inputs, session, state, liveEdits, queries, visual.stack(), shownFrame, snaps);
    PreviewStageGeometry geometry;
    geometry.fitted = QRectF(0, 0, 400, 200);
    geometry.canvasPixels = QSizeF(1920, 960);
    EXPECT_TRUE(picking.layerPickCandidates(QPointF(200, 70) * 4.8, geometry).isEmpty());
    EXPECT_EQ(picking.layerPickCandidates(QPointF(200, 102) * 4.8, geometry).size(), 1);

    select(id);
    EXPECT_TRUE(shapeOn(id, QSizeF(400, 200))->hitShape().contains(QPointF(200, 70)));

    project().timeline.clips.clear();
    ShapeClipStyle open = shapePathStyle(false);
    open.strokeWidth = 0;
    const QUuid pathID = addShape(open).id;
    select(pathID);
    const ShapeOverlayView* path = shapeOn(pathID, QSizeF(400, 200));
    EXPECT_FALSE(path->hitShape().contains(QPointF(110, 60))) << "a selected path still picks on itself";
    EXPECT_TRUE(path->hitShape().contains(QPointF(120, 60 + 8))) << "within 9 of its first point";
}

TEST_F(ShapeOverlayViewTest, onlyAPrivacyBlurCarriesTheCanvasMark)
{
    for (const auto& [blur, marked] : { std::pair { 0.51, true }, std::pair { 0.5, false } }) {
        project().timeline.clips.clear();
        ShapeClipStyle style = shapeStyled(ShapeKind::rectangle);
        style.blurRadius = blur;
        const QUuid id = addShape(style).id;
        QList<FrameLayer> layers;
        shapeOn(id, QSizeF(400, 200))->appendFrameLayers(layers);
        ASSERT_EQ(layers.size(), 1);
        EXPECT_EQ(layers[0].privacyMark, marked) << blur;
    }
}

} // namespace
} // namespace velotrine::test
