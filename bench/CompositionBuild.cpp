// The composition the preview rebuilds after edits: both rebuild signatures over 2,000
// clips (computed on every view update), and the build of a main lane cut 1,000 times.
#include "BenchOptions.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace velotrine;
namespace Builder = TimelineCompositionBuilder;

namespace {

// A recording of an hour, known without reading a file, so the figures are the builder's.
class MemoryProbe final : public MediaProbe {
public:
    MediaAsset probe(const QString& path) const override
    {
        MediaAsset asset;
        asset.path = path;
        asset.durationSeconds = 3600;
        MediaTrack video;
        video.streamIndex = 0;
        video.kind = MediaTrackKind::video;
        video.durationSeconds = 3600;
        asset.tracks.push_back(video);
        MediaTrack audio = video;
        audio.streamIndex = 1;
        audio.kind = MediaTrackKind::audio;
        asset.tracks.push_back(audio);
        return asset;
    }
};

TimelineClip clipAt(TrackKind track, ClipKind kind, double start, double duration, double sourceIn)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.track = track;
    clip.kind = kind;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.sourceIn = MediaTime(sourceIn);
    return clip;
}

// 2,000 clips the way a long edit has them: a main lane cut every 1.5 s (some sped up, some
// moved), system audio mirroring it, microphone takes of four files, b-roll, music, clicks.
QList<TimelineClip> busyTimeline(QList<MediaReference>& media)
{
    for (int i = 0; i < 8; ++i) {
        MediaReference reference;
        reference.id = makeUuid();
        reference.relativePath = QStringLiteral("Media/Imported/take %1.mov").arg(i);
        media.append(reference);
    }
    QList<TimelineClip> clips;
    double source = 0;
    for (int i = 0; i < 800; ++i) {
        TimelineClip clip = clipAt(TrackKind::screen, ClipKind::screenVideo, i * 1.5, 1.5, source);
        clip.speed = i % 7 == 0 ? 2.0 : 1.0;
        source += 1.5 * clip.speed + (i % 5 == 0 ? 0.4 : 0.0);
        clips.append(clip);
        TimelineClip sound = clip;
        sound.id = makeUuid();
        sound.track = TrackKind::systemAudio;
        sound.kind = ClipKind::systemAudio;
        sound.volume = i % 3 == 0 ? 0.8 : 1.0;
        clips.append(sound);
    }
    for (int i = 0; i < 200; ++i) {
        TimelineClip take = clipAt(TrackKind::microphone, ClipKind::microphoneAudio, i * 6.0, 5.0, i * 5.0);
        take.mediaID = media[i % 4].id;
        take.layerIndex = i % 2;
        clips.append(take);
    }
    for (int i = 0; i < 100; ++i) {
        TimelineClip broll = clipAt(TrackKind::broll, ClipKind::broll, i * 12.0, 4.0, 0);
        broll.mediaID = media[4 + i % 2].id;
        clips.append(broll);
        TimelineClip music = clipAt(TrackKind::music, ClipKind::music, i * 12.0, 12.0, i * 12.0);
        music.mediaID = media[6 + i % 2].id;
        clips.append(music);
    }
    while (clips.size() < 2000)
        clips.append(clipAt(TrackKind::interactionSounds, ClipKind::interactionSound, clips.size() * 0.37, 0.12, 0));
    return clips;
}

// The main lane split 1,000 times; `moved` shifts every other cut by 0.25 s (a gap).
QList<TimelineClip> splitLane(bool moved)
{
    QList<TimelineClip> clips;
    for (int i = 0; i < 1000; ++i) {
        const double start = i * 0.9 + (moved ? (i / 2) * 0.25 : 0.0);
        clips.append(clipAt(TrackKind::screen, ClipKind::screenVideo, start, 0.9, i * 0.9));
    }
    return clips;
}

template <typename Body> double milliseconds(int repeats, Body&& body)
{
    repeats = bench::fullOrSmoke(repeats, 1);
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        body();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - begin).count() / repeats;
}

void print(const char* label, double value, const char* unit)
{
    std::printf("%s: %s %s\n", label, fixedText(value, 3).c_str(), unit);
}

void printCount(const char* label, std::size_t value, const char* unit)
{
    std::printf("%s: %s %s\n", label, integerText((long long)value).c_str(), unit);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QList<MediaReference> media;
    const QList<TimelineClip> clips = busyTimeline(media);
    const QList<TrackKind> hiddenTracks { TrackKind::captions };
    const QStringList hiddenLanes { QStringLiteral("overlays#2") };
    std::size_t sink = 0;
    print("topology signature, 2000 clips",
        milliseconds(200,
            [&] {
                sink += Builder::compositionTopologySignature(clips, media, hiddenTracks, hiddenLanes, true, true)
                            .size();
            }),
        "ms");
    print("audio gain signature, 2000 clips",
        milliseconds(200,
            [&] { sink += Builder::audioGainTopologySignature(clips, media, hiddenTracks, hiddenLanes, 0.8).size(); }),
        "ms");

    const MemoryProbe probe;
    const QString recording = QStringLiteral("/package/Media/screen.mov");
    for (bool moved : { false, true }) {
        const QList<TimelineClip> lane = splitLane(moved);
        std::size_t segments = 0;
        const double build = milliseconds(50, [&] {
            Composition composition;
            const auto result = Builder::insertScreenVideo(composition, probe, recording, lane, std::nullopt);
            segments = composition.track(result.trackId)->segments().size();
        });
        std::size_t audioSegments = 0;
        const double audio = milliseconds(50, [&] {
            Composition composition;
            const auto laid = Builder::insertAudioLane(
                composition, probe, { recording, 1.0f, std::nullopt }, lane, compositionTicks(1200));
            audioSegments = composition.track(laid.front().trackId())->segments().size();
        });
        std::printf("%s\n",
            moved ? "main lane of 1000 splits, every other cut moved (500 gaps):"
                  : "main lane of 1000 splits, none moved:");
        print("  screen video track build", build, "ms");
        printCount("  screen video segments", segments, "segments");
        print("  mirrored system audio lane build", audio, "ms");
        printCount("  system audio segments", audioSegments, "segments");
    }

    // The same through the real probe, on a generated movie (the probe opens the file once).
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("screen.mp4"));
    TestPatternOptions options;
    options.durationSeconds = 2.0;
    writeTestPattern(movie, options);
    const FFmpegMediaProbe realProbe;
    print("probe of a generated movie", milliseconds(50, [&] { sink += realProbe.probe(movie).tracks.size(); }), "ms");
    std::fprintf(stderr, "checksum %zu\n", sink);
    return 0;
}
