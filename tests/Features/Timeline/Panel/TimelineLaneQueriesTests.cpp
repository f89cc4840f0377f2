#include "Features/Timeline/Panel/TimelineLaneQueries.h"

#include "Core/Models/VelotrineProject.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;

QStringList idsOf(const QList<TimelineLane>& lanes)
{
    QStringList ids;
    for (const TimelineLane& lane : lanes)
        ids.append(lane.id());
    return ids;
}

void addKeyPress(VelotrineProject& project)
{
    InteractionEvent event;
    event.id = QUuid::createUuid();
    event.time = MediaTime(1);
    event.kind = InteractionEventKind::keyActivity;
    event.keyLabel = QStringLiteral("K");
    project.interactions.events.append(event);
}

VelotrineProject layeredProject()
{
    VelotrineProject project;
    project.timeline.clips = {
        timelineClip(1, TrackKind::screen, 0, 10, 0),
        timelineClip(2, TrackKind::screen, 0, 10, 1),
        timelineClip(3, TrackKind::camera, 0, 10),
        timelineClip(4, TrackKind::microphone, 2, 4),
        timelineClip(5, TrackKind::music, 0, 10),
        timelineClip(6, TrackKind::captions, 0, 3),
    };
    ZoomBlock zoom;
    zoom.id = QUuid::createUuid();
    project.timeline.zooms.append(zoom);
    addKeyPress(project);
    return project;
}

TEST(TimelineLaneQueries, laneLists)
{
    const VelotrineProject layered = layeredProject();
    VelotrineProject withBroll = layered;
    withBroll.timeline.clips.append(timelineClip(7, TrackKind::broll, 0, 2, 0));
    VelotrineProject empty;
    VelotrineProject emptyWithKeys;
    addKeyPress(emptyWithKeys);
    VelotrineProject withMarkerTrack = layered;
    withMarkerTrack.timeline.clips.append(timelineClip(8, TrackKind::markers, 0, 2));
    // A group on overlays#0 holding an overlay on a second layer and a music clip: they are
    // the group's, so the top level shows neither lane; the group's own scope shows both.
    VelotrineProject grouped = layered;
    TimelineClip group = timelineClip(9, TrackKind::overlays, 0, 6);
    group.kind = ClipKind::group;
    TimelineClip nestedOverlay = timelineClip(10, TrackKind::overlays, 0, 3, 1);
    nestedOverlay.parentID = group.id;
    TimelineClip nestedMusic = timelineClip(11, TrackKind::music, 0, 3, 2);
    nestedMusic.parentID = group.id;
    grouped.timeline.clips.append({ group, nestedOverlay, nestedMusic });
    VelotrineProject insideGroup = grouped;
    insideGroup.timeline = grouped.timeline.scopedCopy(group.id);

    const QHash<QUuid, TimelineLane> ontoScreen2 { { test::clipId(1), { TrackKind::screen, 2 } } };
    const QHash<QUuid, TimelineLane> ontoBroll1 { { test::clipId(7), { TrackKind::broll, 1 } } };
    const QHash<QUuid, TimelineLane> ontoCamera1 { { test::clipId(3), { TrackKind::camera, 1 } } };

    const QStringList top { "captions#0", "camera#0", "screen#1", "screen#0", "zoomPan#0", "keyDisplay#0",
        "microphone#0", "music#0" };

    struct Case {
        const char* name;
        const VelotrineProject* project;
        bool hideUtility;
        bool recording;
        const QHash<QUuid, TimelineLane>* preview;
        QStringList expected;
    };
    const Case cases[] = {
        { "layers", &layered, false, false, nullptr, top },
        { "voiceover over the microphone clip", &layered, false, true, nullptr,
            { "captions#0", "camera#0", "screen#1", "screen#0", "zoomPan#0", "keyDisplay#0", "microphone#0",
                "microphone#1", "music#0" } },
        { "utility hidden", &layered, true, false, nullptr,
            { "captions#0", "camera#0", "screen#1", "screen#0", "microphone#0", "music#0" } },
        { "move onto screen#2", &layered, false, false, &ontoScreen2,
            { "captions#0", "camera#0", "screen#2", "screen#1", "screen#0", "zoomPan#0", "keyDisplay#0", "microphone#0",
                "music#0" } },
        { "move onto broll#1", &withBroll, false, false, &ontoBroll1,
            { "captions#0", "camera#0", "broll#0", "broll#1", "screen#1", "screen#0", "zoomPan#0", "keyDisplay#0",
                "microphone#0", "music#0" } },
        { "move onto camera#1", &layered, false, false, &ontoCamera1, top },
        { "markers never", &withMarkerTrack, false, false, nullptr, top },
        { "nested clips stay in their group", &grouped, false, false, nullptr,
            { "captions#0", "overlays#0", "camera#0", "screen#1", "screen#0", "zoomPan#0", "keyDisplay#0",
                "microphone#0", "music#0" } },
        { "inside the group", &insideGroup, true, false, nullptr, { "overlays#1", "music#2" } },
        { "no clips", &empty, false, false, nullptr, { "overlays#0", "zoomPan#0" } },
        { "no clips, key presses", &emptyWithKeys, false, false, nullptr,
            { "overlays#0", "zoomPan#0", "keyDisplay#0" } },
        { "no project", nullptr, false, false, nullptr, { "zoomPan#0" } },
    };
    for (const Case& c : cases) {
        TimelineLaneQueries queries;
        TimelineLaneQueries::Inputs in;
        in.project = c.project;
        in.hideUtilityLanes = c.hideUtility;
        in.isRecordingVoiceover = c.recording;
        in.voiceoverTimelineStart = 3;
        in.voiceoverElapsed = 1;
        in.clipLanePreview = c.preview;
        EXPECT_EQ(idsOf(queries.lanes(in)), c.expected) << c.name;
    }
}

TEST(TimelineLaneQueries, voiceoverLaneFollowsTheTakeAndFallsBackToTheVisualLanes)
{
    VelotrineProject project;
    project.timeline.clips = { timelineClip(1, TrackKind::images, 0, 5), timelineClip(2, TrackKind::music, 0, 5) };
    TimelineLaneQueries queries;
    TimelineLaneQueries::Inputs in;
    in.project = &project;
    in.isRecordingVoiceover = true;
    EXPECT_EQ(idsOf(queries.lanes(in)), (QStringList { "images#0", "microphone#0", "music#0", "zoomPan#0" }));

    // The memo must not freeze the take's layer: it grows into a clip on layer 0.
    project.timeline.clips.append(timelineClip(3, TrackKind::microphone, 8, 2));
    ++in.projectRevision;
    in.voiceoverTimelineStart = 5;
    in.voiceoverElapsed = 1;
    EXPECT_TRUE(queries.lanes(in).contains(TimelineLane { TrackKind::microphone, 0 }));
    EXPECT_FALSE(queries.lanes(in).contains(TimelineLane { TrackKind::microphone, 1 }));
    in.voiceoverElapsed = 4;
    EXPECT_TRUE(queries.lanes(in).contains(TimelineLane { TrackKind::microphone, 1 }));
}

TEST(TimelineLaneQueries, memoFollowsTheRevision)
{
    VelotrineProject project = layeredProject();
    TimelineLaneQueries queries;
    TimelineLaneQueries::Inputs in;
    in.project = &project;
    const qsizetype before = queries.lanes(in).size();
    project.timeline.clips.append(timelineClip(9, TrackKind::soundEffects, 0, 1));
    EXPECT_EQ(queries.lanes(in).size(), before) << "same revision, remembered";
    ++in.projectRevision;
    EXPECT_EQ(queries.lanes(in).size(), before + 1);
    EXPECT_EQ(idsOf(queries.reorderableLanes(in)),
        (QStringList { "captions#0", "camera#0", "screen#1", "screen#0", "keyDisplay#0" }));
}

TEST(TimelineLaneQueries, durationOfTheScale)
{
    VelotrineProject project;
    project.timeline.clips = { timelineClip(1, TrackKind::screen, 0, 40) };
    VelotrineProject tiny;
    tiny.timeline.clips = { timelineClip(1, TrackKind::screen, 0, 0.5) };
    struct Case {
        const char* name;
        const VelotrineProject* project;
        double origin;
        std::optional<double> scoped;
        bool recording;
        double takeStart;
        double expected;
    };
    const Case cases[] = {
        { "top level", &project, 0, std::nullopt, false, 0, 40 },
        { "at least 1", &tiny, 0, std::nullopt, false, 0, 1 },
        { "no project", nullptr, 0, std::nullopt, false, 0, 1 },
        { "compound", &project, 100, 5.0, false, 0, 5 },
        { "tiny compound", &project, 100, 0.1, false, 0, 0.2 },
        { "take at 30", &project, 0, std::nullopt, true, 30, 210 },
        { "take in a compound from 100", &project, 100, 5.0, true, 110, 190 },
    };
    for (const Case& c : cases) {
        TimelineLaneQueries queries;
        TimelineLaneQueries::Inputs in;
        in.project = c.project;
        in.timeOrigin = c.origin;
        in.scopedDuration = c.scoped;
        in.isRecordingVoiceover = c.recording;
        in.voiceoverTimelineStart = c.takeStart;
        EXPECT_DOUBLE_EQ(queries.duration(in), c.expected) << c.name;
    }
}

TEST(TimelineLaneQueries, playheadAndInsertTimes)
{
    VelotrineProject project;
    project.timeline.clips = { timelineClip(1, TrackKind::screen, 0, 5), timelineClip(2, TrackKind::screen, 8, 4) };
    VelotrineProject compound = project;
    for (TimelineClip& clip : compound.timeline.clips)
        clip.parentID = test::clipId(99);

    struct Case {
        const char* name;
        const VelotrineProject* project;
        bool snap;
        double pps;
        bool insert;
        double requested;
        double expected;
    };
    const Case cases[] = {
        { "gap, nearer end", &project, true, 100, false, 6.0, 5.0 },
        { "gap, nearer start", &project, true, 100, false, 7.5, 8.0 },
        { "inside, edge near", &project, true, 100, false, 4.9, 5.0 },
        { "inside, far", &project, true, 100, false, 2.0, 2.0 },
        { "inside, 30 pt", &project, true, 100, false, 4.7, 4.7 },
        { "insert near the end", &project, true, 200, true, 11.96, 12.0 },
        { "insert inside", &project, true, 200, true, 11.80, 11.80 },
        { "snap off", &project, false, 100, false, 6.0, 6.0 },
        { "snap off, clamped", &project, false, 100, false, 20, 12 },
        { "snap off insert", &project, false, 100, true, -3, 0 },
        { "compound", &compound, true, 100, false, 6.0, 6.0 },
        { "compound insert", &compound, true, 100, true, 6.0, 6.0 },
        { "no project", nullptr, true, 100, false, 3.0, 1.0 },
        { "no project insert", nullptr, true, 100, true, 3.0, 3.0 },
    };
    for (const Case& c : cases) {
        TimelineLaneQueries queries;
        TimelineLaneQueries::Inputs in;
        in.project = c.project;
        in.snapEnabled = c.snap;
        in.pixelsPerSecond = c.pps;
        const double got = c.insert ? queries.resolvedInsertTime(in, c.requested, std::nullopt)
                                    : queries.resolvedPlayhead(in, c.requested);
        EXPECT_NEAR(got, c.expected, 1e-9) << c.name;
    }
}

TEST(TimelineLaneQueries, rangesFollowTheRevision)
{
    VelotrineProject project;
    project.timeline.clips = { timelineClip(1, TrackKind::screen, 0, 5) };
    TimelineLaneQueries queries;
    TimelineLaneQueries::Inputs in;
    in.project = &project;
    in.pixelsPerSecond = 100;
    EXPECT_DOUBLE_EQ(queries.resolvedPlayhead(in, 0.1), 0);
    project.timeline.clips[0].start = MediaTime(0.15);
    ++in.projectRevision;
    EXPECT_DOUBLE_EQ(queries.resolvedPlayhead(in, 0.1), 0.15);
}

TEST(TimelineLaneQueries, zoomClampEnd)
{
    TimelineLaneQueries queries;
    TimelineLaneQueries::Inputs in;
    EXPECT_FALSE(queries.zoomClampEnd(in));

    // The second picture clip lies in a group on its own lane, which can be hidden.
    VelotrineProject project;
    project.timeline.clips = { timelineClip(1, TrackKind::screen, 0, 10), timelineClip(2, TrackKind::screen, 10, 5),
        timelineClip(3, TrackKind::screen, 10, 5, 1, ClipKind::group), timelineClip(4, TrackKind::music, 0, 30) };
    project.timeline.clips[1].parentID = test::clipId(3);
    in.project = &project;
    EXPECT_DOUBLE_EQ(*queries.zoomClampEnd(in), 15);
    project.timeline.hiddenLanes.append(TimelineLane { TrackKind::screen, 1 }.id());
    EXPECT_DOUBLE_EQ(*queries.zoomClampEnd(in), 10) << "hidden clips are left out";

    VelotrineProject audioOnly;
    audioOnly.timeline.clips = { timelineClip(1, TrackKind::music, 0, 30), timelineClip(2, TrackKind::music, 0, 50) };
    audioOnly.timeline.clips[1].isMuted = true;
    in.project = &audioOnly;
    EXPECT_DOUBLE_EQ(*queries.zoomClampEnd(in), 30) << "no picture: the timeline's length";
}

} // namespace
} // namespace velotrine
