// A drag on the canvas writes the live pose into a copy of the clip on every pointer event:
// microseconds per call for a text clip with 50 keyframes, landing on the playhead and on a
// selected keyframe.
#include "BenchOptions.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

TimelineClip animatedText(int keyframeCount, double length)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.kind = ClipKind::title;
    clip.track = TrackKind::overlays;
    clip.duration = MediaTime(length);
    clip.textStyle = TextClipStyle::titleDefault(QStringLiteral("A title that moves across the canvas"));
    clip.textStyle->wordTimings = TextClipStyle::evenWordTimings(clip.textStyle->text, length);
    for (int i = 0; i < keyframeCount; ++i) {
        LayerKeyframe key;
        key.id = makeUuid();
        key.time = length * i / (keyframeCount - 1);
        key.transform.x = (i % 2) ? 0.3 : 0.7;
        key.textStyle = clip.textStyle;
        key.textStyle->fontSize = 40 + i;
        clip.keyframes.append(key);
    }
    return clip;
}

double microsecondsPerCall(const TimelineClip& stored, const QSet<QUuid>& selection, int calls)
{
    TimelineClip live = stored;
    double sink = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        live.transform.x = 0.2 + 0.6 * i / calls;
        live.textStyle->colorHex = (i % 2) ? QStringLiteral("#FF0000") : QStringLiteral("#00FF00");
        TimelineClip shown = stored;
        const double playhead = stored.duration.seconds * (i % 97) / 97.0;
        shown.applyLiveCanvasPose(live, selection, playhead);
        sink += shown.transform.x + double(shown.keyframes.size());
    }
    const auto end = std::chrono::steady_clock::now();
    std::fprintf(stderr, "checksum %s\n", fixedText(sink, 3).c_str());
    return std::chrono::duration<double, std::micro>(end - begin).count() / calls;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const int kCalls = bench::fullOrSmoke(20'000, 1);
    const TimelineClip stored = animatedText(50, 20);
    std::printf("applyLiveCanvasPose, 50 keyframes, text style, at the playhead: %s us/call\n",
        fixedText(microsecondsPerCall(stored, {}, kCalls), 2).c_str());
    std::printf("applyLiveCanvasPose, 50 keyframes, text style, one selected keyframe: %s us/call\n",
        fixedText(microsecondsPerCall(stored, { stored.keyframes[10].id }, kCalls), 2).c_str());
    return 0;
}
