#pragma once

// Fakes of the recording controller's services. Each fake keeps what it was asked, and the
// test reads it through the shared state the fake was made with (the controller owns the
// fakes themselves).

#include "Features/Recording/RecordingServices.h"
#include "Platform/Capture/CaptureSession.h"

#include <QList>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>

namespace velotrine::test {

struct CaptureLog {
    QList<CaptureStartRequest> starts; // every start asked for, also those that threw
    int stops = 0;
    bool recording = false;
    // Thrown by start() when it returns a message for the request.
    std::function<std::optional<QString>(const CaptureStartRequest&)> failStart;
    // start() throws as when the user closes the desktop's screen-sharing dialog.
    bool cancelStart = false;
    std::optional<QString> stopError;
    // When set, stop() answers with this promise's future, finished by the test.
    std::shared_ptr<QPromise<CaptureStopOutcome>> pendingStop;
    // What the controller gave the engine to hear that a take stopped itself; the stop then
    // reports `interruption` with its result.
    std::function<void(const VelotrineError&)> interrupt;
    std::optional<VelotrineError> interruption;
    // What the controller gave the engine to hear that the take's encoder stepped to keep up.
    std::function<void()> keepUp;
    CaptureFrameCounts counts; // what frameCounts() reports
};

class FakeCaptureEngine final : public CaptureEngine {
public:
    explicit FakeCaptureEngine(std::shared_ptr<CaptureLog> log)
        : m_log(std::move(log))
    {
    }
    CaptureStreamConfiguration start(const CaptureStartRequest& request) override
    {
        m_log->starts.append(request);
        if (m_log->cancelStart)
            throw VelotrineError::cancelled();
        if (m_log->failStart)
            if (const std::optional<QString> message = m_log->failStart(request))
                throw VelotrineError::recordingFailed(*message);
        m_log->recording = true;
        return request.configuration;
    }
    QFuture<CaptureStopOutcome> stop() override
    {
        ++m_log->stops;
        CaptureStopOutcome outcome;
        if (!m_log->recording)
            outcome.error = VelotrineError::recordingFailed(QStringLiteral("Not recording"));
        else if (m_log->stopError)
            outcome.error = VelotrineError::recordingFailed(*m_log->stopError);
        else
            outcome.result = CaptureSessionResult {};
        if (outcome.result)
            outcome.interruption = m_log->interruption;
        m_log->recording = false;
        if (m_log->pendingStop) {
            auto promise = std::exchange(m_log->pendingStop, nullptr);
            return promise->future();
        }
        return QtFuture::makeReadyFuture(outcome);
    }
    void setInterruptionHandler(std::function<void(const VelotrineError&)> handler) override
    {
        m_log->interrupt = std::move(handler);
    }
    CaptureFrameCounts frameCounts() const override { return m_log->counts; }
    void setKeepUpHandler(std::function<void()> handler) override { m_log->keepUp = std::move(handler); }

private:
    std::shared_ptr<CaptureLog> m_log;
};

struct WebcamLog {
    int starts = 0, finishes = 0, previews = 0, previewStops = 0, hides = 0;
    bool failStart = false;
    std::optional<QString> failPreview; // the preview's start then fails with this
    std::optional<QString> preferred;
    std::optional<QString> movie; // what finish() reports
};

class FakeWebcam final : public WebcamRecording {
public:
    explicit FakeWebcam(std::shared_ptr<WebcamLog> log)
        : m_log(std::move(log))
    {
    }
    void start(const QString&) override
    {
        ++m_log->starts;
        if (m_log->failStart)
            throw VelotrineError::recordingFailed(QStringLiteral("No camera"));
    }
    std::optional<QString> finish() override
    {
        ++m_log->finishes;
        return m_log->movie;
    }
    void startPreview(const std::optional<QString>&) override
    {
        ++m_log->previews;
        if (m_log->failPreview)
            throw VelotrineError::recordingFailed(*m_log->failPreview);
    }
    void stopPreviewOnly() override { ++m_log->previewStops; }
    void setPreferredDeviceUniqueID(const std::optional<QString>& id) override { m_log->preferred = id; }
    void hidePreview() override { ++m_log->hides; }

private:
    std::shared_ptr<WebcamLog> m_log;
};

struct PermissionAnswers {
    bool screen = true, microphone = true, camera = true;
    int screenAsks = 0, microphoneAsks = 0, cameraAsks = 0, typingAsks = 0;
    QStringList asked; // "screen", "microphone", "camera", "typing" in the order of the checks
};

class FakePermissions final : public RecordingPermissions {
public:
    explicit FakePermissions(std::shared_ptr<PermissionAnswers> answers)
        : m_answers(std::move(answers))
    {
    }
    void ensureScreenRecording() override
    {
        ++m_answers->screenAsks;
        m_answers->asked.append(QStringLiteral("screen"));
        if (!m_answers->screen)
            throw VelotrineError::permissionDenied(VelotrineError::PermissionKind::screenRecording);
    }
    bool ensureMicrophoneOptional() override
    {
        ++m_answers->microphoneAsks;
        m_answers->asked.append(QStringLiteral("microphone"));
        return m_answers->microphone;
    }
    void ensureCamera() override
    {
        ++m_answers->cameraAsks;
        m_answers->asked.append(QStringLiteral("camera"));
        if (!m_answers->camera)
            throw VelotrineError::permissionDenied(VelotrineError::PermissionKind::camera);
    }
    bool ensureCameraOptional() override { return m_answers->camera; }
    bool ensureTypingCapturePermissions(bool) override
    {
        ++m_answers->typingAsks;
        m_answers->asked.append(QStringLiteral("typing"));
        return true;
    }

private:
    std::shared_ptr<PermissionAnswers> m_answers;
};

class FakeContent final : public ShareableContentSource {
public:
    explicit FakeContent(std::shared_ptr<ShareableContentSnapshot> snapshot)
        : m_snapshot(std::move(snapshot))
    {
    }
    ShareableContentSnapshot current(bool, bool) override { return *m_snapshot; }

private:
    std::shared_ptr<ShareableContentSnapshot> m_snapshot;
};

struct CursorLog {
    int hides = 0, shows = 0;
};

class FakeCursor final : public SystemCursorControl {
public:
    explicit FakeCursor(std::shared_ptr<CursorLog> log)
        : m_log(std::move(log))
    {
    }
    bool hideCursor() override
    {
        ++m_log->hides;
        return true;
    }
    void showCursor() override { ++m_log->shows; }

private:
    std::shared_ptr<CursorLog> m_log;
};

// The pickers keep their callbacks where the test can call them.
struct PickerLog {
    std::function<void(const ShareableWindow&)> onSelect;
    std::function<void()> onWindowCancel;
    std::function<void(const QRectF&)> onComplete;
    std::function<void()> onRegionCancel;
    std::optional<QSizeF> presetSize;
    std::optional<std::uint32_t> targetDisplay;
    int windowPickers = 0, regionPickers = 0, tearDowns = 0;
};

class FakeWindowPicker final : public WindowPicker {
public:
    explicit FakeWindowPicker(std::shared_ptr<PickerLog> log)
        : m_log(std::move(log))
    {
    }
    void begin(std::function<void(const ShareableWindow&)> onSelect, std::function<void()> onCancel) override
    {
        ++m_log->windowPickers;
        m_log->onSelect = std::move(onSelect);
        m_log->onWindowCancel = std::move(onCancel);
    }
    void clearCallbacks() override
    {
        m_log->onSelect = nullptr;
        m_log->onWindowCancel = nullptr;
    }
    void tearDown() override { ++m_log->tearDowns; }

private:
    std::shared_ptr<PickerLog> m_log;
};

class FakeRegionPicker final : public RegionPicker {
public:
    explicit FakeRegionPicker(std::shared_ptr<PickerLog> log)
        : m_log(std::move(log))
    {
    }
    void begin(std::optional<QSizeF> presetSize, std::optional<std::uint32_t> targetDisplayID, bool,
        std::function<void(const QRectF&)> onComplete, std::function<void()> onCancel) override
    {
        ++m_log->regionPickers;
        m_log->presetSize = presetSize;
        m_log->targetDisplay = targetDisplayID;
        m_log->onComplete = std::move(onComplete);
        m_log->onRegionCancel = std::move(onCancel);
    }
    void dismissSilently() override
    {
        m_log->onComplete = nullptr;
        m_log->onRegionCancel = nullptr;
    }

private:
    std::shared_ptr<PickerLog> m_log;
};

} // namespace velotrine::test
