// The timeline algorithms that run after every edit or on every frame: lane packing of a
// long music track, clip lookups at a time on a large timeline, the fingerprint pass that
// decides whether the clip index is rebuilt, and time mapping through a long main spine.
#include "BenchOptions.h"
#include "Core/Models/TimelineDocument.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"

#include <chrono>
#include <cstdio>
#include <random>

using namespace velotrine;

namespace {

template <typename Body> double microseconds(int repeats, Body&& body)
{
    repeats = bench::fullOrSmoke(repeats, 1);
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        body();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - begin).count() / repeats;
}

void print(const char* label, double value, const char* unit)
{
    std::printf("%s: %s %s\n", label, fixedText(value, 3).c_str(), unit);
}

TimelineClip makeClip(TrackKind track, ClipKind kind, double start, double duration, std::int64_t layer)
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

// 5,000 music clips of 2 to 8 s, starting every 1.5 s on average and scattered over eight
// lanes, so that packing has overlaps to resolve on every step.
TimelineDocument musicTrack(std::mt19937& random)
{
    std::uniform_real_distribution<double> gap(0.5, 2.5);
    std::uniform_real_distribution<double> length(2, 8);
    std::uniform_int_distribution<int> lane(0, 7);
    TimelineDocument timeline;
    double start = 0;
    for (int i = 0; i < 5000; ++i) {
        timeline.clips.append(makeClip(TrackKind::music, ClipKind::music, start, length(random), lane(random)));
        start += gap(random);
    }
    return timeline;
}

// 10,000 clips over a one-hour timeline: a main spine of 500 cuts, and overlays, captions,
// images, music and effects on a few lanes each, with a few long clips.
QList<TimelineClip> largeTimeline(std::mt19937& random)
{
    QList<TimelineClip> clips;
    for (int i = 0; i < 500; ++i) {
        TimelineClip clip = makeClip(TrackKind::screen, ClipKind::screenVideo, i * 7.2, 7.2, 0);
        clip.sourceIn = MediaTime(i * 9.0);
        clips.append(clip);
    }
    const TrackKind tracks[]
        = { TrackKind::overlays, TrackKind::captions, TrackKind::images, TrackKind::music, TrackKind::soundEffects };
    const ClipKind kinds[]
        = { ClipKind::overlay, ClipKind::caption, ClipKind::image, ClipKind::music, ClipKind::soundEffect };
    std::uniform_real_distribution<double> start(0, 3600);
    std::uniform_real_distribution<double> length(0.5, 6);
    std::uniform_int_distribution<int> lane(0, 3);
    for (int i = 0; clips.size() < 10000; ++i) {
        const int track = i % 5;
        const double duration = (i % 997 == 0) ? 120.0 : length(random);
        clips.append(makeClip(tracks[track], kinds[track], start(random), duration, lane(random)));
    }
    return clips;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    std::mt19937 random(20240611);
    double sink = 0;

    const TimelineDocument music = musicTrack(random);
    TimelineDocument packed;
    print("resolveOverlaps (packTrack, separate, compact) on 5000 music clips",
        microseconds(20,
            [&] {
                packed = music;
                TimelineClipLaneResolver::resolveOverlaps(packed, {});
            })
            / 1000.0,
        "ms");
    print("of which copying the 5000 clips (the edit's project copy)",
        microseconds(20,
            [&] {
                packed = music;
                packed.clips.detach();
            })
            / 1000.0,
        "ms");
    TimelineDocument settled = packed;
    print("resolveOverlaps on 5000 settled music clips",
        microseconds(20, [&] { TimelineClipLaneResolver::resolveOverlaps(settled, {}); }) / 1000.0, "ms");
    std::int64_t lanes = 0;
    for (const TimelineClip& clip : packed.clips)
        lanes = std::max(lanes, clip.layerIndex + 1);
    print("lanes after packing", double(lanes), "lanes");

    const QList<TimelineClip> clips = largeTimeline(random);
    print("TimelineClipIndex build, 10000 clips",
        microseconds(50, [&] { sink += TimelineClipIndex(clips).records.size(); }) / 1000.0, "ms");
    print("fingerprint pass, 10000 clips",
        microseconds(200, [&] { sink += double(TimelineClipIndex::fingerprint(clips) & 1); }), "us");
    TimelineClipIndexCache cache;
    cache.resolve(clips);
    print("cache resolve without change, 10000 clips",
        microseconds(200, [&] { sink += cache.resolve(clips).records.size(); }), "us");

    const TimelineClipIndex index(clips);
    std::uniform_real_distribution<double> time(0, 3600);
    std::size_t found = 0;
    print("ids(at:pad:) on 10000 clips",
        microseconds(20000, [&] { found += std::size_t(index.ids(time(random), 0.005).size()); }), "us");
    print("clips found per query", double(found) / bench::fullOrSmoke(20000.0, 1.0), "clips");
    const auto notText = [](const TimelineClipIndex::Record& record) { return !record.isTextLike(); };
    print("ids(at:pad:where:) on 10000 clips",
        microseconds(20000, [&] { sink += index.ids(time(random), 0.005, notText).size(); }), "us");

    const TimelineTimeMapper::MainSpine spine(clips);
    print("MainSpine sourceTime, 500 cuts",
        microseconds(20000, [&] { sink += spine.sourceTime(time(random)).value_or(0); }), "us");
    print("MainSpine timelineTime, 500 cuts",
        microseconds(20000, [&] { sink += spine.timelineTime(time(random) * 1.25).value_or(0); }), "us");
    print("TimelineTimeMapper sourceTime from 10000 clips (picks the spine each call)",
        microseconds(200, [&] { sink += TimelineTimeMapper::sourceTime(time(random), clips).value_or(0); }), "us");

    std::fflush(stdout);
    std::fprintf(stderr, "checksum %s\n", fixedText(sink, 1).c_str());
    return 0;
}
