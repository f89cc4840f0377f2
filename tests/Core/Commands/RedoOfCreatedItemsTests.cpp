// Chains of edits in which a later command names what an earlier one made (a clip, a group,
// a link, a pasted zoom, a media entry, a guide): undoing the chain and redoing it must redo
// every step and give back the project each step gave the first time.
#include "Core/Commands/AddMarkerCommand.h"
#include "Core/Commands/AddShapeClipCommand.h"
#include "Core/Commands/AddTextClipCommand.h"
#include "Core/Commands/ApplyCaptionClipsCommand.h"
#include "Core/Commands/ApplyCompositionLayoutCommand.h"
#include "Core/Commands/CreateFreezeFrameCommand.h"
#include "Core/Commands/GroupClipsCommand.h"
#include "Core/Commands/ImportMediaCommand.h"
#include "Core/Commands/LinkClipsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ModifyMarkerCommand.h"
#include "Core/Commands/ModifyZoomCommand.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Commands/PasteTimelineItemsCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Commands/ShapeBooleanCommand.h"
#include "Core/Commands/SplitAllAtPlayheadCommand.h"
#include "Core/Commands/TimelineClipboard.h"
#include "Core/Commands/TrimClipCommand.h"
#include "Core/Commands/UngroupClipsCommand.h"
#include "Core/Commands/UpdateMediaMetadataCommand.h"
#include "Core/Commands/UseAsMaskCommand.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"

#include "EditHarness.h"
#include "FakeFreezeCapture.h"
#include "TestPackage.h"

#include <functional>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

const QUuid kMovie = test::mediaId(1);
const QUuid kStill = test::mediaId(2);
const QString kMoviePath = QStringLiteral("Media/screen.mov");
const QString kImportedPath = QStringLiteral("Media/Imported/new.mov");

TimelineClip rectangle(int n, double x, std::int64_t lane)
{
    TimelineClip clip = timelineClip(n, TrackKind::overlays, 2, 4, lane, ClipKind::shape);
    clip.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    clip.transform = test::layerBox(x, 0.5, 0.2, 0.2);
    return clip;
}

// An animated screen recording, an overlay, two rectangles, two unlinked and two linked sound
// clips and a zoom block, with the recording and a still picture among the media; laid out as
// the editor holds a project.
VelotrineProject fixture()
{
    TimelineClip screen = test::numberedScreenClip(1, 0, 10);
    screen.mediaID = kMovie;
    LayerKeyframe key;
    key.id = clipId(601);
    key.time = 2;
    key.transform.x = 0.3;
    LayerKeyframe later = key;
    later.id = clipId(602);
    later.time = 8;
    later.transform.x = 0.7;
    screen.keyframes = { key, later };
    TimelineClip music = timelineClip(6, TrackKind::music, 0, 8, 0, ClipKind::music);
    TimelineClip effect = timelineClip(7, TrackKind::soundEffects, 1, 8, 0, ClipKind::soundEffect);
    music.linkGroupID = effect.linkGroupID = clipId(90);
    VelotrineProject project = test::projectWith(
        { screen, timelineClip(2, TrackKind::overlays, 2, 4, 0, ClipKind::overlay), rectangle(3, 0.5, 1),
            rectangle(8, 0.6, 2), timelineClip(4, TrackKind::music, 12, 3, 0, ClipKind::music),
            timelineClip(5, TrackKind::soundEffects, 12, 3, 0, ClipKind::soundEffect), music, effect },
        { test::zoomBlock(1, 2, 4) });
    TimelineClipLaneResolver::resolveOverlaps(project, {});
    CommandSupport::sortClipsByStart(project.timeline.clips);
    project.media = { test::mediaEntry(kMovie, kMoviePath), test::mediaEntry(kStill, QStringLiteral("Media/s.png")) };
    return project;
}

// The project without the modification date, which every step stamps anew.
VelotrineProject comparable(VelotrineProject project)
{
    project.metadata.modifiedAt = {};
    return project;
}

// What a step of a chain sees when it is built: the package, the commands performed before it
// and the project they left.
struct Scene {
    test::TestPackage& package;
    FreezeFrameCapture& capture;
    const QList<std::shared_ptr<EditorCommand>>& done;
    const VelotrineProject& now;

    template <typename Command> const Command& step(qsizetype i) const
    {
        return dynamic_cast<const Command&>(*done.at(i));
    }
};

using Step = std::function<std::shared_ptr<EditorCommand>(const Scene&)>;

struct Chain {
    const char* name;
    QList<Step> steps;
    // What must hold in the package after the redo of every step.
    std::function<void(const Scene&)> check = {};
};

// The clip with the id as the scene has it, moved to the right.
std::shared_ptr<EditorCommand> nudged(const Scene& scene, const std::optional<QUuid>& id)
{
    const TimelineClip* clip = id ? CommandSupport::findClip(scene.now.timeline.clips, *id) : nullptr;
    EXPECT_NE(clip, nullptr) << "the earlier step made nothing to name";
    TimelineClip moved = clip ? *clip : TimelineClip {};
    moved.transform.x += 0.05;
    return std::make_shared<ModifyClipCommand>(moved);
}

std::optional<QUuid> rightPieceOf(const SplitAllAtPlayheadCommand& split, int n)
{
    for (const SplitAllAtPlayheadCommand::Cut& cut : split.created()) {
        if (cut.leftID == clipId(n))
            return cut.rightID;
    }
    return std::nullopt;
}

// The media entry with the id, measured.
std::shared_ptr<EditorCommand> measured(const Scene& scene, const QUuid& id)
{
    QList<MediaReference> updates;
    for (MediaReference entry : scene.now.media) {
        if (entry.id == id) {
            entry.width = 640;
            entry.height = 360;
            updates.append(entry);
        }
    }
    EXPECT_EQ(updates.size(), 1) << "the earlier step made no media entry to name";
    return std::make_shared<UpdateMediaMetadataCommand>(updates);
}

ShapeClipStyle penTriangle()
{
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    style.pathPoints = { PathPoint { 0, 0, {}, {} }, PathPoint { 1, 0, {}, {} }, PathPoint { 1, 1, {}, {} },
        PathPoint { 0, 0, {}, {} } };
    return style;
}

const Chain kChains[] = {
    { "add a rectangle, add a title, compound them, uncompound",
        {
            [](const Scene&) {
                return std::make_shared<AddShapeClipCommand>(ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle),
                    MediaTime(1), MediaTime(4), std::nullopt, ClipKind::shape, std::nullopt, std::nullopt);
            },
            [](const Scene&) {
                return std::make_shared<AddTextClipCommand>(
                    AddTextClipCommand::Role::title, MediaTime(1), MediaTime(3), std::nullopt, std::nullopt);
            },
            [](const Scene& s) {
                return std::make_shared<GroupClipsCommand>(
                    QList<QUuid> { s.step<AddShapeClipCommand>(0).createdID().value_or(QUuid()),
                        s.step<AddTextClipCommand>(1).createdID().value_or(QUuid()) });
            },
            [](const Scene& s) {
                return std::make_shared<UngroupClipsCommand>(
                    s.step<GroupClipsCommand>(2).createdGroupID().value_or(QUuid()));
            },
        } },
    { "add a subtitle, move it",
        {
            [](const Scene&) {
                return std::make_shared<AddTextClipCommand>(
                    AddTextClipCommand::Role::subtitle, MediaTime(4), MediaTime(3), std::nullopt, std::nullopt);
            },
            [](const Scene& s) { return nudged(s, s.step<AddTextClipCommand>(0).createdID()); },
        } },
    { "add a pen shape, unite it with a rectangle",
        {
            [](const Scene&) {
                return std::make_shared<AddShapeClipCommand>(penTriangle(), MediaTime(2), MediaTime(4),
                    test::layerBox(0.45, 0.5, 0.2, 0.2), ClipKind::path, QStringLiteral("Pen shape"), std::nullopt);
            },
            [](const Scene& s) {
                return std::make_shared<ShapeBooleanCommand>(
                    QList<QUuid> { s.step<AddShapeClipCommand>(0).createdID().value_or(QUuid()), clipId(3) },
                    ShapeBooleanOp::union_, QSizeF(1920, 1080));
            },
        } },
    { "add a shape, make it the overlay's mask, dissolve the mask group",
        {
            [](const Scene&) {
                return std::make_shared<AddShapeClipCommand>(ShapeClipStyle::solid(ShapeClipStyle::Kind::ellipse),
                    MediaTime(2), MediaTime(4), std::nullopt, ClipKind::shape, std::nullopt, std::nullopt);
            },
            [](const Scene& s) {
                return std::make_shared<UseAsMaskCommand>(
                    QList<QUuid> { s.step<AddShapeClipCommand>(0).createdID().value_or(QUuid()), clipId(2) });
            },
            [](const Scene& s) {
                return std::make_shared<UngroupClipsCommand>(
                    s.step<UseAsMaskCommand>(1).createdGroupID().value_or(QUuid()));
            },
        } },
    { "unite two rectangles, move the result",
        {
            [](const Scene&) {
                return std::make_shared<ShapeBooleanCommand>(
                    QList<QUuid> { clipId(8), clipId(3) }, ShapeBooleanOp::union_, QSizeF(1920, 1080));
            },
            [](const Scene& s) { return nudged(s, s.step<ShapeBooleanCommand>(0).createdID()); },
        } },
    { "link two clips into a new group, move one of them",
        {
            [](const Scene&) {
                return std::make_shared<LinkClipsCommand>(QList<QUuid> { clipId(4), clipId(5) });
            },
            [](const Scene&) {
                return std::make_shared<MoveClipsCommand>(
                    QList<MoveClipsCommand::Item> { { clipId(4), MediaTime(13), std::nullopt, std::nullopt } }, false,
                    false, std::set<TrackKind> {});
            },
        } },
    { "split an animated clip and a linked pair, trim and move the right pieces",
        {
            [](const Scene&) {
                return std::make_shared<SplitAllAtPlayheadCommand>(
                    MediaTime(5), QSet<QUuid> { clipId(1), clipId(6), clipId(7) });
            },
            [](const Scene& s) {
                return std::make_shared<TrimClipCommand>(
                    rightPieceOf(s.step<SplitAllAtPlayheadCommand>(0), 1).value_or(QUuid()), MediaTime(5), MediaTime(3),
                    false);
            },
            [](const Scene& s) { return nudged(s, rightPieceOf(s.step<SplitAllAtPlayheadCommand>(0), 6)); },
        } },
    { "paste a clip and a zoom on top, change both copies",
        {
            [](const Scene& s) {
                const TimelineClipboard clipboard = TimelineClipboard::copying(s.now, { clipId(2) }, { clipId(1001) });
                return std::make_shared<PasteTimelineItemsCommand>(
                    clipboard.clips, clipboard.zooms, PasteTimelineItemsCommand::Placement::stackOnTop());
            },
            [](const Scene& s) {
                const QList<QUuid>& added = s.step<PasteTimelineItemsCommand>(0).addedClipIDs();
                return nudged(s, added.isEmpty() ? std::nullopt : std::optional<QUuid>(added.first()));
            },
            [](const Scene& s) {
                const QList<QUuid>& added = s.step<PasteTimelineItemsCommand>(0).addedZoomIDs();
                ZoomBlock zoom;
                for (const ZoomBlock& block : s.now.timeline.zooms) {
                    if (!added.isEmpty() && block.id == added.first())
                        zoom = block;
                }
                zoom.scale = 3;
                return std::make_shared<ModifyZoomCommand>(zoom);
            },
        } },
    { "paste at a time, move the copy",
        {
            [](const Scene& s) {
                const TimelineClipboard clipboard = TimelineClipboard::copying(s.now, { clipId(3) }, {});
                return std::make_shared<PasteTimelineItemsCommand>(
                    clipboard.clips, clipboard.zooms, PasteTimelineItemsCommand::Placement::at(MediaTime(20)));
            },
            [](const Scene& s) {
                const QList<QUuid>& added = s.step<PasteTimelineItemsCommand>(0).addedClipIDs();
                return nudged(s, added.isEmpty() ? std::nullopt : std::optional<QUuid>(added.first()));
            },
        } },
    { "freeze a frame from a prepared still, move the still, trim the rest",
        {
            [](const Scene& s) {
                return std::make_shared<CreateFreezeFrameCommand>(
                    clipId(1), MediaTime(4), s.package.path(), MediaTime(1.5), kStill, s.capture);
            },
            [](const Scene& s) { return nudged(s, s.step<CreateFreezeFrameCommand>(0).createdFreezeID()); },
            [](const Scene& s) {
                return std::make_shared<TrimClipCommand>(
                    s.step<CreateFreezeFrameCommand>(0).createdRightID().value_or(QUuid()), MediaTime(6), MediaTime(4),
                    false);
            },
        } },
    { "freeze a captured frame, measure its picture",
        {
            [](const Scene& s) {
                return std::make_shared<CreateFreezeFrameCommand>(
                    clipId(1), MediaTime(4), s.package.path(), MediaTime(1.5), std::nullopt, s.capture);
            },
            [](const Scene& s) {
                const TimelineClip* still = CommandSupport::findClip(
                    s.now.timeline.clips, s.step<CreateFreezeFrameCommand>(0).createdFreezeID().value_or(QUuid()));
                return measured(s, still && still->mediaID ? *still->mediaID : QUuid());
            },
        },
        [](const Scene& s) {
            for (const MediaReference& entry : s.now.media)
                EXPECT_TRUE(entry.id == kStill || s.package.has(entry.relativePath))
                    << entry.relativePath.toStdString();
        } },
    { "import a file under a taken id, measure the new entry",
        {
            [](const Scene& s) {
                s.package.write(kImportedPath, "movie");
                TimelineClip clip = timelineClip(20, TrackKind::broll, 12, 2, 0, ClipKind::broll);
                clip.mediaID = kMovie;
                return std::make_shared<ImportMediaCommand>(s.package.path(),
                    QList<MediaReference> { test::mediaEntry(kMovie, kImportedPath) }, QList<TimelineClip> { clip });
            },
            [](const Scene& s) {
                const QList<QUuid>& added = s.step<ImportMediaCommand>(0).addedMediaIDs();
                return measured(s, added.isEmpty() ? QUuid() : added.first());
            },
        },
        [](const Scene& s) { EXPECT_TRUE(s.package.has(kImportedPath)); } },
    { "apply a layout with guides, move a guide",
        {
            [](const Scene&) {
                return std::make_shared<ApplyCompositionLayoutCommand>(CompositionLayoutPreset::soloLeft, 5);
            },
            [](const Scene& s) {
                CanvasSettings canvas = s.now.canvas;
                EXPECT_FALSE(canvas.guides.isEmpty());
                if (!canvas.guides.isEmpty())
                    canvas.guides.first().position += 0.01;
                return std::make_shared<SetCanvasCommand>(canvas);
            },
        } },
    // The caller gives markers and caption clips their ids: these redo as they are.
    { "add a marker, move it",
        {
            [](const Scene&) {
                TimelineMarker marker;
                marker.id = clipId(700);
                marker.time = MediaTime(3);
                return std::make_shared<AddMarkerCommand>(marker);
            },
            [](const Scene&) {
                TimelineMarker marker;
                marker.id = clipId(700);
                marker.time = MediaTime(6);
                return std::make_shared<ModifyMarkerCommand>(marker);
            },
        } },
    { "add captions, move one",
        {
            [](const Scene&) {
                TimelineClip caption = timelineClip(30, TrackKind::captions, 1, 2, 0, ClipKind::caption);
                caption.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("Hello there"));
                return std::make_shared<ApplyCaptionClipsCommand>(
                    QList<TimelineClip> { caption }, false, CaptionApplyMode::addAbove);
            },
            [](const Scene& s) { return nudged(s, clipId(30)); },
        } },
};

void undoAndRedo(const Chain& chain)
{
    test::TestPackage package;
    package.write(kMoviePath, "movie");
    test::FakeFreezeCapture capture;
    test::EditHarness harness(fixture());
    QList<std::shared_ptr<EditorCommand>> done;
    QList<VelotrineProject> after;
    for (const Step& step : chain.steps) {
        const std::shared_ptr<EditorCommand> command = step(Scene { package, capture, done, harness.project() });
        ASSERT_EQ(harness.perform(command), std::nullopt) << "perform " << done.size() + 1;
        done.append(command);
        after.append(comparable(harness.project()));
    }
    for (qsizetype n = done.size(); n > 0; --n)
        ASSERT_EQ(harness.undo(), std::nullopt) << "undo " << n;
    EXPECT_EQ(comparable(harness.project()), comparable(fixture())) << "the undos gave the project back";
    for (qsizetype n = 0; n < done.size(); ++n) {
        ASSERT_EQ(harness.redo(), std::nullopt) << "redo " << n + 1;
        EXPECT_EQ(harness.timeline().clips, after[n].timeline.clips) << "redo " << n + 1;
        EXPECT_EQ(comparable(harness.project()), after[n]) << "redo " << n + 1;
    }
    EXPECT_FALSE(harness.stack().canRedo());
    if (chain.check)
        chain.check(Scene { package, capture, done, harness.project() });
}

TEST(RedoOfCreatedItems, aLaterCommandThatNamesWhatAnEarlierOneMadeRedoesToo_andEachRedoGivesTheFirstResult)
{
    for (const Chain& chain : kChains) {
        SCOPED_TRACE(chain.name);
        undoAndRedo(chain);
    }
}

} // namespace
} // namespace velotrine
