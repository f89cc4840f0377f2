// The preview player on a 20 s, 1920x1080, 30 fps H.264 recording with AAC sound (decoded with
// a cap of 1280x720), five runs, each played once through a PulseAudio null sink that the run
// starts afresh (and ends by its pid) and once on the monotonic clock (no server): the worst
// |difference| of the player's time against the host clock, frames presented and dropped, the
// largest gap between two presented frames, the sound's worst offset from the clock once it
// has started, the times it was brought back in step and ran dry, and the process's CPU seconds
// per minute of playback, with the ratio of the two. Each run plays its pair in the other order
// from the run before; the ratio is given over all runs and as the median of the runs' own,
// with each thread's CPU seconds and wake-ups and the machine's load after each run. Beside it,
// the sound run without its sound threads over the monotonic run (what the rest of the process
// varies between two runs: the noise in the ratio) and the sound threads over the monotonic
// run. One figure per line.
//
// Usage: bench_PreviewSoundClock [SECONDS] [RUNS]
#include "BenchOptions.h"
#include "Core/Utilities/HostClock.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace velotrine;

namespace {

void runPlaybackUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    const double deadline = HostClock::now() + timeoutSeconds;
    while (!done() && HostClock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds each live thread of this process has run, by thread id, with its name: from the
// scheduler's nanoseconds where it keeps them, else from the 10 ms ticks of its stat.
struct ThreadCpu {
    QString name;
    double seconds = 0;
    double wakeUps = 0; // times it gave up the processor of its own accord
};
std::map<QString, ThreadCpu> threadCpuSeconds()
{
    std::map<QString, ThreadCpu> threads;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        ThreadCpu thread { QString::fromUtf8(line.mid(open + 1, close - open - 1)),
            (fields[11].toDouble() + fields[12].toDouble()) / tick };
        QFile schedule(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        if (schedule.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const double nanoseconds = schedule.readAll().split(' ').value(0).toDouble(&ok);
            if (ok)
                thread.seconds = nanoseconds / 1e9;
        }
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& entry : status.readAll().split('\n')) {
                if (entry.startsWith("voluntary_ctxt_switches:"))
                    thread.wakeUps = entry.mid(entry.indexOf(':') + 1).trimmed().toDouble();
            }
        }
        threads[task] = thread;
    }
    return threads;
}

// The CPU seconds and wake-ups of each thread name between two readings (a thread born between
// them counts from nothing).
std::map<QString, ThreadCpu> threadCpuSince(const std::map<QString, ThreadCpu>& before)
{
    std::map<QString, ThreadCpu> byName;
    for (const auto& [task, thread] : threadCpuSeconds()) {
        const auto earlier = before.find(task);
        const bool old = earlier != before.end();
        ThreadCpu& sum = byName[thread.name];
        sum.name = thread.name;
        sum.seconds += thread.seconds - (old ? earlier->second.seconds : 0.0);
        sum.wakeUps += thread.wakeUps - (old ? earlier->second.wakeUps : 0.0);
    }
    return byName;
}

// The threads of the preview's sound: ours and libpulse's loop.
bool isSoundThread(const QString& name)
{
    return name == QLatin1String("preview-audio") || name == QLatin1String("preview-feed")
        || name == QLatin1String("threaded-ml");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A PulseAudio daemon with one null sink, in a folder of its own; PULSE_SERVER points at it
// while it lives.
class PrivateNullSink {
public:
    PrivateNullSink()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString control = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        if (daemon.isEmpty() || control.isEmpty() || !m_folder.isValid())
            return;
        const QString socket = m_folder.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_folder.filePath(QStringLiteral("pulse")));
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        environment.remove(QStringLiteral("PULSE_SERVER"));
        m_daemon.setProcessEnvironment(environment);
        m_daemon.start(daemon,
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                QStringLiteral("--log-level=error"),
                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                QStringLiteral("--load=module-null-sink sink_name=bench_null") });
        if (!m_daemon.waitForStarted(3000))
            return;
        const QString server = QStringLiteral("unix:") + socket;
        for (int attempt = 0; attempt < 200 && m_daemon.state() == QProcess::Running; ++attempt) {
            QProcess probe;
            probe.start(control, { QStringLiteral("-s"), server, QStringLiteral("info") });
            if (probe.waitForFinished(2000) && probe.exitCode() == 0) {
                qputenv("PULSE_SERVER", server.toUtf8());
                m_running = true;
                return;
            }
            runPlaybackUntil([] { return false; }, 0.02);
        }
    }
    ~PrivateNullSink()
    {
        qunsetenv("PULSE_SERVER");
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate(); // the daemon's own pid
            if (!m_daemon.waitForFinished(3000)) {
                m_daemon.kill();
                m_daemon.waitForFinished(2000);
            }
        }
    }
    bool isRunning() const { return m_running; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    bool m_running = false;
};

struct PlayFigures {
    bool withSound = false;
    double worstDifference = 0;
    double worstSoundOffset = 0;
    std::uint64_t resyncs = 0;
    std::uint64_t underruns = 0;
    std::uint64_t presented = 0;
    std::uint64_t dropped = 0;
    double largestGap = 0;
    double cpuPerMinute = 0;
    std::map<QString, ThreadCpu> threadCpu; // per thread name over the playing
    double playedSeconds = 0;
};

PlayFigures playOnce(const QString& path, double seconds)
{
    FFmpegPreviewMediaPlayer player;
    player.setPreferredMaximumResolution(QSize(1280, 720));
    player.setPreferredForwardBufferDuration(1.5);
    player.replaceCurrentItem(PreviewPlayerItem::plainFile(path, FFmpegMediaProbe()));
    bool sought = false;
    player.seek(0, 0, 0, [&](bool) { sought = true; });
    runPlaybackUntil([&] { return sought; }, 10);
    // Connected (or found absent) before the start, as after loading a project.
    runPlaybackUntil([&] { return player.playsThroughSoundServer(); }, 1.0);

    PlayFigures figures;
    figures.withSound = player.playsThroughSoundServer();
    std::optional<double> lastFrame;
    QObject::connect(&player, &PreviewMediaPlayer::framesChanged, [&] {
        const double now = HostClock::now();
        if (lastFrame)
            figures.largestGap = std::max(figures.largestGap, now - *lastFrame);
        lastFrame = now;
    });
    const std::uint64_t presented = player.framesPresented();
    const std::uint64_t dropped = player.framesDropped();
    const std::map<QString, ThreadCpu> threadsBefore = threadCpuSeconds();
    const double cpu = processCpuSeconds();
    const double start = HostClock::now();
    player.playImmediately(1.0);
    // Sampled from a timer, so the main thread sleeps between samples as the editor's does.
    QEventLoop loop;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(10);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double host = HostClock::now() - start;
        if (host >= seconds) {
            loop.quit();
            return;
        }
        figures.worstDifference = std::max(figures.worstDifference, std::abs(player.currentTime() - host));
        if (figures.withSound && host > 0.1)
            figures.worstSoundOffset = std::max(figures.worstSoundOffset, std::abs(player.soundAheadSeconds()));
    });
    sampler.start();
    loop.exec();
    const double played = HostClock::now() - start;
    figures.cpuPerMinute = (processCpuSeconds() - cpu) / played * 60.0;
    figures.playedSeconds = played;
    figures.threadCpu = threadCpuSince(threadsBefore);
    figures.underruns = player.soundUnderruns();
    player.pause();
    figures.presented = player.framesPresented() - presented;
    figures.dropped = player.framesDropped() - dropped;
    figures.resyncs = player.soundResyncs();
    return figures;
}

void print(const char* clock, int run, const PlayFigures& figures)
{
    std::printf("run %d %s worst difference %.1f ms\n", run, clock, figures.worstDifference * 1000);
    std::printf(
        "run %d %s frames presented %llu frames\n", run, clock, static_cast<unsigned long long>(figures.presented));
    std::printf("run %d %s frames dropped %llu frames\n", run, clock, static_cast<unsigned long long>(figures.dropped));
    std::printf("run %d %s largest presentation gap %.1f ms\n", run, clock, figures.largestGap * 1000);
    std::printf("run %d %s cpu %.2f s per minute\n", run, clock, figures.cpuPerMinute);
    double soundThreads = 0;
    for (const auto& [name, thread] : figures.threadCpu) {
        std::printf("run %d %s thread %s cpu %.3f s\n", run, clock, qPrintable(name), thread.seconds);
        std::printf("run %d %s thread %s wake-ups %.1f per second\n", run, clock, qPrintable(name),
            thread.wakeUps / figures.playedSeconds);
        if (isSoundThread(name))
            soundThreads += thread.seconds;
    }
    std::printf("run %d %s sound threads cpu %.3f s\n", run, clock, soundThreads);
    if (figures.withSound) {
        std::printf(
            "run %d %s sound underruns %llu times\n", run, clock, static_cast<unsigned long long>(figures.underruns));
        std::printf("run %d %s sound off the clock at most %.1f ms\n", run, clock, figures.worstSoundOffset * 1000);
        std::printf("run %d %s sound brought back in step %llu times\n", run, clock,
            static_cast<unsigned long long>(figures.resyncs));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : bench::fullOrSmoke(20.0, 0.5);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::fullOrSmoke(5, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen-1080p.mp4"));
    TestPatternOptions options;
    options.size = QSize(1920, 1080);
    options.durationSeconds = seconds + 1;
    options.frameRate = 30;
    options.keyframeInterval = 60;
    options.audio = TestPatternAudio::aac;
    writeTestPattern(path, options);

    PlayFigures worstSound;
    PlayFigures worstMonotonic;
    std::uint64_t fewestSound = ~0ULL;
    std::uint64_t fewestMonotonic = ~0ULL;
    double cpuSound = 0;
    double cpuMonotonic = 0;
    int soundRuns = 0;
    std::vector<double> ratios; // of each run's pair
    std::vector<double> soundThreadShares; // the sound threads' part of each sound run's CPU
    // Of each run's pair: the sound run without its sound threads over the monotonic run, which
    // shows how far the rest of the process differs between two runs (the noise), and the sound
    // threads over the monotonic run.
    std::vector<double> restRatios;
    std::vector<double> soundThreadRatios;
    struct SoundCpu {
        double perMinute = 0;
        double soundThreadsPerMinute = 0;
    };
    auto playWithSound = [&](int run) -> std::optional<SoundCpu> {
        PrivateNullSink sink;
        if (!sink.isRunning()) {
            std::printf("no PulseAudio: no run with sound\n");
            return std::nullopt;
        }
        const PlayFigures figures = playOnce(path, seconds);
        print(figures.withSound ? "sound" : "sound-absent", run, figures);
        if (!figures.withSound)
            return std::nullopt;
        ++soundRuns;
        worstSound.worstDifference = std::max(worstSound.worstDifference, figures.worstDifference);
        worstSound.worstSoundOffset = std::max(worstSound.worstSoundOffset, figures.worstSoundOffset);
        worstSound.largestGap = std::max(worstSound.largestGap, figures.largestGap);
        worstSound.dropped = std::max(worstSound.dropped, figures.dropped);
        worstSound.underruns = std::max(worstSound.underruns, figures.underruns);
        fewestSound = std::min(fewestSound, figures.presented);
        cpuSound += figures.cpuPerMinute;
        double soundThreads = 0;
        for (const auto& [name, thread] : figures.threadCpu)
            soundThreads += isSoundThread(name) ? thread.seconds : 0.0;
        const double soundThreadsPerMinute = soundThreads / figures.playedSeconds * 60.0;
        soundThreadShares.push_back(soundThreadsPerMinute / figures.cpuPerMinute);
        return SoundCpu { figures.cpuPerMinute, soundThreadsPerMinute };
    };
    auto playMonotonic = [&](int run) {
        QTemporaryDir nobody;
        qputenv("PULSE_SERVER", "unix:" + nobody.filePath(QStringLiteral("nobody")).toUtf8());
        const PlayFigures figures = playOnce(path, seconds);
        qunsetenv("PULSE_SERVER");
        print("monotonic", run, figures);
        worstMonotonic.worstDifference = std::max(worstMonotonic.worstDifference, figures.worstDifference);
        worstMonotonic.largestGap = std::max(worstMonotonic.largestGap, figures.largestGap);
        worstMonotonic.dropped = std::max(worstMonotonic.dropped, figures.dropped);
        fewestMonotonic = std::min(fewestMonotonic, figures.presented);
        cpuMonotonic += figures.cpuPerMinute;
        return figures.cpuPerMinute;
    };
    for (int run = 1; run <= runs; ++run) {
        // Each pair in the other order from the one before, so a machine getting busier or
        // quieter over the runs weighs on both clocks alike.
        std::optional<SoundCpu> sound;
        double monotonic = 0;
        if (run % 2 == 1) {
            sound = playWithSound(run);
            monotonic = playMonotonic(run);
        } else {
            monotonic = playMonotonic(run);
            sound = playWithSound(run);
        }
        if (sound && monotonic > 0) {
            ratios.push_back(sound->perMinute / monotonic);
            restRatios.push_back((sound->perMinute - sound->soundThreadsPerMinute) / monotonic);
            soundThreadRatios.push_back(sound->soundThreadsPerMinute / monotonic);
            std::printf("run %d cpu sound over monotonic %.3f ratio\n", run, ratios.back());
            std::printf(
                "run %d cpu sound without its sound threads over monotonic %.3f ratio\n", run, restRatios.back());
        }
        double load[3] {};
        if (getloadavg(load, 3) > 0)
            std::printf("run %d load %.2f\n", run, load[0]);
        std::fflush(stdout);
    }
    if (soundRuns > 0) {
        std::printf("sound worst difference %.1f ms\n", worstSound.worstDifference * 1000);
        std::printf("sound fewest frames presented %llu frames\n", static_cast<unsigned long long>(fewestSound));
        std::printf("sound most frames dropped %llu frames\n", static_cast<unsigned long long>(worstSound.dropped));
        std::printf("sound largest presentation gap %.1f ms\n", worstSound.largestGap * 1000);
        std::printf("sound off the clock at most %.1f ms\n", worstSound.worstSoundOffset * 1000);
        std::printf("sound most underruns %llu times\n", static_cast<unsigned long long>(worstSound.underruns));
        std::printf("sound cpu %.2f s per minute\n", cpuSound / soundRuns);
        std::printf("sound threads share of the cpu %.1f %% median\n", median(soundThreadShares) * 100);
    }
    std::printf("monotonic worst difference %.1f ms\n", worstMonotonic.worstDifference * 1000);
    std::printf("monotonic fewest frames presented %llu frames\n", static_cast<unsigned long long>(fewestMonotonic));
    std::printf("monotonic most frames dropped %llu frames\n", static_cast<unsigned long long>(worstMonotonic.dropped));
    std::printf("monotonic largest presentation gap %.1f ms\n", worstMonotonic.largestGap * 1000);
    std::printf("monotonic cpu %.2f s per minute\n", cpuMonotonic / runs);
    if (soundRuns > 0 && cpuMonotonic > 0)
        std::printf("cpu sound over monotonic %.3f ratio\n", (cpuSound / soundRuns) / (cpuMonotonic / runs));
    if (!ratios.empty()) {
        std::printf("cpu sound over monotonic median of runs %.3f ratio\n", median(ratios));
        std::printf(
            "cpu sound without its sound threads over monotonic median of runs %.3f ratio\n", median(restRatios));
        std::printf("cpu sound threads over monotonic median of runs %.3f ratio\n", median(soundThreadRatios));
    }
    return 0;
}
