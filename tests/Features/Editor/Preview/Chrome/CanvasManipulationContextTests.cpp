#include "Features/Editor/Preview/CanvasManipulationContext.h"

#include "Core/Models/CanvasSettings.h"
#include "Features/EditorSession/CanvasSnapSession.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

TEST(CanvasManipulationContext, snapConfigsCompareByGuidesSwitchAndThresholdAlone)
{
    CanvasSnapSession one;
    CanvasSnapSession two;
    CanvasSnapConfig a = CanvasSnapConfig::disabled();
    EXPECT_FALSE(a.enabled);
    EXPECT_EQ(a.threshold, 0.018);
    EXPECT_EQ(a.session, nullptr);
    CanvasSnapConfig b = a;
    b.threshold = 0.01805;
    EXPECT_EQ(a, b);
    b.threshold = 0.0182;
    EXPECT_NE(a, b);
    b = a;
    a.session = &one;
    b.session = &two;
    EXPECT_EQ(a, b) << "the session does not count";
    b.guides = { CanvasGuide { QUuid::createUuid(), CanvasGuide::Orientation::vertical, 0.3 } };
    EXPECT_NE(a, b);
    CanvasRotateAutoEngageHandlers handlers;
    handlers.onHover = [](bool) {};
    EXPECT_EQ(handlers, CanvasRotateAutoEngageHandlers {});
}

TEST(CanvasManipulationContext, theStageHandsTheCanvasSnappingAndItsGates)
{
    PreviewPlayerInputs inputs;
    VelotrineProject project;
    project.canvas.snapToGuides = true;
    project.canvas.snapThreshold = 0.03;
    inputs.project = project;
    CanvasBridgeMoveSession move;
    CanvasSnapSession snap;
    move.setDragging(true);
    struct Case {
        const char* name;
        bool presentation;
        bool moveInteractive;
        double expectedScale;
        bool expectedBridgeMove;
    };
    const Case cases[] = {
        { "editing, moving", false, true, 2, true },
        { "moving not interactive", false, false, 2, false },
        { "presentation ignores the zoom", true, true, 1, true },
    };
    for (const Case& c : cases) {
        inputs.presentationPreview = c.presentation;
        const CanvasManipulationContext context
            = CanvasManipulationContext::make(inputs, 2, c.moveInteractive, move, &snap);
        EXPECT_EQ(context.viewScale, c.expectedScale) << c.name;
        EXPECT_EQ(context.bridgeMove, c.expectedBridgeMove) << c.name;
        EXPECT_TRUE(context.snap.enabled) << c.name;
        EXPECT_EQ(context.snap.threshold, 0.03) << c.name;
        EXPECT_EQ(context.snap.session, &snap) << c.name;
    }
}

TEST(CanvasManipulationContext, publishedLinesStayUntilTheNextSnappedStep)
{
    CanvasSnapSession session;
    CanvasSnapConfig config;
    config.session = &session;
    config.publish(0.5, std::nullopt);
    EXPECT_EQ(session.activeVertical(), 0.5) << "nothing resets them at a gesture's end";
    config.publish(std::nullopt, std::nullopt);
    EXPECT_EQ(session.activeVertical(), std::nullopt);
    CanvasSnapConfig::disabled().publish(0.2, 0.2);
    EXPECT_EQ(session.activeVertical(), std::nullopt) << "no session, nobody told";
}

} // namespace
} // namespace velotrine::test
