// The latency of one edit as the editor runs it: copy the open project, perform the command on
// the stack, post-process the copy (lane repair, zoom normalisation for zoom edits). Keyboard
// nudges repeat at key rate, so each should take a few milliseconds on a long timeline:
// 2,000 clips (300 main screen clips with their camera and microphone, music, overlays and
// captions) and 300 zoom blocks.
#include "Core/Commands/CommandStack.h"
#include "Core/Commands/DeleteClipsCommand.h"
#include "Core/Commands/EditPostProcessing.h"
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

// Median milliseconds of the whole road and of its post-processing, each run from the same
// open project.
void measure(const char* label, const VelotrineProject& open, int runs,
    const std::function<std::shared_ptr<EditorCommand>()>& make)
{
    std::vector<double> total;
    std::vector<double> post;
    CommandStack stack;
    for (int i = 0; i < runs; ++i) {
        const std::shared_ptr<EditorCommand> command = make();
        const auto begin = std::chrono::steady_clock::now();
        VelotrineProject copy = open;
        stack.perform(command, copy);
        const auto performed = std::chrono::steady_clock::now();
        EditPostProcessing::afterPerform(*command, copy);
        const auto end = std::chrono::steady_clock::now();
        total.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        post.push_back(std::chrono::duration<double, std::milli>(end - performed).count());
        stack.clearHistory();
    }
    std::printf("%s, perform + post-processing: %s ms\n", label, fixedText(median(total), 3).c_str());
    std::printf("%s, of which post-processing: %s ms\n", label, fixedText(median(post), 3).c_str());
}

} // namespace

int main()
{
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
    const int runs = 41;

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
    return 0;
}
