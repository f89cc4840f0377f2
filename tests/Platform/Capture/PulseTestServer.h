#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <optional>

namespace velotrine::test {

// A private PulseAudio daemon for one test: a null sink "capture_null" as the default output
// with a 440 Hz tone playing into it (system audio), and an 880 Hz tone at 44.1 kHz mono as
// the default input (the microphone). While it runs, PULSE_SERVER points this
// process at it. `isRunning()` is false when pulseaudio is not installed or does not start;
// the test then skips.
class PulseTestServer {
public:
    struct Options {
        bool playTone = true;
        bool microphone = true;
        // Of the system tone; 0 keeps the sink busy at a low latency with silence.
        double toneAmplitude = 0.3;
        // A real input source (not a monitor), "capture_voice_input" at 32 kHz mono with a
        // 660 Hz tone, beside the default source, which stays a monitor.
        bool inputSource = false;
    };
    PulseTestServer();
    explicit PulseTestServer(Options options);
    ~PulseTestServer();
    PulseTestServer(const PulseTestServer&) = delete;
    PulseTestServer& operator=(const PulseTestServer&) = delete;

    bool isRunning() const { return m_running; }

    // Plays a tenth of a second of 1 kHz on the default output through a playback stream of its
    // own a few milliseconds deep, and calls `whenItSounds` at the moment the first of it plays,
    // as the stream's latency tells; returns that moment on the steady clock, in nanoseconds
    // (none when no stream could be opened). Blocks for about a third of a second.
    static std::optional<std::int64_t> beep(const std::function<void()>& whenItSounds);

    // How long the tones play.
    static constexpr int kToneSeconds = 40;

private:
    bool play(
        QProcess& player, const QString& sink, int sampleRate, int channels, double frequency, double amplitude = 0.3);

    QTemporaryDir m_directory;
    QProcess m_process;
    QProcess m_systemTone;
    QProcess m_microphoneTone;
    QProcess m_inputTone;
    QByteArray m_previousServer;
    bool m_hadServer = false;
    bool m_running = false;
};

} // namespace velotrine::test
