// The zoom inspector's writes on a real zoom lane, its highlights and its texts.

#include "Features/Editor/Inspector/ProjectEffects/ZoomInspectorEdits.h"

#include "Core/Models/VelotrineProject.h"

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

namespace Edits = ZoomInspectorEdits;

constexpr double kTolerance = 1e-6;

ZoomBlock smoothBlock(double start, double end, double strength = 0)
{
    ZoomBlock zoom;
    zoom.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000042"));
    zoom.range = MediaRange { MediaTime(start), MediaTime(end) };
    zoom.strength = strength;
    zoom.motionStyle = ZoomMotionStyle::smooth;
    zoom.isManual = true;
    zoom.scale = 1.7;
    zoom.anchorX = 0.3;
    zoom.anchorY = 0.6;
    return zoom;
}

// A timeline `seconds` long whose zoom lane holds only `zoom`.
VelotrineProject laneWith(const ZoomBlock& zoom, double seconds)
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    TimelineClip screen;
    screen.id = QUuid::createUuid();
    screen.track = TrackKind::screen;
    screen.duration = MediaTime(seconds);
    project.timeline.clips = { screen };
    project.timeline.zooms = { zoom };
    return project;
}

void expectBlock(const ZoomBlock& zoom, double strength, double entry, double exit, double end)
{
    EXPECT_NEAR(zoom.strength, strength, kTolerance);
    EXPECT_NEAR(zoom.entryDuration, entry, kTolerance);
    EXPECT_NEAR(zoom.exitDuration, exit, kTolerance);
    EXPECT_NEAR(zoom.range.end.seconds, end, kTolerance);
}

void expectIdentityKept(const ZoomBlock& edited, const ZoomBlock& original)
{
    EXPECT_EQ(edited.id, original.id);
    EXPECT_EQ(edited.isManual, original.isManual);
    EXPECT_EQ(edited.scale, original.scale);
    EXPECT_EQ(edited.anchorX, original.anchorX);
    EXPECT_EQ(edited.anchorY, original.anchorY);
}

TEST(ZoomInspectorEdits, amountsStoreTheirStrengthAndGrowTheBlockForTheirTransitions)
{
    const ZoomBlock block = smoothBlock(2, 3);
    const VelotrineProject project = laneWith(block, 10);
    const ZoomBlock doubled = Edits::withAmount(block, 2, &project);
    expectBlock(doubled, 0.740741, 0.872210, 0.924543, 3.956753);
    EXPECT_NEAR(doubled.range.start.seconds, 2, kTolerance);
    EXPECT_TRUE(Edits::isAmountSelected(doubled, 2));
    EXPECT_FALSE(Edits::isAmountSelected(doubled, 2.5));

    EXPECT_NEAR(Edits::withAmount(block, 5, &project).strength, 2.962963, kTolerance);
    // The slider's field clamps a typed 10 to its top, 5.
    const ZoomBlock slid = Edits::withStrength(block, 5);
    EXPECT_NEAR(slid.strength, 2.962963, kTolerance);
    ZoomBlock onlyStrength = block;
    onlyStrength.strength = slid.strength;
    EXPECT_EQ(slid, onlyStrength) << "the slider changes strength only";

    const ZoomBlock shortTimeline = smoothBlock(0, 1, 0.7407407);
    const VelotrineProject tight = laneWith(shortTimeline, 1.5);
    const ZoomBlock held = Edits::withAmount(shortTimeline, 2, &tight);
    expectBlock(held, 0.740741, 0.669903, 0.710097, 1.5);
}

TEST(ZoomInspectorEdits, speedsStylesAndHoldsFollowTheirRules)
{
    const double twoTimes = 0.7407407;
    struct Case {
        const char* name;
        double start, end;
        std::function<ZoomBlock(const ZoomBlock&, const VelotrineProject&)> edit;
        double entry, exit, newEnd;
    } cases[] = {
        { "normal", 0, 3, [](auto& z, auto& p) { return Edits::withSpeed(z, ZoomSpeedPreset::normal, &p); }, 0.627991,
            0.665671, 3 },
        { "snappy", 0, 3, [](auto& z, auto& p) { return Edits::withSpeed(z, ZoomSpeedPreset::snappy, &p); }, 0.296552,
            0.314345, 3 },
        { "smooth", 0, 1, [](auto& z, auto& p) { return Edits::withSpeed(z, ZoomSpeedPreset::smooth, &p); }, 1.029208,
            1.090961, 2.280169 },
        { "cinematic", 0, 1, [](auto& z, auto& p) { return Edits::withStyle(z, ZoomMotionStyle::cinematic, &p); },
            1.783624, 1.997659, 4.001282 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZoomBlock block = smoothBlock(c.start, c.end, twoTimes);
        const VelotrineProject project = laneWith(block, 10);
        const ZoomBlock edited = c.edit(block, project);
        expectBlock(edited, twoTimes, c.entry, c.exit, c.newEnd);
        expectIdentityKept(edited, block);
    }

    const ZoomBlock fast = Edits::withSpeed(smoothBlock(0, 3, twoTimes), ZoomSpeedPreset::normal, nullptr);
    EXPECT_TRUE(Edits::isSpeedSelected(fast, ZoomSpeedPreset::normal));
    EXPECT_FALSE(Edits::isSpeedSelected(fast, ZoomSpeedPreset::snappy));
    EXPECT_FALSE(
        Edits::isSpeedSelected(Edits::withEntry(fast, fast.entryDuration + 0.081, nullptr), ZoomSpeedPreset::normal))
        << "just past 0.08 s away loses the highlight";

    const ZoomBlock cinematic = cases[3].edit(smoothBlock(0, 1, twoTimes), laneWith(smoothBlock(0, 1), 10));
    EXPECT_TRUE(cinematic.easingLinked);
    EXPECT_EQ(cinematic.easing, ZoomEasing::bezier);
    EXPECT_EQ(cinematic.exitEasing, ZoomEasing::bezier);
    EXPECT_EQ(cinematic.bezier, (CubicBezierEasing { 0.58, 0, 0.82, 1 }));
    EXPECT_EQ(cinematic.exitBezier, cinematic.bezier);

    const ZoomBlock block = smoothBlock(2, 5, twoTimes);
    const VelotrineProject project = laneWith(block, 10);
    const ZoomBlock held = Edits::withHold(block, 0.1, &project);
    EXPECT_NEAR(held.range.start.seconds, 2, kTolerance);
    EXPECT_NEAR(held.range.end.seconds, 2.2, kTolerance) << "never less than 0.2 s";
    EXPECT_EQ(held.entryDuration, block.entryDuration) << "the transitions are not refitted";
}

TEST(ZoomInspectorEdits, theLinkDecidesWhichCurveAnEasingEditWrites)
{
    ZoomBlock zoom = smoothBlock(0, 3);
    zoom.easing = ZoomEasing::easeIn;
    const CubicBezierEasing curve { 0.1, 0.2, 0.3, 0.4 };
    const ZoomBlock linkedEdit = Edits::withEntryEasing(zoom, ZoomEasing::bezier, curve);
    EXPECT_EQ(linkedEdit.exitEasing, ZoomEasing::bezier) << "linked: the exit follows";
    EXPECT_EQ(linkedEdit.exitBezier, curve);

    const ZoomBlock unlinked = Edits::withLink(linkedEdit, false);
    const ZoomBlock exitEdit = Edits::withExitEasing(unlinked, ZoomEasing::linear, std::nullopt);
    ZoomBlock expected = unlinked;
    expected.exitEasing = ZoomEasing::linear;
    EXPECT_EQ(exitEdit, expected) << "only the exit changes";

    const ZoomBlock relinked = Edits::withLink(exitEdit, true);
    EXPECT_EQ(relinked.exitEasing, relinked.easing) << "linking copies In over Out";
    EXPECT_EQ(relinked.exitBezier, relinked.bezier);

    const ZoomBlock placed = Edits::withTarget(zoom, 0, 1);
    EXPECT_EQ(placed.targetX, 0);
    EXPECT_EQ(placed.targetY, 1) << "the edge is stored as given";
    expectIdentityKept(placed, zoom);
}

TEST(ZoomInspectorEdits, readoutAndSelectionTexts)
{
    ZoomBlock zoom = smoothBlock(2, 4, 0.7407407);
    zoom.targetX = 0.5;
    zoom.targetY = 0.42;
    const VelotrineProject project = laneWith(zoom, 10);
    EXPECT_EQ(Edits::readout(zoom, std::nullopt).primary, QStringLiteral("50% \u00D7 42%"));
    EXPECT_TRUE(Edits::readout(zoom, std::nullopt).entryAnchor.isEmpty());

    zoom.followCursor = true;
    EXPECT_FALSE(Edits::liveFollowPoint(zoom, &project, 8)) << "outside the block";
    const Edits::Readout outside = Edits::readout(zoom, Edits::liveFollowPoint(zoom, &project, 8));
    EXPECT_TRUE(outside.primary.isEmpty());
    EXPECT_EQ(outside.entryAnchor, QStringLiteral("Entry anchor 50% \u00D7 42%"));
    const Edits::Readout following = Edits::readout(zoom, QPointF(0.25, 0.8));
    EXPECT_EQ(following.primary, QStringLiteral("Following \u00B7 25% \u00D7 80%"));

    EXPECT_EQ(Edits::selectionText(1), QString());
    EXPECT_EQ(Edits::selectionText(3), QStringLiteral("Applies to 3 selected zooms"));
}

TEST(ZoomInspectorEdits, aFollowingBlockAtThePlayheadLooksAtThePointer)
{
    ZoomBlock zoom = smoothBlock(1, 6, 0.7407407);
    zoom.followCursor = true;
    VelotrineProject project = laneWith(zoom, 10);
    project.interactions.captureWidth = 1920;
    project.interactions.captureHeight = 1080;
    for (int i = 0; i <= 100; ++i) {
        InteractionEvent move;
        move.time = MediaTime(i * 0.1);
        move.x = 0.9;
        move.y = 0.5;
        project.interactions.events.append(move);
    }
    const std::optional<QPointF> live = Edits::liveFollowPoint(zoom, &project, 3.5);
    ASSERT_TRUE(live);
    EXPECT_GT(live->x(), 0.5) << "turned towards the pointer on the right";
    EXPECT_NEAR(live->y(), 0.5, 1e-6);
    EXPECT_FALSE(Edits::liveFollowPoint(zoom, nullptr, 3.5));
    EXPECT_FALSE(Edits::liveFollowPoint(Edits::withFollow(zoom, false), &project, 3.5));
}

} // namespace
} // namespace velotrine
