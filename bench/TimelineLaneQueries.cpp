// Timeline panel queries on a 5,000-clip project over every track and several layers with
// 500 zoom blocks: microseconds per call of the lane list (memo hit and rebuild), the
// reorderable lanes, the playhead and the insert time.
#include "Features/Timeline/Panel/TimelineLaneQueries.h"
#include "BenchOptions.h"
#include "Core/Models/VelotrineProject.h"

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

VelotrineProject project()
{
    VelotrineProject result;
    const auto tracks = allTrackKinds();
    for (int i = 0; i < 5000; ++i) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = tracks[i % tracks.size()];
        clip.layerIndex = supportsMultipleLanes(clip.track) ? (i / 16) % 4 : 0;
        clip.start = MediaTime((i / 16) * 1.5);
        clip.duration = MediaTime(1.2);
        result.timeline.clips.append(clip);
    }
    for (int i = 0; i < 500; ++i) {
        ZoomBlock zoom;
        zoom.id = QUuid::createUuid();
        zoom.range = MediaRange { MediaTime(i * 3.0), MediaTime(i * 3.0 + 2) };
        result.timeline.zooms.append(zoom);
    }
    return result;
}

template <typename Body> double microsecondsPerCall(int calls, Body&& body)
{
    calls = bench::fullOrSmoke(calls, 1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        body(i);
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / calls;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const VelotrineProject big = project();
    TimelineLaneQueries queries;
    TimelineLaneQueries::Inputs in;
    in.project = &big;
    in.pixelsPerSecond = 40;
    qsizetype sink = 0;

    const double rebuild = microsecondsPerCall(200, [&](int i) {
        in.projectRevision = static_cast<std::uint64_t>(i) + 1;
        sink += queries.lanes(in).size();
    });
    const double hit = microsecondsPerCall(20000, [&](int) { sink += queries.lanes(in).size(); });
    const double reorderable = microsecondsPerCall(20000, [&](int) { sink += queries.reorderableLanes(in).size(); });
    queries.resolvedPlayhead(in, 0); // ranges built once per revision
    const double playhead
        = microsecondsPerCall(2000, [&](int i) { sink += qsizetype(queries.resolvedPlayhead(in, i * 0.7)); });
    const double insert = microsecondsPerCall(
        2000, [&](int i) { sink += qsizetype(queries.resolvedInsertTime(in, i * 0.7, TrackKind::music)); });

    std::printf("lanes rebuild: %.2f us\n", rebuild);
    std::printf("lanes memo hit: %.3f us\n", hit);
    std::printf("reorderableLanes: %.3f us\n", reorderable);
    std::printf("resolvedPlayhead: %.3f us\n", playhead);
    std::printf("resolvedInsertTime: %.3f us\n", insert);
    return sink == -1 ? 1 : 0;
}
