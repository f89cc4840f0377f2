#include "Platform/Capture/Camera/WebcamRecorder.h"

#include "Core/Utilities/ErrorDetail.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Capture/Camera/CameraFrameDecoder.h"
#include "Platform/Capture/Camera/WebcamWriterState.h"
#include "Platform/Capture/CaptureQueue.h"
#include "Platform/Capture/RecordingMediaFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <future>
#include <thread>

namespace velotrine {

Q_LOGGING_CATEGORY(lcWebcam, "com.quillhaven.Velotrine.Webcam")

namespace {

// Frames waiting for the sample thread at most; later ones are dropped, as a camera drops
// late frames, so a slow encoder never builds up a backlog.
constexpr int kSamplesInFlight = 2;

QString kindLabel(CameraDeviceType type)
{
    switch (type) {
    case CameraDeviceType::continuity:
        return QStringLiteral("Continuity");
    case CameraDeviceType::external:
        return QStringLiteral("External");
    case CameraDeviceType::builtIn:
        return QStringLiteral("Built-in");
    }
    return QStringLiteral("Built-in");
}

} // namespace

// One camera stream with the device it came from.
struct WebcamRecorder::Session {
    CameraDevice device;
    std::unique_ptr<CameraStream> stream;
};

// What the sample thread owns: every stream hands its frames here.
struct WebcamRecorder::Pipeline {
    CameraFrameDecoder decoder;
    WebcamWriterState writer;
    std::shared_ptr<CameraPreviewFeed> feed;
    std::atomic<std::int64_t> dropped { 0 };

    void process(const CameraSample& sample)
    {
        const bool writing = writer.isWriting();
        CameraFrameDecoder::Pictures pictures;
        if (!decoder.decode(sample, writing, true, pictures))
            return;
        feed->publish(pictures.preview);
        if (writing)
            writer.append(pictures.full, sample.seconds);
    }
};

WebcamRecorder::WebcamRecorder(std::shared_ptr<CameraBackend> backend, WebcamPreviewSink* preview)
    : m_backend(std::move(backend))
    , m_preview(preview)
    , m_feed(std::make_shared<CameraPreviewFeed>())
    , m_pipeline(std::make_unique<Pipeline>())
    , m_sampleQueue(std::make_unique<CaptureQueue>("webcam.sample"))
    , m_sessionQueue(std::make_unique<CaptureQueue>("webcam.session"))
{
    m_pipeline->feed = m_feed;
}

WebcamRecorder::~WebcamRecorder()
{
    stopSessionLater();
    m_sessionQueue.reset(); // runs the stop, so no stream delivers any more
    m_sampleQueue->sync([pipeline = m_pipeline.get()] { pipeline->writer.finishWriting(); });
    m_sampleQueue.reset();
}

QList<CameraDevice> WebcamRecorder::availableCameras(
    const CameraBackend& backend, const std::optional<QString>& preferredUniqueID)
{
    QList<CameraDevice> ordered;
    auto add = [&ordered](const CameraDevice& device) {
        if (!device.connected)
            return;
        for (const CameraDevice& listed : ordered)
            if (listed.uniqueID == device.uniqueID)
                return;
        ordered.append(device);
    };
    const QList<CameraDevice> discovered = backend.devices();
    if (preferredUniqueID)
        for (const CameraDevice& device : discovered)
            if (device.uniqueID == *preferredUniqueID) {
                add(device);
                break;
            }
    for (const CameraDeviceType type : { CameraDeviceType::continuity, CameraDeviceType::external })
        for (const CameraDevice& device : discovered)
            if (device.type == type)
                add(device);
    for (const CameraDevice& device : discovered)
        if (device.type == CameraDeviceType::builtIn)
            add(device);
    if (const std::optional<CameraDevice> fallback = backend.defaultDevice())
        add(*fallback);
    return ordered;
}

QList<CameraInfo> WebcamRecorder::listedCameras(const CameraBackend& backend)
{
    QList<CameraInfo> cameras;
    for (const CameraDevice& device : availableCameras(backend, std::nullopt))
        cameras.append({ device.uniqueID, device.name, kindLabel(device.type) });
    return cameras;
}

WebcamMovieVerdict WebcamRecorder::judgeMovie(std::int64_t bytes, std::int64_t frames, bool writerCompleted)
{
    if (!writerCompleted)
        return WebcamMovieVerdict::writerIncomplete;
    if (bytes >= 4096 || (bytes >= 256 && frames >= 1))
        return WebcamMovieVerdict::usable;
    return WebcamMovieVerdict::tooSmall;
}

bool WebcamRecorder::isCameraOn() const { return m_session && m_session->stream->isRunning(); }

std::optional<CameraDevice> WebcamRecorder::currentCamera() const
{
    return m_session ? std::optional(m_session->device) : std::nullopt;
}

std::int64_t WebcamRecorder::droppedFrames() const { return m_pipeline->dropped.load(); }

std::shared_ptr<WebcamRecorder::Session> WebcamRecorder::buildSession(const std::optional<QString>& preferredUniqueID)
{
    const QList<CameraDevice> cameras = availableCameras(*m_backend, preferredUniqueID);
    if (cameras.isEmpty())
        throw VelotrineError::recordingFailed(QStringLiteral("No camera is connected or available."));
    QStringList failures;
    for (const CameraDevice& device : cameras) {
        try {
            auto session = std::make_shared<Session>();
            session->device = device;
            session->stream = m_backend->open(device);
            Pipeline* pipeline = m_pipeline.get();
            CaptureQueue* samples = m_sampleQueue.get();
            session->stream->start([pipeline, samples](CameraSample sample) {
                auto shared = std::make_shared<CameraSample>(std::move(sample));
                if (!samples->tryAsyncBounded([pipeline, shared] { pipeline->process(*shared); }, kSamplesInFlight))
                    ++pipeline->dropped;
            });
            return session;
        } catch (const std::exception& error) {
            failures.append(device.name + QStringLiteral(": ") + velotrineDetail(error));
        }
    }
    throw VelotrineError::recordingFailed(QStringLiteral("Camera could not start. ")
        + (failures.isEmpty() ? QStringLiteral("No compatible camera input was found.") : failures.first()));
}

void WebcamRecorder::stopSessionLater()
{
    if (std::shared_ptr<Session> session = std::exchange(m_session, nullptr))
        m_sessionQueue->async([session] { session->stream->stop(); });
}

void WebcamRecorder::showPreview()
{
    if (m_preview)
        m_preview->show(m_feed, true);
}

void WebcamRecorder::startPreview(const std::optional<QString>& preferredDeviceUniqueID)
{
    if (preferredDeviceUniqueID && !preferredDeviceUniqueID->isEmpty())
        m_preferredDeviceUniqueID = preferredDeviceUniqueID;
    if (isCameraOn()) {
        showPreview();
        return;
    }
    const std::optional<QString> wanted = preferredDeviceUniqueID && !preferredDeviceUniqueID->isEmpty()
        ? preferredDeviceUniqueID
        : m_preferredDeviceUniqueID;
    std::shared_ptr<Session> built;
    std::exception_ptr failure;
    m_sessionQueue->sync([&] {
        try {
            built = buildSession(wanted);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    stopSessionLater(); // a stream that stopped by itself (unplugged)
    m_session = built;
    showPreview();
}

void WebcamRecorder::stopPreviewOnly()
{
    if (m_pipeline->writer.isWriting()) {
        finish();
        return;
    }
    stopSessionLater();
    m_outputPath.reset();
    if (m_preview)
        m_preview->hide();
}

void WebcamRecorder::start(const QString& packageURL)
{
    startPreview(std::nullopt);
    std::this_thread::sleep_for(m_startPause);
    beginRecording(packageURL);
}

void WebcamRecorder::beginRecording(const QString& packageURL)
{
    if (!isCameraOn())
        startPreview(std::nullopt);
    if (!m_session)
        throw VelotrineError::recordingFailed(QStringLiteral("Camera session missing"));
    const QString path = prepareRecordingMediaFile(packageURL, QStringLiteral("camera.mov"));
    m_outputPath = path;
    m_framesWritten = 0;

    bool running = false;
    std::shared_ptr<Session> session = m_session;
    m_sessionQueue->sync([&] {
        running = session->stream->isRunning();
        if (running)
            m_sampleQueue->sync([&] { m_pipeline->writer.beginWriting(path); });
    });
    if (!running)
        throw VelotrineError::recordingFailed(QStringLiteral("Camera failed to start"));
    qCInfo(lcWebcam, "[Velotrine] Webcam recording started → %s", qUtf8Printable(path));
}

std::optional<QString> WebcamRecorder::finish()
{
    const std::optional<QString> noted = m_outputPath;
    auto finished = std::make_shared<std::promise<WebcamWriterState::Finished>>();
    std::future<WebcamWriterState::Finished> outcome = finished->get_future();
    Pipeline* pipeline = m_pipeline.get();
    m_sampleQueue->async([pipeline, finished] { finished->set_value(pipeline->writer.finishWriting()); });
    WebcamWriterState::Finished writer;
    const bool inTime = outcome.wait_for(m_finishTimeout) == std::future_status::ready;
    if (inTime)
        writer = outcome.get();
    else
        qCWarning(lcWebcam, "[Velotrine] Webcam finish: writer did not complete within %lld ms",
            static_cast<long long>(m_finishTimeout.count()));
    m_framesWritten = m_pipeline->writer.frameCount();

    stopSessionLater();
    m_outputPath.reset();
    if (m_preview)
        m_preview->hide();

    // A writer that failed removed its broken movie itself.
    if (writer.path && !writer.completed) {
        qCInfo(lcWebcam, "[Velotrine] Webcam finish: movie not completed (frames=%lld)",
            static_cast<long long>(m_framesWritten));
        return std::nullopt;
    }
    const std::optional<QString> path = writer.path ? writer.path : noted;
    if (!path || !QFileInfo::exists(*path)) {
        qCInfo(lcWebcam, "[Velotrine] Webcam finish: no file (frames=%lld)", static_cast<long long>(m_framesWritten));
        return std::nullopt;
    }
    const std::int64_t bytes = QFileInfo(*path).size();
    switch (judgeMovie(bytes, m_framesWritten, writer.completed)) {
    case WebcamMovieVerdict::usable:
        qCInfo(lcWebcam, "[Velotrine] Webcam finish OK (%lld bytes, frames=%lld)", static_cast<long long>(bytes),
            static_cast<long long>(m_framesWritten));
        return path;
    case WebcamMovieVerdict::tooSmall:
        qCInfo(lcWebcam, "[Velotrine] Webcam finish: file too small (%lld bytes, frames=%lld)",
            static_cast<long long>(bytes), static_cast<long long>(m_framesWritten));
        QFile::remove(*path);
        return std::nullopt;
    case WebcamMovieVerdict::writerIncomplete:
        // Still being written after the wait (the sample thread removes it if that fails), or
        // a file no writer of ours completed.
        qCInfo(lcWebcam, "[Velotrine] Webcam finish: movie not completed (%lld bytes, frames=%lld)",
            static_cast<long long>(bytes), static_cast<long long>(m_framesWritten));
        if (inTime)
            QFile::remove(*path);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace velotrine
