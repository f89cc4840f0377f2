#pragma once

#include "Core/Models/CaptureQuality.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Capture/AudioCaptureSource.h"
#include "Platform/Capture/CaptureCoordinateSpace.h"
#include "Platform/Capture/CaptureEngine.h"
#include "Platform/Capture/CaptureFrameCounts.h"
#include "Platform/Capture/CaptureStreamConfiguration.h"
#include "Platform/Capture/CaptureThreadPriority.h"
#include "Platform/Capture/InteractionSource.h"
#include "Platform/Capture/ScreenSource.h"
#include "Platform/Media/EncoderSettings.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace velotrine {

// How a session reaches the platform: the screen source, the sound devices and the input
// monitor. platform() gives X11 and PulseAudio, without an input monitor; tests pass fakes.
struct CaptureBackend {
    std::function<std::unique_ptr<ScreenSource>(const CaptureContentFilter&, const CaptureStreamConfiguration&)>
        makeScreenSource;
    std::function<std::unique_ptr<AudioCaptureSource>(AudioCaptureDevice)> openAudio;
    InteractionSourceFactory makeInteractionSource; // none: input is never recorded

    static CaptureBackend platform();
};

// The arguments of a start.
struct CaptureStartRequest {
    CaptureContentFilter filter;
    CaptureStreamConfiguration configuration; // as the caller prepared it; see start()
    QString packageURL; // the project package folder
    bool recordSystemAudio = false;
    bool recordMicrophone = false;
    std::optional<CaptureCoordinateSpace> coordinateSpace; // none: the filter's content rectangle
    bool preserveAlpha = false; // ProRes 4444 instead of H.264
    int targetFps = 30;
    QString videoFileName = QStringLiteral("screen.mov"); // a plain name inside Media/
    bool recordInteractions = false;
    CaptureQuality captureQuality = CaptureQuality::balanced;
};

// What a recording produced.
struct CaptureSessionResult {
    QString videoPath;
    std::optional<QString> microphonePath; // none: not requested, or it never started
    std::optional<QString> systemAudioPath; // none: not requested, no audio arrived, or unfinished
    InteractionTrack interactions;
    QSize size;
    std::int64_t dropped = 0; // video frames lost while recording

    bool operator==(const CaptureSessionResult&) const = default;
};

// The end of a stop: a result or the failure.
struct CaptureStopOutcome {
    std::optional<CaptureSessionResult> result;
    std::optional<VelotrineError> error;
    // Why the take stopped itself before its stop (a file could not be written): the result
    // then holds what reached the files.
    std::optional<VelotrineError> interruption;

    // The result, or throws the failure.
    CaptureSessionResult value() const;
};

// The movie's video encoding for a capture of `size` at `fps`: ProRes 4444 with alpha when
// asked to keep it; otherwise H.264 main without B-frames, a key frame every second,
// width × height × (quality position + 2) bits a second (at least 2 Mbit/s) and a preset
// fast enough for real time at that size (veryfast up to 1440p, ultrafast above).
VideoEncoderSettings captureVideoSettings(QSize size, int fps, bool preserveAlpha, CaptureQuality quality);

// The settings a take's encoder may step through to keep up (CaptureEncoderPace), the asked one
// first: from veryfast on to superfast and to ultrafast, which keeps weighted prediction so that
// the stream's parameter sets stay those the file announced. Other presets and codecs have only
// the asked setting.
std::vector<VideoEncoderSettings> captureEncoderRungs(const VideoEncoderSettings& asked);

// Counters of the recording in progress (or the last one), for logs and benchmarks.
struct CaptureStatistics {
    std::int64_t framesWritten = 0;
    // Refused by the full queue or the writer, without a grab buffer, or a grab time skipped.
    std::int64_t dropped = 0;
    std::int64_t systemAudioBuffers = 0;
    ScreenSourceStatistics source;
    double convertMilliseconds = 0; // BGRA to the encoder's format, summed
    double encodeMilliseconds = 0; // encoding and writing, summed
    int encoderRung = 0; // of captureEncoderRungs: 0 is the asked setting
    int encoderFasterSteps = 0;

    CaptureFrameCounts frameCounts() const;
};

// The frames that may wait for a take's encoder: 4 (6 from 50 requested frames a second) while
// the capture's threads run at real-time priority; twice that otherwise, since they then wait
// their turn among every other busy thread, and a queue that is full while they wait loses frames.
int captureQueueDepth(int requestedFps, CaptureThreadScheduling scheduling);

// Records one screen source into Media/<videoFileName> of a project package, with the
// system audio muxed into the movie and written again to Audio/system.m4a, the microphone
// into Audio/microphone.m4a and the mouse and keyboard input into an InteractionTrack. One
// session records one recording after another. Its frames wait for the encoder in a queue of
// the configuration's depth; when that queue stays full the encoder steps to a faster setting
// and back once it has caught up (CaptureEncoderPace), and says so once per take to the
// keep-up handler. The take's counts of delivered, dropped and late frames go into the log at
// its stop.
//
// Threads: start() and the signals are on the main thread; frames, sound and input are
// handled on the session's own serial queue (thread "capture.write"), fed by the screen
// source's thread and the sound system's; stop() may be called from any thread.
//
// States: idle -> starting -> recording -> stopping -> idle. A start that fails returns to
// idle, and the session can be started again.
class CaptureSession : public QObject, public CaptureEngine {
    Q_OBJECT

public:
    enum class State { idle, starting, recording, stopping };
    Q_ENUM(State)

    struct Recording;
    struct Counters;

    explicit CaptureSession(CaptureBackend backend = CaptureBackend::platform(), QObject* parent = nullptr);
    // A recording still running is stopped and its files finished first.
    ~CaptureSession() override;

    // Starts a recording and returns the stream configuration as written: the size made even
    // and capped by the quality, the frame rate clamped to 15…60, the queue depth of
    // captureQueueDepth, no pointer, and 48 kHz stereo when system audio is recorded. Returns once frames flow. Main
    // thread. Throws VelotrineError: recordingFailed("Already recording") while a recording runs; recordingFailed with
    // the reason when a folder or the movie cannot be made; recordingFailed("X11 capture: " + detail) when the screen
    // or system audio cannot be captured. Microphone problems never fail the start: they are logged and the recording
    // has no microphone file.
    CaptureStreamConfiguration start(const CaptureStartRequest& request) override;

    // Ends the recording, finishes its files and judges them; the future holds the result or
    // the failure: recordingFailed("Not recording"), the no-frames text (or the last writer
    // or stream error when no frame was written), the failure of a frame, sound or input task
    // (the take took nothing in after it), the movie writer's failure. Any thread;
    // the files are finished when the future is.
    QFuture<CaptureStopOutcome> stop() override;
    void setInterruptionHandler(std::function<void(const VelotrineError& reason)> handler) override;
    CaptureFrameCounts frameCounts() const override { return statistics().frameCounts(); }
    void setKeepUpHandler(std::function<void()> handler) override;

    // The scheduling the capture's threads got (CaptureThreadPriority.h). Any thread.
    CaptureThreadScheduling threadScheduling() const;

    State state() const { return m_state; }
    bool isRecording() const { return m_state == State::recording; }
    // Any thread.
    CaptureStatistics statistics() const;

    // The failure text when a recording wrote no frame.
    static QString noFramesMessage();

signals:
    void stateChanged(velotrine::CaptureSession::State state);
    // A screen or sound error while recording (the recording goes on without that source),
    // or a failed capture task (the recording takes nothing more in; its stop fails).
    void errorOccurred(const QString& message);

private:
    // Any thread; the state and its signal change on the main thread.
    void setState(State state);
    // Start steps, main thread.
    void prepareFiles(Recording& next, const CaptureStartRequest& request, CaptureStreamConfiguration& configuration);
    void startSources(const std::shared_ptr<Recording>& recording, const CaptureStartRequest& request,
        const CaptureStreamConfiguration& configuration);
    void abandon(Recording& next);
    void reportStreamError(const std::weak_ptr<Recording>& target, const QString& message);
    // Capture queue: a queued task threw.
    void failOnQueue(const QString& message);
    // Capture queue.
    void appendVideo(const CaptureFrame& frame);
    void appendSystemAudio(const std::vector<float>& samples, std::int64_t firstSampleTimeNs);
    void appendMicrophone(const std::vector<float>& samples, std::int64_t firstSampleTimeNs);
    void startMicrophone(Recording& recording);
    // Capture queue only: at least once a second of wall time every file of the take ends its
    // fragment, whatever the key frames and a falling-behind queue do, so a take whose program
    // is killed keeps all but about its last second.
    void flushFragmentsWhenDue(Recording& recording);
    // Capture queue only, before a frame is encoded: steps the encoder as the pace says. Throws
    // as the writer's writes do.
    void stepEncoderWhenBehind(Recording& recording);
    // Capture queue: a file of the take could not be written. The first such failure stops
    // the take taking anything in (the files keep what they hold) and tells the main thread.
    void interruptOnWriteFailure(Recording& recording, const VelotrineError& error);
    CaptureStopOutcome finishRecording(Recording& recording);

    CaptureBackend m_backend;
    State m_state = State::idle; // main thread
    std::shared_ptr<class CaptureQueue> m_queue;
    // Capture queue only: the recording from the end of a start to the end of its stop.
    std::shared_ptr<Recording> m_recording;
    std::shared_ptr<Counters> m_counters; // any thread
    std::mutex m_stopMutex;
    QList<QFuture<CaptureStopOutcome>> m_pendingStops; // guarded by m_stopMutex; the destructor waits for them
    std::function<void(const VelotrineError&)> m_interruptionHandler; // main thread
    std::function<void()> m_keepUpHandler; // main thread
};

} // namespace velotrine
