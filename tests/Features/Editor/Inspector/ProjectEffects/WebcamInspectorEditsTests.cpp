// The webcam inspector's working copy, its writes with the re-posed camera clip, and texts.

#include "Features/Editor/Inspector/ProjectEffects/WebcamInspectorEdits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace velotrine {
namespace {

namespace WebcamEdits = WebcamInspectorEdits;

constexpr double kWideCanvas = 16.0 / 9.0;

// A pose the user gave the camera clip by hand, away from every bubble pose.
LayerTransform handPose()
{
    LayerTransform pose;
    pose.x = 0.31;
    pose.y = 0.42;
    pose.width = 0.5;
    pose.height = 0.5;
    pose.rotation = 12;
    pose.opacity = 0.4;
    return pose;
}

// A camera clip in `pose`, with fields a re-pose must leave alone.
TimelineClip cameraClip(const LayerTransform& pose)
{
    TimelineClip clip;
    clip.id = QUuid(QStringLiteral("00000000-0000-4000-8000-00000000ca11"));
    clip.track = TrackKind::camera;
    clip.kind = ClipKind::cameraVideo;
    clip.start = MediaTime(1.5);
    clip.duration = MediaTime(6);
    clip.label = QStringLiteral("Camera");
    clip.volume = 0.6;
    clip.transform = pose;
    return clip;
}

TEST(WebcamInspectorEdits, aCornerEditMovesAClipAtTheLayoutsPoseAndNothingElseOfIt)
{
    const TimelineClip clip = cameraClip(WebcamLayout().transform(kWideCanvas));
    const WebcamEdits::Edit topLeft
        = WebcamEdits::withCorner(WebcamLayout(), WebcamLayout::Corner::topLeft, clip, kWideCanvas);
    ASSERT_TRUE(topLeft.clip);
    EXPECT_EQ(topLeft.layout.corner, WebcamLayout::Corner::topLeft);
    const LayerTransform& pose = topLeft.clip->transform;
    EXPECT_NEAR(pose.x, 0.145, 1e-6);
    EXPECT_NEAR(pose.y, 0.230556, 1e-6);
    EXPECT_NEAR(pose.width, 0.22, 1e-6);
    EXPECT_NEAR(pose.height, 0.391111, 1e-6);
    EXPECT_NEAR(pose.cornerRadius, 0.016667, 1e-6);
    EXPECT_EQ(pose, topLeft.layout.transform(kWideCanvas)) << "the whole transform is replaced";
    TimelineClip others = *topLeft.clip;
    others.transform = clip.transform;
    EXPECT_EQ(others, clip) << "only the transform changes";
}

TEST(WebcamInspectorEdits, aClipAtTheLayoutsPoseFollowsEachCornerSizeOrShapeEditAndOnePosedByHandStays)
{
    struct Case {
        const char* name;
        std::function<WebcamEdits::Edit(const WebcamLayout&, const TimelineClip&)> edit;
    } cases[] = {
        { "corner",
            [](auto& d, auto& c) { return WebcamEdits::withCorner(d, WebcamLayout::Corner::bottomLeft, c, 1.0); } },
        { "size", [](auto& d, auto& c) { return WebcamEdits::withSize(d, 0.3, c, 1.0); } },
        { "shape", [](auto& d, auto& c) { return WebcamEdits::withShape(d, WebcamLayout::Shape::portrait, c, 1.0); } },
        { "same corner again", [](auto& d, auto& c) { return WebcamEdits::withCorner(d, d.corner, c, 1.0); } },
    };
    WebcamLayout draft;
    draft.margin = 0.05;
    const TimelineClip following = cameraClip(draft.transform(1.0));
    const TimelineClip handPosed = cameraClip(handPose());
    const TimelineClip atAnotherCanvasPose = cameraClip(draft.transform(kWideCanvas));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebcamEdits::Edit followed = c.edit(draft, following);
        ASSERT_TRUE(followed.clip);
        EXPECT_EQ(followed.clip->transform, followed.layout.transform(1.0));
        EXPECT_EQ(followed.clip->id, following.id);
        for (const TimelineClip& own : { handPosed, atAnotherCanvasPose }) {
            const WebcamEdits::Edit kept = c.edit(draft, own);
            EXPECT_EQ(kept.layout, followed.layout);
            ASSERT_TRUE(kept.clip) << "still sent, as the three edits always are";
            EXPECT_EQ(*kept.clip, own) << "a clip posed by hand keeps its pose";
        }
    }
}

TEST(WebcamInspectorEdits, everyWriteChangesOnlyItsFieldAndCarriesMarginRadiusAndShadow)
{
    WebcamLayout draft;
    draft.margin = 0.05;
    draft.cornerRadius = 30;
    draft.shadowOpacity = 0.1;
    const TimelineClip clip = cameraClip(handPose());
    using Motion = WebcamLayout::Motion;
    struct Case {
        const char* name;
        std::function<WebcamLayout(const WebcamLayout&)> edit;
        std::function<void(WebcamLayout&)> expected;
    } cases[] = {
        { "visible", [](auto& d) { return WebcamEdits::withVisible(d, false); }, [](auto& l) { l.visible = false; } },
        { "mirror", [](auto& d) { return WebcamEdits::withMirror(d, false); }, [](auto& l) { l.mirror = false; } },
        { "colour", [](auto& d) { return WebcamEdits::withBorderColor(d, QStringLiteral("#ff0000")); },
            [](auto& l) { l.borderColorHex = QStringLiteral("#ff0000"); } },
        { "opacity", [](auto& d) { return WebcamEdits::withBorderOpacity(d, 0.3); },
            [](auto& l) { l.borderOpacity = 0.3; } },
        { "width", [](auto& d) { return WebcamEdits::withBorderWidth(d, 4.5); }, [](auto& l) { l.borderWidth = 4.5; } },
        { "sync", [](auto& d) { return WebcamEdits::withSyncWithZoom(d, true); },
            [](auto& l) { l.syncWithZoom = true; } },
        { "grow", [](auto& d) { return WebcamEdits::withInvertZoomSync(d, true); },
            [](auto& l) { l.invertZoomSync = true; } },
        { "factor", [](auto& d) { return WebcamEdits::withZoomedSizeFactor(d, 0.6); },
            [](auto& l) { l.zoomedSizeFactor = 0.6; } },
        { "entrance none keeps its duration", [](auto& d) { return WebcamEdits::withEntrance(d, Motion::none); },
            [](auto& l) { l.entrance = Motion::none; } },
        { "entrance duration", [](auto& d) { return WebcamEdits::withEntranceDuration(d, 1.2); },
            [](auto& l) { l.entranceDuration = 1.2; } },
        { "exit pop", [](auto& d) { return WebcamEdits::withExit(d, Motion::pop); },
            [](auto& l) { l.exit = Motion::pop; } },
        { "exit duration", [](auto& d) { return WebcamEdits::withExitDuration(d, 0.2); },
            [](auto& l) { l.exitDuration = 0.2; } },
        { "size", [&](auto& d) { return WebcamEdits::withSize(d, 0.4, clip, kWideCanvas).layout; },
            [](auto& l) { l.size = 0.4; } },
        { "shape",
            [&](auto& d) { return WebcamEdits::withShape(d, WebcamLayout::Shape::circle, clip, kWideCanvas).layout; },
            [](auto& l) { l.shape = WebcamLayout::Shape::circle; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebcamLayout expected = draft;
        c.expected(expected);
        EXPECT_EQ(c.edit(draft), expected);
    }

    WebcamLayout chained = draft;
    for (int i = 0; i < 10; ++i)
        chained = i % 2 ? WebcamEdits::withBorderWidth(chained, i)
                        : WebcamEdits::withCorner(chained, WebcamEdits::corners()[i % 4], clip, 1).layout;
    EXPECT_EQ(chained.margin, 0.05);
    EXPECT_EQ(chained.cornerRadius, 30);
    EXPECT_EQ(chained.shadowOpacity, 0.1);
}

TEST(WebcamInspectorEdits, theDraftTakesOnlyAChangedIncomingLayout)
{
    WebcamLayout stored;
    WebcamEdits::Draft draft(stored);
    EXPECT_EQ(draft.layout(), stored);
    draft.layout() = WebcamEdits::withMirror(draft.layout(), false);
    EXPECT_FALSE(draft.take(stored)) << "an edit the host did not store stays";
    EXPECT_FALSE(draft.layout().mirror);

    WebcamLayout undone = stored;
    undone.corner = WebcamLayout::Corner::topRight;
    EXPECT_TRUE(draft.take(undone));
    EXPECT_EQ(draft.layout(), undone) << "a changed incoming layout replaces the working copy";
    draft.layout() = WebcamEdits::withBorderWidth(draft.layout(), 5);
    EXPECT_EQ(draft.layout().corner, WebcamLayout::Corner::topRight) << "the next edit starts from it";
    EXPECT_FALSE(draft.take(undone));
    EXPECT_EQ(draft.layout().borderWidth, 5);
}

TEST(WebcamInspectorEdits, theReadoutTruncatesThePercentageAndNeverFailsOnOutsideNumbers)
{
    using Shape = WebcamLayout::Shape;
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double size;
        Shape shape;
        const char* text;
    } cases[] = {
        { 0.22, Shape::rounded, "22% \u00B7 1:1" },
        { 0.29, Shape::rounded, "28% \u00B7 1:1" }, // 28.999999999999996
        { 0.04, Shape::rounded, "4% \u00B7 1:1" },
        { 0.3, Shape::portrait, "30% \u00B7 9:16" },
        { 1.0, Shape::rectangle, "100% \u00B7 16:9" },
        { 0.5, Shape::circle, "50% \u00B7 1:1" },
        { -0.255, Shape::rounded, "-25% \u00B7 1:1" },
        { std::nan(""), Shape::rounded, "0% \u00B7 1:1" },
        { 1e300, Shape::rounded, "1000000000000000% \u00B7 1:1" },
        { -1e300, Shape::rounded, "-1000000000000000% \u00B7 1:1" },
        { infinity, Shape::circle, "1000000000000000% \u00B7 1:1" },
        { std::numeric_limits<double>::max(), Shape::rounded, "1000000000000000% \u00B7 1:1" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebcamEdits::sizeReadout(c.size, c.shape), QString::fromUtf8(c.text)) << c.size;
}

TEST(WebcamInspectorEdits, pickerTextsFollowTheEnumerations)
{
    EXPECT_EQ(WebcamEdits::corners().size(), 4);
    EXPECT_EQ(WebcamEdits::cornerName(WebcamLayout::Corner::topLeft), QStringLiteral("Top Left"));
    EXPECT_EQ(WebcamEdits::cornerName(WebcamLayout::Corner::bottomRight), QStringLiteral("Bottom Right"));
    EXPECT_EQ(WebcamEdits::cornerIcon(WebcamLayout::Corner::topRight), Lucide::Icon::arrowUpRight);
    EXPECT_EQ(WebcamEdits::cornerIcon(WebcamLayout::Corner::bottomLeft), Lucide::Icon::arrowDownLeft);
    EXPECT_EQ(WebcamEdits::shapeTooltip(WebcamLayout::Shape::rounded), QStringLiteral("Rounded \u00B7 1:1"));
    EXPECT_EQ(WebcamEdits::shapeTooltip(WebcamLayout::Shape::portrait), QStringLiteral("Portrait \u00B7 9:16"));
    EXPECT_EQ(WebcamEdits::shapeTooltip(WebcamLayout::Shape::rectangle), QStringLiteral("Landscape \u00B7 16:9"));
    QStringList motions;
    for (WebcamLayout::Motion motion : WebcamEdits::motions())
        motions << WebcamEdits::motionName(motion);
    EXPECT_EQ(motions, (QStringList { "None", "Fade", "Slide", "Pop" }));
    EXPECT_EQ(WebcamEdits::zoomedSizeTitle(false), QStringLiteral("Zoomed size"));
    EXPECT_EQ(WebcamEdits::zoomedSizeTitle(true), QStringLiteral("Resting size"));
}

} // namespace
} // namespace velotrine
