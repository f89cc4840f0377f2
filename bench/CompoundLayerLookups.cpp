// The canvas asks, for every layer of a frame, whether its groups are playing and which
// group clips it: microseconds per frame on 1,000 clips nested 5 deep, searching the list at
// each step and through an id index built once per frame.
#include "BenchOptions.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

TimelineClip clipOf(ClipKind kind, const std::optional<QUuid>& parent, double start, double duration)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.kind = kind;
    clip.track = TrackKind::overlays;
    clip.parentID = parent;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    return clip;
}

// 50 chains of four nested groups, sixteen members in each innermost group: 1,000 clips.
QList<TimelineClip> nestedTimeline()
{
    QList<TimelineClip> clips;
    for (int chain = 0; chain < 50; ++chain) {
        const double start = chain * 2.0;
        std::optional<QUuid> parent;
        for (int depth = 0; depth < 4; ++depth) {
            TimelineClip group = clipOf(ClipKind::group, parent, start, 20);
            group.layerIndex = depth;
            parent = group.id;
            clips.append(group);
        }
        for (int member = 0; member < 16; ++member)
            clips.append(clipOf(ClipKind::image, parent, start + member * 0.5, 4));
    }
    return clips;
}

template <typename Frame> double microsecondsPerFrame(int frames, Frame&& frame)
{
    frames = bench::fullOrSmoke(frames, 1);
    int sink = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        sink += frame(10.0 + i * 0.04);
    const auto end = std::chrono::steady_clock::now();
    std::fprintf(stderr, "checksum %d\n", sink);
    return std::chrono::duration<double, std::micro>(end - begin).count() / frames;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const QList<TimelineClip> clips = nestedTimeline();
    const double linear = microsecondsPerFrame(20, [&](double time) {
        int visible = 0;
        for (const TimelineClip& clip : clips) {
            if (CompoundLayer::isLayerVisible(clip, time, clips) && CompoundLayer::clippingGroup(clip, clips))
                ++visible;
        }
        return visible;
    });
    const double indexed = microsecondsPerFrame(500, [&](double time) {
        const CompoundLayer::Hierarchy hierarchy(clips);
        int visible = 0;
        for (const TimelineClip& clip : clips) {
            if (CompoundLayer::isLayerVisible(clip, time, hierarchy) && CompoundLayer::clippingGroup(clip, hierarchy))
                ++visible;
        }
        return visible;
    });
    std::printf("visibility and clipping group of 1000 clips 5 deep, list searches: %s us/frame\n",
        fixedText(linear, 1).c_str());
    std::printf("visibility and clipping group of 1000 clips 5 deep, id index built per frame: %s us/frame\n",
        fixedText(indexed, 1).c_str());
    return 0;
}
