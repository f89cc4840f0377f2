// Key chips per frame: microseconds per keyDisplaySamples on a 30-minute recording (about
// 110,000 pointer moves and 2,000 labelled key presses) sampled at 60 frames per second,
// without clips and through an edited timeline, against the plain walk from the newest event
// back; the two must agree on every frame.
#include "BenchOptions.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Utilities/NumberText.h"

#include <chrono>
#include <cstdio>
#include <random>

using namespace velotrine;

namespace {

constexpr double kLengthSeconds = 30 * 60;
constexpr int kFrames = static_cast<int>(kLengthSeconds * 60);

InteractionTrack recording()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    InteractionTrack track;
    int keys = 0;
    for (double time = 0; time < kLengthSeconds; time += 1.0 / 61) {
        InteractionEvent move;
        move.id = QUuid::createUuid();
        move.time = MediaTime(time);
        move.x = unit(random);
        move.y = unit(random);
        track.events.append(move);
        if (unit(random) < 0.018) {
            InteractionEvent key = move;
            key.id = QUuid::createUuid();
            key.kind = InteractionEventKind::keyActivity;
            key.keyLabel = keys % 5 == 0 ? QStringLiteral("⌘S") : QString(QChar(u'a' + keys % 26));
            track.events.append(key);
            ++keys;
        }
    }
    std::fprintf(stderr, "%lld events, %d key presses\n", static_cast<long long>(track.events.size()), keys);
    return track;
}

TimelineClip screenClip(double start, double duration, double sourceIn)
{
    TimelineClip clip;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.sourceIn = MediaTime(sourceIn);
    return clip;
}

// The chips by walking every event from the last, as the sampling is defined.
QList<InteractionTrack::KeyChipSample> walkedSamples(
    const InteractionTrack& track, double t, const KeyDisplaySettings& settings, const QList<TimelineClip>& clips)
{
    const double s = clips.isEmpty() ? t : TimelineTimeMapper::sourceTime(t, clips).value_or(t);
    const double h = settings.effectiveHoldDuration();
    const double f = 0.65 * h;
    const double fade = std::max(h - f, 0.05);
    QList<InteractionTrack::KeyChipSample> chips;
    for (qsizetype i = track.events.size() - 1; i >= 0; --i) {
        const InteractionEvent& e = track.events[i];
        if (e.kind != InteractionEventKind::keyActivity || !e.keyLabel || e.keyLabel->isEmpty())
            continue;
        const double a = s - e.time.seconds;
        if (a < -0.02 || a > h)
            continue;
        chips.append({ e.id, *e.keyLabel, a <= f ? 1.0 : std::max(1 - (a - f) / fade, 0.0), a });
        if (chips.size() >= settings.effectiveMaxVisible())
            break;
    }
    std::reverse(chips.begin(), chips.end());
    return chips;
}

template <typename Call> double microsecondsPerFrame(Call&& call, int frames = kFrames)
{
    frames = bench::fullOrSmoke(frames, 1);
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame)
        call(frame * (kFrames / frames) / 60.0);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - begin).count() / frames;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const InteractionTrack track = recording();
    const KeyDisplaySettings settings;
    const QList<TimelineClip> edited
        = { screenClip(0, 600, 0), screenClip(600, 540, 660), screenClip(1140, 600, 1260) };

    std::size_t shown = 0;
    const auto first = std::chrono::steady_clock::now();
    shown += track.keyDisplaySamples(1, settings, {}).size();
    const double buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();

    const double plain
        = microsecondsPerFrame([&](double t) { shown += track.keyDisplaySamples(t, settings, {}).size(); });
    const double mapped
        = microsecondsPerFrame([&](double t) { shown += track.keyDisplaySamples(t, settings, edited).size(); });
    // The plain walk is slow: one frame in 60 is enough to time it.
    const double walked = microsecondsPerFrame(
        [&](double t) { shown += walkedSamples(track, t, settings, edited).size(); }, kFrames / 60);

    int mismatches = 0;
    for (int frame = 0; frame < kFrames; frame += bench::fullOrSmoke(7, 997)) {
        const double t = frame / 60.0;
        if (track.keyDisplaySamples(t, settings, edited) != walkedSamples(track, t, settings, edited))
            ++mismatches;
    }
    std::printf("first keyDisplaySamples of the track (index built): %s ms\n", fixedText(buildMs, 2).c_str());
    std::printf("keyDisplaySamples, 30 min track, no clips: %s us/call\n", fixedText(plain, 3).c_str());
    std::printf("keyDisplaySamples, 30 min track, edited timeline: %s us/call\n", fixedText(mapped, 3).c_str());
    std::printf("walk over every event, 30 min track, edited timeline: %s us/call\n", fixedText(walked, 3).c_str());
    std::printf("frames differing from the walk: %d\n", mismatches);
    std::fprintf(stderr, "chips shown %zu\n", shown);
    return mismatches == 0 ? 0 : 1;
}
