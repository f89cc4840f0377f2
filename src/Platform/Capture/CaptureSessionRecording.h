#pragma once

// The inside of a CaptureSession, shared by its start and stop halves.

#include "Platform/Capture/CaptureEncoderPace.h"
#include "Platform/Capture/CaptureLogging.h"
#include "Platform/Capture/CaptureSession.h"
#include "Platform/Media/AudioEncoder.h"
#include "Platform/Media/MovieWriter.h"

#include <QLoggingCategory>

#include <atomic>
#include <chrono>
#include <mutex>

namespace velotrine {

// One recording, from the end of a successful start to the end of its stop. Confined to the
// capture queue, except the two source objects, which the start makes on the main thread
// before the recording is published.
struct CaptureSession::Recording {
    QString outputPath;
    QString systemAudioPath;
    QString pendingMicrophonePath; // empty once the microphone was started (or never asked for)
    std::optional<QString> microphonePath;
    std::optional<QString> microphoneOpenError; // why the microphone could not be opened
    QSize size;

    std::shared_ptr<ScreenSource> source;
    std::unique_ptr<AudioCaptureSource> systemAudioSource;
    std::unique_ptr<AudioCaptureSource> microphoneSource;
    std::shared_ptr<InteractionSource> monitor; // made, used and stopped on the main thread

    std::unique_ptr<AudioEncoder> systemAudioEncoder; // feeds the movie and the system-audio file
    std::unique_ptr<MovieWriter> movie;
    std::vector<VideoEncoderSettings> encoderRungs; // captureEncoderRungs of the movie's video
    std::optional<CaptureEncoderPace> pace; // none: the encoder never steps
    bool keepUpSaid = false;
    std::unique_ptr<MovieWriter> systemAudioWriter;
    std::unique_ptr<MovieWriter> microphoneWriter;

    bool isRecording = false;
    bool videoClosed = false; // the stop began: sound may still catch up, nothing else comes in
    std::optional<std::int64_t> startTimeNs; // grab time of the first frame written
    std::int64_t lastFrameNs = 0; // grab time of the last frame written
    std::int64_t frameIntervalNs = 33'333'333;
    // How far each sound file has got, in grab-clock time; read by the stop's wait.
    std::atomic<std::int64_t> systemAudioEndNs { 0 };
    std::atomic<std::int64_t> microphoneEndNs { 0 };
    bool systemAudioStarted = false; // the first buffer after the first frame was placed
    bool microphoneStarted = false;
    InteractionTrack interactions;
    std::int64_t frameCount = 0;
    std::int64_t systemAudioBuffers = 0;
    std::optional<QString> lastWriterError;
    std::optional<QString> failure; // a task on the capture queue threw: the take is lost
    std::optional<VelotrineError> interruption; // a file could not be written: the take stopped there
    std::chrono::steady_clock::time_point lastFragmentFlush = std::chrono::steady_clock::now();
};

// Counters read from any thread.
struct CaptureSession::Counters {
    std::atomic<bool> acceptingFrames { false }; // frames reach the queue only while recording
    int frameLimit = 4; // written before acceptingFrames is set
    std::atomic<std::int64_t> framesWritten { 0 };
    std::atomic<std::int64_t> dropped { 0 };
    std::atomic<std::int64_t> systemAudioBuffers { 0 };
    std::atomic<std::int64_t> convertNs { 0 };
    std::atomic<std::int64_t> encodeNs { 0 };
    std::atomic<int> encoderRung { 0 };
    std::atomic<int> encoderFasterSteps { 0 };
    std::mutex sourceMutex;
    std::shared_ptr<ScreenSource> source; // guarded by sourceMutex
    ScreenSourceStatistics lastSourceStatistics; // guarded by sourceMutex
};

// The text of a failure for logs and writer errors: our message without the "Recording
// failed: " frame, any other error's description.
QString failureText(const std::exception& error);

// Where a sound buffer's samples meet the first video frame: how many leading frames fall
// before it, and at which sample (of `sampleRate`) the first kept one lies, which is how much
// silence leads in to it.
struct AudioPlacement {
    qsizetype skipFrames = 0;
    std::int64_t startSample = 0;
};
AudioPlacement placeAudio(std::int64_t firstSampleTimeNs, std::int64_t videoStartNs, int sampleRate, qsizetype frames);

} // namespace velotrine
