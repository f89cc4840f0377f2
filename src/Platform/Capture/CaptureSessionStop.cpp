// The stop of a CaptureSession: ends the sources, finishes the files and judges the take.

#include "Platform/Capture/CaptureSession.h"

#include "Core/Utilities/MainThread.h"
#include "Platform/Capture/CaptureQueue.h"
#include "Platform/Capture/CaptureSessionRecording.h"

#include <QFile>
#include <QFileInfo>

namespace velotrine {

namespace {

CaptureStopOutcome failed(const QString& message)
{
    CaptureStopOutcome outcome;
    outcome.error = VelotrineError::recordingFailed(message);
    return outcome;
}

} // namespace

QFuture<CaptureStopOutcome> CaptureSession::stop()
{
    auto promise = std::make_shared<QPromise<CaptureStopOutcome>>();
    QFuture<CaptureStopOutcome> future = promise->future();
    promise->start();
    // Queued behind every frame, sound buffer and input event already waiting.
    m_queue->async([this, promise] {
        const std::shared_ptr<Recording> recording = m_recording;
        if (!recording || !recording->isRecording) {
            promise->addResult(failed(QStringLiteral("Not recording")));
            promise->finish();
            return;
        }
        // From here on every later frame, sound buffer and input event is ignored.
        recording->isRecording = false;
        m_counters->acceptingFrames = false;
        setState(State::stopping);
        if (std::shared_ptr<InteractionSource> monitor = std::move(recording->monitor))
            postToMainThread([monitor] { monitor->stop(); });

        CaptureStopOutcome outcome = finishRecording(*recording);
        m_recording.reset();
        setState(State::idle);
        promise->addResult(std::move(outcome));
        promise->finish();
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
            microphonePath.reset();
        }
    }
    const std::int64_t dropped = m_counters->dropped.load();
    qCInfo(lcCapture, "Capture stopped frames=%lld dropped=%lld systemAudioSamples=%lld",
        static_cast<long long>(recording.frameCount), static_cast<long long>(dropped),
        static_cast<long long>(recording.systemAudioBuffers));

    // Judged only now, so that a failed take still leaves finished files behind.
    if (recording.frameCount == 0)
        return failed(recording.lastWriterError.value_or(noFramesMessage()));
    if (movieFailure)
        return failed(movieFailure->isEmpty() ? QStringLiteral("Finish failed") : *movieFailure);
    if (recording.outputPath.isEmpty())
        return failed(QStringLiteral("Missing output"));

    CaptureSessionResult result;
    result.videoPath = recording.outputPath;
    result.microphonePath = microphonePath;
    if (recording.systemAudioBuffers > 0 && !recording.systemAudioPath.isEmpty()
        && QFileInfo::exists(recording.systemAudioPath) && systemAudioCompleted) {
        result.systemAudioPath = recording.systemAudioPath;
    } else if (!recording.systemAudioPath.isEmpty()) {
        QFile::remove(recording.systemAudioPath);
    }
    result.interactions = recording.interactions;
    result.size = recording.size;
    result.dropped = dropped;
    CaptureStopOutcome outcome;
    outcome.result = std::move(result);
    return outcome;
}

} // namespace velotrine
