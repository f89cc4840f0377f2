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
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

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

// Pictures of one grey.
class FilledGrabber final : public ScreenImageGrabber {
public:
    QImage grabArea(const QRect& area, const AreaOptions& = {}) override
    {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(90, 90, 90));
        return image;
    }
    QImage grabWindow(std::uint32_t) override { return grabArea(QRect(0, 0, 160, 100)); }
};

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
        services.webcam = std::make_unique<test::FakeWebcam>(webcam);
        services.store = std::make_unique<PackageStoreRecordingAdapter>(
            [this] { return folder.filePath(QStringLiteral("Projects")); });
        services.permissions = std::make_unique<test::FakePermissions>(answers);
        services.content = std::make_unique<test::FakeContent>(content);
        services.cursor = std::make_unique<test::FakeCursor>(std::make_shared<test::CursorLog>());
        services.makeWindowPicker = [log = pickers] { return std::make_unique<test::FakeWindowPicker>(log); };
        services.makeRegionPicker = [log = pickers] { return std::make_unique<test::FakeRegionPicker>(log); };
        services.screens = [this] { return screens; };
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
    // The screens the controller places rectangles on.
    QList<CaptureScreen> screens { CaptureScreen { 7, QRectF(0, 0, 1280, 720), 1, true } };
    int dismissals = 0, hides = 0, focuses = 0;
    QList<RecordingResult> opened;
    QStringList calls; // host calls and the webcam preview's hides, in order
    std::shared_ptr<test::CaptureLog> capture = std::make_shared<test::CaptureLog>();
    std::shared_ptr<test::PermissionAnswers> answers = std::make_shared<test::PermissionAnswers>();
    std::shared_ptr<test::WebcamLog> webcam = std::make_shared<test::WebcamLog>();
    // What the window and region pickers were asked.
    std::shared_ptr<test::PickerLog> pickers = std::make_shared<test::PickerLog>();
};

// Remembers the windows it was asked to raise.
class FakeFocus final : public WindowFocusService {
public:
    void focus(const ShareableWindow& window) override { raised.append(window.windowID); }
    QList<std::uint32_t> raised;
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
        services.windowFocus = focus;
        services.stopHotkeyArmed = [this] { return hotkeyArmed; };
        services.stopHotkeyWatchesDesktop = [this] { return hotkeyWatchesDesktop; };
        services.pointerPlaceKnown = [this] { return pointerPlaceKnown; };
        services.reduceTransparency = [this] { return reduceTransparency; };
        services.watchReduceTransparency
            = [this](QObject*, std::function<void()> changed) { reduceTransparencyChanged = std::move(changed); };
        services.windowSources.content = [this] {
            ++windowReloads;
            std::lock_guard lock(windowsMutex);
            ShareableContentSnapshot listed;
            listed.windows = shownWindows;
            return listed;
        };
        services.windowSources.makeGrabber = [] { return std::make_unique<FilledGrabber>(); };
        services.windowSources.processID = 4242;
        services.displaySources.content = [this] {
            ++displayReloads;
            if (listingsHeld)
                listingsHeld->wait();
            ShareableContentSnapshot listed;
            listed.displays = listingsInTurn.isEmpty() ? shownDisplays : listingsInTurn.takeFirst();
            return listed;
        };
        services.displaySources.screens = [this] { return shownScreens; };
        services.displaySources.makeGrabber = [] { return std::make_unique<FilledGrabber>(); };
        services.cameras = [this] { return cameras; };
        services.resizePanel = [this](double w, double h) { requested.append(QSizeF(w, h)); };
        services.devices = devices;
        services.devicePollMs = 0;
        // Every look at the clock is one poll interval later.
        services.clockMs = [this] { return clock += 350; };
        model = std::make_unique<RecordBarModel>(std::move(services));
    }

    // The model first: its display store's worker still reads the fakes' lists below.
    void TearDown() override { model.reset(); }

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
    std::shared_ptr<FakeFocus> focus = std::make_shared<FakeFocus>();
    bool hotkeyArmed = false;
    bool hotkeyWatchesDesktop = true;
    bool pointerPlaceKnown = true;
    // The desktop's Reduce Transparency, and what the model asked to hear of its changes.
    bool reduceTransparency = false;
    std::function<void()> reduceTransparencyChanged;
    qint64 clock = 0;
    std::unique_ptr<RecordBarModel> model;
    QList<QSizeF> requested;
    bool cameraGranted = true, typingTrusted = true;
    int cameraAsks = 0, typingAsks = 0, settingsOpened = 0, screenSettingsOpened = 0;
    std::atomic<int> windowReloads { 0 }; // listings, counted on the store's worker
    std::atomic<int> displayReloads { 0 }; // listings, counted on the store's worker
    QList<QRectF> placedBeside;
    // The displays the fake desktop lists, two by default: 1 (main) and 2.
    QList<ShareableDisplay> shownDisplays = { ShareableDisplay { 1, QRectF(0, 0, 1920, 1080), 1920, 1080 },
        ShareableDisplay { 2, QRectF(1920, 0, 1280, 720), 1280, 720 } };
    QList<CaptureScreen> shownScreens
        = { CaptureScreen { 1, QRectF(0, 0, 1920, 1080), 1, true, QStringLiteral("DP-1") },
              CaptureScreen { 2, QRectF(1920, 0, 1280, 720), 1, false, QStringLiteral("HDMI-1") } };
    // When set, each listing takes the next of these instead (read on the store's worker).
    QList<QList<ShareableDisplay>> listingsInTurn;
    // When set, a listing waits for it: a refresh asked meanwhile is surely newer than it.
    std::optional<std::shared_future<void>> listingsHeld;
    // The windows the fake desktop lists (read on the window store's worker).
    std::mutex windowsMutex;
    QList<ShareableWindow> shownWindows = { editorWindow() };
    QList<CameraInfo> cameras;

    void waitForDisplays()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !model->displayStore().isLoading(); }, 30000));
    }
    void waitForWindows()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !model->windowStore().isLoading(); }, 30000));
    }
};

} // namespace velotrine::test
