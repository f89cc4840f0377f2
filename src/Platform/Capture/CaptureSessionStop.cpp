// The stop of a CaptureSession: ends the sources, finishes the files and judges the take.

#include "Platform/Capture/CaptureSession.h"

#include "Core/Utilities/GuardedCall.h"
#include "Core/Utilities/MainThread.h"
#include "Platform/Capture/CaptureQueue.h"
#include "Platform/Capture/CaptureSessionRecording.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <chrono>
#include <thread>

namespace velotrine {

namespace {

constexpr auto kSoundCatchUp = std::chrono::milliseconds(500);

// Whether a take's movie holds a whole picture that plays.
bool holdsAPicture(std::int64_t framesWritten, const QString& movie)
{
    return framesWritten > 0 && QFileInfo(movie).size() > 0 && FFmpegMediaProbe().firstFrameSize(movie).has_value();
}

CaptureStopOutcome failed(const QString& message)
{
    CaptureStopOutcome outcome;
    outcome.error = VelotrineError::recordingFailed(message);
    return outcome;
}

} // namespace

void CaptureSession::setInterruptionHandler(std::function<void(const VelotrineError& reason)> handler)
{
    m_interruptionHandler = std::move(handler);
}

QFuture<CaptureStopOutcome> CaptureSession::stop()
{
    auto promise = std::make_shared<QPromise<CaptureStopOutcome>>();
    QFuture<CaptureStopOutcome> future = promise->future();
    promise->start();
    {
        std::lock_guard lock(m_stopMutex);
        m_pendingStops.removeIf([](const QFuture<CaptureStopOutcome>& stop) { return stop.isFinished(); });
        m_pendingStops.append(future);
    }
    // Queued behind every frame, sound buffer and input event already waiting.
    m_queue->async([this, promise] {
        const std::shared_ptr<Recording> recording = m_recording;
        if (!recording || !recording->isRecording || recording->videoClosed) {
            promise->addResult(failed(QStringLiteral("Not recording")));
            promise->finish();
            return;
        }
        // No more frames or input; the sound may still bring what it captured up to the
        // last frame.
        recording->videoClosed = true;
        m_counters->acceptingFrames = false;
        setState(State::stopping);

        auto finish = [this, recording, promise] {
            recording->isRecording = false;
            if (std::shared_ptr<InteractionSource> monitor = std::move(recording->monitor))
                postToMainThread([monitor] { monitor->stop(); });
            // The promise is kept whatever happens: its caller waits for it.
            CaptureStopOutcome outcome;
            guardedCall([&] { outcome = finishRecording(*recording); },
                [&](const QString& message) { outcome = failed(message); });
            if (m_recording == recording)
                m_recording.reset();
            setState(State::idle);
            promise->addResult(std::move(outcome));
            promise->finish();
        };
        const std::int64_t target = recording->startTimeNs ? recording->lastFrameNs + recording->frameIntervalNs : 0;
        const bool waitForSystemAudio = recording->systemAudioEndNs.load() > 0;
        const bool waitForMicrophone = recording->microphoneEndNs.load() > 0;
        if (target == 0 || (!waitForSystemAudio && !waitForMicrophone)) {
            finish();
            return;
        }
        // A sound server hands over its buffers with some delay: give it a moment to deliver
        // the sound of the last frame, so the sound files end where the movie ends.
        std::weak_ptr<CaptureQueue> queue = m_queue;
        QThreadPool::globalInstance()->start(
            [queue, recording, target, waitForSystemAudio, waitForMicrophone, finish = std::move(finish)] {
                const auto deadline = std::chrono::steady_clock::now() + kSoundCatchUp;
                auto caughtUp = [&] {
                    return (!waitForSystemAudio || recording->systemAudioEndNs.load() >= target)
                        && (!waitForMicrophone || recording->microphoneEndNs.load() >= target);
                };
                while (!caughtUp() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (const auto owner = queue.lock())
                    owner->async(finish);
            });
    });
    return future;
}

CaptureStopOutcome CaptureSession::finishRecording(Recording& recording)
{
    // The sources first, so that nothing more arrives; a source that fails to stop is still
    // stopped as far as it goes, and the files are finished all the same.
    if (recording.source) {
        try {
            recording.source->stop();
        } catch (const std::exception& error) {
            qCWarning(lcCapture, "Capture stream stop failed: %s", qUtf8Printable(failureText(error)));
        }
        std::lock_guard lock(m_counters->sourceMutex);
        m_counters->lastSourceStatistics = recording.source->statistics();
        m_counters->source.reset();
    }
    if (recording.microphoneSource)
        recording.microphoneSource->stop();
    if (recording.systemAudioSource)
        recording.systemAudioSource->stop();

    // What still waits in the encoders goes into the files; then each file is completed.
    if (recording.systemAudioEncoder) {
        try {
            recording.systemAudioEncoder->flush([&](AVPacket& packet) {
                for (MovieWriter* writer : { recording.movie.get(), recording.systemAudioWriter.get() }) {
                    if (writer && writer->status() == MovieWriter::Status::writing) {
                        try {
                            writer->writeAudioPacket(packet);
                        } catch (const VelotrineError&) {
                            // The writer is failed now and its finish says so.
                        }
                    }
                }
            });
        } catch (const VelotrineError& error) {
            qCWarning(lcCapture, "System audio encoding failed: %s", qUtf8Printable(failureText(error)));
        }
    }
    std::optional<QString> movieFailure;
    if (recording.movie) {
        try {
            recording.movie->finish();
        } catch (const VelotrineError& error) {
            movieFailure = failureText(error);
        }
    }
    bool systemAudioCompleted = false;
    if (recording.systemAudioWriter) {
        try {
            recording.systemAudioWriter->finish();
            systemAudioCompleted = true;
        } catch (const VelotrineError& error) {
            qCWarning(lcCapture, "System audio finish failed: %s", qUtf8Printable(failureText(error)));
        }
    }
    std::optional<QString> microphonePath = recording.microphonePath;
    if (recording.microphoneWriter) {
        try {
            recording.microphoneWriter->finish();
        } catch (const VelotrineError& error) {
            qCWarning(lcCapture, "Microphone finish failed: %s", qUtf8Printable(failureText(error)));
            // A take stopped by a full disk keeps the fragments the file holds.
            if (!recording.interruption)
                microphonePath.reset();
        }
    }
    const CaptureStatistics statistics = this->statistics();
    const CaptureFrameCounts frames = statistics.frameCounts();
    const std::int64_t dropped = frames.dropped;
    qCInfo(lcCapture,
        "Capture stopped: %lld frames delivered, %lld dropped, %lld late; encoder stepped faster %d times, "
        "ended at %s; systemAudioBuffers=%lld",
        static_cast<long long>(frames.delivered), static_cast<long long>(frames.dropped),
        static_cast<long long>(frames.late), statistics.encoderFasterSteps,
        recording.movie && recording.movie->settings().video ? qUtf8Printable(recording.movie->settings().video->preset)
                                                             : "no encoder",
        static_cast<long long>(recording.systemAudioBuffers));

    // Judged only now, so that a failed take still leaves finished files behind.
    if (recording.failure)
        return failed(*recording.failure);
    // A writer cut back to its last whole fragment may hold none, its header alone: nothing of
    // the take plays, so it is handed on as no take at all.
    if (recording.interruption && !holdsAPicture(recording.frameCount, recording.outputPath)) {
        CaptureStopOutcome outcome;
        outcome.error = recording.interruption;
        return outcome;
    }
    if (recording.frameCount == 0)
        return failed(recording.lastWriterError.value_or(noFramesMessage()));
    // A take stopped by a file it could not write keeps what reached its files: the movie's
    // complete fragments play as a killed take's do.
    if (movieFailure && !recording.interruption)
        return failed(movieFailure->isEmpty() ? QStringLiteral("Finish failed") : *movieFailure);
    if (recording.outputPath.isEmpty())
        return failed(QStringLiteral("Missing output"));

    CaptureSessionResult result;
    result.videoPath = recording.outputPath;
    result.microphonePath = microphonePath;
    if (recording.systemAudioBuffers > 0 && !recording.systemAudioPath.isEmpty()
        && QFileInfo::exists(recording.systemAudioPath) && (systemAudioCompleted || recording.interruption)) {
        result.systemAudioPath = recording.systemAudioPath;
    } else if (!recording.systemAudioPath.isEmpty()) {
        QFile::remove(recording.systemAudioPath);
    }
    result.interactions = recording.interactions;
    result.size = recording.size;
    result.dropped = dropped;
    CaptureStopOutcome outcome;
    outcome.result = std::move(result);
    outcome.interruption = recording.interruption;
    return outcome;
}

} // namespace velotrine
