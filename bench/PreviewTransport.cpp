// The preview stage's per-change and per-frame costs: the four rebuild signatures on the
// 2,000-clip project (computed once per change of the inputs), and the transport's frame tick
// with the playhead line's hook while the real player plays a 10 s recording, ticked at 60 Hz
// for 10 s (the player's own threads not counted). One figure per line.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "LargeProject.h"

#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewSignatures.h"
#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

double nowMs() { return HostClock::now() * 1000.0; }

void runFor(double seconds)
{
    const double end = HostClock::now() + seconds;
    while (HostClock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    // The session's window actions need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    PreviewPlayerInputs large;
    large.project = bench::largeProject();
    std::size_t sink = 0;
    double total = 0;
    double worst = 0;
    const int rounds = bench::fullOrSmoke(20, 1);
    for (int i = 0; i < rounds; ++i) {
        large.project->timeline.clips[std::size_t(i) % 10].volume = 0.5 + 0.01 * i; // an edit
        const double start = nowMs();
        sink += PreviewSignatures::compositionTopology(large).size() + PreviewSignatures::audioMix(large).size()
            + PreviewSignatures::zoomBlocks(large).size() + PreviewSignatures::mainScreenLook(large).size();
        const double spent = nowMs() - start;
        total += spent;
        worst = std::max(worst, spent);
    }
    std::printf("four signatures on 2000 clips mean %.3f ms\n", total / rounds);
    const struct {
        const char* name;
        QString (*signature)(const PreviewPlayerInputs&);
    } parts[] = { { "topology", PreviewSignatures::compositionTopology }, { "mix", PreviewSignatures::audioMix },
        { "zoom", PreviewSignatures::zoomBlocks }, { "look", PreviewSignatures::mainScreenLook } };
    for (const auto& part : parts) {
        const double start = nowMs();
        const int calls = bench::fullOrSmoke(5, 1);
        for (int i = 0; i < calls; ++i)
            sink += part.signature(large).size();
        std::printf("signature %s %.3f ms\n", part.name, (nowMs() - start) / calls);
    }
    std::printf("four signatures on 2000 clips worst %.3f ms\n", worst);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.mp4"));
    TestPatternOptions options;
    options.size = QSize(1280, 720);
    options.durationSeconds = bench::fullOrSmoke(12.0, 1.0);
    options.audio = TestPatternAudio::aac;
    writeTestPattern(path, options);

    bench::BenchSession benchSession;
    EditorSession& session = benchSession.session;
    PlayheadClock& clock = session.clock();
    PlaybackEngine& engine = session.engine();
    double playheadLine = 0;
    engine.renderPlayhead = [&] { playheadLine = clock.seconds(); };
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    VelotrineProject project;
    TimelineClip clip;
    clip.track = TrackKind::screen;
    clip.duration = MediaTime(options.durationSeconds);
    project.timeline.clips = { clip };
    inputs.project = project;
    PreviewTransport transport(state, session, inputs, clock, engine, {});
    auto player = std::make_unique<FFmpegPreviewMediaPlayer>();
    player->replaceCurrentItem(PreviewPlayerItem::plainFile(path, FFmpegMediaProbe()));
    state.player = std::move(player);
    runFor(bench::fullOrSmoke(0.3, 0.1));
    PreviewSessionEdits::setPlaying(session, true);
    transport.startOrResumePlayback();

    total = 0;
    worst = 0;
    int ticks = 0;
    const double end = HostClock::now() + bench::fullOrSmoke(10.0, 0.2);
    double next = HostClock::now();
    while (HostClock::now() < end) {
        next += 1.0 / 60.0;
        while (HostClock::now() < next)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double start = nowMs();
        if (engine.renderPlayhead)
            engine.renderPlayhead();
        transport.tickPlaybackFrame();
        const double spent = nowMs() - start;
        total += spent;
        worst = std::max(worst, spent);
        ++ticks;
    }
    std::printf("playback tick mean %.4f ms\n", total / std::max(ticks, 1));
    std::printf("playback tick worst %.4f ms\n", worst);
    std::printf("playback ticks %d ticks\n", ticks);
    std::fprintf(stderr, "(%zu %.3f)\n", sink, playheadLine);
    return 0;
}
