// Every timeline command through the editor's road: perform (with the post-processing the
// application state applies), undo, redo. Undo must give back the clips and zoom blocks
// exactly; redo must give exactly what the perform gave, the ids of what it made included.
#include "Core/Commands/AddMarkerCommand.h"
#include "Core/Commands/AddShapeClipCommand.h"
#include "Core/Commands/AddTextClipCommand.h"
#include "Core/Commands/AddTransitionCommand.h"
#include "Core/Commands/AddZoomCommand.h"
#include "Core/Commands/ApplyCaptionClipsCommand.h"
#include "Core/Commands/ApplyCompositionLayoutCommand.h"
#include "Core/Commands/BatchModifyZoomsCommand.h"
#include "Core/Commands/BatchTrimClipsCommand.h"
#include "Core/Commands/CreateFreezeFrameCommand.h"
#include "Core/Commands/DeleteClipsCommand.h"
#include "Core/Commands/DeleteInteractionEventsCommand.h"
#include "Core/Commands/DeleteMarkersCommand.h"
#include "Core/Commands/DeleteZoomsCommand.h"
#include "Core/Commands/EditPostProcessing.h"
#include "Core/Commands/GenerateSmartZoomCommand.h"
#include "Core/Commands/GroupClipsCommand.h"
#include "Core/Commands/LinkClipsCommand.h"
#include "Core/Commands/MagnetGapsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ModifyMarkerCommand.h"
#include "Core/Commands/ModifyZoomCommand.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Commands/PasteClipPropertiesCommand.h"
#include "Core/Commands/PasteTimelineItemsCommand.h"
#include "Core/Commands/RemoveAllSmartZoomCommand.h"
#include "Core/Commands/RemoveTransitionCommand.h"
#include "Core/Commands/RemoveZoomCommand.h"
#include "Core/Commands/ReorderStackedLayerCommand.h"
#include "Core/Commands/ReorderVisualTrackCommand.h"
#include "Core/Commands/ReplaceClipsCommand.h"
#include "Core/Commands/RippleDeleteAfterPlayheadCommand.h"
#include "Core/Commands/RippleDeleteBeforePlayheadCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Commands/SetChangesPitchCommand.h"
#include "Core/Commands/SetClipsMutedCommand.h"
#include "Core/Commands/SetCoverCommand.h"
#include "Core/Commands/SetCursorCommand.h"
#include "Core/Commands/SetInteractionSoundsCommand.h"
#include "Core/Commands/SetKeyDisplayCommand.h"
#include "Core/Commands/SetLaneHiddenCommand.h"
#include "Core/Commands/SetLaneLockedCommand.h"
#include "Core/Commands/SetPlaybackSpeedCommand.h"
#include "Core/Commands/SetTranscriptPathCommand.h"
#include "Core/Commands/SetVolumeCommand.h"
#include "Core/Commands/SetWebcamLayoutCommand.h"
#include "Core/Commands/ShapeBooleanCommand.h"
#include "Core/Commands/SplitAllAtPlayheadCommand.h"
#include "Core/Commands/SwapClipBlockOrderCommand.h"
#include "Core/Commands/SwapClipOrderCommand.h"
#include "Core/Commands/TimelineClipboard.h"
#include "Core/Commands/ToggleClipReverseCommand.h"
#include "Core/Commands/ToggleLayerFlipCommand.h"
#include "Core/Commands/TrimClipCommand.h"
#include "Core/Commands/UngroupClipsCommand.h"
#include "Core/Commands/UnlinkClipsCommand.h"
#include "Core/Commands/UseAsMaskCommand.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"

#include "EditHarness.h"
#include "FakeFreezeCapture.h"
#include "TestPackage.h"

#include <functional>

namespace velotrine {
namespace {

using test::clipId;
using test::numberedScreenClip;
using test::timelineClip;
using test::zoomBlock;

const std::set<TrackKind> kCapture { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio,
    TrackKind::interactionSounds };

TimelineClip shapeClip(int n, double start, double x)
{
    TimelineClip clip = timelineClip(n, TrackKind::overlays, start, 3, 0, ClipKind::shape);
    clip.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    clip.transform = test::layerBox(x, 0.5, 0.2, 0.2);
    return clip;
}

// Two main screen clips with their camera and microphone, music, an animated caption, an
// overlay group with a member, a link between the music and the overlay, a second overlay
// lane, manual and automatic zoom blocks, two transitions, two markers and a stored stacking
// order; laid out as the editor holds a project (lanes resolved).
VelotrineProject fixture()
{
    TimelineClip caption = timelineClip(7, TrackKind::captions, 12, 4, 0, ClipKind::caption);
    LayerKeyframe key;
    key.id = clipId(601);
    key.time = 1;
    key.transform.x = 0.2;
    LayerKeyframe later = key;
    later.id = clipId(602);
    later.time = 3;
    later.transform.x = 0.7;
    caption.keyframes = { key, later };
    TimelineClip music = timelineClip(6, TrackKind::music, 2, 6, 0, ClipKind::music);
    TimelineClip overlay = timelineClip(8, TrackKind::overlays, 3, 2, 0, ClipKind::overlay);
    music.linkGroupID = overlay.linkGroupID = clipId(90);
    TimelineClip group = timelineClip(9, TrackKind::images, 14, 3, 0, ClipKind::group);
    TimelineClip member = timelineClip(10, TrackKind::images, 14.5, 1, 0, ClipKind::image);
    member.parentID = group.id;
    TimelineClip reversed = timelineClip(11, TrackKind::broll, 5, 4, 0, ClipKind::broll);
    reversed.isReversed = true;
    reversed.sourceIn = MediaTime(2);

    ZoomBlock manualZoom = zoomBlock(1, 2, 4);
    manualZoom.isManual = true;
    VelotrineProject project = test::projectWith(
        { numberedScreenClip(1, 0, 10), numberedScreenClip(2, 10, 10, 10),
            timelineClip(3, TrackKind::camera, 0, 10, 0, ClipKind::cameraVideo),
            timelineClip(4, TrackKind::camera, 10, 10, 0, ClipKind::cameraVideo),
            timelineClip(5, TrackKind::microphone, 0, 20, 0, ClipKind::microphoneAudio), music, overlay, caption, group,
            member, reversed, timelineClip(12, TrackKind::overlays, 3.5, 2, 1, ClipKind::overlay),
            shapeClip(13, 16, 0.3), shapeClip(14, 16.5, 0.4) },
        { manualZoom, zoomBlock(2, 6, 8), zoomBlock(3, 12, 15) });
    TimelineClipLaneResolver::resolveOverlaps(project, {});
    // As every command leaves it: in start order.
    CommandSupport::sortClipsByStart(project.timeline.clips);
    const auto between = [](int n, int a, int b) {
        TransitionRef t;
        t.id = clipId(500 + n);
        t.betweenClipA = clipId(a);
        t.betweenClipB = clipId(b);
        return t;
    };
    project.timeline.transitions = { between(1, 1, 2), between(2, 3, 4) };
    const auto bookmark = [](int n, double time) {
        TimelineMarker m;
        m.id = clipId(700 + n);
        m.time = MediaTime(time);
        return m;
    };
    project.timeline.markers = { bookmark(1, 2), bookmark(2, 8) };
    project.timeline.visualStackOrder = { TrackKind::captions, TrackKind::overlays, TrackKind::keyDisplay,
        TrackKind::images, TrackKind::broll, TrackKind::camera, TrackKind::screen };
    for (int n : { 1, 2, 3 }) {
        InteractionEvent key;
        key.id = clipId(900 + n);
        key.time = MediaTime(n);
        key.kind = InteractionEventKind::keyActivity;
        project.interactions.events.append(key);
    }
    project.transcriptRelativePath = QStringLiteral("Transcripts/old.json");
    project.media = { test::mediaEntry(clipId(850), QStringLiteral("Media/still.png")) };
    return project;
}

// The project without what an undo is allowed to leave changed: the modification date, the
// export size a canvas change carried along, the note that smart zoom ran.
VelotrineProject undoComparable(VelotrineProject project)
{
    project.metadata.modifiedAt = {};
    project.exportSettings = {};
    project.smartZoom.autoGeneratedOnce = false;
    return project;
}

struct CommandCase {
    const char* name;
    std::function<std::shared_ptr<EditorCommand>()> make;
    // A change of the fixture for this case alone.
    std::function<void(VelotrineProject&)> prepare = {};
};

using Item = MoveClipsCommand::Item;

CanvasSettings squareCanvas()
{
    CanvasSettings canvas = fixture().canvas;
    canvas.width = 1080;
    canvas.height = 1080;
    return canvas;
}

// The fixture's clip with one change.
std::shared_ptr<EditorCommand> modified(int n, const std::function<void(TimelineClip&)>& change)
{
    TimelineClip clip = test::clipNamed(fixture().timeline.clips, n);
    change(clip);
    return std::make_shared<ModifyClipCommand>(clip);
}

const CommandCase kCases[] = {
    { "modify the overlay's opacity", [] { return modified(8, [](TimelineClip& c) { c.transform.opacity = 0.3; }); } },
    { "move the group earlier and right",
        [] {
            return modified(9, [](TimelineClip& c) {
                c.start = MediaTime(13);
                c.transform.x += 0.1;
            });
        } },
    { "lengthen the music over the overlay's lane",
        [] { return modified(6, [](TimelineClip& c) { c.duration = MediaTime(14); }); } },
    { "replace the caption and the group",
        [] {
            TimelineClip caption = test::clipNamed(fixture().timeline.clips, 7);
            caption.label = QStringLiteral("Hello");
            TimelineClip group = test::clipNamed(fixture().timeline.clips, 9);
            group.transform.y = 0.2;
            return std::make_shared<ReplaceClipsCommand>(QList<TimelineClip> { caption, group });
        } },
    { "reverse",
        [] {
            return std::make_shared<ToggleClipReverseCommand>(QList<QUuid> { clipId(1), clipId(11) });
        } },
    { "flip horizontally",
        [] {
            return std::make_shared<ToggleLayerFlipCommand>(
                QList<QUuid> { clipId(8), clipId(5) }, LayerFlipAxis::horizontal);
        } },
    { "flip vertically",
        [] { return std::make_shared<ToggleLayerFlipCommand>(QList<QUuid> { clipId(3) }, LayerFlipAxis::vertical); } },
    { "replace a transition",
        [] {
            TransitionRef t;
            t.id = clipId(509);
            t.betweenClipA = clipId(1);
            t.betweenClipB = clipId(2);
            t.style = TransitionRef::Style::blur;
            return std::make_shared<AddTransitionCommand>(t);
        } },
    { "remove a transition", [] { return std::make_shared<RemoveTransitionCommand>(clipId(501)); } },
    { "webcam layout on the camera clips",
        [] {
            WebcamLayout layout;
            layout.size = 0.3;
            layout.corner = WebcamLayout::Corner::topLeft;
            return std::make_shared<SetWebcamLayoutCommand>(layout, true);
        } },
    { "screen to the front", [] { return std::make_shared<ReorderVisualTrackCommand>(TrackKind::screen, 0); } },
    { "overlay lane to the back",
        [] { return std::make_shared<ReorderStackedLayerCommand>(TrackKind::overlays, 1, 1); } },
    { "layout preset",
        [] { return std::make_shared<ApplyCompositionLayoutCommand>(CompositionLayoutPreset::focusPiP, 5); } },
    { "add a marker over another's id",
        [] {
            TimelineMarker m;
            m.id = clipId(701);
            m.time = MediaTime(9);
            m.label = QStringLiteral("Moved");
            return std::make_shared<AddMarkerCommand>(m);
        } },
    { "modify a marker",
        [] {
            TimelineMarker m = fixture().timeline.markers[1];
            m.time = MediaTime(1);
            return std::make_shared<ModifyMarkerCommand>(m);
        } },
    { "delete markers",
        [] {
            return std::make_shared<DeleteMarkersCommand>(QList<QUuid> { clipId(701), clipId(702) });
        } },
    { "add a title",
        [] {
            return std::make_shared<AddTextClipCommand>(
                AddTextClipCommand::Role::title, MediaTime(3), MediaTime(3), std::nullopt, std::nullopt);
        } },
    { "add a subtitle in the group",
        [] {
            return std::make_shared<AddTextClipCommand>(
                AddTextClipCommand::Role::subtitle, MediaTime(14), MediaTime(3), std::nullopt, clipId(9));
        } },
    { "add a shape over the overlays",
        [] {
            return std::make_shared<AddShapeClipCommand>(ShapeClipStyle::solid(ShapeClipStyle::Kind::star),
                MediaTime(3), MediaTime(4), std::nullopt, ClipKind::shape, std::nullopt, std::nullopt);
        } },
    { "group the overlay and the caption",
        [] {
            return std::make_shared<GroupClipsCommand>(QList<QUuid> { clipId(8), clipId(7), clipId(12) });
        } },
    { "ungroup", [] { return std::make_shared<UngroupClipsCommand>(clipId(9)); } },
    { "use a shape as the mask of the overlay",
        [] {
            return std::make_shared<UseAsMaskCommand>(QList<QUuid> { clipId(13), clipId(12) });
        } },
    { "union of the shapes",
        [] {
            return std::make_shared<ShapeBooleanCommand>(
                QList<QUuid> { clipId(14), clipId(13) }, ShapeBooleanOp::union_, QSizeF(1920, 1080));
        } },
    { "replace the captions",
        [] {
            TimelineClip fresh = timelineClip(30, TrackKind::captions, 1, 2, 0, ClipKind::caption);
            fresh.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("Hello there"));
            return std::make_shared<ApplyCaptionClipsCommand>(
                QList<TimelineClip> { fresh }, true, CaptionApplyMode::replaceExisting);
        } },
    { "transcript path",
        [] { return std::make_shared<SetTranscriptPathCommand>(QStringLiteral("Transcripts/new.json")); } },
    { "freeze the main clip",
        [] {
            static test::FakeFreezeCapture capture;
            return std::make_shared<CreateFreezeFrameCommand>(
                clipId(1), MediaTime(5), QStringLiteral("/nowhere"), MediaTime(1.5), clipId(850), capture);
        } },
    { "trim the main clip before the playhead with ripple",
        [] {
            return std::make_shared<RippleDeleteBeforePlayheadCommand>(
                MediaTime(3), QSet<QUuid> { clipId(1), clipId(3) }, true, std::nullopt, kCapture);
        } },
    { "delete the whole timeline after the playhead",
        [] {
            return std::make_shared<RippleDeleteAfterPlayheadCommand>(
                MediaTime(13), QSet<QUuid> {}, false, std::nullopt, std::set<TrackKind> {});
        } },
    { "delete the whole timeline before the playhead",
        [] {
            return std::make_shared<RippleDeleteBeforePlayheadCommand>(
                MediaTime(4), QSet<QUuid> {}, false, std::nullopt, std::set<TrackKind> {});
        } },
    { "paste a group, the main clip and a zoom on top",
        [] {
            const TimelineClipboard clipboard
                = TimelineClipboard::copying(fixture(), { clipId(9), clipId(1), clipId(8) }, { clipId(1001) });
            return std::make_shared<PasteTimelineItemsCommand>(
                clipboard.clips, clipboard.zooms, PasteTimelineItemsCommand::Placement::stackOnTop());
        } },
    { "paste at a time",
        [] {
            const TimelineClipboard clipboard = TimelineClipboard::copying(fixture(), { clipId(6), clipId(7) }, {});
            return std::make_shared<PasteTimelineItemsCommand>(
                clipboard.clips, clipboard.zooms, PasteTimelineItemsCommand::Placement::at(MediaTime(30)));
        } },
    { "paste a slow speed onto the music",
        [] {
            TimelineClip slow = test::clipNamed(fixture().timeline.clips, 11);
            slow.speed = 0.25;
            return std::make_shared<PasteClipPropertiesCommand>(ClipPropertiesSnapshot::of(slow),
                ClipPropertyChannels { ClipPropertyChannels::speed | ClipPropertyChannels::position },
                QList<QUuid> { clipId(6) }, true, 1920, 1080);
        } },
    { "delete key events",
        [] {
            return std::make_shared<DeleteInteractionEventsCommand>(QList<QUuid> { clipId(903), clipId(902) });
        } },
    { "split all at 5 s", [] { return std::make_shared<SplitAllAtPlayheadCommand>(MediaTime(5), QSet<QUuid> {}); } },
    { "split the caption",
        [] { return std::make_shared<SplitAllAtPlayheadCommand>(MediaTime(13.5), QSet<QUuid> { clipId(7) }); } },
    { "delete a main clip",
        [] {
            return std::make_shared<DeleteClipsCommand>(
                QList<QUuid> { clipId(2) }, false, true, kCapture, std::nullopt);
        } },
    { "ripple delete a main clip",
        [] {
            return std::make_shared<DeleteClipsCommand>(QList<QUuid> { clipId(1) }, true, true, kCapture, std::nullopt);
        } },
    { "ripple delete a group",
        [] {
            return std::make_shared<DeleteClipsCommand>(
                QList<QUuid> { clipId(9) }, true, false, kCapture, std::nullopt);
        } },
    { "nudge the overlay",
        [] {
            return std::make_shared<MoveClipsCommand>(
                QList<Item> { { clipId(8), MediaTime(3.5), {}, {} } }, false, true, kCapture);
        } },
    { "move a main clip with linkage",
        [] {
            return std::make_shared<MoveClipsCommand>(
                QList<Item> { { clipId(2), MediaTime(12), {}, {} } }, false, true, kCapture);
        } },
    { "move the music to another lane",
        [] {
            return std::make_shared<MoveClipsCommand>(
                QList<Item> { { clipId(6), MediaTime(1), TrackKind::soundEffects, 2 } }, false, false, kCapture);
        } },
    { "magnet move of a main clip",
        [] {
            return std::make_shared<MoveClipsCommand>(
                QList<Item> { { clipId(1), MediaTime(25), {}, {} } }, true, true, kCapture);
        } },
    { "move a camera clip onto the other",
        [] {
            return std::make_shared<MoveClipsCommand>(
                QList<Item> { { clipId(3), MediaTime(4), {}, {} } }, false, false, kCapture);
        } },
    { "link",
        [] {
            return std::make_shared<LinkClipsCommand>(QList<QUuid> { clipId(7), clipId(6) });
        } },
    { "unlink", [] { return std::make_shared<UnlinkClipsCommand>(QList<QUuid> { clipId(6) }); } },
    { "swap the main clips", [] { return std::make_shared<SwapClipOrderCommand>(clipId(2), -1); } },
    { "block swap", [] { return std::make_shared<SwapClipBlockOrderCommand>(QList<QUuid> { clipId(3) }, 1); } },
    { "ripple trim a main clip",
        [] { return std::make_shared<TrimClipCommand>(clipId(1), MediaTime(0), MediaTime(8), true); } },
    { "trim the reversed clip",
        [] { return std::make_shared<TrimClipCommand>(clipId(11), MediaTime(6), MediaTime(2), false); } },
    { "batch trim",
        [] {
            return std::make_shared<BatchTrimClipsCommand>(
                QList<BatchTrimClipsCommand::Item> {
                    { clipId(6), MediaTime(2), MediaTime(9) }, { clipId(8), MediaTime(3.5), MediaTime(1) } },
                true);
        } },
    { "square canvas", [] { return std::make_shared<SetCanvasCommand>(squareCanvas()); } },
    { "add a zoom", [] { return std::make_shared<AddZoomCommand>(zoomBlock(9, 3, 7)); } },
    { "modify a zoom over its neighbour",
        [] {
            ZoomBlock z = zoomBlock(1, 5, 9);
            z.isManual = true;
            return std::make_shared<ModifyZoomCommand>(z);
        } },
    { "batch modify zooms",
        [] {
            return std::make_shared<BatchModifyZoomsCommand>(
                QList<ZoomBlock> { zoomBlock(2, 9, 11), zoomBlock(3, 11.5, 13) });
        } },
    { "delete zooms", [] { return std::make_shared<DeleteZoomsCommand>(QList<QUuid> { clipId(1002) }); } },
    { "remove a zoom", [] { return std::make_shared<RemoveZoomCommand>(clipId(1001)); } },
    { "generate smart zoom",
        [] {
            return std::make_shared<GenerateSmartZoomCommand>(
                QList<ZoomBlock> { zoomBlock(7, 3, 5), zoomBlock(8, 16, 18) });
        } },
    { "remove all smart zoom", [] { return std::make_shared<RemoveAllSmartZoomCommand>(); } },
    { "slow the main clip down with ripple",
        [] { return std::make_shared<SetPlaybackSpeedCommand>(clipId(1), 0.5, true); } },
    { "speed the music up", [] { return std::make_shared<SetPlaybackSpeedCommand>(clipId(6), 2, false); } },
    { "volume", [] { return std::make_shared<SetVolumeCommand>(clipId(6), 0); } },
    { "pitch", [] { return std::make_shared<SetChangesPitchCommand>(QList<QUuid> { clipId(6) }, false); } },
    { "mute",
        [] {
            return std::make_shared<SetClipsMutedCommand>(QList<QUuid> { clipId(5), clipId(6) }, true);
        } },
    { "hide a lane",
        [] {
            return std::make_shared<SetLaneHiddenCommand>(TimelineLane { TrackKind::music, 0 }, true);
        } },
    { "lock a lane",
        [] {
            return std::make_shared<SetLaneLockedCommand>(TimelineLane { TrackKind::captions, 0 }, true);
        } },
    { "cursor",
        [] {
            CursorEnhancement c;
            c.scale = 3;
            return std::make_shared<SetCursorCommand>(c);
        } },
    { "key display",
        [] {
            KeyDisplaySettings k;
            k.scale = 2;
            return std::make_shared<SetKeyDisplayCommand>(k);
        } },
    { "interaction sounds",
        [] {
            InteractionSoundSettings s;
            s.volume = 1.2;
            return std::make_shared<SetInteractionSoundsCommand>(s);
        } },
    { "cover",
        [] {
            ProjectCover c;
            c.source = ProjectCover::Source::frame;
            c.frameTime = 3;
            return std::make_shared<SetCoverCommand>(c);
        } },
    // The main spine of the fixture has no gaps: the second case opens one.
    { "magnet gaps of a shape's lane",
        [] { return std::make_shared<MagnetGapsCommand>(QSet<QUuid> { clipId(13) }, std::set<TrackKind> {}); } },
    { "magnet gaps", [] { return std::make_shared<MagnetGapsCommand>(QSet<QUuid> {}, std::set<TrackKind> {}); },
        [](VelotrineProject& project) {
            for (TimelineClip& clip : project.timeline.clips) {
                if (clip.id == clipId(2))
                    clip.start = MediaTime(11);
            }
        } },
};

TEST(EditorCommands, performUndoRedo_undoRestoresExactly_redoRepeatsThePerform)
{
    for (const CommandCase& c : kCases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project = fixture();
        if (c.prepare)
            c.prepare(project);
        test::EditHarness harness(project);
        const VelotrineProject before = harness.project();
        const std::shared_ptr<EditorCommand> command = c.make();
        ASSERT_EQ(harness.perform(command), std::nullopt);
        const VelotrineProject performed = harness.project();
        EXPECT_NE(undoComparable(performed), undoComparable(before)) << "the command changed nothing";

        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, before.timeline.clips);
        EXPECT_EQ(harness.timeline().zooms, before.timeline.zooms);
        EXPECT_EQ(undoComparable(harness.project()), undoComparable(before));

        ASSERT_EQ(harness.redo(), std::nullopt);
        EXPECT_EQ(harness.timeline(), performed.timeline);
        EXPECT_EQ(undoComparable(harness.project()), undoComparable(performed));
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, before.timeline.clips);
        EXPECT_EQ(harness.timeline().zooms, before.timeline.zooms);
        EXPECT_EQ(harness.stack().log().size(), 4);
    }
}

// The worked numbers of the edits in one table: each row performs one edit on its own small
// project through the editor's road and reads one number back.
TEST(EditorCommands, workedNumbers)
{
    const auto zoomRange = [](const VelotrineProject& project, const QUuid& id) {
        for (const ZoomBlock& zoom : project.timeline.zooms) {
            if (zoom.id == id)
                return QStringLiteral("%1-%2").arg(zoom.range.start.seconds).arg(zoom.range.end.seconds);
        }
        return QStringLiteral("gone");
    };
    const auto clip = [](const VelotrineProject& project, int n) -> const TimelineClip& {
        return test::clipNamed(project.timeline.clips, n);
    };
    struct Row {
        const char* name;
        VelotrineProject project;
        std::function<std::shared_ptr<EditorCommand>()> make;
        std::function<QString(const VelotrineProject&)> read;
        QString expected;
    };
    const auto text = [](double a, double b, double c) { return QStringLiteral("%1 %2 in %3").arg(a).arg(b).arg(c); };
    const VelotrineProject ripple = test::projectWith(
        { numberedScreenClip(1, 10, 10), numberedScreenClip(2, 20, 10, 10), numberedScreenClip(3, 30, 10, 20) },
        { zoomBlock(1, 25, 35), zoomBlock(2, 15, 40), zoomBlock(3, 21, 29), zoomBlock(4, 29.9, 31) });
    const auto rippleDelete = [] {
        return std::make_shared<DeleteClipsCommand>(QList<QUuid> { clipId(2) }, true, true, kCapture, std::nullopt);
    };
    const auto moveMain = [] {
        return std::make_shared<MoveClipsCommand>(
            QList<Item> { { clipId(1), MediaTime(5), {}, {} } }, false, true, kCapture);
    };
    const auto companions = [](double offset) {
        return test::projectWith(
            { numberedScreenClip(1, 0, 10), timelineClip(2, TrackKind::camera, offset, 10 - 0.07) });
    };
    TimelineClip title = timelineClip(2, TrackKind::captions, 0, 5, 0, ClipKind::title);
    title.transform.height = 0.1;
    title.transform.width = 0.5;
    CanvasSettings square;
    square.width = 1080;
    square.height = 1080;

    const Row rows[] = {
        { "split at speed 2, left piece", test::projectWith({ numberedScreenClip(1, 5, 8, 10, 2) }),
            [] { return std::make_shared<SplitAllAtPlayheadCommand>(MediaTime(9), QSet<QUuid> {}); },
            [&](const VelotrineProject& p) {
                return text(clip(p, 1).start.seconds, clip(p, 1).duration.seconds, clip(p, 1).sourceIn.seconds);
            },
            QStringLiteral("5 4 in 10") },
        { "split at speed 2, right piece", test::projectWith({ numberedScreenClip(1, 5, 8, 10, 2) }),
            [] { return std::make_shared<SplitAllAtPlayheadCommand>(MediaTime(9), QSet<QUuid> {}); },
            [](const VelotrineProject& p) {
                const TimelineClip& r = p.timeline.clips[1];
                return QStringLiteral("%1 %2 in %3")
                    .arg(r.start.seconds)
                    .arg(r.duration.seconds)
                    .arg(r.sourceIn.seconds);
            },
            QStringLiteral("9 4 in 18") },
        { "ripple delete: zoom 25-35", ripple, rippleDelete,
            [&](const VelotrineProject& p) { return zoomRange(p, clipId(1001)); }, QStringLiteral("20-25") },
        { "ripple delete: zoom 15-40", ripple, rippleDelete,
            [&](const VelotrineProject& p) { return zoomRange(p, clipId(1002)); }, QStringLiteral("15-20") },
        { "ripple delete: zoom 21-29", ripple, rippleDelete,
            [&](const VelotrineProject& p) { return zoomRange(p, clipId(1003)); }, QStringLiteral("gone") },
        { "ripple delete: zoom 29.9-31", ripple, rippleDelete,
            [&](const VelotrineProject& p) { return zoomRange(p, clipId(1004)); }, QStringLiteral("20-21") },
        { "companion 0.05 s off rides along", companions(0.05), moveMain,
            [&](const VelotrineProject& p) { return QString::number(clip(p, 2).start.seconds); },
            QStringLiteral("5.05") },
        { "companion 0.07 s shorter rides along", companions(0), moveMain,
            [&](const VelotrineProject& p) { return QString::number(clip(p, 2).start.seconds); }, QStringLiteral("5") },
        { "companion 0.1 s off stays", companions(0.1), moveMain,
            [&](const VelotrineProject& p) { return QString::number(clip(p, 2).start.seconds); },
            QStringLiteral("0.1") },
        { "trim to 0.0101 s is accepted", test::projectWith({ numberedScreenClip(1, 0, 10) }),
            [] { return std::make_shared<TrimClipCommand>(clipId(1), MediaTime(0), MediaTime(0.0101), false); },
            [&](const VelotrineProject& p) { return QString::number(clip(p, 1).duration.seconds); },
            QStringLiteral("0.0101") },
        { "canvas 1920x1080 to 1080x1080: title height", test::projectWith({ numberedScreenClip(1, 0, 10), title }),
            [square] { return std::make_shared<SetCanvasCommand>(square); },
            [&](const VelotrineProject& p) { return QString::number(clip(p, 2).transform.height, 'g', 10); },
            QStringLiteral("0.05625") },
        { "speed 0.5 on the main clip: zoom 12-14",
            test::projectWith(
                { numberedScreenClip(1, 0, 10), numberedScreenClip(2, 10, 10, 10) }, { zoomBlock(1, 12, 14) }),
            [] { return std::make_shared<SetPlaybackSpeedCommand>(clipId(1), 0.5, true); },
            [&](const VelotrineProject& p) { return zoomRange(p, clipId(1001)); }, QStringLiteral("22-24") },
    };
    for (const Row& row : rows) {
        test::EditHarness harness(row.project);
        ASSERT_EQ(harness.perform(row.make()), std::nullopt) << row.name;
        EXPECT_EQ(row.read(harness.project()), row.expected) << row.name;
    }
    test::EditHarness refused(test::projectWith({ numberedScreenClip(1, 0, 10) }));
    EXPECT_EQ(refused.perform(std::make_shared<TrimClipCommand>(clipId(1), MediaTime(0), MediaTime(0.01), false)),
        QStringLiteral("Duration too short"));
    EXPECT_TRUE(refused.stack().log().isEmpty());
}

TEST(EditPostProcessing, zoomCommandsAreNormalised_otherCommandsAreNot)
{
    VelotrineProject overlapping = fixture();
    overlapping.timeline.zooms = { zoomBlock(1, 2, 6), zoomBlock(2, 5, 7) };
    VelotrineProject afterZoom = overlapping;
    EditPostProcessing::afterPerform(ModifyZoomCommand(zoomBlock(1, 2, 6)), afterZoom);
    ASSERT_EQ(afterZoom.timeline.zooms.size(), 2);
    EXPECT_TRUE(test::hasRange(afterZoom.timeline.zooms[1], 6.04, 8.04));

    VelotrineProject afterClip = overlapping;
    EditPostProcessing::afterPerform(SetVolumeCommand(clipId(6), 1), afterClip);
    EXPECT_EQ(afterClip.timeline.zooms, overlapping.timeline.zooms);

    // Within 0.001 s the blocks are left exactly as they were.
    VelotrineProject close = fixture();
    close.timeline.zooms = { zoomBlock(1, 2, 4), zoomBlock(2, 4.0395, 6) };
    const QList<ZoomBlock> stored = close.timeline.zooms;
    EditPostProcessing::normalizeZoomOverlaps(close);
    EXPECT_EQ(close.timeline.zooms, stored);
    EXPECT_TRUE(EditPostProcessing::commandTouchesZooms(GenerateSmartZoomCommand({})));
    EXPECT_FALSE(EditPostProcessing::commandTouchesZooms(SetCanvasCommand(CanvasSettings {})));
}

TEST(EditPostProcessing, aMoveKeepsTheClipsItGaveALane_andCompactsGroupsUnlessItSetALayer)
{
    // Two music clips overlap after a move: the one moved onto a new lane keeps it.
    VelotrineProject project = test::projectWith(
        { timelineClip(1, TrackKind::music, 0, 4, 0), timelineClip(2, TrackKind::music, 10, 4, 3) });
    MoveClipsCommand move({ { clipId(2), MediaTime(1), std::nullopt, 0 } }, false, false, {});
    move.execute(project);
    EditPostProcessing::afterPerform(move, project);
    EXPECT_EQ(test::clipNamed(project.timeline.clips, 2).layerIndex, 0);
    EXPECT_NE(test::clipNamed(project.timeline.clips, 1).layerIndex, 0);

    // A move in time only compacts the layers: layer 3 alone becomes layer 0.
    VelotrineProject timeOnly = test::projectWith({ timelineClip(1, TrackKind::music, 0, 4, 3) });
    MoveClipsCommand nudge({ { clipId(1), MediaTime(1), std::nullopt, std::nullopt } }, false, false, {});
    nudge.execute(timeOnly);
    EditPostProcessing::afterPerform(nudge, timeOnly);
    EXPECT_EQ(timeOnly.timeline.clips[0].layerIndex, 0);
}

} // namespace
} // namespace velotrine
