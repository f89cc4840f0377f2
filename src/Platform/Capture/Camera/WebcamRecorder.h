#pragma once

#include "Platform/Capture/Camera/CameraBackend.h"
#include "Platform/Capture/Camera/CameraPreviewFeed.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

Q_DECLARE_LOGGING_CATEGORY(lcWebcam)

class CaptureQueue;

// One camera for the record bar's list.
struct CameraInfo {
    QString uniqueID;
    QString name;
    QString kindLabel; // "Continuity", "External" or "Built-in"

    bool operator==(const CameraInfo&) const = default;
};

// The floating round window that shows the camera (WebcamPreviewController on the
// desktop). Main thread.
class WebcamPreviewSink {
public:
    virtual ~WebcamPreviewSink() = default;
    virtual void show(std::shared_ptr<CameraPreviewFeed> feed, bool mirrored) = 0;
    virtual void hide() = 0;
};

// How a finished webcam movie is judged.
enum class WebcamMovieVerdict { usable, tooSmall, writerIncomplete };

// Owns the camera: one running stream feeds the preview window while a recording is set up
// and the writer of Media/camera.mov while one runs (H.264 in a QuickTime movie, no audio,
// time zero at the first written frame, never mirrored). Main thread for every method; the
// session thread opens, starts and stops streams; the sample thread decodes every frame and
// owns the writer, so its operations never overlap. The calls that open a camera wait for
// the session thread.
class WebcamRecorder {
public:
    // `preview` may be null (no window); it must outlive the recorder.
    WebcamRecorder(std::shared_ptr<CameraBackend> backend, WebcamPreviewSink* preview);
    ~WebcamRecorder();
    WebcamRecorder(const WebcamRecorder&) = delete;
    WebcamRecorder& operator=(const WebcamRecorder&) = delete;

    // The cameras to try, in order: the preferred one, then external cameras, then the
    // others, then the system's default; connected ones only, each once.
    static QList<CameraDevice> availableCameras(
        const CameraBackend& backend, const std::optional<QString>& preferredUniqueID);
    static QList<CameraInfo> listedCameras(const CameraBackend& backend);
    QList<CameraInfo> listedCameras() const { return listedCameras(*m_backend); }

    // Remembers a given (non-empty) ID, makes sure a camera streams and shows the preview. A
    // running camera is kept even when the ID names another one. Throws VelotrineError.
    void startPreview(const std::optional<QString>& preferredDeviceUniqueID);
    // Turns the camera off and hides the preview; finishes the movie first while one is written.
    void stopPreviewOnly();
    // The preview's camera, a short pause, then beginRecording(). Throws VelotrineError or
    // SystemError.
    void start(const QString& packageURL);
    // Deletes an old Media/camera.mov and arms the writer; the movie opens with the first frame.
    void beginRecording(const QString& packageURL);
    // Finishes the movie, turns the camera off, hides the preview; the movie when usable.
    // Never throws.
    std::optional<QString> finish();

    static WebcamMovieVerdict judgeMovie(std::int64_t bytes, std::int64_t frames, bool writerCompleted);

    std::optional<QString> preferredDeviceUniqueID() const { return m_preferredDeviceUniqueID; }
    void setPreferredDeviceUniqueID(const std::optional<QString>& uniqueID) { m_preferredDeviceUniqueID = uniqueID; }
    bool isCameraOn() const;
    // The camera in use, while it is on.
    std::optional<CameraDevice> currentCamera() const;
    std::int64_t framesWritten() const { return m_framesWritten; }
    // Frames the sample thread could not take in time since the recorder was made.
    std::int64_t droppedFrames() const;
    const std::shared_ptr<CameraPreviewFeed>& previewFeed() const { return m_feed; }
    // For tests: the pause of start() and the bound on the writer's finish.
    void setStartPause(std::chrono::milliseconds pause) { m_startPause = pause; }
    void setFinishTimeout(std::chrono::milliseconds timeout) { m_finishTimeout = timeout; }

private:
    struct Session;
    struct Pipeline;
    std::shared_ptr<Session> buildSession(const std::optional<QString>& preferredUniqueID);
    void stopSessionLater();
    void showPreview();

    std::shared_ptr<CameraBackend> m_backend;
    WebcamPreviewSink* m_preview;
    std::shared_ptr<CameraPreviewFeed> m_feed;
    // Declared before the queues: the sample thread uses it until the queues are gone.
    std::unique_ptr<Pipeline> m_pipeline;
    // The sample queue outlives the session queue, whose last stops may still deliver frames.
    std::unique_ptr<CaptureQueue> m_sampleQueue;
    std::unique_ptr<CaptureQueue> m_sessionQueue;

    std::shared_ptr<Session> m_session;
    std::optional<QString> m_outputPath;
    std::int64_t m_framesWritten = 0;
    std::optional<QString> m_preferredDeviceUniqueID;
    std::chrono::milliseconds m_startPause { 200 };
    std::chrono::milliseconds m_finishTimeout { 8000 };
};

} // namespace velotrine
