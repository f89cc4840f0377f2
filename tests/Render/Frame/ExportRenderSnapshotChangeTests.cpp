#include "Render/Frame/ExportRenderSnapshot.h"

#include "Core/Models/VelotrineProject.h"
#include "Render/Frame/ExportTestClips.h"

#include <QList>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velotrine::test {
namespace {

ExportRenderSnapshot madeFrom(const VelotrineProject& project)
{
    return ExportRenderSnapshot::make(project, QStringLiteral("/nowhere"), QSizeF(640, 360), 3,
        VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
}

// One clip of every list a snapshot keeps: a title, a shape and a pen path in a group, an
// image and a video overlay, a screen clip and a webcam clip.
struct SnapshotFixture {
    VelotrineProject project;
    enum Clip { title, shape, path, group, image, video, screen, webcam };

    SnapshotFixture()
    {
        const MediaReference picture = exportMedia(QStringLiteral("Media/picture.png"));
        const MediaReference movie = exportMedia(QStringLiteral("Media/movie.mp4"));
        const MediaReference camera = exportMedia(QStringLiteral("Media/camera.mp4"));
        project.media = { picture, movie, camera };
        TimelineClip text = exportClip(ClipKind::title, TrackKind::overlays, 0, 4, {}, 4);
        text.textStyle = TextClipStyle::titleDefault(QStringLiteral("Hello"));
        TimelineClip rectangle = exportClip(ClipKind::shape, TrackKind::overlays, 0, 4, {}, 2);
        rectangle.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
        TimelineClip pen = exportClip(ClipKind::path, TrackKind::overlays, 1, 3, {}, 3);
        pen.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
        pen.shapeStyle->pathPoints = { PathPoint { 0.1, 0.1, {}, {} }, PathPoint { 0.9, 0.5, {}, {} } };
        const TimelineClip box = exportClip(ClipKind::group, TrackKind::overlays, 0, 4, {}, 5);
        pen.parentID = box.id;
        const TimelineClip still = exportClip(ClipKind::image, TrackKind::images, 0, 4, picture.id, 1);
        const TimelineClip broll = exportClip(ClipKind::broll, TrackKind::broll, 0, 4, movie.id, 0);
        const TimelineClip main = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 4, movie.id, 0);
        const TimelineClip face = exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 4, camera.id, 0);
        project.timeline.clips = { text, rectangle, pen, box, still, broll, main, face };
    }
};

TEST(ExportRenderSnapshot, AClipChangedInPlaceGivesWhatMakeGivesOrAsksToBeMadeAgain)
{
    struct Change {
        const char* name;
        SnapshotFixture::Clip clip;
        std::function<void(TimelineClip&)> apply;
        bool inPlace;
    };
    const QList<Change> changes {
        { "a title moved", SnapshotFixture::title, [](TimelineClip& c) { c.transform.x += 0.1; }, true },
        { "a title retyped", SnapshotFixture::title, [](TimelineClip& c) { c.textStyle->text = "Bye"; }, true },
        { "a shape turned", SnapshotFixture::shape, [](TimelineClip& c) { c.transform.rotation = 30; }, true },
        { "a shape keyed", SnapshotFixture::shape,
            [](TimelineClip& c) {
                c.keyframes = exportLeftThenRight(1, QSizeF(0.2, 0.2));
                c.autoAnimate = false;
            },
            true },
        { "a path point dragged", SnapshotFixture::path, [](TimelineClip& c) { c.shapeStyle->pathPoints[1].y = 0.8; },
            true },
        { "a group moved", SnapshotFixture::group, [](TimelineClip& c) { c.transform.y = 0.3; }, true },
        { "an image resized", SnapshotFixture::image, [](TimelineClip& c) { c.transform.width = 0.3; }, true },
        { "a video overlay moved", SnapshotFixture::video, [](TimelineClip& c) { c.transform.x = 0.2; }, true },
        { "a video overlay's look", SnapshotFixture::video, [](TimelineClip& c) { c.look.saturation = 0.5; }, true },
        { "a shape raised", SnapshotFixture::shape, [](TimelineClip& c) { c.layerIndex = 9; }, false },
        { "a path out of its group", SnapshotFixture::path, [](TimelineClip& c) { c.parentID.reset(); }, false },
        { "a shape made longer", SnapshotFixture::shape, [](TimelineClip& c) { c.duration = MediaTime { 5 }; }, false },
        { "a title given a shape style", SnapshotFixture::title,
            [](TimelineClip& c) { c.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::star); }, false },
        { "an image to another lane", SnapshotFixture::image, [](TimelineClip& c) { c.track = TrackKind::overlays; },
            false },
        { "an image's media", SnapshotFixture::image, [](TimelineClip& c) { c.mediaID = QUuid::createUuid(); }, false },
        { "the screen clip moved", SnapshotFixture::screen, [](TimelineClip& c) { c.transform.x = 0.2; }, false },
        { "the webcam moved", SnapshotFixture::webcam, [](TimelineClip& c) { c.transform.x = 0.2; }, false },
    };
    for (const Change& change : changes) {
        SnapshotFixture fixture;
        const ExportRenderSnapshot before = madeFrom(fixture.project);
        VelotrineProject changed = fixture.project;
        change.apply(changed.timeline.clips[change.clip]);
        const std::optional<ExportRenderSnapshot> updated
            = before.withClipsChanged(changed.timeline.clips, { qsizetype(change.clip) });
        ASSERT_EQ(updated.has_value(), change.inPlace) << change.name;
        if (!updated)
            continue;
        EXPECT_EQ(*updated, madeFrom(changed)) << change.name;
        // The updated snapshot finds its clips in its own list, the changed one.
        const TimelineClip* found = updated->findClip(changed.timeline.clips[change.clip].id);
        ASSERT_NE(found, nullptr) << change.name;
        EXPECT_EQ(found, &updated->timelineClips[change.clip]) << change.name;
        EXPECT_EQ(*found, changed.timeline.clips[change.clip]) << change.name;
    }
}

TEST(ExportRenderSnapshot, ChangesInPlaceOnlyAListOfTheSameUniqueIdsInTheSamePlaces)
{
    SnapshotFixture fixture;
    const ExportRenderSnapshot before = madeFrom(fixture.project);
    QList<TimelineClip> shorter = fixture.project.timeline.clips;
    shorter.removeLast();
    EXPECT_FALSE(before.withClipsChanged(shorter, {}).has_value());
    EXPECT_FALSE(before.withClipsChanged(fixture.project.timeline.clips, { 99 }).has_value());

    // A repeated id: which of its clips an item stands for is not known.
    VelotrineProject repeated = fixture.project;
    repeated.timeline.clips.append(repeated.timeline.clips[SnapshotFixture::shape]);
    repeated.timeline.clips.last().layerIndex = 7;
    const ExportRenderSnapshot twice = madeFrom(repeated);
    QList<TimelineClip> moved = repeated.timeline.clips;
    moved[SnapshotFixture::shape].transform.x = 0.9;
    EXPECT_FALSE(twice.withClipsChanged(moved, { qsizetype(SnapshotFixture::shape) }).has_value());
}

} // namespace
} // namespace velotrine::test
