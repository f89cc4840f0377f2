// The latency of one edit as the editor runs it: copy the open project and perform the command
// on the stack, which post-processes the copy (lane repair, zoom normalisation for zoom edits)
// and records what the repairs changed. Keyboard nudges repeat at key rate, so each should
// take a few milliseconds on a long timeline: 2,000 clips (300 main screen clips with their
// camera and microphone, music, overlays and captions) and 300 zoom blocks; and the undo
// record of a group nudge should stay far smaller than the clip list.
#include "BenchOptions.h"
#include "Core/Commands/CommandStack.h"
#include "Core/Commands/DeleteClipsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ModifyZoomCommand.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Commands/SplitAllAtPlayheadCommand.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace velotrine;

namespace {

const std::set<TrackKind> kCapture { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio,
    TrackKind::interactionSounds };

TimelineClip makeClip(TrackKind track, ClipKind kind, double start, double duration, std::int64_t layer = 0)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.kind = kind;
    clip.track = track;
    clip.layerIndex = layer;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    return clip;
}

struct Fixture {
    VelotrineProject project;
    QList<QUuid> screenIDs;
    QList<QUuid> overlayIDs;
    QUuid groupID;
};

Fixture longTimeline()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> length(6, 14);
    Fixture fixture;
    TimelineDocument& timeline = fixture.project.timeline;
    double start = 0;
    for (int i = 0; i < 300; ++i) {
        const double duration = length(random);
        TimelineClip screen = makeClip(TrackKind::screen, ClipKind::screenVideo, start, duration);
        screen.sourceIn = MediaTime(start);
        fixture.screenIDs.append(screen.id);
        timeline.clips.append(screen);
        timeline.clips.append(makeClip(TrackKind::camera, ClipKind::cameraVideo, start, duration));
        timeline.clips.append(makeClip(TrackKind::microphone, ClipKind::microphoneAudio, start, duration));
        ZoomBlock zoom;
        zoom.id = makeUuid();
        zoom.range = MediaRange { MediaTime(start + 1), MediaTime(start + std::min(4.0, duration - 1)) };
        zoom.isManual = i % 3 == 0;
        timeline.zooms.append(zoom);
        start += duration;
    }
    const double end = start;
    for (int i = 0; i < 200; ++i)
        timeline.clips.append(makeClip(TrackKind::music, ClipKind::music, end * i / 200, 8, i % 2));
    for (int i = 0; i < 400; ++i) {
        TimelineClip overlay = makeClip(TrackKind::overlays, ClipKind::overlay, end * i / 400, 3, i % 3);
        fixture.overlayIDs.append(overlay.id);
        timeline.clips.append(overlay);
    }
    for (int i = 0; i < 500; ++i)
        timeline.clips.append(makeClip(TrackKind::captions, ClipKind::caption, end * i / 500, 2.5));
    // A group of 200 image members, each with two keyframes.
    TimelineClip group = makeClip(TrackKind::images, ClipKind::group, end / 3, 60);
    fixture.groupID = group.id;
    timeline.clips.append(group);
    for (int i = 0; i < 200; ++i) {
        TimelineClip member = makeClip(TrackKind::images, ClipKind::image, end / 3 + i * 0.3, 2, i % 4);
        member.parentID = group.id;
        member.keyframes = { LayerKeyframe {}, LayerKeyframe {} };
        member.keyframes[0].id = makeUuid();
        member.keyframes[1].id = makeUuid();
        member.keyframes[1].time = 1;
        timeline.clips.append(member);
    }
    std::stable_sort(timeline.clips.begin(), timeline.clips.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    TimelineClipLaneResolver::resolveOverlaps(fixture.project, {});
    return fixture;
}

double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// Median milliseconds of the whole road, each run from the same open project; the bytes of
// the last run's undo record (the repairs' diff and, when given, the command's own record).
void measure(const char* label, const VelotrineProject& open, int runs,
    const std::function<std::shared_ptr<EditorCommand>()>& make,
    const std::function<qsizetype(const EditorCommand&)>& commandRecordBytes = {})
{
    std::vector<double> total;
    qsizetype recordBytes = 0;
    CommandStack stack;
    for (int i = 0; i < runs; ++i) {
        const std::shared_ptr<EditorCommand> command = make();
        const auto begin = std::chrono::steady_clock::now();
        VelotrineProject copy = open;
        stack.perform(command, copy);
        const auto end = std::chrono::steady_clock::now();
        total.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        recordBytes = stack.repairsAt(0).byteCount() + (commandRecordBytes ? commandRecordBytes(*command) : 0);
        stack.clearHistory();
    }
    std::printf("%s, perform with post-processing: %s ms\n", label, fixedText(median(total), 3).c_str());
    std::printf("%s, undo record: %lld bytes\n", label, static_cast<long long>(recordBytes));
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const Fixture fixture = longTimeline();
    const VelotrineProject& open = fixture.project;
    std::printf("clips: %lld, zoom blocks: %lld\n", static_cast<long long>(open.timeline.clips.size()),
        static_cast<long long>(open.timeline.zooms.size()));
    const QUuid overlay = fixture.overlayIDs[200];
    const TimelineClip* overlayClip = nullptr;
    const TimelineClip* mainClip = nullptr;
    const QUuid main = fixture.screenIDs[150];
    for (const TimelineClip& clip : open.timeline.clips) {
        if (clip.id == overlay)
            overlayClip = &clip;
        if (clip.id == main)
            mainClip = &clip;
    }
    const double nudge = 1.0 / 30.0;
    const int runs = bench::fullOrSmoke(41, 1);

    measure("nudge an overlay", open, runs, [&] {
        return std::make_shared<MoveClipsCommand>(
            QList<MoveClipsCommand::Item> { { overlay, MediaTime(overlayClip->start.seconds + nudge), {}, {} } }, false,
            true, kCapture);
    });
    measure("nudge a main screen clip with its companions", open, runs, [&] {
        return std::make_shared<MoveClipsCommand>(
            QList<MoveClipsCommand::Item> { { main, MediaTime(mainClip->start.seconds + nudge), {}, {} } }, false, true,
            kCapture);
    });
    measure("split every clip at the playhead", open, runs, [&] {
        return std::make_shared<SplitAllAtPlayheadCommand>(MediaTime(mainClip->start.seconds + 2.5), QSet<QUuid> {});
    });
    measure("ripple delete a main screen clip", open, runs, [&] {
        return std::make_shared<DeleteClipsCommand>(QList<QUuid> { main }, true, true, kCapture, std::nullopt);
    });
    ZoomBlock moved = open.timeline.zooms[150];
    moved.range.start = MediaTime(moved.range.start.seconds + nudge);
    moved.range.end = MediaTime(moved.range.end.seconds + nudge);
    measure("nudge a zoom block", open, runs, [&] { return std::make_shared<ModifyZoomCommand>(moved); });

    qsizetype clipListBytes = 0;
    const TimelineClip* groupClip = nullptr;
    for (const TimelineClip& clip : open.timeline.clips) {
        clipListBytes += PostProcessingDiff::clipByteCount(clip);
        if (clip.id == fixture.groupID)
            groupClip = &clip;
    }
    std::printf("clip list: %lld bytes\n", static_cast<long long>(clipListBytes));
    measure(
        "nudge a group of 200 members (x + 0.001)", open, runs,
        [&] {
            TimelineClip nudged = *groupClip;
            nudged.transform.x += 0.001;
            return std::make_shared<ModifyClipCommand>(nudged);
        },
        [](const EditorCommand& command) {
            const auto& modify = static_cast<const ModifyClipCommand&>(command);
            qsizetype bytes = PostProcessingDiff::clipByteCount(*modify.previous());
            bytes += modify.previousDescendants().value_or(QList<ModifyClipCommand::MemberPose> {}).size()
                * qsizetype(sizeof(ModifyClipCommand::MemberPose));
            return bytes;
        });
    return 0;
}
