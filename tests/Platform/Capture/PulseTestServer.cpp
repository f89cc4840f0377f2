#include "Platform/Capture/PulseTestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <pulse/simple.h>
#include <pulse/timeval.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace velotrine::test {

PulseTestServer::PulseTestServer()
    : PulseTestServer(Options {})
{
}

PulseTestServer::PulseTestServer(Options options)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString control = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (daemon.isEmpty() || control.isEmpty() || !m_directory.isValid())
        return;
    const QString socket = m_directory.filePath(QStringLiteral("native"));
    QByteArray script = "load-module module-native-protocol-unix auth-anonymous=1 socket=" + socket.toUtf8()
        + "\n"
          "load-module module-null-sink sink_name=capture_null\n"
          "set-default-sink capture_null\n";
    if (options.microphone)
        script += "load-module module-null-sink sink_name=capture_mic rate=44100 channels=1\n"
                  "set-default-source capture_mic.monitor\n";
    else
        script += "set-default-source capture_null.monitor\n";
    if (options.inputSource)
        script += "load-module module-null-sink sink_name=capture_voice rate=32000 channels=1\n"
                  "load-module module-virtual-source source_name=capture_voice_input master=capture_voice.monitor\n";
    QFile scriptFile(m_directory.filePath(QStringLiteral("test.pa")));
    if (!scriptFile.open(QIODevice::WriteOnly))
        return;
    scriptFile.write(script);
    scriptFile.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_directory.path());
    environment.insert(QStringLiteral("HOME"), m_directory.path());
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(daemon,
        { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
            QStringLiteral("--log-level=error"), QStringLiteral("-F"), scriptFile.fileName() });
    if (!m_process.waitForStarted(3000))
        return;

    m_hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    m_previousServer = qgetenv("PULSE_SERVER");
    const QByteArray server = "unix:" + socket.toUtf8();
    for (int attempt = 0; attempt < 100 && m_process.state() == QProcess::Running; ++attempt) {
        QProcess probe;
        probe.start(control, { QStringLiteral("-s"), QString::fromUtf8(server), QStringLiteral("info") });
        if (probe.waitForFinished(2000) && probe.exitCode() == 0) {
            m_running = true;
            break;
        }
        QThread::msleep(50);
    }
    if (!m_running)
        return;
    qputenv("PULSE_SERVER", server);
    // The tones are played by low-latency clients: sinks and sources fed only by modules
    // that ask for no latency work in blocks of two seconds.
    if (options.playTone)
        m_running = play(m_systemTone, QStringLiteral("capture_null"), 48000, 2, 440, options.toneAmplitude);
    if (m_running && options.microphone)
        m_running = play(m_microphoneTone, QStringLiteral("capture_mic"), 44100, 1, 880);
    if (m_running && options.inputSource)
        m_running = play(m_inputTone, QStringLiteral("capture_voice"), 32000, 1, 660);
    // A null sink finishes the block it began idle (two seconds) before it follows the
    // players' latency; tests start once every sink runs at the low latency.
    if (m_running && (options.playTone || options.microphone || options.inputSource)) {
        for (int attempt = 0; attempt < 60; ++attempt) {
            QProcess probe;
            probe.start(control, { QStringLiteral("list"), QStringLiteral("sinks") });
            probe.waitForFinished(30000);
            bool settled = true;
            for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
                const QByteArray trimmed = line.trimmed();
                if (trimmed.startsWith("Latency:")) {
                    const long long usec = trimmed.mid(8).trimmed().split(' ').value(0).toLongLong();
                    if (usec > 200000)
                        settled = false;
                }
            }
            if (settled)
                break;
            QThread::msleep(100);
        }
    }
}

bool PulseTestServer::play(
    QProcess& player, const QString& sink, int sampleRate, int channels, double frequency, double amplitude)
{
    const QString pacat = QStandardPaths::findExecutable(QStringLiteral("pacat"));
    if (pacat.isEmpty())
        return false;
    const QString path = m_directory.filePath(sink + QStringLiteral(".raw"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int frames = sampleRate * kToneSeconds;
    std::vector<float> samples(std::size_t(frames) * std::size_t(channels));
    for (int i = 0; i < frames; ++i) {
        const float value = float(amplitude * std::sin(2 * std::numbers::pi * frequency * i / sampleRate));
        for (int c = 0; c < channels; ++c)
            samples[std::size_t(i) * std::size_t(channels) + std::size_t(c)] = value;
    }
    file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
    file.close();
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(pacat,
        { QStringLiteral("--playback"), QStringLiteral("-d"), sink, QStringLiteral("--raw"),
            QStringLiteral("--format=float32le"), QStringLiteral("--rate=%1").arg(sampleRate),
            QStringLiteral("--channels=%1").arg(channels), QStringLiteral("--latency-msec=20"), path });
    if (!player.waitForStarted(30000))
        return false;
    // Until the stream plays: its sink then runs.
    const QString control = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    QElapsedTimer waited;
    waited.start();
    while (player.state() == QProcess::Running && waited.elapsed() < 30000) {
        QProcess probe;
        probe.start(control, { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks") });
        probe.waitForFinished(30000);
        for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() >= 5 && fields.at(1) == sink.toUtf8() && fields.last().trimmed() == "RUNNING")
                return true;
        }
    }
    return false;
}

std::optional<std::int64_t> PulseTestServer::beep(const std::function<void()>& whenItSounds)
{
    constexpr int kRate = 48000;
    const pa_sample_spec spec { PA_SAMPLE_FLOAT32NE, kRate, 2 };
    pa_buffer_attr attributes;
    attributes.maxlength = std::uint32_t(-1);
    // Deep enough for the whole tone, so no write blocks while the moment of it nears.
    attributes.tlength = std::uint32_t(pa_usec_to_bytes(300 * PA_USEC_PER_MSEC, &spec));
    attributes.prebuf = 0;
    attributes.minreq = std::uint32_t(-1);
    attributes.fragsize = std::uint32_t(-1);
    int error = 0;
    pa_simple* stream = pa_simple_new(
        nullptr, "velotrine-tests", PA_STREAM_PLAYBACK, nullptr, "beep", &spec, nullptr, &attributes, &error);
    if (!stream)
        return std::nullopt;
    // Silence first, then the tone: it plays once what the stream holds before it has played.
    const std::vector<float> silence(std::size_t(kRate / 10) * 2, 0.0f);
    pa_simple_write(stream, silence.data(), silence.size() * sizeof(float), &error);
    const pa_usec_t latency = pa_simple_get_latency(stream, &error);
    const auto sounds = std::chrono::steady_clock::now() + std::chrono::microseconds(latency);
    std::vector<float> tone(std::size_t(kRate / 10) * 2);
    for (std::size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] = float(0.8 * std::sin(2 * std::numbers::pi * 1000 * double(i) / kRate));
    pa_simple_write(stream, tone.data(), tone.size() * sizeof(float), &error);
    std::this_thread::sleep_until(sounds);
    whenItSounds();
    pa_simple_write(stream, silence.data(), silence.size() * sizeof(float), &error);
    // Until the tone has played (a drain can wait long on an idle sink).
    std::this_thread::sleep_until(sounds + std::chrono::milliseconds(150));
    pa_simple_free(stream);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sounds.time_since_epoch()).count();
}

PulseTestServer::~PulseTestServer()
{
    for (QProcess* player : { &m_systemTone, &m_microphoneTone, &m_inputTone }) {
        if (player->state() != QProcess::NotRunning) {
            player->kill();
            player->waitForFinished(2000);
        }
    }
    if (m_running) {
        if (m_hadServer)
            qputenv("PULSE_SERVER", m_previousServer);
        else
            qunsetenv("PULSE_SERVER");
    }
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

} // namespace velotrine::test
