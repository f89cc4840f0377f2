#include "Core/Timeline/TimelineClipIndex.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

QList<QUuid> sorted(QList<QUuid> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(TimelineClipIndex, emptyIndex_hasNoLanesAndFindsNothing)
{
    const TimelineClipIndex& index = TimelineClipIndex::empty();
    EXPECT_TRUE(index.lanes.isEmpty());
    EXPECT_TRUE(index.ids(5, 1).isEmpty());
    EXPECT_TRUE(index.laneIsEmpty(TrackKind::captions, 0));
    EXPECT_FALSE(index.laneIsCompactGraphic(TrackKind::captions, 0).has_value());
    EXPECT_TRUE(index.ids(TrackKind::screen, 0).isEmpty());
}

TEST(TimelineClipIndex, idsAt_reachesBackByTheLanesLongestClip)
{
    const TimelineClipIndex index(
        { timelineClip(1, TrackKind::overlays, 0, 10), timelineClip(2, TrackKind::overlays, 2, 1) });
    EXPECT_EQ(index.ids(5, 0.005), QList<QUuid> { clipId(1) });
}

struct EdgeCase {
    double time;
    double pad;
    bool found;
};

TEST(TimelineClipIndex, idsAt_testsBothEdgesStrictly)
{
    const TimelineClipIndex index({ timelineClip(1, TrackKind::images, 4, 2) });
    const EdgeCase cases[] = { { 5.999, 0, true }, { 6.0, 0, false }, { 4.0, 0, false }, { 4.0001, 0, true },
        { 6.004, 0.005, true }, { 3.996, 0.005, true }, { 6.005, 0.005, false }, { 3.995, 0.005, false } };
    for (const EdgeCase& c : cases)
        EXPECT_EQ(index.ids(c.time, c.pad).size() == 1, c.found) << c.time << " pad " << c.pad;
}

TEST(TimelineClipIndex, idsAt_appliesTheFilterAndSearchesEveryLane)
{
    TimelineClip caption = timelineClip(3, TrackKind::captions, 1, 5, 0, ClipKind::caption);
    const TimelineClipIndex index({ timelineClip(1, TrackKind::screen, 0, 10),
        timelineClip(2, TrackKind::overlays, 2, 4, 3), caption, timelineClip(4, TrackKind::overlays, 7, 1, 3) });
    EXPECT_EQ(sorted(index.ids(3, 0)), sorted({ clipId(1), clipId(2), clipId(3) }));
    const auto onlyCaptions = [](const TimelineClipIndex::Record& record) { return record.kind == ClipKind::caption; };
    EXPECT_EQ(index.ids(3, 0, onlyCaptions), QList<QUuid> { clipId(3) });
}

TEST(TimelineClipIndex, compactGraphic_holdsOnlyWhileEveryClipIsGraphic)
{
    const TimelineClip caption = timelineClip(1, TrackKind::captions, 0, 1, 0, ClipKind::caption);
    const TimelineClip title = timelineClip(2, TrackKind::captions, 1, 1, 0, ClipKind::title);
    const TimelineClip image = timelineClip(3, TrackKind::captions, 2, 1, 0, ClipKind::image);
    EXPECT_EQ(TimelineClipIndex({ caption, title }).laneIsCompactGraphic(TrackKind::captions, 0), true);
    EXPECT_EQ(TimelineClipIndex({ caption, image, title }).laneIsCompactGraphic(TrackKind::captions, 0), false);
    EXPECT_EQ(TimelineClipIndex({ image, caption, title }).laneIsCompactGraphic(TrackKind::captions, 0), false);
    EXPECT_EQ(TimelineClipIndex({ caption, title, image }).laneIsCompactGraphic(TrackKind::captions, 0), false);
}

TEST(TimelineClipIndex, lanes_sortByStartStablyAndKeyByTrackAndLayer)
{
    const TimelineClipIndex index({ timelineClip(1, TrackKind::music, 5, 1), timelineClip(2, TrackKind::music, 2, 1),
        timelineClip(3, TrackKind::music, 5, 2), timelineClip(4, TrackKind::music, 0, 1, 1),
        timelineClip(5, TrackKind::soundEffects, 0, 1) });
    EXPECT_EQ(index.ids(TrackKind::music, 0), (QList<QUuid> { clipId(2), clipId(1), clipId(3) }));
    EXPECT_EQ(index.ids(TrackKind::music, 1), QList<QUuid> { clipId(4) });
    EXPECT_TRUE(index.laneIsEmpty(TrackKind::music, 2));
    const std::vector<qsizetype>& lane = *index.lane(TrackKind::music, 0);
    EXPECT_EQ(index.firstIndex(lane, 2), 0);
    EXPECT_EQ(index.firstIndex(lane, 2.5), 1);
    EXPECT_EQ(index.firstIndex(lane, 5), 1);
    EXPECT_EQ(index.firstIndex(lane, 5.1), 3);
}

TEST(TimelineClipIndex, parentsAndGroups_areListedInClipOrder)
{
    TimelineClip group = timelineClip(1, TrackKind::overlays, 0, 5, 0, ClipKind::group);
    TimelineClip nested = timelineClip(2, TrackKind::overlays, 0, 5, 1, ClipKind::group);
    nested.parentID = group.id;
    TimelineClip member = timelineClip(3, TrackKind::images, 0, 5, 0, ClipKind::image);
    member.parentID = group.id;
    TimelineClip duplicate = timelineClip(3, TrackKind::images, 9, 1, 0, ClipKind::image);
    const TimelineClipIndex index({ group, nested, member, duplicate });
    EXPECT_EQ(index.childIDsByParent.value(group.id), (QList<QUuid> { nested.id, member.id }));
    EXPECT_EQ(index.groupIDsByParent.at(std::nullopt), QList<QUuid> { group.id });
    EXPECT_EQ(index.groupIDsByParent.at(group.id), QList<QUuid> { nested.id });
    EXPECT_EQ(index.recordIndexByID.value(clipId(3)), 3); // the later duplicate
    EXPECT_EQ(index.maxDurationByLane.value({ TrackKind::images, 0 }), 5);
}

TEST(TimelineClipIndex, recordIsTextLike_followsKindThenStyles)
{
    TimelineClipIndex::Record shapeWithText;
    shapeWithText.kind = ClipKind::shape;
    shapeWithText.hasTextStyle = true;
    EXPECT_FALSE(shapeWithText.isTextLike());
    TimelineClipIndex::Record caption;
    caption.kind = ClipKind::caption;
    EXPECT_TRUE(caption.isTextLike());
    TimelineClipIndex::Record overlayWithText;
    overlayWithText.kind = ClipKind::overlay;
    overlayWithText.hasTextStyle = true;
    EXPECT_TRUE(overlayWithText.isTextLike());
    overlayWithText.hasShapeStyle = true;
    EXPECT_FALSE(overlayWithText.isTextLike());
    TimelineClipIndex::Record shapedTitle;
    shapedTitle.kind = ClipKind::title;
    shapedTitle.hasShapeStyle = true;
    EXPECT_TRUE(shapedTitle.isTextLike()) << "drawn as its text and its shape, as the export draws it";
}

// The fingerprint and indexesAlike read the same fields: a change either both see or neither.
TEST(TimelineClipIndex, fingerprintAndIndexesAlike_changeWithIndexedFieldsOnly)
{
    TimelineClip base = timelineClip(1, TrackKind::overlays, 2, 3, 0, ClipKind::overlay);
    const QList<TimelineClip> clips { base, timelineClip(2, TrackKind::captions, 0, 1) };
    const std::uint64_t original = TimelineClipIndex::fingerprint(clips);

    struct Change {
        std::function<void(TimelineClip&)> change;
        bool indexed;
    };
    const QList<Change> changes {
        { [](TimelineClip& c) { c.volume = 0.2; }, false },
        { [](TimelineClip& c) { c.transform.x = 0.1; }, false },
        { [](TimelineClip& c) { c.label = QStringLiteral("Intro"); }, false },
        { [](TimelineClip& c) { c.sourceIn = MediaTime(4); }, false },
        { [](TimelineClip& c) { c.start = MediaTime(2.001); }, true },
        { [](TimelineClip& c) { c.duration = MediaTime(2); }, true },
        { [](TimelineClip& c) { c.layerIndex = 1; }, true },
        { [](TimelineClip& c) { c.track = TrackKind::images; }, true },
        { [](TimelineClip& c) { c.parentID = clipId(7); }, true },
        { [](TimelineClip& c) { c.kind = ClipKind::image; }, true },
        { [](TimelineClip& c) { c.mediaID = clipId(8); }, true },
        { [](TimelineClip& c) { c.shapeStyle = ShapeClipStyle {}; }, true },
        { [](TimelineClip& c) { c.textStyle = TextClipStyle::titleDefault(QStringLiteral("T")); }, true },
        { [](TimelineClip& c) { c.id = clipId(9); }, true },
    };
    for (qsizetype i = 0; i < changes.size(); ++i) {
        QList<TimelineClip> changed = clips;
        changes[i].change(changed[0]);
        EXPECT_EQ(TimelineClipIndex::fingerprint(changed) != original, changes[i].indexed) << "change " << i;
        EXPECT_EQ(!TimelineClipIndex::indexesAlike(clips[0], changed[0]), changes[i].indexed) << "change " << i;
    }
    // Order matters: the same clips swapped are another list.
    EXPECT_NE(TimelineClipIndex::fingerprint({ clips[1], clips[0] }), original);
}

// The lookups by record find what the walks find: on the index's own list, on a posed copy of
// it, and on lists they cannot serve (repeated ids, another order, missing ids).
TEST(TimelineClipIndex, findAndClips_giveWhatTheWalksGive)
{
    const QList<TimelineClip> own { timelineClip(1, TrackKind::music, 0, 1), timelineClip(2, TrackKind::music, 5, 1),
        timelineClip(3, TrackKind::overlays, 9, 1) };
    QList<TimelineClip> posed = own;
    posed[1].transform.x = 0.4;
    QList<TimelineClip> repeated = own;
    repeated.append(timelineClip(2, TrackKind::music, 7, 1));
    const QList<TimelineClip> reordered { own[2], own[0], own[1] };
    const QList<QUuid> ids { clipId(3), clipId(2), clipId(4), clipId(1), clipId(2) };

    struct Case {
        const char* name;
        QList<TimelineClip> indexed;
        QList<TimelineClip> searched;
    };
    for (const Case& c :
        { Case { "own list", own, own }, Case { "posed copy", own, posed }, Case { "repeated ids", repeated, repeated },
            Case { "another order", own, reordered }, Case { "fewer clips", own, { own[0] } } }) {
        const TimelineClipIndex index(c.indexed);
        for (int id = 1; id <= 4; ++id) {
            EXPECT_EQ(index.find(c.searched, clipId(id)), timelineClip(c.searched, clipId(id)))
                << c.name << ", clip " << id;
        }
        EXPECT_EQ(index.clips(c.searched, ids), timelineClips(c.searched, ids)) << c.name;
        EXPECT_EQ(index.clips(c.searched, { clipId(2) }), timelineClips(c.searched, { clipId(2) })) << c.name;
    }
    EXPECT_DOUBLE_EQ(TimelineClipIndex(own).find(posed, clipId(2))->transform.x, 0.4) << "the searched list's clip";
}

// Through the index, the group rules answer as they do walking its own list: a mask group with
// two mask shapes under a nested group, and two groups handing over on one lane. A list with a
// repeated id, or another list, gets no lookups.
TEST(TimelineClipIndex, lookups_answerTheGroupRulesAsTheWalksOfItsList)
{
    TimelineClip first = timelineClip(1, TrackKind::overlays, 0, 2, 1, ClipKind::group);
    TimelineClip second = timelineClip(2, TrackKind::overlays, 2, 3, 1, ClipKind::group);
    TimelineClip masked = timelineClip(3, TrackKind::overlays, 0.5, 4, 2, ClipKind::group);
    masked.isMaskGroup = true;
    masked.parentID = second.id;
    TimelineClip lower = timelineClip(4, TrackKind::overlays, 0, 6, 3, ClipKind::shape);
    lower.parentID = masked.id;
    TimelineClip upper = timelineClip(5, TrackKind::overlays, 0, 6, 5, ClipKind::path);
    upper.parentID = masked.id;
    TimelineClip picture = timelineClip(6, TrackKind::images, 0, 6, 0, ClipKind::image);
    picture.parentID = first.id;
    TimelineClip lost = timelineClip(7, TrackKind::overlays, 0, 6, 4, ClipKind::shape);
    lost.parentID = clipId(99);
    const QList<TimelineClip> clips { first, second, masked, lower, upper, picture, lost,
        timelineClip(8, TrackKind::overlays, 0, 6, 6, ClipKind::shape) };
    const TimelineClipIndex index(clips);
    const std::optional<CompoundLayer::ClipLookups> lookups = index.lookups(clips);
    ASSERT_TRUE(lookups);
    for (const TimelineClip& clip : clips) {
        EXPECT_EQ(CompoundLayer::isMaskSource(clip, *lookups), CompoundLayer::isMaskSource(clip, clips))
            << clip.layerIndex;
        const std::optional<TimelineClip> group = CompoundLayer::clippingGroup(clip, clips);
        const TimelineClip* found = CompoundLayer::clippingGroup(clip, *lookups);
        EXPECT_EQ(found ? std::optional<QUuid>(found->id) : std::nullopt,
            group ? std::optional<QUuid>(group->id) : std::nullopt);
        for (const double time : { 0.25, 1.0, 2.0, 3.0, 5.5 }) {
            EXPECT_EQ(
                CompoundLayer::isLayerVisible(clip, time, *lookups), CompoundLayer::isLayerVisible(clip, time, clips))
                << clip.layerIndex << " at " << time;
        }
    }
    EXPECT_TRUE(CompoundLayer::isMaskSource(upper, *lookups));
    QList<TimelineClip> repeated = clips;
    repeated.append(upper);
    EXPECT_FALSE(TimelineClipIndex(repeated).lookups(repeated));
    EXPECT_FALSE(index.lookups({ first }));
}

TEST(TimelineClipIndexCache, resolve_rebuildsWhenTheFingerprintChanges)
{
    TimelineClipIndexCache cache;
    QList<TimelineClip> clips; // even no clips build on the first resolve
    EXPECT_TRUE(cache.resolve(clips).records.empty());
    clips.append(timelineClip(1, TrackKind::overlays, 0, 3));
    EXPECT_EQ(cache.resolve(clips).records.size(), 1u);
    const std::uint64_t fingerprint = cache.fingerprint();

    clips[0].volume = 0.5;
    cache.resolve(clips);
    EXPECT_EQ(cache.fingerprint(), fingerprint);

    clips[0].start = MediaTime(4);
    EXPECT_EQ(cache.resolve(clips).records[0].start, 4);
    EXPECT_EQ(cache.resolve(clips).ids(5, 0), QList<QUuid> { clipId(1) });
    EXPECT_NE(cache.fingerprint(), fingerprint);
}

// A shared list is known by its buffer; a change to it makes another buffer and another index.
TEST(TimelineClipIndexCache, resolveShared_knowsTheHeldListAndFollowsAnyChange)
{
    TimelineClipIndexCache cache;
    QList<TimelineClip> clips { timelineClip(1, TrackKind::overlays, 0, 3),
        timelineClip(2, TrackKind::overlays, 4, 3) };
    const TimelineClipIndex* index = &cache.resolveShared(clips);
    EXPECT_EQ(index->ids(1, 0), QList<QUuid> { clipId(1) });
    const std::uint64_t fingerprint = cache.fingerprint();
    EXPECT_EQ(&cache.resolveShared(clips), index);

    clips[0].start = MediaTime(5); // in place: the cache's copy keeps the old clips
    EXPECT_EQ(cache.resolveShared(clips).ids(1, 0), QList<QUuid> {});
    EXPECT_EQ(cache.resolveShared(clips).ids(5.5, 0), (QList<QUuid> { clipId(2), clipId(1) })); // by start
    EXPECT_NE(cache.fingerprint(), fingerprint);

    // resolve lets the shared list go and reads the clips again.
    QList<TimelineClip> other = clips;
    other[1].start = MediaTime(10);
    EXPECT_EQ(cache.resolve(other).ids(5.5, 0), QList<QUuid> { clipId(1) });
    EXPECT_EQ(cache.resolveShared(clips).ids(5.5, 0), (QList<QUuid> { clipId(2), clipId(1) })); // by start
}

TEST(TimelineClipLookup, timelineClipsFollowTheOrderOfTheIds)
{
    const QList<TimelineClip> clips { timelineClip(1, TrackKind::music, 0, 1), timelineClip(2, TrackKind::music, 5, 1),
        timelineClip(2, TrackKind::music, 9, 1) };
    const QList<TimelineClip> found = timelineClips(clips, { clipId(2), clipId(1), clipId(3), clipId(2) });
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].start.seconds, 9); // several ids: the later duplicate
    EXPECT_EQ(found[1].id, clipId(1));
    EXPECT_EQ(found[2].start.seconds, 9);
    ASSERT_EQ(timelineClips(clips, { clipId(2) }).size(), 1);
    EXPECT_EQ(timelineClips(clips, { clipId(2) })[0].start.seconds, 5); // one id: the first
    EXPECT_TRUE(timelineClips(clips, {}).isEmpty());
    EXPECT_EQ(timelineClip(clips, clipId(2))->start.seconds, 5);
    EXPECT_EQ(timelineClip(clips, clipId(4)), nullptr);
}

} // namespace
} // namespace velotrine
