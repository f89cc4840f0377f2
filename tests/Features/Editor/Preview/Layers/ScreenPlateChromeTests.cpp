#include "PreviewStackTestSupport.h"

#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"
#include "Features/Editor/Preview/Chrome/CanvasLayerResizeChrome.h"

namespace velotrine::test {
namespace {

using Shape = LayerTransform::MaskShape;

// The screen plate's selection chrome over a stack of a selected, recorded plate on a
// polished 480 x 270 canvas whose screen is scaled to 0.8.
class ScreenPlateChromeTest : public PreviewStackTest {
protected:
    ScreenPlateChromeTest()
    {
        givePlayer();
        project().canvas.screenScale = 0.8;
        screen = addScreen().id;
        inputs.selectedClipIDs = { screen };
        state.sampleTime = 1;
    }
    TimelineClip& screenClip() { return project().timeline.clips.first(); }
    const ScreenCanvasLayerView* plate()
    {
        refresh();
        const CanvasLayerView* layer = visual.stack().trackLayers(TrackKind::screen).value(0);
        return layer && layer->kind() == CanvasLayerKind::screenPlate ? static_cast<const ScreenCanvasLayerView*>(layer)
                                                                      : nullptr;
    }
    std::optional<CanvasChromeConfig> chrome()
    {
        const ScreenCanvasLayerView* view = plate();
        EXPECT_NE(view, nullptr);
        return view ? view->chromeConfig() : std::nullopt;
    }

    QUuid screen;
};

TEST_F(ScreenPlateChromeTest, theChromeKeepsTheAspectAndRoundsByTheMask)
{
    const QRectF layoutRect = PreviewStackBuilder::plateRectangle(parameters().screenRect, project().canvas);
    struct Case {
        const char* name;
        Shape shape;
        double cornerRadius;
        bool radiusHandle;
        bool circle;
        double radius; // points
    };
    const double shortSide = std::min(layoutRect.width(), layoutRect.height());
    const Case cases[] = {
        { "rounded 0.1", Shape::rounded, 0.1, true, false, 0.1 * shortSide },
        { "circle", Shape::circle, 0.1, false, true, shortSide / 2 }, { "path", Shape::path, 0.1, false, false, 0 },
        { "rectangle", Shape::rectangle, 0, true, false, -1 }, // the layout's radius, scaled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screenClip().transform.maskShape = c.shape;
        screenClip().transform.cornerRadius = c.cornerRadius;
        const std::optional<CanvasChromeConfig> config = chrome();
        ASSERT_TRUE(config);
        EXPECT_EQ(config->box, layoutRect) << "the untouched plate's chrome lies on its layout";
        EXPECT_EQ(config->clip.id, screen);
        EXPECT_TRUE(config->keepAspect);
        EXPECT_EQ(config->minWidth, 0.08);
        EXPECT_EQ(config->minHeight, 0.08);
        EXPECT_EQ(config->showsRadiusHandle, c.radiusHandle);
        EXPECT_EQ(config->circularOutline, c.circle);
        const double expected = c.radius >= 0
            ? c.radius
            : layoutRect.width() / parameters().screenRect.width() * parameters().layout.cornerRadius;
        EXPECT_NEAR(config->cornerRadius, expected, 1e-9);
        EXPECT_FALSE(CanvasChromeGeometry(*config, QTransform()).showsEdgeKnobs()) << "the aspect is kept";
    }
    inputs.selectedClipIDs.clear();
    EXPECT_FALSE(chrome()) << "no chrome while unselected";
}

TEST_F(ScreenPlateChromeTest, theChromeTurnsFlatAndRidesTheTransitionButNotTheTilt)
{
    screenClip().transform.x = 0.4;
    screenClip().transform.y = 0.5;
    screenClip().transform.width = 0.5;
    screenClip().transform.height = 0.5;
    screenClip().transform.rotation = 20;
    screenClip().transform.rotateX = 10;
    screenClip().transform.flipHorizontal = true;
    const std::optional<CanvasChromeConfig> config = chrome();
    ASSERT_TRUE(config);
    const QRectF frame(0.4 * 480 - 120, 0.5 * 270 - 67.5, 240, 135);
    EXPECT_EQ(config->box, frame) << "placed by its own pose";
    const CanvasChromeGeometry flat(*config, QTransform());
    // Only the flat rotation turns the chrome: a corner 20 degrees about the centre.
    const QPointF corner = flat.localToWidget().map(QPointF(0, 0));
    QTransform turn;
    turn.translate(frame.center().x(), frame.center().y());
    turn.rotate(20);
    turn.translate(-frame.center().x(), -frame.center().y());
    const QPointF expected = turn.map(frame.topLeft());
    EXPECT_NEAR(corner.x(), expected.x(), 1e-9);
    EXPECT_NEAR(corner.y(), expected.y(), 1e-9);

    // Mid-transition the chrome sits on the moved plate: offset by fractions of the frame,
    // turned and scaled about its centre.
    TransitionEffect::Sample sample;
    sample.offsetX = 0.25;
    sample.offsetY = -0.1;
    sample.scale = 0.5;
    sample.rotation = 90;
    ScreenPlateGroupFields fields = plate()->fields();
    fields.main.transition = sample;
    const std::optional<CanvasChromeConfig> moving = ScreenCanvasLayerView(fields).chromeConfig();
    ASSERT_TRUE(moving);
    const CanvasChromeGeometry riding(*moving, QTransform());
    const QPointF centre = riding.localToWidget().map(QPointF(frame.width() / 2, frame.height() / 2));
    EXPECT_NEAR(centre.x(), frame.center().x() + 0.25 * 240, 1e-9);
    EXPECT_NEAR(centre.y(), frame.center().y() - 0.1 * 135, 1e-9);
    const QPointF right = riding.localToWidget().map(QPointF(frame.width(), frame.height() / 2));
    // 20 + 90 degrees, half the half-width.
    const double a = 110 * M_PI / 180;
    EXPECT_NEAR(right.x() - centre.x(), 60 * std::cos(a), 1e-9);
    EXPECT_NEAR(right.y() - centre.y(), 60 * std::sin(a), 1e-9);
}

TEST_F(ScreenPlateChromeTest, theFirstResizeStartsFromTheLayoutAndCommitsAnExplicitPose)
{
    std::optional<CanvasChromeConfig> config = chrome();
    ASSERT_TRUE(config);
    QList<TimelineClip> live;
    QList<std::pair<TimelineClip, TimelineClip>> commits;
    config->onLive = [&](const TimelineClip& clip) { live.append(clip); };
    config->onCommit = [&](const TimelineClip& before, const TimelineClip& after) {
        commits.append({ before, after });
    };
    const QRectF box = config->box;
    CanvasLayerResizeChrome gesture;
    ASSERT_TRUE(gesture.beginResize(*config, CanvasLayerResizeChrome::Corner::bottomTrailing, box.bottomRight(), 1));
    gesture.resizeStep(box.bottomRight() + QPointF(0.01, 0.01), CanvasSnapConfig::disabled(), Qt::NoModifier);
    ASSERT_FALSE(live.isEmpty());
    EXPECT_NEAR(live.last().transform.width * 480, box.width(), 0.05) << "no jump at the first step";
    EXPECT_NEAR(live.last().transform.x * 480, box.center().x(), 0.05);
    EXPECT_NEAR(live.last().transform.y * 270, box.center().y(), 0.05);
    gesture.resizeStep(box.bottomRight() + QPointF(48, 0), CanvasSnapConfig::disabled(), Qt::NoModifier);
    const LayerTransform grown = live.last().transform;
    EXPECT_NEAR(grown.width * 480, box.width() + 48, 0.05);
    EXPECT_NEAR(grown.width / grown.height, box.width() / box.height() * 270 / 480, 1e-6) << "the aspect is kept";
    // Dragging far inward stops at the smallest plate.
    gesture.resizeStep(box.topLeft() - QPointF(100, 100), CanvasSnapConfig::disabled(), Qt::NoModifier);
    EXPECT_GE(live.last().transform.width, 0.08 - 1e-9);
    EXPECT_GE(live.last().transform.height, 0.08 - 1e-9);
    gesture.resizeStep(box.bottomRight() + QPointF(48, 0), CanvasSnapConfig::disabled(), Qt::NoModifier);
    gesture.end();
    ASSERT_EQ(commits.size(), 1);
    EXPECT_FALSE(PreviewStackBuilder::isDefaultPose(commits[0].second.transform)) << "an explicit pose";
    EXPECT_EQ(commits[0].second.id, screen);

    // Live through the stage's road, the plate then stands where the gesture left it.
    liveEdits.setCanvasLive(commits[0].second);
    const std::optional<CanvasChromeConfig> after = chrome();
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->box.width(), box.width() + 48, 0.05);
}

} // namespace
} // namespace velotrine::test
