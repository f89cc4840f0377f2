// The drawn cursor per frame: microseconds per cursorSample and per followFocusPosition on a
// 30-minute recording (about 110,000 pointer moves, 1,100 clicks, 2,000 keys, 110 scrolls),
// sampled at 60 frames per second, without clips and through an edited timeline.
#include "BenchOptions.h"
#include "BenchTimeline.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Utilities/NumberText.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

using namespace velotrine;
using bench::event;
using bench::screenClip;

namespace {

constexpr double kLengthSeconds = 30 * 60;

InteractionTrack recording()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    InteractionTrack track;
    track.captureWidth = 2560;
    track.captureHeight = 1440;
    double x = 0.5;
    double y = 0.5;
    int moves = 0;
    for (double time = 0; time < kLengthSeconds; time += 1.0 / 61) {
        if (unit(random) < 0.6) { // rests now and then
            x = std::clamp(x + (unit(random) - 0.5) * 0.03, 0.0, 1.0);
            y = std::clamp(y + (unit(random) - 0.5) * 0.03, 0.0, 1.0);
        }
        track.events.append(event(time, InteractionEventKind::move, x, y));
        ++moves;
        const double roll = unit(random);
        if (roll < 0.01)
            track.events.append(event(time, InteractionEventKind::click, x, y));
        else if (roll < 0.0282)
            track.events.append(event(time, InteractionEventKind::keyActivity, x, y));
        else if (roll < 0.0292) {
            InteractionEvent scroll = event(time, InteractionEventKind::scroll, x, y);
            scroll.deltaY = 2;
            track.events.append(scroll);
        }
    }
    std::fprintf(stderr, "%d moves, %lld events\n", moves, static_cast<long long>(track.events.size()));
    return track;
}

template <typename Call> double microsecondsPerFrame(Call&& call)
{
    const int kFrames = bench::fullOrSmoke(static_cast<int>(kLengthSeconds * 60), 1);
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame)
        call(frame / 60.0);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - begin).count() / kFrames;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const InteractionTrack track = recording();
    CursorEnhancement settings; // idle and scroll hiding on, as new projects start
    // Two cuts of a minute each.
    const QList<TimelineClip> edited
        = { screenClip(0, 600, 0), screenClip(600, 540, 660), screenClip(1140, 600, 1260) };

    double sink = 0;
    const auto first = std::chrono::steady_clock::now();
    sink += track.cursorSample(1, settings, {})->x;
    const double buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();

    const double plain = microsecondsPerFrame([&](double t) {
        if (const auto sample = track.cursorSample(t, settings, {}))
            sink += sample->x + sample->opacity;
    });
    const double mapped = microsecondsPerFrame([&](double t) {
        if (const auto sample = track.cursorSample(t, settings, edited))
            sink += sample->x + sample->opacity;
    });
    const QList<TimelineClip> trimmed = { screenClip(0, 600, 1200) }; // the first 20 minutes cut away
    const double trimmedHead = microsecondsPerFrame([&](double t) {
        if (const auto sample = track.cursorSample(std::fmod(t, 600), settings, trimmed))
            sink += sample->x + sample->opacity;
    });
    const double follow = microsecondsPerFrame([&](double t) {
        if (const auto point = track.followFocusPosition(t, edited, settings.smoothing, 0.65, false))
            sink += point->x();
    });
    std::printf("first cursorSample of the track (tables built): %s ms\n", fixedText(buildMs, 2).c_str());
    std::printf("cursorSample, 30 min track, no clips: %s us/call\n", fixedText(plain, 3).c_str());
    std::printf("cursorSample, 30 min track, edited timeline: %s us/call\n", fixedText(mapped, 3).c_str());
    std::printf(
        "cursorSample, 30 min track, first 20 min trimmed away: %s us/call\n", fixedText(trimmedHead, 3).c_str());
    std::printf("followFocusPosition, 30 min track, edited timeline: %s us/call\n", fixedText(follow, 3).c_str());
    std::fprintf(stderr, "checksum %s\n", fixedText(sink, 3).c_str());
    return 0;
}
