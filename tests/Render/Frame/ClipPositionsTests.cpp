#include "Render/Frame/ClipPositions.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"
#include "Render/Frame/ExportRenderSnapshot.h"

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

} // namespace
} // namespace velotrine::test
