#include "Core/Models/TimelineDocument.h"

#include "Core/Utilities/Uuid.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

TimelineClip makeClip(
    TrackKind track, std::int64_t layer, double start, double length, std::optional<QUuid> parent = std::nullopt)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.track = track;
    clip.kind = track == TrackKind::music ? ClipKind::music : ClipKind::overlay;
    clip.layerIndex = layer;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(length);
    clip.parentID = parent;
    return clip;
}

QStringList laneIds(const QList<TimelineLane>& lanes)
{
    QStringList ids;
    for (const TimelineLane& lane : lanes)
        ids.append(lane.id());
    return ids;
}

QList<TrackKind> tracks(std::initializer_list<TrackKind> list) { return QList<TrackKind>(list); }

TEST(TimelineDocument, roundTripsWithDefaultsAndStrictTrackNames)
{
    test::expectRoundTrips<TimelineDocument>({
        { "{}",
            R"({"clips":[],"zooms":[],"transitions":[],"markers":[],"hiddenTracks":[],"hiddenLanes":[],"lockedLanes":[],)"
            R"("visualStackOrder":[],"editorPixelsPerSecond":60})" },
        { R"({"hiddenTracks":["camera","camera"],"hiddenLanes":["captions#2","nowhere#9"],"lockedLanes":["screen#1"],)"
          R"("visualStackOrder":["screen","music"],"minimumDuration":{"seconds":12},"editorPixelsPerSecond":120.5,)"
          R"("clips":null,"unknown":{}})",
            R"({"clips":[],"zooms":[],"transitions":[],"markers":[],"hiddenTracks":["camera","camera"],)"
            R"("hiddenLanes":["captions#2","nowhere#9"],"lockedLanes":["screen#1"],"visualStackOrder":["screen","music"],)"
            R"("minimumDuration":{"seconds":12},"editorPixelsPerSecond":120.5})" },
        { R"({"minimumDuration":{"seconds":0.0005}})",
            R"({"clips":[],"zooms":[],"transitions":[],"markers":[],"hiddenTracks":[],"hiddenLanes":[],"lockedLanes":[],)"
            R"("visualStackOrder":[],"editorPixelsPerSecond":60})" },
        { R"({"hiddenTracks":["Camera"]})", nullptr },
        { R"({"visualStackOrder":["screen",3]})", nullptr },
        { R"({"hiddenLanes":"captions#2"})", nullptr },
        { R"({"clips":[{"kind":"overlay"}]})", nullptr },
        { R"({"zooms":[{"targetX":0}]})", nullptr },
        { R"({"markers":[{"label":"x"}]})", nullptr },
        { R"({"transitions":[{}]})", nullptr },
    });
}

TEST(TimelineDocument, aWholeTimelineReadsBackEqual)
{
    TimelineDocument document;
    document.clips = { makeClip(TrackKind::screen, 0, 0, 10), makeClip(TrackKind::overlays, 2, 1, 3) };
    document.clips[1].textStyle = TextClipStyle::subtitleDefault(QStringLiteral("Hi there"));
    ZoomBlock zoom;
    zoom.id = makeUuid();
    zoom.range = { MediaTime(1), MediaTime(2) };
    document.zooms = { zoom };
    TimelineMarker marker;
    marker.id = makeUuid();
    marker.time = MediaTime(4);
    document.markers = { marker };
    document.hiddenLanes = { QStringLiteral("overlays#2") };
    EXPECT_EQ(TimelineDocument::fromJson(JsonReader(document.toJson())), document);
}

TEST(TimelineDocument, durationCountsVisibleAudibleTopLevelClips)
{
    TimelineDocument empty;
    EXPECT_EQ(empty.duration(), MediaTime(4));

    TimelineDocument mics;
    mics.clips = { makeClip(TrackKind::microphone, 0, 0, 12.5), makeClip(TrackKind::microphone, 0, 0, 3) };
    mics.clips[0].isMuted = true;
    mics.clips[1].volume = 0.0001;
    EXPECT_EQ(mics.duration(), MediaTime(4));
    mics.clips[0].isMuted = false;
    EXPECT_EQ(mics.duration(), MediaTime(12.5));

    TimelineDocument document;
    TimelineClip group = makeClip(TrackKind::overlays, 0, 0, 5);
    document.clips = { makeClip(TrackKind::screen, 0, 0, 6), group, makeClip(TrackKind::overlays, 1, 0, 30, group.id),
        makeClip(TrackKind::images, 1, 0, 20) };
    document.clips[0].volume = 0; // not a sound track: still counts
    document.setLaneHidden({ TrackKind::images, 1 }, true);
    EXPECT_EQ(document.duration(), MediaTime(6));

    TimelineDocument onlyChildren;
    onlyChildren.clips = { makeClip(TrackKind::overlays, 0, 0, 7, makeUuid()) };
    EXPECT_EQ(onlyChildren.duration(), MediaTime(7));
}

TEST(TimelineDocument, hiddenTestsFollowTracksLanesAndEnclosingGroups)
{
    TimelineDocument document;
    QList<TimelineClip> chain;
    std::optional<QUuid> parent;
    for (int depth = 0; depth < 41; ++depth) {
        TimelineClip clip = makeClip(depth == 5 ? TrackKind::images : TrackKind::overlays, 0, 0, 1, parent);
        parent = clip.id;
        chain.prepend(clip);
    }
    document.clips = chain; // clips[i] is nested 40 - i deep; the one at depth 5 lies on images
    document.hiddenLanes = { QStringLiteral("images#0") };
    const auto atDepth = [&](int depth) -> const TimelineClip& { return document.clips[40 - depth]; };
    const TimelineDocument::ClipIndex index = document.clipIndex();
    const std::pair<int, bool> cases[] = {
        { 5, true }, // on the hidden lane itself
        { 6, true }, // its group is hidden
        { 37, true }, // the hidden group is the 32nd enclosing one
        { 38, false }, // the 33rd: beyond the walk
        { 40, false }, // the 35th
        { 4, false }, // above the hidden group
    };
    for (const auto& [depth, hidden] : cases) {
        EXPECT_EQ(document.isClipHidden(atDepth(depth)), hidden) << depth;
        EXPECT_EQ(document.isClipHidden(atDepth(depth), index), hidden) << depth;
    }

    // A damaged hierarchy that loops ends the walk.
    TimelineDocument looped;
    TimelineClip first = makeClip(TrackKind::overlays, 0, 0, 1);
    TimelineClip second = makeClip(TrackKind::overlays, 1, 0, 1, first.id);
    first.parentID = second.id;
    looped.clips = { first, second, makeClip(TrackKind::overlays, 2, 0, 1, first.id) };
    looped.hiddenLanes = { QStringLiteral("overlays#7") };
    EXPECT_FALSE(looped.isClipHidden(looped.clips[2]));
    EXPECT_EQ(looped.duration(), MediaTime(1)); // all nested: every clip counts

    TimelineDocument plain;
    TimelineClip negative = makeClip(TrackKind::images, -3, 0, 1);
    plain.clips = { negative };
    plain.hiddenLanes = { QStringLiteral("images#-3") };
    EXPECT_TRUE(plain.isLaneHidden({ TrackKind::images, -3 }));
    EXPECT_FALSE(plain.isClipHidden(negative)); // the clip lies in lane images#0
    plain.hiddenTracks = { TrackKind::zoomPan };
    plain.zooms = { ZoomBlock {} };
    EXPECT_TRUE(plain.activeZooms().isEmpty());
    EXPECT_EQ(plain.zooms.size(), 1);
}

TEST(TimelineDocument, visibleLanesListPresentTracksInStackThenDisplayOrder)
{
    TimelineDocument empty;
    EXPECT_EQ(laneIds(empty.visibleLanes()), QStringList { "overlays#0" });
    EXPECT_EQ(empty.presentVisualStackTracks(), tracks({ TrackKind::overlays }));

    TimelineDocument document;
    document.clips = { makeClip(TrackKind::overlays, 0, 0, 1), makeClip(TrackKind::overlays, 2, 0, 1),
        makeClip(TrackKind::overlays, 2, 1, 1), makeClip(TrackKind::music, 1, 0, 1),
        makeClip(TrackKind::music, 0, 0, 1), makeClip(TrackKind::music, 3, 0, 0.0005),
        makeClip(TrackKind::camera, 4, 0, 1), makeClip(TrackKind::screen, -2, 0, 1) };
    document.zooms = { ZoomBlock {} };
    EXPECT_EQ(laneIds(document.visibleLanes()),
        (QStringList { "overlays#2", "overlays#0", "camera#0", "screen#0", "zoomPan#0", "music#0", "music#1" }));
    EXPECT_EQ(
        document.presentVisualStackTracks(), tracks({ TrackKind::overlays, TrackKind::camera, TrackKind::screen }));

    TimelineDocument shortMusic;
    shortMusic.clips = { makeClip(TrackKind::music, 3, 0, 0.0005) };
    EXPECT_EQ(laneIds(shortMusic.visibleLanes()), QStringList { "music#0" });
}

TEST(TimelineDocument, storedStackOrdersResolveToTheFullOrder)
{
    using T = TrackKind;
    const std::pair<QList<TrackKind>, QList<TrackKind>> cases[] = {
        { {}, tracks({ T::captions, T::overlays, T::keyDisplay, T::images, T::camera, T::broll, T::screen }) },
        { tracks({ T::screen, T::captions }),
            tracks({ T::overlays, T::keyDisplay, T::images, T::camera, T::broll, T::screen, T::captions }) },
        { tracks({ T::screen, T::broll }),
            tracks({ T::captions, T::overlays, T::keyDisplay, T::images, T::camera, T::screen, T::broll }) },
        { tracks({ T::music, T::screen }),
            tracks({ T::captions, T::overlays, T::keyDisplay, T::images, T::camera, T::broll, T::screen }) },
        { tracks({ T::overlays, T::keyDisplay, T::captions, T::images, T::camera, T::broll, T::screen }),
            tracks({ T::captions, T::overlays, T::keyDisplay, T::images, T::camera, T::broll, T::screen }) },
        { tracks({ T::screen, T::screen, T::captions }),
            tracks({ T::overlays, T::keyDisplay, T::images, T::camera, T::broll, T::screen, T::captions }) },
    };
    for (const auto& [stored, resolved] : cases) {
        TimelineDocument document;
        document.visualStackOrder = stored;
        EXPECT_EQ(document.resolvedVisualStackOrder(), resolved) << stored.size();
    }
}

TEST(TimelineDocument, hidingAndShowingLanes)
{
    TimelineDocument document;
    document.setLaneHidden({ TrackKind::captions, 2 }, true);
    document.setLaneHidden({ TrackKind::captions, 2 }, true);
    EXPECT_EQ(document.hiddenLanes, QStringList { "captions#2" });
    EXPECT_TRUE(document.hiddenTracks.isEmpty());

    document.hiddenLanes.append(QStringLiteral("camera#0"));
    document.setLaneHidden({ TrackKind::camera, 0 }, true);
    EXPECT_EQ(document.hiddenTracks, tracks({ TrackKind::camera }));
    document.setLaneHidden({ TrackKind::camera, 0 }, false);
    EXPECT_TRUE(document.hiddenTracks.isEmpty());
    EXPECT_EQ(document.hiddenLanes, QStringList { "captions#2" });

    TimelineDocument images;
    images.clips = { makeClip(TrackKind::images, 0, 0, 1), makeClip(TrackKind::images, 1, 0, 1),
        makeClip(TrackKind::images, 3, 0, 1) };
    images.hiddenTracks = { TrackKind::images };
    images.setLaneHidden({ TrackKind::images, 1 }, false);
    EXPECT_TRUE(images.hiddenTracks.isEmpty());
    QStringList hidden = images.hiddenLanes;
    hidden.sort();
    EXPECT_EQ(hidden, (QStringList { "images#0", "images#3" }));

    document.setLaneLocked({ TrackKind::screen, 1 }, true);
    document.setLaneLocked({ TrackKind::screen, 1 }, true);
    EXPECT_EQ(document.lockedLanes, QStringList { "screen#1" });
    document.setLaneLocked({ TrackKind::screen, 1 }, false);
    EXPECT_TRUE(document.lockedLanes.isEmpty());
}

// A clip at a negative layer lies in lane 0: showing lane 0 of a hidden track must not hide
// it again.
TEST(TimelineDocument, showingLaneZeroOfAHiddenTrackKeepsItShownDespiteNegativeLayers)
{
    TimelineDocument document;
    document.clips = { makeClip(TrackKind::overlays, -1, 0, 1), makeClip(TrackKind::overlays, 0, 0, 1),
        makeClip(TrackKind::overlays, 2, 0, 1) };
    document.hiddenTracks = { TrackKind::overlays };
    document.setLaneHidden({ TrackKind::overlays, 0 }, false);
    EXPECT_EQ(document.hiddenLanes, QStringList { "overlays#2" });
    EXPECT_FALSE(document.isClipHidden(document.clips[0]));
    EXPECT_FALSE(document.isLaneHidden({ TrackKind::overlays, 0 }));
}

TEST(TimelineDocument, nextLayerIndexStacksOnTopWithinOneScope)
{
    TimelineDocument document;
    const QUuid group = makeUuid();
    document.clips = { makeClip(TrackKind::overlays, 0, 0, 1), makeClip(TrackKind::overlays, 4, 0, 1),
        makeClip(TrackKind::overlays, 9, 0, 1, group) };
    EXPECT_EQ(document.nextLayerIndex(TrackKind::overlays, std::nullopt, std::nullopt), 5);
    EXPECT_EQ(document.nextLayerIndex(TrackKind::overlays, std::nullopt, document.clips[1].id), 1);
    EXPECT_EQ(document.nextLayerIndex(TrackKind::overlays, group, std::nullopt), 10);
    EXPECT_EQ(document.nextLayerIndex(TrackKind::camera, std::nullopt, std::nullopt), 0);
    EXPECT_EQ(document.nextLayerIndex(TrackKind::images, std::nullopt, std::nullopt), 0);
    document.clips.append(makeClip(TrackKind::images, -7, 0, 1));
    EXPECT_EQ(document.nextLayerIndex(TrackKind::images, std::nullopt, std::nullopt), -6);
    document.clips.append(makeClip(TrackKind::images, std::numeric_limits<std::int64_t>::max(), 0, 1));
    EXPECT_EQ(document.nextLayerIndex(TrackKind::images, std::nullopt, std::nullopt),
        std::numeric_limits<std::int64_t>::max());
}

TEST(TimelineDocument, scopesHoldDirectChildrenOnly)
{
    TimelineDocument document;
    const TimelineClip group = makeClip(TrackKind::overlays, 0, 0, 5);
    const TimelineClip child = makeClip(TrackKind::overlays, 1, 0, 1, group.id);
    const TimelineClip grandchild = makeClip(TrackKind::overlays, 2, 0, 1, child.id);
    document.clips = { group, child, grandchild, makeClip(TrackKind::screen, 0, 0, 1) };
    document.zooms = { ZoomBlock {} };
    document.transitions = { TransitionRef {} };
    document.hiddenLanes = { QStringLiteral("screen#0") };

    EXPECT_EQ(document.clipsInScope(group.id), QList<TimelineClip> { child });
    EXPECT_EQ(document.clipsInScope(std::nullopt).size(), 2);
    const TimelineDocument inner = document.scopedCopy(group.id);
    EXPECT_EQ(inner.clips, QList<TimelineClip> { child });
    EXPECT_TRUE(inner.zooms.isEmpty() && inner.transitions.isEmpty());
    EXPECT_EQ(inner.hiddenLanes, document.hiddenLanes);
    const TimelineDocument top = document.scopedCopy(std::nullopt);
    EXPECT_EQ(top.clips.size(), 2);
    EXPECT_EQ(top.zooms.size(), 1);
    EXPECT_EQ(top.transitions.size(), 1);
}

} // namespace
} // namespace velotrine
