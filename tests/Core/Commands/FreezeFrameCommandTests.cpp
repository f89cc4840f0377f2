#include "Core/Commands/CreateFreezeFrameCommand.h"

#include "EditHarness.h"
#include "FakeFreezeCapture.h"
#include "TestPackage.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;

const QUuid kMovie = clipId(801);

struct FreezeFixture {
    test::TestPackage package;
    test::FakeFreezeCapture capture;
    VelotrineProject project;

    explicit FreezeFixture(QList<TimelineClip> clips)
    {
        package.write(QStringLiteral("Media/screen.mov"), "movie");
        project = test::projectWith(std::move(clips));
        project.media = { test::mediaEntry(kMovie, QStringLiteral("Media/screen.mov")) };
    }
    std::shared_ptr<CreateFreezeFrameCommand> freeze(int n, double at)
    {
        return std::make_shared<CreateFreezeFrameCommand>(
            clipId(n), MediaTime(at), package.path(), MediaTime(1.5), std::nullopt, capture);
    }
};

TimelineClip movieClip(int n, double start, double duration, double sourceIn = 0, std::int64_t lane = 0)
{
    TimelineClip clip = test::numberedScreenClip(n, start, duration, sourceIn);
    clip.layerIndex = lane;
    clip.mediaID = kMovie;
    return clip;
}

TEST(CreateFreezeFrameCommand, splitsTheClipAroundTheStill_andPushesItsLaneOnly)
{
    FreezeFixture f({ movieClip(1, 2, 4), movieClip(2, 6, 2), movieClip(3, 6, 2, 0, 1) });
    test::EditHarness harness(f.project);
    const auto command = f.freeze(1, 3);
    ASSERT_EQ(harness.perform(command), std::nullopt);
    const QList<TimelineClip>& clips = harness.timeline().clips;
    const TimelineClip& left = clipNamed(clips, 1);
    EXPECT_DOUBLE_EQ(left.start.seconds, 2);
    EXPECT_DOUBLE_EQ(left.duration.seconds, 1);
    EXPECT_EQ(left.sourceOut, MediaTime(1));
    const TimelineClip* still = CommandSupport::findClip(clips, *command->createdFreezeID());
    ASSERT_TRUE(still);
    EXPECT_EQ(still->kind, ClipKind::freezeFrame);
    EXPECT_DOUBLE_EQ(still->start.seconds, 3);
    EXPECT_DOUBLE_EQ(still->duration.seconds, 1.5);
    EXPECT_EQ(still->sourceIn, MediaTime(1));
    EXPECT_EQ(still->volume, 0);
    EXPECT_TRUE(still->isMuted);
    EXPECT_EQ(still->label, QStringLiteral("Freeze"));
    EXPECT_FALSE(still->transform.flipHorizontal || still->transform.flipVertical);
    const TimelineClip* right = CommandSupport::findClip(clips, *command->createdRightID());
    ASSERT_TRUE(right);
    EXPECT_DOUBLE_EQ(right->start.seconds, 4.5);
    EXPECT_DOUBLE_EQ(right->duration.seconds, 3);
    EXPECT_EQ(right->sourceIn, MediaTime(1));
    EXPECT_DOUBLE_EQ(clipNamed(clips, 2).start.seconds, 7.5);
    EXPECT_DOUBLE_EQ(clipNamed(clips, 3).start.seconds, 6);
    EXPECT_EQ(f.capture.sourceTimes, QList<double> { 1 });
    EXPECT_EQ(f.package.names(QStringLiteral("Media/Freeze")).size(), 1);

    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, f.project.timeline.clips);
    EXPECT_EQ(harness.project().media, f.project.media);
    EXPECT_TRUE(f.package.names(QStringLiteral("Media/Freeze")).isEmpty());
    ASSERT_EQ(harness.redo(), std::nullopt);
    ASSERT_EQ(harness.undo(), std::nullopt);
    ASSERT_EQ(harness.redo(), std::nullopt);
    EXPECT_EQ(f.package.names(QStringLiteral("Media/Freeze")).size(), 1);
    EXPECT_EQ(harness.project().media.size(), 2);
}

TEST(CreateFreezeFrameCommand, cutsNearTheEdgesAndReversedClips)
{
    TimelineClip reversed = movieClip(1, 2, 4, 10);
    reversed.isReversed = true;
    struct Row {
        const char* name;
        TimelineClip clip;
        double at;
        bool removed;
        double stillStart;
        std::optional<double> leftIn; // sourceIn of the left part (kept)
        std::optional<double> rightIn;
    };
    const Row rows[] = {
        { "reversed", reversed, 3, false, 3, 13, 10 },
        { "0.04 s before the end", movieClip(1, 2, 4), 5.96, false, 6, 0, std::nullopt },
        { "0.08 s before the end", movieClip(1, 2, 4), 5.92, false, 6, 0, std::nullopt },
        { "just before the start", movieClip(1, 2, 4), 1.999, true, 2, std::nullopt, 0 },
        { "0.03 s after the start", movieClip(1, 2, 4), 2.03, true, 2.03, std::nullopt, 0.03 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreezeFixture f({ row.clip });
        test::EditHarness harness(f.project);
        const auto command = f.freeze(1, row.at);
        ASSERT_EQ(harness.perform(command), std::nullopt);
        EXPECT_EQ(command->removedOriginal(), row.removed);
        const QList<TimelineClip>& clips = harness.timeline().clips;
        EXPECT_NEAR(CommandSupport::findClip(clips, *command->createdFreezeID())->start.seconds, row.stillStart, 1e-9);
        const TimelineClip* left = CommandSupport::findClip(clips, clipId(1));
        EXPECT_EQ(left != nullptr, row.leftIn.has_value());
        if (left && row.leftIn) {
            EXPECT_NEAR(left->sourceIn.seconds, *row.leftIn, 1e-9);
        }
        if (row.rightIn) {
            const TimelineClip* right = CommandSupport::findClip(clips, command->createdRightID().value_or(QUuid()));
            ASSERT_TRUE(right);
            EXPECT_NEAR(right->sourceIn.seconds, *row.rightIn, 1e-9);
        }
        if (!row.rightIn && !row.removed) {
            EXPECT_EQ(*left, row.clip) << "the tail case leaves the source as it was";
        }
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, f.project.timeline.clips);
    }
}

TEST(CreateFreezeFrameCommand, keyframesAroundTheCut)
{
    TimelineClip clip = movieClip(1, 2, 4);
    for (const auto& [n, time] : { std::pair { 1, 0.99 }, { 2, 0.97 }, { 3, 1.01 }, { 4, 1.03 } }) {
        LayerKeyframe key;
        key.id = clipId(600 + n);
        key.time = time;
        clip.keyframes.append(key);
    }
    FreezeFixture f({ clip });
    VelotrineProject project = f.project;
    const auto command = f.freeze(1, 3);
    command->execute(project);
    QList<double> leftTimes;
    for (const LayerKeyframe& key : clipNamed(project.timeline.clips, 1).keyframes)
        leftTimes.append(key.time);
    QList<double> rightTimes;
    for (const LayerKeyframe& key :
        CommandSupport::findClip(project.timeline.clips, *command->createdRightID())->keyframes)
        rightTimes.append(std::round(key.time * 1000) / 1000);
    EXPECT_EQ(leftTimes, (QList<double> { 0.99, 0.97, 1.01 }));
    EXPECT_EQ(rightTimes, (QList<double> { 0, 0.01, 0.03 }));
}

TEST(CreateFreezeFrameCommand, shiftsTheClipsOfItsScope_andAGroupWithItsMembers)
{
    TimelineClip group = timelineClip(5, TrackKind::screen, 7, 3, 0, ClipKind::group);
    TimelineClip member = timelineClip(6, TrackKind::overlays, 7.5, 1, 2, ClipKind::overlay);
    member.parentID = group.id;
    TimelineClip otherGroup = timelineClip(7, TrackKind::images, 0, 20, 0, ClipKind::group);
    TimelineClip stranger = movieClip(8, 9, 1);
    stranger.parentID = otherGroup.id;
    FreezeFixture f({ movieClip(1, 2, 4), movieClip(2, 2.99995, 0.5, 0, 1), movieClip(3, 6, 1), group, member,
        otherGroup, stranger });
    f.project.timeline.clips[1].layerIndex = 0;
    VelotrineProject project = f.project;
    f.freeze(1, 3)->execute(project);
    const QList<TimelineClip>& clips = project.timeline.clips;
    EXPECT_DOUBLE_EQ(clipNamed(clips, 2).start.seconds, 2.99995 + 1.5) << "0.00005 s before the cut still moves";
    EXPECT_DOUBLE_EQ(clipNamed(clips, 3).start.seconds, 7.5);
    EXPECT_DOUBLE_EQ(clipNamed(clips, 5).start.seconds, 8.5);
    EXPECT_DOUBLE_EQ(clipNamed(clips, 6).start.seconds, 9) << "the member follows its group";
    EXPECT_DOUBLE_EQ(clipNamed(clips, 8).start.seconds, 9) << "a clip of another group stays";
}

TEST(CreateFreezeFrameCommand, captureOptionsAndFailures)
{
    TimelineClip camera = movieClip(1, 0, 4);
    camera.kind = ClipKind::cameraVideo;
    camera.track = TrackKind::camera;
    camera.transform.flipHorizontal = false;
    FreezeFixture f(
        { camera, timelineClip(2, TrackKind::music, 0, 4, 0, ClipKind::music), test::numberedScreenClip(3, 0, 4) });
    f.project.webcam.mirror = true;
    test::EditHarness harness(f.project);
    ASSERT_EQ(harness.perform(f.freeze(1, 2)), std::nullopt);
    ASSERT_EQ(f.capture.options.size(), 1);
    EXPECT_TRUE(f.capture.options[0].mirrorHorizontally);
    EXPECT_FALSE(f.capture.options[0].flipVertically);

    struct Row {
        int clip;
        double at;
        QString message;
    };
    const Row rows[] = {
        { 9, 1, QStringLiteral("Source clip not found") },
        { 2, 1, QStringLiteral("Freeze Frame requires a video clip") },
        { 1, 4.002, QStringLiteral("Playhead must be inside the clip") },
        { 3, 1, QStringLiteral("Source media not found") },
    };
    for (const Row& row : rows)
        EXPECT_EQ(harness.perform(f.freeze(row.clip, row.at)), row.message);
    const auto prepared = std::make_shared<CreateFreezeFrameCommand>(
        clipId(1), MediaTime(1), f.package.path(), MediaTime(1.5), clipId(999), f.capture);
    EXPECT_EQ(harness.perform(prepared), QStringLiteral("Snapshot media not found"));

    f.capture.fail = true;
    const VelotrineProject before = harness.project();
    const QStringList stills = f.package.names(QStringLiteral("Media/Freeze"));
    EXPECT_EQ(harness.perform(f.freeze(1, 1)),
        QStringLiteral("Could not freeze this frame. Try again after the clip finishes loading."));
    EXPECT_EQ(harness.project(), before);
    EXPECT_EQ(f.package.names(QStringLiteral("Media/Freeze")), stills);
}

} // namespace
} // namespace velotrine
