#include "Render/Frame/ClipPositions.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/LayerStackChanges.h"
#include "Render/Layers/ExportLayerSupport.h"

#include <QList>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velotrine::test {
namespace {

TimelineClip positionedClip(const QUuid& id, int layer)
{
    TimelineClip clip;
    clip.id = id;
    clip.kind = ClipKind::shape;
    clip.track = TrackKind::overlays;
    clip.layerIndex = layer;
    return clip;
}

// Four clips, the second id repeated at the end: the first one listed is the one found.
QList<TimelineClip> positionedClips(QList<QUuid>& ids)
{
    ids = { QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid() };
    return { positionedClip(ids[0], 0), positionedClip(ids[1], 1), positionedClip(ids[2], 2),
        positionedClip(ids[1], 3) };
}

void expectFoundAsWalked(
    const ClipPositions& positions, const QList<TimelineClip>& clips, const QList<QUuid>& ids, const char* name)
{
    for (const QUuid& id : ids)
        EXPECT_EQ(positions.find(id, clips), CompoundLayer::findClip(id, clips)) << name;
    EXPECT_EQ(positions.find(QUuid::createUuid(), clips), nullptr) << name;
}

TEST(ClipPositions, FindsTheFirstClipOfEachIdInItsOwnListAndInEveryChangedCopy)
{
    QList<QUuid> ids;
    const QList<TimelineClip> clips = positionedClips(ids);
    const ClipPositions positions(clips);
    expectFoundAsWalked(positions, clips, ids, "own list");
    EXPECT_EQ(positions.find(ids[1], clips)->layerIndex, 1);

    const QList<TimelineClip> shared = clips; // the same clips until changed
    expectFoundAsWalked(positions, shared, ids, "shared copy");

    struct Change {
        const char* name;
        std::function<void(QList<TimelineClip>&)> apply;
    };
    const QList<Change> changes {
        { "first removed", [](QList<TimelineClip>& list) { list.removeFirst(); } },
        { "reversed", [](QList<TimelineClip>& list) { std::reverse(list.begin(), list.end()); } },
        { "an id replaced", [&](QList<TimelineClip>& list) { list[0].id = ids[2]; } },
        { "one appended", [&](QList<TimelineClip>& list) { list.append(positionedClip(QUuid::createUuid(), 9)); } },
        { "emptied", [](QList<TimelineClip>& list) { list.clear(); } },
    };
    for (const Change& change : changes) {
        QList<TimelineClip> changed = clips;
        change.apply(changed);
        expectFoundAsWalked(positions, changed, ids, change.name);
    }
    expectFoundAsWalked(ClipPositions(), clips, ids, "made from nothing");
}

TEST(ClipPositions, ASnapshotFindsItsClipsAfterBeingCopiedOrChanged)
{
    QList<QUuid> ids;
    VelotrineProject project;
    project.timeline.clips = positionedClips(ids);
    const ExportRenderSnapshot made = ExportRenderSnapshot::make(project, QStringLiteral("/nowhere"), QSizeF(320, 180),
        0, VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
    ASSERT_NE(made.findClip(ids[2]), nullptr);
    EXPECT_EQ(made.findClip(ids[2])->layerIndex, 2);
    EXPECT_EQ(made.findClip(ids[1])->layerIndex, 1);

    ExportRenderSnapshot copied = made;
    EXPECT_EQ(copied, made);
    copied.timelineClips.removeFirst();
    copied.timelineClips.removeFirst();
    ASSERT_NE(copied.findClip(ids[1]), nullptr);
    EXPECT_EQ(copied.findClip(ids[1])->layerIndex, 3);
    EXPECT_EQ(copied.findClip(ids[0]), nullptr);
}

// Nested groups in two scopes, a mask group with two mask shapes, members of every kind, and
// two groups on one lane that hand over to each other (their visibility reads their peers).
struct GroupedProject {
    VelotrineProject project;
    QList<QUuid> ids;

    GroupedProject()
    {
        const MediaReference picture = exportMedia(QStringLiteral("Media/picture.png"));
        const MediaReference movie = exportMedia(QStringLiteral("Media/movie.mp4"));
        project.media = { picture, movie };
        TimelineClip first = exportClip(ClipKind::group, TrackKind::overlays, 0, 2, {}, 1);
        TimelineClip second = exportClip(ClipKind::group, TrackKind::overlays, 2, 3, {}, 1);
        second.transform.opacity = 0.5;
        TimelineClip inner = exportClip(ClipKind::group, TrackKind::overlays, 0.5, 4, {}, 2);
        inner.parentID = second.id;
        inner.isMaskGroup = true;
        TimelineClip lower = exportClip(ClipKind::shape, TrackKind::overlays, 0, 6, {}, 3);
        lower.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::ellipse);
        lower.parentID = inner.id;
        TimelineClip upper = exportClip(ClipKind::path, TrackKind::overlays, 0, 6, {}, 5);
        upper.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
        upper.parentID = inner.id;
        TimelineClip title = exportClip(ClipKind::title, TrackKind::overlays, 0, 6, {}, 4);
        title.textStyle = TextClipStyle::titleDefault(QStringLiteral("Inside"));
        title.parentID = inner.id;
        TimelineClip still = exportClip(ClipKind::image, TrackKind::images, 0, 6, picture.id, 6);
        still.parentID = first.id;
        TimelineClip broll = exportClip(ClipKind::broll, TrackKind::broll, 0, 6, movie.id, 7);
        broll.parentID = second.id;
        TimelineClip orphan = exportClip(ClipKind::shape, TrackKind::overlays, 0, 6, {}, 8);
        orphan.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::star);
        orphan.parentID = QUuid::createUuid(); // a group that is not there
        const TimelineClip loose = solidShapeClip(ShapeClipStyle::Kind::rectangle, QStringLiteral("#FF0000"));
        project.timeline.clips = { first, second, inner, lower, upper, title, still, broll, orphan, loose };
        for (const TimelineClip& clip : std::as_const(project.timeline.clips))
            ids.append(clip.id);
    }
};

ExportRenderSnapshot snapshotOf(const VelotrineProject& project)
{
    return ExportRenderSnapshot::make(project, QStringLiteral("/nowhere"), QSizeF(320, 180), 0,
        VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
}

QList<TimelineClip> copiesOf(const QList<const TimelineClip*>& clips)
{
    QList<TimelineClip> copies;
    for (const TimelineClip* clip : clips)
        copies.append(*clip);
    return copies;
}

// The group rules read through the snapshot's lookups answer as they do walking its clip list,
// for every clip at times before, inside and after the groups, whether the snapshot was made,
// changed in place (its positions carried), copied and changed (its list walked) or repeats an id.
TEST(ClipPositions, TheGroupRulesThroughASnapshotsLookupsAnswerAsTheWalkOfItsClips)
{
    const GroupedProject grouped;
    const ExportRenderSnapshot made = snapshotOf(grouped.project);
    QList<TimelineClip> moved = made.timelineClips;
    moved[4].transform.x += 0.2; // the upper mask shape
    moved[1].transform.opacity = 0.8; // the second group
    const std::optional<ExportRenderSnapshot> changed = made.withClipsChanged(moved, { 4, 1 });
    ASSERT_TRUE(changed);
    ExportRenderSnapshot copied = made;
    copied.timelineClips.removeAt(3); // the lower mask shape: the upper one is the source still
    VelotrineProject repeated = grouped.project;
    repeated.timeline.clips.append(repeated.timeline.clips[4]); // the upper mask shape again
    repeated.timeline.clips.last().layerIndex = 9;
    const ExportRenderSnapshot repeating = snapshotOf(repeated);
    struct Case {
        const char* name;
        const ExportRenderSnapshot* snapshot;
    };
    for (const Case& c : { Case { "made", &made }, Case { "changed in place", &*changed },
             Case { "copied and changed", &copied }, Case { "repeating an id", &repeating } }) {
        SCOPED_TRACE(c.name);
        const QList<TimelineClip>& clips = c.snapshot->timelineClips;
        const CompoundLayer::ClipLookups lookups = c.snapshot->clipLookups();
        for (const QUuid& id : grouped.ids) {
            EXPECT_EQ(lookups.find(id), CompoundLayer::findClip(id, clips));
            EXPECT_EQ(copiesOf(lookups.members(id)), CompoundLayer::children(id, clips));
        }
        EXPECT_EQ(lookups.find(QUuid::createUuid()), nullptr);
        for (const std::optional<QUuid>& scope : { std::optional<QUuid>(), std::optional<QUuid>(grouped.ids[1]) }) {
            QList<TimelineClip> walked;
            for (const TimelineClip& clip : clips) {
                if (clip.kind == ClipKind::group && clip.parentID == scope)
                    walked.append(clip);
            }
            EXPECT_EQ(copiesOf(lookups.groupsIn(scope)), walked);
        }
        for (const TimelineClip& clip : clips) {
            SCOPED_TRACE(clip.layerIndex);
            EXPECT_EQ(CompoundLayer::isMaskSource(clip, lookups), CompoundLayer::isMaskSource(clip, clips));
            for (const QUuid& open : { grouped.ids[1], grouped.ids[2] }) {
                EXPECT_EQ(CompoundLayer::isInsideOpenCompound(clip, open, lookups),
                    CompoundLayer::isInsideOpenCompound(clip, open, clips));
            }
            const std::optional<TimelineClip> group = CompoundLayer::clippingGroup(clip, clips);
            const TimelineClip* found = CompoundLayer::clippingGroup(clip, lookups);
            ASSERT_EQ(found != nullptr, group.has_value());
            if (found) {
                EXPECT_EQ(*found, *group);
            }
            const std::optional<TimelineClip> source = CompoundLayer::maskSource(clip, clips);
            const TimelineClip* sourceFound = CompoundLayer::maskSource(clip, lookups);
            ASSERT_EQ(sourceFound != nullptr, source.has_value());
            if (sourceFound) {
                EXPECT_EQ(*sourceFound, *source);
            }
            for (const double time : { 0.25, 1.0, 2.0, 3.0, 4.9, 5.5 }) {
                EXPECT_EQ(CompoundLayer::isLayerVisible(clip, time, lookups),
                    CompoundLayer::isLayerVisible(clip, time, clips))
                    << time;
                EXPECT_EQ(ExportFrameRenderer::effectiveOpacity(clip.transform, clip, time, lookups),
                    ExportFrameRenderer::effectiveOpacity(clip.transform, clip, time, clips))
                    << time;
            }
        }
    }
}

// A snapshot changed in place carries its positions, and its index finds every clip, item and
// member as the index of the same project made whole; a copy whose lists changed is indexed
// from its own lists.
TEST(ClipPositions, ASnapshotChangedInPlaceIsIndexedAsTheSnapshotMadeWhole)
{
    const GroupedProject grouped;
    const ExportRenderSnapshot made = snapshotOf(grouped.project);
    EXPECT_TRUE(made.clipPositions.placesItemsOf(made));
    QList<TimelineClip> moved = made.timelineClips;
    moved[5].textStyle->text = QStringLiteral("Moved");
    moved[6].transform.y = 0.7;
    moved[3].transform.width = 0.3;
    const std::optional<ExportRenderSnapshot> changed = made.withClipsChanged(moved, { 5, 6, 3 });
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->clipPositions.placesItemsOf(*changed)) << "the positions are carried";
    EXPECT_FALSE(made.clipPositions.placesItemsOf(*changed));
    VelotrineProject remade = grouped.project;
    remade.timeline.clips = moved;
    const ExportRenderSnapshot whole = snapshotOf(remade);
    ExportRenderSnapshot filtered = made;
    filtered.shapeOverlays.removeFirst();
    EXPECT_FALSE(filtered.clipPositions.placesItemsOf(filtered));
    ExportRenderSnapshot filteredWhole = filtered;
    filteredWhole.clipPositions = ClipPositions(filteredWhole);

    const auto expectSameEntry = [](const ExportFrameRenderer::SnapshotClipIndex::Entry& a,
                                     const ExportFrameRenderer::SnapshotClipIndex::Entry& b) {
        const auto same = [](const auto* x, const auto* y) { return (!x && !y) || (x && y && *x == *y); };
        EXPECT_TRUE(same(a.clip, b.clip));
        EXPECT_TRUE(same(a.image, b.image));
        EXPECT_TRUE(same(a.camera, b.camera));
        EXPECT_TRUE(same(a.video, b.video));
        EXPECT_TRUE(same(a.text, b.text));
        EXPECT_TRUE(same(a.shape, b.shape));
    };
    struct Case {
        const char* name;
        const ExportRenderSnapshot* indexed;
        const ExportRenderSnapshot* reference;
    };
    for (const Case& c :
        { Case { "changed in place", &*changed, &whole }, Case { "filtered", &filtered, &filteredWhole } }) {
        SCOPED_TRACE(c.name);
        const ExportFrameRenderer::SnapshotClipIndex index(*c.indexed);
        const ExportFrameRenderer::SnapshotClipIndex reference(*c.reference);
        EXPECT_EQ(index.hasRepeatedIDs(), reference.hasRepeatedIDs());
        for (const QUuid& id : grouped.ids) {
            expectSameEntry(index.entry(id), reference.entry(id));
            EXPECT_EQ(index.children(id), reference.children(id));
            EXPECT_EQ(index.groupRoot(id), reference.groupRoot(id));
        }
        EXPECT_EQ(index.entry(grouped.ids[5]).text->style.text, c.indexed == &filtered ? "Inside" : "Moved");
    }
}

} // namespace
} // namespace velotrine::test
