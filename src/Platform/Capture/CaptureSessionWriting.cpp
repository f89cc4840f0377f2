// The capture queue's handling of frames and sound while a CaptureSession records.

#include "Platform/Capture/CaptureSession.h"

#include "Core/Utilities/MainThread.h"
#include "Platform/Capture/CaptureSessionRecording.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <vector>

namespace velotrine {

namespace {

// Once the stop began, sound only catches up to the end of the last frame: a busy queue must
// not let the sound files run on past the movie.
qsizetype framesBeforeMovieEnd(
    const CaptureSession::Recording& recording, std::int64_t firstSampleTimeNs, int sampleRate, qsizetype frames)
{
    if (!recording.videoClosed)
        return frames;
    const std::int64_t endNs = recording.lastFrameNs + recording.frameIntervalNs;
    return std::clamp<qsizetype>(qsizetype((endNs - firstSampleTimeNs) * sampleRate / 1'000'000'000LL), 0, frames);
}

constexpr std::chrono::seconds kCaptureFragmentWallInterval { 1 };

// Hands `write` silence of `frames` frames, a tenth of a second at a time: the lead-in of a
// sound track whose first samples came after the first frame, so that it starts with the movie.
void writeLeadingSilence(qsizetype frames, int sampleRate, int channels,
    const std::function<void(const float* interleaved, qsizetype frames)>& write)
{
    const qsizetype chunk = std::max(1, sampleRate / 10);
    const std::vector<float> silence(std::size_t(std::min(chunk, frames)) * std::size_t(channels), 0.0f);
    for (qsizetype left = frames; left > 0; left -= chunk)
        write(silence.data(), std::min(chunk, left));
}

} // namespace

void CaptureSession::flushFragmentsWhenDue(Recording& recording)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - recording.lastFragmentFlush < kCaptureFragmentWallInterval)
        return;
    recording.lastFragmentFlush = now;
    for (MovieWriter* writer :
        { recording.movie.get(), recording.systemAudioWriter.get(), recording.microphoneWriter.get() }) {
        if (!writer || writer->status() != MovieWriter::Status::writing)
            continue;
        try {
            writer->flushFragment();
        } catch (const VelotrineError& error) {
            qCWarning(lcCapture, "Fragment flush failed: %s", qUtf8Printable(failureText(error)));
            if (writer == recording.movie.get())
                recording.lastWriterError = failureText(error);
            interruptOnWriteFailure(recording, error);
            return;
        }
    }
}

void CaptureSession::interruptOnWriteFailure(Recording& recording, const VelotrineError& error)
{
    if (recording.interruption || !recording.isRecording)
        return;
    // A file that cannot be written says so for every later write: going on would only drop
    // the rest of the take behind a record bar that looks normal.
    const VelotrineError reason
        = error.kind() == VelotrineError::Kind::diskFull ? error : VelotrineError::recordingFailed(failureText(error));
    recording.interruption = reason;
    m_counters->acceptingFrames = false;
    qCCritical(lcCapture, "Take stopped: %s", qUtf8Printable(reason.errorDescription()));
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            if (m_interruptionHandler)
                m_interruptionHandler(reason);
        },
        Qt::QueuedConnection);
}

void CaptureSession::setKeepUpHandler(std::function<void()> handler) { m_keepUpHandler = std::move(handler); }

void CaptureSession::stepEncoderWhenBehind(Recording& recording)
{
    if (!recording.pace)
        return;
    const int waiting = m_queue->boundedWaiting();
    const CaptureEncoderPace::Step step = recording.pace->observe(waiting);
    if (step == CaptureEncoderPace::Step::stay)
        return;
    const VideoEncoderSettings& next = recording.encoderRungs.at(std::size_t(recording.pace->rung()));
    if (!recording.movie->switchVideoEncoder(next)) {
        // The file cannot change encoders: the take goes on with the one it has.
        qCWarning(lcCapture, "Encoder cannot step to %s: its stream would change", qUtf8Printable(next.preset));
        recording.pace.reset();
        return;
    }
    // The new encoder's threads were started here.
    if (m_queue->schedulingGrant().throughRealtimeKit)
        raiseStartedThreadsThroughRealtimeKit();
    m_counters->encoderRung = recording.pace->rung();
    m_counters->encoderFasterSteps = recording.pace->fasterSteps();
    qCInfo(lcCapture, "Encoder stepped %s to %s with %d frames waiting",
        step == CaptureEncoderPace::Step::faster ? "faster" : "back", qUtf8Printable(next.preset), waiting);
    if (step != CaptureEncoderPace::Step::faster || recording.keepUpSaid)
        return;
    recording.keepUpSaid = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_keepUpHandler)
                m_keepUpHandler();
        },
        Qt::QueuedConnection);
}

void CaptureSession::appendVideo(const CaptureFrame& frame)
{
    Recording* recording = m_recording.get();
    if (!recording || !recording->isRecording || recording->videoClosed || recording->failure || recording->interruption
        || !frame.complete)
        return;
    if (!recording->movie || recording->movie->status() != MovieWriter::Status::writing) {
        ++m_counters->dropped;
        return;
    }
    if (!recording->startTimeNs) {
        // The first frame is time zero of the movie, the sound files and the input events.
        recording->startTimeNs = frame.timestampNs;
        if (std::shared_ptr<InteractionSource> monitor = recording->monitor) {
            const std::int64_t zero = frame.timestampNs;
            postToMainThread([monitor, zero] { monitor->markTimelineZero(zero); });
        }
        startMicrophone(*recording);
    }
    MovieWriter& movie = *recording->movie;
    const std::int64_t convertBefore = movie.convertNanoseconds();
    const std::int64_t encodeBefore = movie.encodeNanoseconds();
    try {
        stepEncoderWhenBehind(*recording);
        movie.writeVideo(frame.pixels, double(frame.timestampNs - *recording->startTimeNs) / 1e9);
        recording->lastFrameNs = frame.timestampNs;
        ++recording->frameCount;
        ++m_counters->framesWritten;
    } catch (const VelotrineError& error) {
        ++m_counters->dropped;
        recording->lastWriterError = failureText(error);
        if (movie.fileWriteFailed() || error.kind() == VelotrineError::Kind::diskFull)
            interruptOnWriteFailure(*recording, error);
    }
    m_counters->convertNs += movie.convertNanoseconds() - convertBefore;
    m_counters->encodeNs += movie.encodeNanoseconds() - encodeBefore;
    flushFragmentsWhenDue(*recording);
}

void CaptureSession::appendSystemAudio(const std::vector<float>& samples, std::int64_t firstSampleTimeNs)
{
    Recording* recording = m_recording.get();
    if (!recording || !recording->isRecording || recording->failure || recording->interruption
        || !recording->startTimeNs || !recording->systemAudioEncoder || samples.empty())
        return;
    AudioEncoder& encoder = *recording->systemAudioEncoder;
    const int channels = encoder.settings().channels;
    qsizetype frames = qsizetype(samples.size()) / channels;
    qsizetype skip = 0;
    std::int64_t leadIn = 0;
    if (!recording->systemAudioStarted) {
        // Sound from before the first frame is dropped; silence leads in to sound that came
        // after it; what follows runs on the sample clock.
        const AudioPlacement placement
            = placeAudio(firstSampleTimeNs, *recording->startTimeNs, encoder.settings().sampleRate, frames);
        if (placement.skipFrames >= frames)
            return;
        skip = placement.skipFrames;
        leadIn = placement.startSample;
        recording->systemAudioStarted = true;
    }
    MovieWriter* movie = recording->movie.get();
    MovieWriter* file = recording->systemAudioWriter.get();
    bool fileWritten = false;
    auto deliver = [&](AVPacket& packet) {
        if (movie && movie->status() == MovieWriter::Status::writing) {
            try {
                movie->writeAudioPacket(packet);
            } catch (const VelotrineError& error) {
                recording->lastWriterError = failureText(error);
                qCWarning(lcCapture, "Muxed audio append failed: %s", qUtf8Printable(failureText(error)));
                if (movie->fileWriteFailed() || error.kind() == VelotrineError::Kind::diskFull)
                    interruptOnWriteFailure(*recording, error);
            }
        }
        if (file && file->status() == MovieWriter::Status::writing) {
            try {
                file->writeAudioPacket(packet);
                fileWritten = true;
            } catch (const VelotrineError& error) {
                qCWarning(lcCapture, "System audio append failed: %s", qUtf8Printable(failureText(error)));
                if (file->fileWriteFailed() || error.kind() == VelotrineError::Kind::diskFull)
                    interruptOnWriteFailure(*recording, error);
            }
        }
    };
    recording->systemAudioEndNs = firstSampleTimeNs + frames * 1'000'000'000LL / encoder.settings().sampleRate;
    const qsizetype kept = framesBeforeMovieEnd(*recording, firstSampleTimeNs, encoder.settings().sampleRate, frames);
    if (kept <= skip)
        return;
    try {
        writeLeadingSilence(leadIn, encoder.settings().sampleRate, channels,
            [&](const float* silence, qsizetype count) { encoder.write(silence, count, deliver); });
        encoder.write(samples.data() + skip * channels, kept - skip, deliver);
    } catch (const VelotrineError& error) {
        qCWarning(lcCapture, "System audio encoding failed: %s", qUtf8Printable(failureText(error)));
        return;
    }
    if (file && (fileWritten || file->status() == MovieWriter::Status::writing)) {
        ++recording->systemAudioBuffers;
        ++m_counters->systemAudioBuffers;
    }
    flushFragmentsWhenDue(*recording);
}

void CaptureSession::startMicrophone(Recording& recording)
{
    if (recording.pendingMicrophonePath.isEmpty())
        return;
    const QString path = recording.pendingMicrophonePath;
    recording.pendingMicrophonePath.clear();
    try {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw VelotrineError::recordingFailed(QStringLiteral("Cannot replace ") + path);
        if (recording.microphoneOpenError)
            throw VelotrineError::recordingFailed(*recording.microphoneOpenError);
        if (!recording.microphoneSource)
            throw VelotrineError::recordingFailed(QStringLiteral("Microphone format unavailable"));
        const AudioCaptureFormat format = recording.microphoneSource->format();
        if (format.sampleRate <= 0 || format.channels <= 0)
            throw VelotrineError::recordingFailed(QStringLiteral("Microphone format unavailable"));
        MovieWriterSettings settings;
        settings.container = MovieContainer::m4a;
        settings.audio
            = AudioEncoderSettings { format.sampleRate, format.channels, format.channels > 1 ? 192000 : 128000 };
        settings.fragmented = true;
        settings.placement = OutputPlacement::inPlace;
        settings.failureKind = VelotrineError::Kind::recordingFailed;
        recording.microphoneWriter = std::make_unique<MovieWriter>(path, settings);
        recording.microphonePath = path;
    } catch (const std::exception& error) {
        qCCritical(lcCapture, "Mic start failed: %s", qUtf8Printable(failureText(error)));
    }
}

void CaptureSession::appendMicrophone(const std::vector<float>& samples, std::int64_t firstSampleTimeNs)
{
    Recording* recording = m_recording.get();
    if (!recording || !recording->isRecording || recording->failure || recording->interruption
        || !recording->startTimeNs || !recording->microphoneWriter || samples.empty())
        return;
    MovieWriter& writer = *recording->microphoneWriter;
    if (writer.status() != MovieWriter::Status::writing)
        return;
    const AudioEncoderSettings& format = *writer.settings().audio;
    const qsizetype frames = qsizetype(samples.size()) / format.channels;
    qsizetype skip = 0;
    std::int64_t leadIn = 0;
    if (!recording->microphoneStarted) {
        const AudioPlacement placement
            = placeAudio(firstSampleTimeNs, *recording->startTimeNs, format.sampleRate, frames);
        if (placement.skipFrames >= frames)
            return;
        skip = placement.skipFrames;
        leadIn = placement.startSample;
        recording->microphoneStarted = true;
    }
    recording->microphoneEndNs = firstSampleTimeNs + frames * 1'000'000'000LL / format.sampleRate;
    const qsizetype kept = framesBeforeMovieEnd(*recording, firstSampleTimeNs, format.sampleRate, frames);
    if (kept <= skip)
        return;
    try {
        writeLeadingSilence(leadIn, format.sampleRate, format.channels,
            [&writer](const float* silence, qsizetype count) { writer.writeAudio(silence, count); });
        writer.writeAudio(samples.data() + skip * format.channels, kept - skip);
    } catch (const VelotrineError& error) {
        qCWarning(lcCapture, "Microphone append failed: %s", qUtf8Printable(failureText(error)));
        if (writer.fileWriteFailed() || error.kind() == VelotrineError::Kind::diskFull)
            interruptOnWriteFailure(*recording, error);
    }
    flushFragmentsWhenDue(*recording);
}

} // namespace velotrine
