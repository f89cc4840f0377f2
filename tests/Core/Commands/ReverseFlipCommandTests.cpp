#include "Core/Commands/ToggleClipReverseCommand.h"
#include "Core/Commands/ToggleLayerFlipCommand.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;

VelotrineProject mixedProject()
{
    TimelineClip reversed = timelineClip(1, TrackKind::screen, 0, 5);
    reversed.isReversed = true;
    return test::projectWith({ reversed, timelineClip(2, TrackKind::broll, 0, 5, 0, ClipKind::broll),
        timelineClip(3, TrackKind::screen, 5, 2, 0, ClipKind::freezeFrame),
        timelineClip(4, TrackKind::music, 0, 5, 0, ClipKind::music),
        timelineClip(5, TrackKind::images, 0, 5, 0, ClipKind::image) });
}

TEST(ToggleClipReverseCommand, invertsEachVideoClipOnItsOwn_andUndoRestores)
{
    test::EditHarness harness(mixedProject());
    const VelotrineProject before = harness.project();
    ASSERT_EQ(harness.perform(std::make_shared<ToggleClipReverseCommand>(
                  QList<QUuid> { clipId(1), clipId(2), clipId(3), clipId(77) })),
        std::nullopt);
    EXPECT_FALSE(clipNamed(harness.timeline().clips, 1).isReversed);
    EXPECT_TRUE(clipNamed(harness.timeline().clips, 2).isReversed);
    EXPECT_FALSE(clipNamed(harness.timeline().clips, 3).isReversed);
    EXPECT_EQ(harness.stack().log().last().name, QStringLiteral("Reverse Clip"));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, before.timeline.clips);

    EXPECT_EQ(harness.perform(std::make_shared<ToggleClipReverseCommand>(QList<QUuid> { clipId(3) })),
        QStringLiteral("Select a video clip to reverse"));
}

TEST(ToggleLayerFlipCommand, flipsVisualLayersOnly_andTwiceGivesTheFirstPose)
{
    struct Row {
        QList<QUuid> ids;
        LayerFlipAxis axis;
        std::optional<QString> failure;
        QList<int> flipped;
    };
    const Row rows[] = {
        { { clipId(3) }, LayerFlipAxis::horizontal, std::nullopt, { 3 } },
        { { clipId(4), clipId(5) }, LayerFlipAxis::vertical, std::nullopt, { 5 } },
        { { clipId(4) }, LayerFlipAxis::horizontal, QStringLiteral("Select a layer to flip"), {} },
    };
    for (const Row& row : rows) {
        test::EditHarness harness(mixedProject());
        const auto command = std::make_shared<ToggleLayerFlipCommand>(row.ids, row.axis);
        EXPECT_EQ(harness.perform(command), row.failure);
        for (int n = 1; n <= 5; ++n) {
            const LayerTransform& pose = clipNamed(harness.timeline().clips, n).transform;
            const bool flipped = row.axis == LayerFlipAxis::horizontal ? pose.flipHorizontal : pose.flipVertical;
            EXPECT_EQ(flipped, row.flipped.contains(n)) << n;
        }
    }

    test::EditHarness twice(mixedProject());
    const LayerTransform first = clipNamed(twice.timeline().clips, 5).transform;
    ASSERT_EQ(
        twice.perform(std::make_shared<ToggleLayerFlipCommand>(QList<QUuid> { clipId(5) }, LayerFlipAxis::horizontal)),
        std::nullopt);
    const LayerTransform once = clipNamed(twice.timeline().clips, 5).transform;
    ASSERT_EQ(
        twice.perform(std::make_shared<ToggleLayerFlipCommand>(QList<QUuid> { clipId(5) }, LayerFlipAxis::horizontal)),
        std::nullopt);
    EXPECT_EQ(clipNamed(twice.timeline().clips, 5).transform, first);
    EXPECT_EQ(twice.stack().log().last().name, QStringLiteral("Flip Horizontal"));
    ASSERT_EQ(twice.undo(), std::nullopt);
    EXPECT_EQ(clipNamed(twice.timeline().clips, 5).transform, once);
}

} // namespace
} // namespace velotrine
