#include "Platform/Capture/VoiceoverRecorder.h"

#include "Core/Utilities/GuardedCall.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Capture/VoiceoverPlacement.h"
#include "Platform/Media/MovieWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace velotrine {

namespace {

constexpr int kSampleRate = 48000;

} // namespace

struct VoiceoverRecorder::Take {
    std::unique_ptr<AudioCaptureSource> source;
    std::mutex mutex;
    std::unique_ptr<MovieWriter> writer; // guarded by mutex
    qint64 frames = 0; // guarded by mutex
    int channels = 1;
    bool failed = false; // guarded by mutex: a write failed
    QString temporaryPath;
    QString packageURL;
};

VoiceoverRecorder::VoiceoverRecorder(OpenMicrophone openMicrophone, QObject* parent)
    : QObject(parent)
    , m_openMicrophone(std::move(openMicrophone))
{
    if (!m_openMicrophone)
        m_openMicrophone = [] {
            return openAudioCapture(AudioCaptureDevice::microphone, AudioCaptureFormat { kSampleRate, 1 });
        };
}

VoiceoverRecorder::~VoiceoverRecorder() { cancel(); }

void VoiceoverRecorder::start(const QString& packageURL, double atTimeline)
{
    cancel();
    auto take = std::make_shared<Take>();
    take->temporaryPath
        = QDir(QDir::tempPath())
              .filePath(QStringLiteral("velotrine-vo-") + uuidString(makeUuid()) + QStringLiteral(".m4a"));
    take->packageURL = packageURL;
    take->source = m_openMicrophone(); // its failure goes to the caller
    const AudioCaptureFormat format = take->source->format();
    try {
        if (format.sampleRate <= 0 || format.channels <= 0)
            throw VelotrineError::recordingFailed(QStringLiteral("Microphone format unavailable"));
        take->channels = format.channels;
        MovieWriterSettings settings;
        settings.container = MovieContainer::m4a;
        settings.audio = AudioEncoderSettings { format.sampleRate, format.channels, 128000 };
        settings.placement = OutputPlacement::inPlace;
        settings.failureKind = VelotrineError::Kind::recordingFailed;
        take->writer = std::make_unique<MovieWriter>(take->temporaryPath, settings);
        std::weak_ptr<Take> weak = take;
        take->source->start(
            [weak](const float* interleaved, qsizetype frames, std::int64_t) {
                const auto running = weak.lock();
                if (!running)
                    return;
                std::lock_guard lock(running->mutex);
                if (!running->writer || running->writer->status() != MovieWriter::Status::writing)
                    return;
                // A failure leaves the writer failed; the stop then gives no take.
                guardedCall(
                    [&] {
                        running->writer->writeAudio(interleaved, frames);
                        running->frames += frames;
                    },
                    [&](const QString&) { running->failed = true; });
            },
            [](const QString&) {});
    } catch (const std::exception&) {
        take->source->stop();
        if (take->writer)
            take->writer->cancel();
        QFile::remove(take->temporaryPath);
        throw VelotrineError::recordingFailed(QStringLiteral("Could not start the microphone recorder."));
    }
    m_take = std::move(take);
    m_startedAt = QDateTime::currentDateTimeUtc();
    m_timelineStart = std::isfinite(atTimeline) && atTimeline >= 0 ? atTimeline : 0;
    m_isRecording = true;
    emit recordingChanged();
}

bool VoiceoverRecorder::endTake()
{
    if (!m_take)
        return false;
    m_take->source->stop(); // no sound arrives after this
    std::lock_guard lock(m_take->mutex);
    bool completed = false;
    if (m_take->writer && !m_take->failed && m_take->writer->status() == MovieWriter::Status::writing) {
        try {
            m_take->writer->finish();
            completed = m_take->writer->status() == MovieWriter::Status::completed;
        } catch (const std::exception&) {
            completed = false;
        }
    }
    if (m_take->writer && !completed)
        m_take->writer->cancel();
    m_take->writer.reset();
    // A file its writer did not complete has no index: it is no take.
    if (!completed)
        QFile::remove(m_take->temporaryPath);
    return completed;
}

double VoiceoverRecorder::recordedSeconds() const
{
    if (!m_take)
        return 0;
    std::lock_guard lock(m_take->mutex);
    return double(m_take->frames) / kSampleRate;
}

std::optional<VoiceoverTake> VoiceoverRecorder::stop(std::optional<VoiceoverMoveFailure>* failure)
{
    if (failure)
        failure->reset();
    const double elapsed = m_startedAt ? double(m_startedAt->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0 : 0;
    const double position = recordedSeconds();
    const double timelineStart = m_timelineStart;
    const bool completed = endTake();
    const std::shared_ptr<Take> take = std::exchange(m_take, nullptr);
    const bool wasRecording = m_isRecording;
    m_isRecording = false;
    m_startedAt.reset();
    if (wasRecording)
        emit recordingChanged();
    if (!take || !completed)
        return std::nullopt;
    const double length = elapsed <= position ? position : elapsed;
    // The recording is the user's: a take that cannot go into the package stays where it is.
    const auto keep = [&](const QString& reason) -> std::optional<VoiceoverTake> {
        if (failure)
            *failure = VoiceoverMoveFailure { reason, take->temporaryPath };
        return std::nullopt;
    };
    if (!QFileInfo::exists(take->temporaryPath))
        return std::nullopt;

    const QString folder = QDir(take->packageURL).filePath(QStringLiteral("Audio/Generated"));
    if (!QDir().mkpath(folder))
        return keep(QStringLiteral("Could not make the folder ") + folder + u'.');
    const QString target
        = QDir(folder).filePath(QStringLiteral("voiceover-") + uuidString(makeUuid()) + QStringLiteral(".m4a"));
    // rename() fails across file systems (the temporary folder is often another one): the
    // copy goes to a name of its own first, so the take's name never shows a partial file.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink() || !QFile::rename(take->temporaryPath, target)) {
        const QString partial = target + QStringLiteral(".partial");
        QFile::remove(partial);
        QFile source(take->temporaryPath);
        const bool copied = source.copy(partial);
        const bool moved = copied && !QFileInfo::exists(target) && QFile::rename(partial, target);
        if (!moved) {
            QFile::remove(partial);
            return keep(copied ? QStringLiteral("Could not move the take into ") + folder + u'.'
                               : QStringLiteral("Could not copy the take into ") + folder + QStringLiteral(": ")
                        + source.errorString() + u'.');
        }
        QFile::remove(take->temporaryPath);
    }
    return VoiceoverTake { target, VoiceoverPlacement::sanitizedDuration({ length }), timelineStart };
}

void VoiceoverRecorder::cancel()
{
    endTake();
    const std::shared_ptr<Take> take = std::exchange(m_take, nullptr);
    const bool wasRecording = m_isRecording;
    m_isRecording = false;
    m_startedAt.reset();
    if (take)
        QFile::remove(take->temporaryPath);
    if (wasRecording)
        emit recordingChanged();
}

} // namespace velotrine

#include "moc_VoiceoverRecorder.cpp"
