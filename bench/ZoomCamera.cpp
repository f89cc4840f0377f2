// The zoom camera per frame: microseconds per ZoomLayout::frame on a one-hour recording with
// pointer samples at 60 Hz (about 216,000 events) and a zoom block every 20 s, with and
// without cursor follow, sampled at 60 frames per second; and milliseconds per
// SmartZoomEngine::generate on a recording of 5,000 clicks.
#include "BenchOptions.h"
#include "BenchTimeline.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Timeline/SmartZoomEngine.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

using namespace velotrine;
using bench::screenClip;

namespace {

constexpr double kLengthSeconds = 60 * 60;

InteractionTrack recording()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    InteractionTrack track;
    track.captureWidth = 1920;
    track.captureHeight = 1080;
    double x = 0.5;
    double y = 0.5;
    for (int i = 0; i < static_cast<int>(kLengthSeconds * 60); ++i) {
        if (unit(random) < 0.6) {
            x = std::clamp(x + (unit(random) - 0.5) * 0.03, 0.0, 1.0);
            y = std::clamp(y + (unit(random) - 0.5) * 0.03, 0.0, 1.0);
        }
        InteractionEvent event;
        event.time = MediaTime(i / 60.0);
        event.x = x;
        event.y = y;
        track.events.append(event);
    }
    return track;
}

QList<ZoomBlock> zooms(bool follow)
{
    QList<ZoomBlock> blocks;
    for (double start = 5; start + 8 < kLengthSeconds; start += 20) {
        ZoomBlock zoom;
        zoom.id = makeUuid();
        zoom.range = MediaRange { MediaTime(start), MediaTime(start + 8) };
        zoom.strength = 0.6;
        zoom.targetX = 0.3;
        zoom.targetY = 0.6;
        zoom.followCursor = follow;
        zoom.motionStyle = ZoomMotionStyle::slide;
        blocks.append(zoom);
    }
    return blocks;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const InteractionTrack track = recording();
    const QList<TimelineClip> clips = { screenClip(0, 1800, 0), screenClip(1800, 1790, 1810) };
    const CursorEnhancement cursor;
    ZoomLayout::PlateContext plate { 1600, 900, {}, 16.0 / 9.0 };
    plate.contentTransform.cropLeft = 0.05;
    std::fprintf(stderr, "%lld events\n", static_cast<long long>(track.events.size()));

    for (bool follow : { false, true }) {
        const QList<ZoomBlock> blocks = zooms(follow);
        (void)ZoomLayout::frame(10, blocks, &track, clips, cursor, 0.38, 0.4, {}, plate); // builds the tables
        const int kFrames = bench::fullOrSmoke(static_cast<int>(kLengthSeconds * 60), 1);
        double sink = 0;
        const auto begin = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            const ZoomLayout::Frame camera
                = ZoomLayout::frame(frame / 60.0, blocks, &track, clips, cursor, 0.38, 0.4, {}, plate);
            sink += camera.windowMinX + camera.scale;
        }
        const auto end = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(end - begin).count() / kFrames;
        std::printf("ZoomLayout::frame, one-hour track, %s: %s us/frame\n",
            follow ? "cursor follow" : "no cursor follow", fixedText(us, 3).c_str());
        std::fprintf(stderr, "checksum %s\n", fixedText(sink, 3).c_str());
    }

    // 5,000 clicks among the pointer samples, in bursts of nearby clicks.
    InteractionTrack clicked = track;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    double time = 1;
    for (int i = 0; i < 5000; ++i) {
        time += unit(random) < 0.3 ? 1 + unit(random) * 4 : unit(random) * 0.8;
        InteractionEvent click;
        click.time = MediaTime(std::fmod(time, kLengthSeconds));
        click.kind = i % 10 == 0 ? InteractionEventKind::doubleClick : InteractionEventKind::click;
        click.x = unit(random);
        click.y = unit(random);
        clicked.events.append(click);
    }
    const SmartZoomEngine engine;
    const SmartZoomSettings settings;
    const int kRuns = bench::fullOrSmoke(20, 1);
    qsizetype blocks = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int run = 0; run < kRuns; ++run)
        blocks += engine.generate(clicked, settings, clips).size();
    const auto end = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(end - begin).count() / kRuns;
    std::printf("SmartZoomEngine::generate, 5000 clicks in a one-hour track: %s ms/call\n", fixedText(ms, 3).c_str());
    std::fprintf(stderr, "%lld blocks\n", static_cast<long long>(blocks / kRuns));
    return 0;
}
