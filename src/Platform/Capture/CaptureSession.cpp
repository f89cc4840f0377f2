#include "Platform/Capture/CaptureSession.h"

#include "Core/Utilities/ErrorDetail.h"
#include "Core/Utilities/MainThread.h"
#include "Platform/Capture/CaptureQueue.h"
#include "Platform/Capture/CaptureSessionRecording.h"
#include "Platform/Capture/Wayland/PortalScreenCast.h"
#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>

namespace velotrine {

namespace {

// The prefix of a failure of the screen or sound capture itself.
QString captureLayer()
{
    return screenCaptureRoute() == ScreenCaptureRoute::portal ? QStringLiteral("Screen sharing: ")
                                                              : QStringLiteral("X11 capture: ");
}

// The capture layer and the error's own words; its codes go to the log only.
VelotrineError startFailure(const std::exception& error)
{
    qCWarning(lcCapture, "Capture start failed: %s", qUtf8Printable(velotrineDetail(error)));
    return VelotrineError::recordingFailed(captureLayer() + failureText(error));
}

constexpr int kMinimumFps = 15;
// RealtimeKit raises a user's threads up to an allowance of its own (25 at a time by default, the
// sound server's among them): under it the encoder runs on a few threads, each raised, rather than
// on one per core, of which some would be refused.
constexpr int kRealtimeKitEncoderThreads = 4;
constexpr int kMaximumFps = 60;

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace

VideoEncoderSettings captureVideoSettings(QSize size, int fps, bool preserveAlpha, CaptureQuality quality)
{
    VideoEncoderSettings video;
    video.width = size.width();
    video.height = size.height();
    video.frameRate = fps;
    video.keyFrameInterval = fps; // key frames at most a second apart
    if (preserveAlpha) {
        video.codec = VideoCodec::proRes4444;
        return video;
    }
    video.codec = VideoCodec::h264;
    video.profile = QStringLiteral("main");
    video.allowFrameReordering = false;
    // Presets that keep up in real time: above 1440p only the fastest does on a few cores.
    const bool large = std::int64_t(size.width()) * size.height() > 2560LL * 1440;
    video.preset = large ? QStringLiteral("ultrafast") : QStringLiteral("veryfast");
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    video.bitRate = std::max<std::int64_t>(2'000'000, pixels * (captureQualityPosition(quality) + 2));
    return video;
}

std::vector<VideoEncoderSettings> captureEncoderRungs(const VideoEncoderSettings& asked)
{
    std::vector<VideoEncoderSettings> rungs { asked };
    if (asked.codec != VideoCodec::h264 || asked.preset != u"veryfast" || !asked.encoderOptions.isEmpty())
        return rungs;
    VideoEncoderSettings faster = asked;
    faster.preset = QStringLiteral("superfast");
    rungs.push_back(faster);
    faster.preset = QStringLiteral("ultrafast");
    faster.encoderOptions = QStringLiteral("weightp=1");
    rungs.push_back(faster);
    return rungs;
}

int captureQueueDepth(int requestedFps, CaptureThreadScheduling scheduling)
{
    const int depth = requestedFps >= 50 ? 6 : 4;
    return scheduling == CaptureThreadScheduling::realTime ? depth : 2 * depth;
}

CaptureFrameCounts CaptureStatistics::frameCounts() const
{
    return CaptureFrameCounts { framesWritten, dropped, source.ticksLate };
}

QString failureText(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const VelotrineError*>(&error))
        return ours->payload().isEmpty() ? ours->errorDescription() : ours->payload();
    if (const auto* system = dynamic_cast<const SystemError*>(&error))
        return system->description();
    return QString::fromUtf8(error.what());
}

AudioPlacement placeAudio(std::int64_t firstSampleTimeNs, std::int64_t videoStartNs, int sampleRate, qsizetype frames)
{
    AudioPlacement placement;
    const double offsetSeconds = double(firstSampleTimeNs - videoStartNs) / 1e9;
    if (offsetSeconds >= 0) {
        placement.startSample = std::llround(offsetSeconds * sampleRate);
    } else {
        placement.skipFrames = qsizetype(std::min<double>(double(frames), std::ceil(-offsetSeconds * sampleRate)));
    }
    return placement;
}

CaptureBackend CaptureBackend::platform()
{
    CaptureBackend backend;
    backend.makeScreenSource = [](const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration) {
        return velotrine::makeScreenSource(filter, configuration);
    };
    backend.openAudio = [](AudioCaptureDevice device) { return openAudioCapture(device); };
    return backend;
}

CaptureSessionResult CaptureStopOutcome::value() const
{
    if (error)
        throw *error;
    return result.value();
}

QString CaptureSession::noFramesMessage()
{
    return QStringLiteral("No frames captured. Quit Zephyrcut (Ctrl+Q), confirm that it runs in an X11 session it "
                          "can capture, then open it again.");
}

CaptureSession::CaptureSession(CaptureBackend backend, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_queue(std::make_shared<CaptureQueue>("capture.write", [this](const QString& message) { failOnQueue(message); }))
    , m_counters(std::make_shared<Counters>())
{
}

CaptureSession::~CaptureSession()
{
    bool recording = false;
    m_queue->sync([&] { recording = m_recording && m_recording->isRecording && !m_recording->videoClosed; });
    if (recording)
        stop();
    QList<QFuture<CaptureStopOutcome>> pending;
    {
        std::lock_guard lock(m_stopMutex);
        pending = m_pendingStops;
    }
    for (QFuture<CaptureStopOutcome>& stop : pending)
        stop.waitForFinished();
    m_queue.reset();
}

void CaptureSession::setState(State state)
{
    auto apply = [this, state] {
        if (m_state == state)
            return;
        m_state = state;
        emit stateChanged(state);
    };
    if (QThread::currentThread() == thread())
        apply();
    else
        QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection);
}

CaptureThreadScheduling CaptureSession::threadScheduling() const { return m_queue->scheduling(); }

CaptureStatistics CaptureSession::statistics() const
{
    CaptureStatistics statistics;
    statistics.framesWritten = m_counters->framesWritten.load();
    statistics.dropped = m_counters->dropped.load();
    statistics.systemAudioBuffers = m_counters->systemAudioBuffers.load();
    statistics.convertMilliseconds = double(m_counters->convertNs.load()) / 1e6;
    statistics.encodeMilliseconds = double(m_counters->encodeNs.load()) / 1e6;
    statistics.encoderRung = m_counters->encoderRung.load();
    statistics.encoderFasterSteps = m_counters->encoderFasterSteps.load();
    std::lock_guard lock(m_counters->sourceMutex);
    statistics.source = m_counters->source ? m_counters->source->statistics() : m_counters->lastSourceStatistics;
    statistics.dropped
        += statistics.source.ticksWithoutBuffer + statistics.source.ticksMissed + statistics.source.ticksServerBehind;
    return statistics;
}

CaptureStreamConfiguration CaptureSession::start(const CaptureStartRequest& request)
{
    // Waits for a stop still finishing its files, too.
    bool recording = false;
    m_queue->sync([&] { recording = m_recording && m_recording->isRecording; });
    if (recording)
        throw VelotrineError::recordingFailed(QStringLiteral("Already recording"));
    if (!isPlainFileName(request.videoFileName))
        throw VelotrineError::recordingFailed(QStringLiteral("Invalid video file name: ") + request.videoFileName);
    setState(State::starting);

    auto fresh = std::make_shared<Recording>();
    CaptureStreamConfiguration configuration = request.configuration;
    try {
        prepareFiles(*fresh, request, configuration);
        startSources(fresh, request, configuration);
        // Only for a take that starts, and after the grab thread's own request: RealtimeKit
        // grants a user only so many requests a while.
        if (m_queue->schedulingGrant().throughRealtimeKit)
            m_queue->async([] { raiseStartedThreadsThroughRealtimeKit(); });
    } catch (...) {
        abandon(*fresh);
        setState(State::idle);
        throw;
    }
    qCInfo(lcCapture, "Capture started %dx%d @%dfps systemAudio=%d file=%s", fresh->size.width(), fresh->size.height(),
        int(std::lround(1 / configuration.minimumFrameIntervalSeconds)), int(request.recordSystemAudio),
        qUtf8Printable(request.videoFileName));

    // The input monitor runs before the recording is published, so that the first frame
    // always finds it and sets the events' time origin; what it reports before then is
    // ignored like early frames are.
    if (request.recordInteractions && m_backend.makeInteractionSource) {
        std::shared_ptr<InteractionSource> monitor = m_backend.makeInteractionSource();
        if (monitor) {
            const CaptureCoordinateSpace space
                = request.coordinateSpace.value_or(CaptureCoordinateSpace { request.filter.contentRect });
            std::weak_ptr<CaptureQueue> queue = m_queue;
            std::weak_ptr<Recording> target = fresh;
            monitor->start(
                space,
                [queue, target](const InteractionEvent& event) {
                    if (const auto owner = queue.lock())
                        owner->async([target, event] {
                            const auto recording = target.lock();
                            if (recording && recording->isRecording && !recording->videoClosed)
                                recording->interactions.events.append(event);
                        });
                },
                [queue, target](const CapturedCursor& cursor) {
                    if (const auto owner = queue.lock())
                        owner->async([target, cursor] {
                            const auto recording = target.lock();
                            if (!recording || !recording->isRecording || recording->videoClosed)
                                return;
                            QList<CapturedCursor>& sprites = recording->interactions.cursorSprites;
                            const bool known = std::any_of(sprites.cbegin(), sprites.cend(),
                                [&](const CapturedCursor& seen) { return seen.id == cursor.id; });
                            if (!known)
                                sprites.append(cursor);
                        });
                });
            fresh->monitor = monitor;
        }
    }
    // Publication: from here on frames, sound and input are recorded.
    fresh->interactions = InteractionTrack { {}, fresh->size.width(), fresh->size.height(), {} };
    fresh->interactions.cursorInPicture = fresh->source && fresh->source->picturesShowPointer();
    {
        std::lock_guard lock(m_counters->sourceMutex);
        m_counters->source = fresh->source;
    }
    m_queue->sync([&] {
        m_counters->framesWritten = 0;
        m_counters->dropped = 0;
        m_counters->systemAudioBuffers = 0;
        m_counters->convertNs = 0;
        m_counters->encodeNs = 0;
        m_counters->encoderRung = 0;
        m_counters->encoderFasterSteps = 0;
        fresh->isRecording = true;
        m_recording = fresh;
        m_counters->acceptingFrames = true;
    });
    setState(State::recording);

    return configuration;
}

void CaptureSession::prepareFiles(
    Recording& next, const CaptureStartRequest& request, CaptureStreamConfiguration& configuration)
{
    const QDir package(request.packageURL);
    for (const char* folder : { "Media", "Audio" }) {
        if (!package.mkpath(QString::fromLatin1(folder)))
            throw VelotrineError::recordingFailed(
                QStringLiteral("Cannot create the folder ") + package.filePath(QString::fromLatin1(folder)));
    }
    next.outputPath = package.filePath(QStringLiteral("Media/") + request.videoFileName);
    if (QFileInfo::exists(next.outputPath) && !QFile::remove(next.outputPath))
        throw VelotrineError::recordingFailed(QStringLiteral("Cannot replace ") + next.outputPath);

    const int fps = std::clamp(request.targetFps, kMinimumFps, kMaximumFps);
    next.frameIntervalNs = 1'000'000'000LL / fps;
    next.size = cappedSize(
        request.captureQuality, std::max(2, configuration.width) & ~1, std::max(2, configuration.height) & ~1);
    configuration.width = next.size.width();
    configuration.height = next.size.height();
    configuration.minimumFrameIntervalSeconds = 1.0 / fps;
    configuration.queueDepth = captureQueueDepth(request.targetFps, m_queue->scheduling());
    configuration.showsCursor = false;
    configuration.capturesAudio = request.recordSystemAudio;
    if (request.recordSystemAudio) {
        configuration.sampleRate = 48000;
        configuration.channelCount = 2;
        configuration.excludesCurrentProcessAudio = true;
    }

    if (request.recordSystemAudio)
        next.systemAudioEncoder = std::make_unique<AudioEncoder>(
            AudioEncoderSettings { 48000, 2, 192000 }, VelotrineError::Kind::recordingFailed);
    MovieWriterSettings movieSettings;
    movieSettings.container = MovieContainer::mov;
    movieSettings.video = captureVideoSettings(next.size, fps, request.preserveAlpha, request.captureQuality);
    if (m_queue->schedulingGrant().throughRealtimeKit)
        movieSettings.video->threads = kRealtimeKitEncoderThreads;
    next.encoderRungs = captureEncoderRungs(*movieSettings.video);
    if (next.encoderRungs.size() > 1)
        next.pace.emplace(configuration.queueDepth, int(next.encoderRungs.size()));
    movieSettings.audioPacketsFrom = next.systemAudioEncoder.get();
    movieSettings.fragmented = true;
    movieSettings.placement = OutputPlacement::inPlace;
    movieSettings.failureKind = VelotrineError::Kind::recordingFailed;
    // Opened on the capture queue: the encoder starts its threads now, and they take the
    // queue's priority, or ask RealtimeKit for theirs once the take has started when the
    // queue's came from it (CaptureThreadPriority.h).
    std::exception_ptr openFailure;
    m_queue->sync([&] {
        try {
            next.movie = std::make_unique<MovieWriter>(next.outputPath, movieSettings);
        } catch (...) {
            openFailure = std::current_exception();
        }
    });
    if (openFailure)
        std::rethrow_exception(openFailure);

    if (next.systemAudioEncoder) {
        next.systemAudioPath = package.filePath(QStringLiteral("Audio/system.m4a"));
        QFile::remove(next.systemAudioPath);
        MovieWriterSettings audioSettings = movieSettings;
        audioSettings.container = MovieContainer::m4a;
        audioSettings.video.reset();
        try {
            next.systemAudioWriter = std::make_unique<MovieWriter>(next.systemAudioPath, audioSettings);
        } catch (const VelotrineError& error) {
            // The movie still gets the sound; there is just no file of its own.
            qCWarning(lcCapture, "System audio file unavailable: %s", qUtf8Printable(failureText(error)));
        }
    }
    if (request.recordMicrophone)
        next.pendingMicrophonePath = package.filePath(QStringLiteral("Audio/microphone.m4a"));
}

void CaptureSession::startSources(const std::shared_ptr<Recording>& recording, const CaptureStartRequest& request,
    const CaptureStreamConfiguration& configuration)
{
    Recording& next = *recording;
    const std::weak_ptr<Recording> target = recording;
    std::weak_ptr<CaptureQueue> queue = m_queue;
    auto deliverSound = [this, queue](bool microphone, int channels) {
        return [this, queue, microphone, channels](const float* interleaved, qsizetype frames, std::int64_t firstNs) {
            std::vector<float> samples(interleaved, interleaved + frames * channels);
            if (const auto owner = queue.lock())
                owner->async([this, microphone, samples = std::move(samples), firstNs] {
                    if (microphone)
                        appendMicrophone(samples, firstNs);
                    else
                        appendSystemAudio(samples, firstNs);
                });
        };
    };
    try {
        if (request.recordSystemAudio)
            next.systemAudioSource = m_backend.openAudio(AudioCaptureDevice::systemAudio);
        if (request.recordMicrophone) {
            // Only loses the microphone; said in the log when the first frame arrives.
            try {
                next.microphoneSource = m_backend.openAudio(AudioCaptureDevice::microphone);
            } catch (const std::exception& error) {
                next.microphoneOpenError = failureText(error);
            }
        }
        next.source = m_backend.makeScreenSource(request.filter, configuration);
        std::shared_ptr<Counters> counters = m_counters;
        counters->frameLimit = configuration.queueDepth;
        next.source->start(
            [this, queue, counters](CaptureFrame&& frame) {
                if (!counters->acceptingFrames.load() || !frame.complete)
                    return;
                const auto owner = queue.lock();
                // A full queue is the encoder falling behind: the frame is lost, and counted.
                if (!owner
                    || !owner->tryAsyncBounded(
                        [this, frame = std::move(frame)] { appendVideo(frame); }, counters->frameLimit))
                    ++counters->dropped;
            },
            [this, target](const QString& message) { reportStreamError(target, message); });
    } catch (const VelotrineError&) {
        throw;
    } catch (const SystemError& error) {
        // The user closed the desktop's sharing dialog: nothing failed.
        if (isScreenChoiceCancelled(error))
            throw VelotrineError::cancelled();
        throw startFailure(error);
    } catch (const std::exception& error) {
        throw startFailure(error);
    }
    if (next.systemAudioSource)
        next.systemAudioSource->start(deliverSound(false, next.systemAudioSource->format().channels),
            [this, target](const QString& message) { reportStreamError(target, message); });
    if (next.microphoneSource)
        next.microphoneSource->start(deliverSound(true, next.microphoneSource->format().channels),
            [](const QString& message) { qCWarning(lcCapture, "Microphone error: %s", qUtf8Printable(message)); });
}

void CaptureSession::abandon(Recording& next)
{
    // Nothing of a failed start stays: no running source, no partial file.
    if (next.source) {
        try {
            next.source->stop();
        } catch (const std::exception& error) {
            qCWarning(lcCapture, "Capture stream stop failed: %s", qUtf8Printable(failureText(error)));
        }
    }
    if (next.systemAudioSource)
        next.systemAudioSource->stop();
    if (next.microphoneSource)
        next.microphoneSource->stop();
    if (next.systemAudioWriter)
        next.systemAudioWriter->cancel();
    if (next.movie)
        next.movie->cancel();
}

void CaptureSession::failOnQueue(const QString& message)
{
    // A frame, sound or input task failed: the take stops taking anything in, its files are
    // still finished by the stop, and the stop reports this failure.
    if (const std::shared_ptr<Recording> recording = m_recording; recording && recording->isRecording) {
        recording->failure = message;
        m_counters->acceptingFrames = false;
    }
    qCCritical(lcCapture, "Capture queue task failed: %s", qUtf8Printable(message));
    QMetaObject::invokeMethod(
        this, [this, message] { emit errorOccurred(message); }, Qt::QueuedConnection);
}

void CaptureSession::reportStreamError(const std::weak_ptr<Recording>& target, const QString& message)
{
    qCWarning(lcCapture, "Capture stream error: %s", qUtf8Printable(message));
    // Kept with its own recording, also when it comes before the recording is published:
    // it is the reason a take without frames gives.
    m_queue->async([target, message] {
        if (const auto recording = target.lock())
            recording->lastWriterError = message;
    });
    QMetaObject::invokeMethod(
        this, [this, message] { emit errorOccurred(message); }, Qt::QueuedConnection);
}

} // namespace velotrine

#include "moc_CaptureSession.cpp"
