#pragma once

#include "Features/Recording/RecordingFakes.h"

#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/PackageStoreRecordingAdapter.h"
#include "Features/Recording/RecordBar/RecordBarHost.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The record bar's model over a real recording controller on fakes, the plan in a
// temporary file, and a log of what it asks of the application.
namespace velotrine::test {

inline ShareableWindow editorWindow()
{
    ShareableWindow result;
    result.windowID = 11;
    result.title = QStringLiteral("Editor");
    result.owningApplication = ShareableApplication { 99, QStringLiteral("editor"), {} };
    result.frame = result.outerFrame = QRectF(100, 80, 640, 400);
    result.isOnScreen = true;
    return result;
}

class FakeDevices final : public DeviceCaptureBackend {
public:
    QList<DeviceInfo> devices() const override
    {
        if (appearAfterPolls >= 0 && ++polls > appearAfterPolls)
            return later;
        return listed;
    }
    bool canOpen(const QString&) const override { return true; }
    std::unique_ptr<DeviceMovieOutput> openSession(const DeviceInfo&) override { return nullptr; }
    std::optional<QString> unavailableReason() const override { return reason; }
    QList<DeviceInfo> listed;
    std::optional<QString> reason;
    // From this many polls on, `later` is listed instead (off below 0).
    int appearAfterPolls = -1;
    QList<DeviceInfo> later;
    mutable int polls = 0;
};

// A real controller over fakes, the plan in a temporary file, and a log of the host calls.
class FakeHost final : public RecordBarHost {
public:
    FakeHost()
        : defaults(folder.filePath(QStringLiteral("defaults.json")))
        , settings(defaults)
        , editorSettings(defaults)
    {
        content->displays = { ShareableDisplay { 7, QRectF(0, 0, 1280, 720), 1280, 720 } };
        content->windows = { editorWindow() };
        RecordingServices services;
        services.capture = std::make_unique<test::FakeCaptureEngine>(capture);
        services.secondaryCapture = std::make_unique<test::FakeCaptureEngine>(std::make_shared<test::CaptureLog>());
        services.webcam = std::make_unique<test::FakeWebcam>(std::make_shared<test::WebcamLog>());
        services.store = std::make_unique<PackageStoreRecordingAdapter>(
            [this] { return folder.filePath(QStringLiteral("Projects")); });
        services.permissions = std::make_unique<test::FakePermissions>(answers);
        services.content = std::make_unique<test::FakeContent>(content);
        services.cursor = std::make_unique<test::FakeCursor>(std::make_shared<test::CursorLog>());
        services.makeWindowPicker
            = [] { return std::make_unique<test::FakeWindowPicker>(std::make_shared<test::PickerLog>()); };
        services.makeRegionPicker
            = [] { return std::make_unique<test::FakeRegionPicker>(std::make_shared<test::PickerLog>()); };
        services.screens = [] {
            return QList<CaptureScreen> { CaptureScreen { 7, QRectF(0, 0, 1280, 720), 1, true } };
        };
        services.processID = 4242;
        controller = std::make_unique<RecordingController>(settings, editorSettings, std::move(services));
    }

    RecordingSettingsStore& recordingSettings() override { return settings; }
    RecordingController& ensureRecordingSession() override { return *controller; }
    void dismissRecordingBar() override
    {
        ++dismissals;
        calls.append(QStringLiteral("dismiss"));
    }
    void hideAppForActiveRecording() override
    {
        ++hides;
        calls.append(QStringLiteral("hide"));
    }
    void focusMainWindow() override
    {
        ++focuses;
        calls.append(QStringLiteral("focus"));
    }
    QCoro::Task<> openRecordingResult(RecordingResult result) override
    {
        opened.append(result);
        calls.append(QStringLiteral("open"));
        co_return;
    }

    // The plan as a restart would read it.
    RecordingConfiguration storedPlan() const
    {
        UserDefaults reread(folder.filePath(QStringLiteral("defaults.json")));
        return RecordingSettingsStore(reread).configuration();
    }

    QTemporaryDir folder;
    UserDefaults defaults;
    RecordingSettingsStore settings;
    EditorSettingsStore editorSettings;
    std::shared_ptr<ShareableContentSnapshot> content = std::make_shared<ShareableContentSnapshot>();
    std::unique_ptr<RecordingController> controller;
    int dismissals = 0, hides = 0, focuses = 0;
    QList<RecordingResult> opened;
    QStringList calls; // host calls and the webcam preview's hides, in order
    std::shared_ptr<test::CaptureLog> capture = std::make_shared<test::CaptureLog>();
    std::shared_ptr<test::PermissionAnswers> answers = std::make_shared<test::PermissionAnswers>();
};

class RecordBarModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setPlan([](RecordingConfiguration& plan) {
            plan.mode = RecordingMode::display;
            plan.captureWebcam = false;
            plan.typingSounds = false;
        });
        RecordBarModel::Services services;
        services.host = host;
        services.permissions.ensureCamera = [this] {
            ++cameraAsks;
            return cameraGranted;
        };
        services.permissions.ensureTypingCapture = [this](bool) {
            ++typingAsks;
            return typingTrusted;
        };
        services.permissions.openAccessibilitySettings = [this] { ++settingsOpened; };
        services.permissions.openScreenRecordingSettings = [this] { ++screenSettingsOpened; };
        services.hideWebcamPreview = [this] { host->calls.append(QStringLiteral("hidePreview")); };
        services.positionBesideCaptureTarget = [this](const QRectF& target) {
            placedBeside.append(target);
            host->calls.append(QStringLiteral("place"));
        };
        services.bringPanelToFront = [this] { host->calls.append(QStringLiteral("front")); };
        services.refreshWindows = [this] { ++windowReloads; };
        services.refreshDisplays = [this] { ++displayReloads; };
        services.resizePanel = [this](double w, double h) { requested.append(QSizeF(w, h)); };
        services.devices = devices;
        services.devicePollMs = 0;
        // Every look at the clock is one poll interval later.
        services.clockMs = [this] { return clock += 350; };
        model = std::make_unique<RecordBarModel>(std::move(services));
    }

    void setPlan(const std::function<void(RecordingConfiguration&)>& change)
    {
        RecordingConfiguration plan = host->settings.configuration();
        change(plan);
        host->settings.setConfiguration(plan);
        host->settings.persist();
    }

    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    void waitForDevices()
    {
        for (int i = 0; i < 200 && model->devicesRefreshing(); ++i)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<FakeDevices> devices = std::make_shared<FakeDevices>();
    qint64 clock = 0;
    std::unique_ptr<RecordBarModel> model;
    QList<QSizeF> requested;
    bool cameraGranted = true, typingTrusted = true;
    int cameraAsks = 0, typingAsks = 0, settingsOpened = 0, screenSettingsOpened = 0;
    int windowReloads = 0, displayReloads = 0;
    QList<QRectF> placedBeside;
};

} // namespace velotrine::test
