#include "Features/Recording/RecordingFakes.h"

#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/PackageStoreRecordingAdapter.h"
#include "Features/Recording/RecordingController.h"
#include "Features/Recording/RecordingControllerSupport.h"
#include "Support/EventLoopWait.h"
#include "Support/FullDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Phase = RecordingController::Phase;
constexpr std::uint32_t kDisplay = 7;
constexpr std::int64_t kOwnProcess = 4242;

std::optional<RecordingResult> stopAndWait(RecordingController& recorder);

ShareableWindow shareableWindow(
    std::uint32_t id, QString title, std::int64_t pid = 99, QRectF frame = { 100, 80, 640, 400 })
{
    ShareableWindow result;
    result.windowID = id;
    result.title = std::move(title);
    result.owningApplication = ShareableApplication { pid, QStringLiteral("app%1").arg(pid), {} };
    result.frame = frame;
    result.outerFrame = frame;
    result.isOnScreen = true;
    return result;
}

void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The controller over fakes, a package store in a temporary folder and a plan that records
// display 7 of two.
class RecordingRig {
public:
    RecordingRig()
        : defaults(folder.filePath(QStringLiteral("defaults.json")))
        , settings(defaults)
        , editorSettings(defaults)
    {
        content->displays = { ShareableDisplay { kDisplay, QRectF(0, 0, 1280, 720), 1280, 720 },
            ShareableDisplay { 8, QRectF(1280, 0, 1920, 1080), 1920, 1080 } };
        content->windows
            = { shareableWindow(11, QStringLiteral("Editor")), shareableWindow(12, QStringLiteral("Browser")),
                  shareableWindow(13, QStringLiteral("Record bar"), kOwnProcess) };
        screens = { CaptureScreen { kDisplay, QRectF(0, 0, 1280, 720), 1, true },
            CaptureScreen { 8, QRectF(1280, 0, 1920, 1080), 1, false } };
        RecordingConfiguration plan = settings.configuration();
        plan.mode = RecordingMode::display;
        plan.captureWebcam = false;
        settings.setConfiguration(plan);
    }

    RecordingController& controller()
    {
        if (!m_controller) {
            RecordingServices services;
            services.capture = std::make_unique<test::FakeCaptureEngine>(main);
            services.secondaryCapture = std::make_unique<test::FakeCaptureEngine>(second);
            services.webcam = std::make_unique<test::FakeWebcam>(webcam);
            services.store = std::make_unique<PackageStoreRecordingAdapter>([this] { return projects(); });
            services.permissions = std::make_unique<test::FakePermissions>(permissions);
            services.content = std::make_unique<test::FakeContent>(content);
            services.cursor = std::make_unique<test::FakeCursor>(cursor);
            services.makeWindowPicker = [this] { return std::make_unique<test::FakeWindowPicker>(pickers); };
            services.makeRegionPicker = [this] { return std::make_unique<test::FakeRegionPicker>(pickers); };
            services.screens = [this] { return screens; };
            services.processID = kOwnProcess;
            if (packageNames)
                services.makePackageName = packageNames;
            services.makeCover = makeCover;
            m_controller = std::make_unique<RecordingController>(settings, editorSettings, std::move(services));
        }
        return *m_controller;
    }

    QString projects() const { return folder.filePath(QStringLiteral("Projects")); }
    // Starts a take of a drawn area (a one-take part of the plan); its package, or nothing.
    QString startAreaTake()
    {
        setPlan([](RecordingConfiguration& p) {
            p.mode = RecordingMode::customArea;
            p.region = CGRectCodable { 10, 10, 400, 300 };
        });
        controller().startFlow();
        EXPECT_EQ(controller().phase(), Phase::recording());
        return controller().packageURL().value_or(QString());
    }
    void setPlan(const std::function<void(RecordingConfiguration&)>& change)
    {
        RecordingConfiguration plan = settings.configuration();
        change(plan);
        settings.setConfiguration(plan);
    }
    QStringList packages() const
    {
        return QDir(projects()).entryList({ QStringLiteral("*.zephyrcut") }, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    UserDefaults defaults;
    RecordingSettingsStore settings;
    EditorSettingsStore editorSettings;
    std::shared_ptr<test::CaptureLog> main = std::make_shared<test::CaptureLog>();
    std::shared_ptr<test::CaptureLog> second = std::make_shared<test::CaptureLog>();
    std::shared_ptr<test::WebcamLog> webcam = std::make_shared<test::WebcamLog>();
    std::shared_ptr<test::PermissionAnswers> permissions = std::make_shared<test::PermissionAnswers>();
    std::shared_ptr<ShareableContentSnapshot> content = std::make_shared<ShareableContentSnapshot>();
    std::shared_ptr<test::CursorLog> cursor = std::make_shared<test::CursorLog>();
    std::shared_ptr<test::PickerLog> pickers = std::make_shared<test::PickerLog>();
    QList<CaptureScreen> screens;
    std::function<QString()> packageNames;
    std::function<QFuture<void>(const QString&, const VelotrineProject&)> makeCover;

private:
    std::unique_ptr<RecordingController> m_controller;
};

class RecordingControllerTest : public ::testing::Test, public RecordingRig { };

TEST_F(RecordingControllerTest, aDisplayStartMakesThePackageAndStartsTheMainCapture)
{
    RecordingController& recorder = controller();
    ASSERT_EQ(recorder.phase(), Phase::idle());
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording()) << recorder.phase().message.toStdString();
    ASSERT_TRUE(recorder.packageURL());
    const QString package = *recorder.packageURL();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Recording-[0-9A-F]{8}\\.zephyrcut$")).match(package).hasMatch())
        << package.toStdString();
    for (const QString& name : ProjectPackageStore::packageFolders())
        EXPECT_TRUE(QDir(package).exists(name)) << name.toStdString();
    QFile projectFile(QDir(package).filePath(QStringLiteral("project.json")));
    ASSERT_TRUE(projectFile.open(QIODevice::ReadOnly));
    const QJsonObject project = QJsonDocument::fromJson(projectFile.readAll()).object();
    EXPECT_EQ(project["metadata"].toObject()["title"].toString(), "Recording");
    EXPECT_EQ(project["metadata"].toObject()["captureWidth"].toInt(), 1280);
    EXPECT_EQ(project["metadata"].toObject()["captureHeight"].toInt(), 720);

    ASSERT_EQ(main->starts.size(), 1);
    const CaptureStartRequest& start = main->starts.front();
    EXPECT_EQ(start.videoFileName, "screen.mov");
    EXPECT_EQ(start.targetFps, 30);
    EXPECT_TRUE(start.recordInteractions);
    EXPECT_TRUE(start.recordSystemAudio);
    EXPECT_EQ(start.packageURL, package);
    EXPECT_EQ(start.filter.kind, CaptureContentFilter::Kind::display);
    EXPECT_EQ(start.filter.displayID, kDisplay);
    EXPECT_EQ(start.configuration.width, 1280);
    // The application's own windows are named for leaving out.
    EXPECT_EQ(start.filter.excludedWindowIDs, QList<std::uint32_t> { 13 });
    EXPECT_TRUE(second->starts.isEmpty());
    EXPECT_EQ(recorder.elapsed(), 0);
    EXPECT_EQ(recorder.selectedDisplay()->displayID, kDisplay);
    // The display chosen is stored in the preferences.
    RecordingSettingsStore reread(defaults);
    EXPECT_EQ(reread.configuration().displayID, kDisplay);
}

TEST_F(RecordingControllerTest, aSecondStartWhileRecordingChangesNothing)
{
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    const QString first = *recorder.packageURL();
    recorder.beginCapture();
    recorder.startFlow();
    EXPECT_EQ(main->starts.size(), 1);
    EXPECT_EQ(*recorder.packageURL(), first);
    EXPECT_EQ(packages().size(), 1);
    EXPECT_EQ(recorder.phase(), Phase::recording());
}

TEST_F(RecordingControllerTest, aMainStartThatFailsWithSystemAudioIsRetriedWithoutIt)
{
    main->failStart = [](const CaptureStartRequest& request) -> std::optional<QString> {
        if (request.recordSystemAudio)
            return QStringLiteral("Sound server gone");
        return std::nullopt;
    };
    RecordingController& recorder = controller();
    QStringList told;
    QObject::connect(
        &recorder, &RecordingController::systemAudioDropped, [&](const QString& reason) { told.append(reason); });
    recorder.startFlow();
    EXPECT_EQ(recorder.phase(), Phase::recording());
    ASSERT_EQ(main->starts.size(), 2);
    EXPECT_FALSE(main->starts[1].recordSystemAudio);
    EXPECT_FALSE(main->starts[1].configuration.capturesAudio);
    EXPECT_TRUE(settings.configuration().captureSystemAudio); // the plan keeps it
    // The caller is told why the take has no system audio in the error's own words, and the
    // result carries it.
    const QString reason = QStringLiteral("Sound server gone");
    EXPECT_EQ(told, QStringList { reason });
    EXPECT_EQ(recorder.systemAudioUnavailable(), reason);
    const std::optional<RecordingResult> result = stopAndWait(recorder);
    ASSERT_TRUE(result) << recorder.phase().message.toStdString();
    EXPECT_EQ(result->systemAudioUnavailable, reason);

    // The next take that gets its system audio says nothing of the kind.
    main->failStart = {};
    told.clear();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(recorder.systemAudioUnavailable());
    const std::optional<RecordingResult> next = stopAndWait(recorder);
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->systemAudioUnavailable);
}

TEST_F(RecordingControllerTest, aMainStartThatFailsWithoutSystemAudioEndsInTheFailureText)
{
    setPlan([](RecordingConfiguration& plan) { plan.captureSystemAudio = false; });
    main->failStart = [](const CaptureStartRequest&) { return std::optional<QString>(QStringLiteral("No screen")); };
    RecordingController& recorder = controller();
    recorder.startFlow();
    EXPECT_EQ(main->starts.size(), 1);
    EXPECT_EQ(recorder.phase(), Phase::error(QStringLiteral("Recording failed: No screen")));
    // The package made before stays, named by packageURL.
    ASSERT_TRUE(recorder.packageURL());
    EXPECT_TRUE(QDir(*recorder.packageURL()).exists());
    EXPECT_EQ(cursor->hides, 0);
}

TEST_F(RecordingControllerTest, aScreenChoiceTheUserCancelsIsNotAskedAgainAndLeavesNoProject)
{
    main->cancelStart = true;
    RecordingController& recorder = controller();
    ASSERT_TRUE(settings.configuration().captureSystemAudio);
    recorder.startFlow();
    EXPECT_EQ(main->starts.size(), 1) << "no second dialog for a take without system audio";
    EXPECT_EQ(recorder.phase(), Phase::error(QStringLiteral("No screen was chosen")));
    EXPECT_FALSE(recorder.packageURL());
    EXPECT_TRUE(packages().isEmpty());

    main->cancelStart = false;
    recorder.startFlow();
    EXPECT_EQ(recorder.phase(), Phase::recording()) << "the next start asks again";
}

TEST_F(RecordingControllerTest, startProblemsEndInTheirMessages)
{
    struct Case {
        const char* name;
        std::function<void(RecordingRig&)> arrange;
        QString expected;
    };
    const QString missingWindow = QStringLiteral("Recording failed: Selected window is no longer available");
    const Case cases[] = {
        { "B-roll display",
            [](RecordingRig& t) {
                t.setPlan([](RecordingConfiguration& p) { p.secondaryCaptureKind = SecondaryCaptureKind::display; });
            },
            QStringLiteral("Select a B-roll display first") },
        { "B-roll region too small",
            [](RecordingRig& t) {
                t.setPlan([](RecordingConfiguration& p) {
                    p.secondaryCaptureKind = SecondaryCaptureKind::region;
                    p.secondaryRegion = CGRectCodable { 0, 0, 31.9, 100 };
                });
            },
            QStringLiteral("Draw a B-roll crop area first") },
        { "no display", [](RecordingRig& t) { t.content->displays.clear(); }, QStringLiteral("No display available") },
    };
    for (const Case& entry : cases) {
        RecordingRig t;
        entry.arrange(t);
        t.controller().startFlow();
        EXPECT_EQ(t.controller().phase(), Phase::error(entry.expected)) << entry.name;
        EXPECT_TRUE(t.packages().isEmpty()) << entry.name;
        EXPECT_TRUE(t.main->starts.isEmpty()) << entry.name;
    }
    // A window that no list and no retained object has fails before any package is made:
    // the device road drops the live object and keeps the cached id.
    RecordingRig t;
    t.controller().selectWindow(shareableWindow(55, QStringLiteral("Gone")));
    t.setPlan([](RecordingConfiguration& p) { p.mode = RecordingMode::iPhoneiPad; });
    t.controller().startFlow();
    ASSERT_EQ(t.controller().phase().kind, Phase::Kind::error); // no device recorder here
    EXPECT_FALSE(t.controller().selectedWindow());
    const qsizetype before = t.packages().size();
    t.setPlan([](RecordingConfiguration& p) { p.mode = RecordingMode::window; });
    t.controller().startFlow();
    EXPECT_EQ(t.controller().phase(), Phase::error(missingWindow));
    EXPECT_EQ(t.packages().size(), before);
    EXPECT_TRUE(t.main->starts.isEmpty());

    // A disk too full for the package: the error's words alone, without its code.
    RecordingRig full;
    {
        const test::ScopedDiskFreeBytes disk(0);
        full.controller().startFlow();
    }
    EXPECT_EQ(full.controller().phase(),
        Phase::error(QStringLiteral("Recording failed: Not enough disk space to continue recording or saving.")));
    EXPECT_TRUE(full.main->starts.isEmpty());
}

TEST_F(RecordingControllerTest, permissionsAreCheckedScreenMicrophoneCameraAndARefusalEndsWhereItShould)
{
    const QString screenRefused
        = localizedDescription(VelotrineError::permissionDenied(VelotrineError::PermissionKind::screenRecording));
    const QString cameraRefused
        = localizedDescription(VelotrineError::permissionDenied(VelotrineError::PermissionKind::camera));
    struct Case {
        const char* name;
        std::function<void(RecordingRig&)> arrange;
        std::optional<QString> error; // none: the take starts
        QStringList asked;
        bool microphoneRecorded;
    };
    const auto everything = [](RecordingRig& t) {
        t.setPlan([](RecordingConfiguration& p) {
            p.captureMicrophone = true;
            p.captureWebcam = true;
        });
    };
    const QStringList all { "screen", "microphone", "camera", "typing" };
    const Case cases[] = {
        { "all granted", everything, std::nullopt, all, true },
        { "camera refused",
            [&](RecordingRig& t) {
                everything(t);
                t.permissions->camera = false;
            },
            cameraRefused, { "screen", "microphone", "camera" }, false },
        { "microphone refused: the take goes on without it",
            [&](RecordingRig& t) {
                everything(t);
                t.permissions->microphone = false;
            },
            std::nullopt, all, false },
        { "screen refused: nothing else is asked",
            [&](RecordingRig& t) {
                everything(t);
                t.permissions->screen = false;
            },
            screenRefused, { "screen" }, false },
        { "device mode with a Mac window: the screen is asked and refused",
            [&](RecordingRig& t) {
                everything(t);
                t.setPlan([](RecordingConfiguration& p) {
                    p.mode = RecordingMode::iPhoneiPad;
                    p.captureSecondWindow = true;
                });
                t.permissions->screen = false;
            },
            screenRefused, { "screen" }, false },
        { "device mode alone: no screen and no typing check",
            [&](RecordingRig& t) {
                everything(t);
                t.setPlan([](RecordingConfiguration& p) {
                    p.mode = RecordingMode::iPhoneiPad;
                    p.captureSecondWindow = false;
                });
                t.permissions->screen = false;
                t.permissions->camera = false;
            },
            cameraRefused, { "microphone", "camera" }, false },
    };
    for (const Case& entry : cases) {
        RecordingRig t;
        entry.arrange(t);
        t.controller().startFlow();
        EXPECT_EQ(t.permissions->asked, entry.asked) << entry.name;
        if (entry.error) {
            EXPECT_EQ(t.controller().phase(), Phase::error(*entry.error)) << entry.name;
            EXPECT_TRUE(t.main->starts.isEmpty()) << entry.name;
            EXPECT_TRUE(t.packages().isEmpty()) << entry.name;
            EXPECT_EQ(t.webcam->starts, 0) << entry.name;
            continue;
        }
        ASSERT_EQ(t.controller().phase(), Phase::recording()) << entry.name;
        ASSERT_EQ(t.main->starts.size(), 1) << entry.name;
        EXPECT_EQ(t.main->starts.front().recordMicrophone, entry.microphoneRecorded) << entry.name;
        EXPECT_EQ(t.settings.configuration().captureMicrophone, entry.microphoneRecorded) << entry.name;
    }
}

TEST_F(RecordingControllerTest, theSecondWindowMustDifferFromTheFirst)
{
    setPlan([](RecordingConfiguration& p) {
        p.mode = RecordingMode::window;
        p.secondaryCaptureKind = SecondaryCaptureKind::window;
    });
    RecordingController& recorder = controller();
    recorder.selectWindow(content->windows[0]);
    setPlan([](RecordingConfiguration& p) { p.secondaryCaptureKind = SecondaryCaptureKind::window; });
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::pickingWindow());
    pickers->onSelect(content->windows[0]);
    drainEvents();
    EXPECT_EQ(recorder.phase(), Phase::error(QStringLiteral("Pick a different window for Window 2")));
    EXPECT_TRUE(main->starts.isEmpty());

    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::pickingWindow());
    pickers->onSelect(content->windows[1]);
    drainEvents();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    ASSERT_EQ(second->starts.size(), 1);
    EXPECT_EQ(second->starts[0].videoFileName, "window2.mov");
    EXPECT_EQ(second->starts[0].filter.windowID, 12u);
    EXPECT_FALSE(second->starts[0].recordSystemAudio);
    EXPECT_FALSE(second->starts[0].recordMicrophone);
    EXPECT_FALSE(second->starts[0].recordInteractions);
    EXPECT_TRUE(recorder.secondaryCaptureActive());
}

TEST_F(RecordingControllerTest, aVanishedWindowFailsWithItsDetailAndMakesNoPackage)
{
    setPlan([](RecordingConfiguration& p) { p.mode = RecordingMode::window; });
    RecordingController& recorder = controller();
    // A window from another listing: neither the content nor a retained object has id 77
    // once the slot holds only the id.
    recorder.selectWindow(shareableWindow(77, QStringLiteral("Closed")));
    const RecordingController::CaptureSetup setup
        = recorder.makeFilterAndConfig(content->displays[0], content->windows, false, 77, std::nullopt,
            CaptureQuality::balanced); // found through the retained object
    EXPECT_EQ(setup.filter.windowID, 77u);
    try {
        recorder.makeFilterAndConfig(
            content->displays[0], content->windows, false, 78, std::nullopt, CaptureQuality::balanced);
        FAIL() << "an unknown window was accepted";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), "Recording failed: Selected window is no longer available");
    }
}

TEST_F(RecordingControllerTest, filterSizesRegionsAlphaAndExclusions)
{
    RecordingController& recorder = controller();
    const ShareableDisplay& display = content->displays[0];
    screens[0].backingScale = 2;
    struct Case {
        QRectF region;
        QSize size;
        QRectF sourceRect;
    };
    const Case cases[] = {
        { QRectF(10, 20, 100.7, 50.2), QSize(200, 100), QRectF(10, 20, 100.7, 50.2) },
        { QRectF(0, 0, 1, 1), QSize(2, 2), QRectF(0, 0, 1, 1) },
        // Only the part on the display is recorded.
        { QRectF(-50, 700, 200, 100), QSize(300, 40), QRectF(0, 700, 150, 20) },
        { QRectF(0, 0, 1e300, 1e300), QSize(2560, 1440), QRectF(0, 0, 1280, 720) },
    };
    for (const Case& entry : cases) {
        const auto setup = recorder.makeFilterAndConfig(
            display, content->windows, false, std::nullopt, entry.region, CaptureQuality::max);
        EXPECT_EQ(QSize(setup.config.width, setup.config.height), entry.size) << entry.region.width();
        EXPECT_EQ(setup.config.sourceRect, entry.sourceRect);
        EXPECT_EQ(setup.space.quartzFrame, entry.sourceRect);
        EXPECT_FALSE(setup.preserveAlpha);
    }
    for (const QRectF& bad : { QRectF(0, 0, std::nan(""), 10), QRectF(std::numeric_limits<double>::infinity(), 0, 5, 5),
             QRectF(5000, 5000, 10, 10) }) {
        EXPECT_THROW(
            recorder.makeFilterAndConfig(display, content->windows, false, std::nullopt, bad, CaptureQuality::balanced),
            VelotrineError);
    }
    screens[0].backingScale = 1;

    const auto windowSetup
        = recorder.makeFilterAndConfig(display, content->windows, true, 11, std::nullopt, CaptureQuality::max);
    EXPECT_TRUE(windowSetup.preserveAlpha);
    EXPECT_TRUE(windowSetup.config.capturesAudio);
    EXPECT_EQ(windowSetup.config.sampleRate, 48000);
    EXPECT_EQ(windowSetup.config.channelCount, 2);
    EXPECT_TRUE(windowSetup.filter.excludedWindowIDs.isEmpty());
    EXPECT_EQ(QSize(windowSetup.config.width, windowSetup.config.height), QSize(640, 400));
    EXPECT_FALSE(
        recorder.makeFilterAndConfig(display, content->windows, false, 11, std::nullopt, CaptureQuality::balanced)
            .preserveAlpha);
    const auto whole = recorder.makeFilterAndConfig(
        display, content->windows, false, std::nullopt, std::nullopt, CaptureQuality::max);
    EXPECT_FALSE(whole.preserveAlpha);
    EXPECT_FALSE(whole.config.capturesAudio);
    EXPECT_FALSE(whole.config.showsCursor);
    EXPECT_EQ(whole.filter.excludedWindowIDs, QList<std::uint32_t> { 13 });
    setPlan([](RecordingConfiguration& p) { p.includeAppInCapture = true; });
    EXPECT_TRUE(
        recorder.makeFilterAndConfig(display, content->windows, false, std::nullopt, std::nullopt, CaptureQuality::max)
            .filter.excludedWindowIDs.isEmpty());
    content->windows.append(shareableWindow(14, QStringLiteral("Tiny"), 99, QRectF(0, 0, 3, 100)));
    EXPECT_THROW(
        recorder.makeFilterAndConfig(display, content->windows, false, 14, std::nullopt, CaptureQuality::balanced),
        VelotrineError);
}

TEST_F(RecordingControllerTest, resolveCaptureDisplayFallsBackToTheMainScreenThenTheFirst)
{
    RecordingController& recorder = controller();
    setPlan([](RecordingConfiguration& p) { p.displayID = 8; });
    EXPECT_EQ(recorder.resolveCaptureDisplay(*content)->displayID, 8u);
    setPlan([](RecordingConfiguration& p) { p.displayID = 99; }); // unplugged
    EXPECT_EQ(recorder.resolveCaptureDisplay(*content)->displayID, kDisplay);
    screens.clear();
    std::swap(content->displays[0], content->displays[1]);
    EXPECT_EQ(recorder.resolveCaptureDisplay(*content)->displayID, 8u);
    content->displays.clear();
    EXPECT_FALSE(recorder.resolveCaptureDisplay(*content));
}

TEST_F(RecordingControllerTest, aTakenPackageNameIsNeverReplaced)
{
    QDir().mkpath(QDir(projects()).filePath(QStringLiteral("Recording-AAAAAAAA.zephyrcut/Media")));
    QFile keep(QDir(projects()).filePath(QStringLiteral("Recording-AAAAAAAA.zephyrcut/Media/screen.mov")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("an older take");
    keep.close();
    int calls = 0;
    packageNames = [&calls] {
        return ++calls < 3 ? QStringLiteral("Recording-AAAAAAAA.zephyrcut")
                           : QStringLiteral("Recording-BBBBBBBB.zephyrcut");
    };
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    EXPECT_TRUE(recorder.packageURL()->endsWith("Recording-BBBBBBBB.zephyrcut"));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "an older take");
}

TEST_F(RecordingControllerTest, discardRemovesOnlyThePackageOfARunningTake)
{
    setPlan([](RecordingConfiguration& p) {
        p.captureWebcam = true;
        p.secondaryCaptureKind = SecondaryCaptureKind::display;
        p.secondaryDisplayID = 8;
    });
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    ASSERT_TRUE(recorder.secondaryCaptureActive());
    const QString package = *recorder.packageURL();
    QFuture<void> discarded = recorder.discard();
    drainEvents();
    ASSERT_TRUE(discarded.isFinished());
    EXPECT_EQ(recorder.phase(), Phase::idle());
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_FALSE(recorder.packageURL());
    EXPECT_EQ(main->stops, 1);
    EXPECT_EQ(second->stops, 1);
    EXPECT_EQ(webcam->finishes, 1);
    EXPECT_FALSE(recorder.secondaryCaptureActive());

    // A finished take stays, whatever the bar does afterwards.
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    const QString finished = *recorder.packageURL();
    QFuture<std::optional<RecordingResult>> stopped = recorder.stop();
    drainEvents();
    ASSERT_TRUE(stopped.isFinished());
    ASSERT_TRUE(stopped.result());
    EXPECT_EQ(stopped.result()->packageURL, finished);
    recorder.discard();
    drainEvents();
    EXPECT_TRUE(QFileInfo::exists(finished));
    EXPECT_EQ(recorder.phase(), Phase::idle());
}

TEST_F(RecordingControllerTest, aDiscardDuringTheStopWaitsAndLeavesTheHandedOverProject)
{
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    const QString package = *recorder.packageURL();
    main->pendingStop = std::make_shared<QPromise<CaptureStopOutcome>>();
    auto pending = main->pendingStop;
    pending->start();
    QFuture<std::optional<RecordingResult>> stopped = recorder.stop();
    ASSERT_EQ(recorder.phase(), Phase::finishing());
    QFuture<void> discarded = recorder.discard();
    drainEvents();
    EXPECT_FALSE(discarded.isFinished());
    EXPECT_EQ(main->stops, 1); // the discard does not stop the engines a second time
    CaptureStopOutcome outcome;
    outcome.result = CaptureSessionResult {};
    pending->addResult(outcome);
    pending->finish();
    for (int i = 0; i < 50 && !discarded.isFinished(); ++i)
        drainEvents();
    ASSERT_TRUE(stopped.isFinished());
    ASSERT_TRUE(discarded.isFinished());
    EXPECT_TRUE(stopped.result().has_value());
    EXPECT_TRUE(QFileInfo::exists(package));
    EXPECT_EQ(recorder.phase(), Phase::idle());
}

TEST_F(RecordingControllerTest, aStopWhoseMainCaptureFailsStillEndsTheSecondSourceAndTheWebcam)
{
    setPlan([](RecordingConfiguration& p) {
        p.captureWebcam = true;
        p.secondaryCaptureKind = SecondaryCaptureKind::display;
        p.secondaryDisplayID = 8;
    });
    main->stopError = QStringLiteral("The encoder failed");
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    QFuture<std::optional<RecordingResult>> stopped = recorder.stop();
    drainEvents();
    ASSERT_TRUE(stopped.isFinished());
    EXPECT_FALSE(stopped.result());
    EXPECT_EQ(recorder.phase(), Phase::error(QStringLiteral("Recording failed: The encoder failed")));
    EXPECT_EQ(second->stops, 1);
    EXPECT_EQ(webcam->finishes, 1);
    EXPECT_FALSE(recorder.stop().result()); // not recording any more
}

std::optional<RecordingResult> stopAndWait(RecordingController& recorder)
{
    QFuture<std::optional<RecordingResult>> stopped = recorder.stop();
    for (int i = 0; i < 100 && !stopped.isFinished(); ++i)
        drainEvents();
    EXPECT_TRUE(stopped.isFinished());
    return stopped.isFinished() ? stopped.result() : std::nullopt;
}

TEST_F(RecordingControllerTest, aStopOutsideARecordingOnlyCleansUp)
{
    editorSettings.setHideSystemCursorWhileRecording(true);
    RecordingController& recorder = controller();
    recorder.hideSystemCursorIfNeeded();
    EXPECT_FALSE(stopAndWait(recorder));
    EXPECT_EQ(recorder.phase(), Phase::idle());
    EXPECT_EQ(cursor->shows, 1);
    EXPECT_EQ(main->stops, 0);

    recorder.startFlow();
    main->pendingStop = std::make_shared<QPromise<CaptureStopOutcome>>();
    auto pending = main->pendingStop;
    pending->start();
    QFuture<std::optional<RecordingResult>> first = recorder.stop();
    EXPECT_FALSE(stopAndWait(recorder)); // a second stop returns at once
    EXPECT_EQ(main->stops, 1);
    CaptureStopOutcome outcome;
    outcome.result = CaptureSessionResult {};
    pending->addResult(outcome);
    pending->finish();
    for (int i = 0; i < 100 && !first.isFinished(); ++i)
        drainEvents();
    ASSERT_TRUE(first.isFinished());
    EXPECT_TRUE(first.result());
    EXPECT_EQ(recorder.phase(), Phase::idle());
}

TEST_F(RecordingControllerTest, theFinishWritesTheProjectAndItsInteractionsAndForgetsTheOneTakePlan)
{
    RecordingController& recorder = controller();
    const QString package = startAreaTake();
    ASSERT_FALSE(package.isEmpty());
    // The webcam reported nothing, but left a movie: it is found.
    QFile camera(QDir(package).filePath(QStringLiteral("Media/camera.mov")));
    ASSERT_TRUE(camera.open(QIODevice::WriteOnly));
    camera.write(QByteArray(257, 'x'));
    camera.close();
    const std::optional<RecordingResult> result = stopAndWait(recorder);
    ASSERT_TRUE(result) << recorder.phase().message.toStdString();
    EXPECT_EQ(recorder.phase(), Phase::idle());
    EXPECT_EQ(result->project.timeline.clips.back().kind, ClipKind::cameraVideo);
    QFile projectFile(QDir(package).filePath(QStringLiteral("project.json")));
    ASSERT_TRUE(projectFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(projectFile.readAll())["timeline"]["clips"].toArray().size(),
        result->project.timeline.clips.size());
    // The one-take part of the plan is forgotten and stored.
    EXPECT_EQ(settings.configuration().mode, RecordingMode::display);
    EXPECT_FALSE(settings.configuration().region);
    EXPECT_FALSE(RecordingSettingsStore(defaults).configuration().region);
    EXPECT_TRUE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("Cache/interactions.json"))));
}

// The interactions file that cannot be written ends the take in the write's error: the project
// written before it stays in the library, and the plan is neither forgotten nor stored.
TEST_F(RecordingControllerTest, aLostInteractionsFileEndsInItsWriteErrorAndKeepsTheWrittenProject)
{
    RecordingController& recorder = controller();
    const QString package = startAreaTake();
    ASSERT_FALSE(package.isEmpty());
    QDir(QDir(package).filePath(QStringLiteral("Cache"))).removeRecursively();
    EXPECT_FALSE(stopAndWait(recorder));
    EXPECT_EQ(recorder.phase(),
        Phase::error(
            QStringLiteral("Recording failed: Could not write “interactions.json”: No such file or directory.")));
    EXPECT_EQ(settings.configuration().mode, RecordingMode::customArea);
    EXPECT_TRUE(settings.configuration().region);
    recorder.discard();
    EXPECT_TRUE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("project.json")))) << "the take is kept";
}

// A take whose files cannot be written stops itself at once: it is finished with what they
// hold, kept in its package, and the bar says why instead of showing a running take.
TEST_F(RecordingControllerTest, aTakeWhoseDiskFillsStopsItselfKeepsItsPackageAndSaysWhy)
{
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    const QString package = *recorder.packageURL();
    ASSERT_TRUE(main->interrupt) << "the controller listens to its capture";
    main->interruption = VelotrineError::diskFull();
    main->interrupt(VelotrineError::diskFull());
    ASSERT_TRUE(test::waitUntil([&] { return recorder.phase().kind == Phase::Kind::error; }))
        << int(recorder.phase().kind);
    EXPECT_EQ(recorder.phase().message, QStringLiteral("Not enough disk space to continue recording or saving."));
    EXPECT_EQ(main->stops, 1);
    main->interrupt(VelotrineError::diskFull());
    drainEvents();
    EXPECT_EQ(main->stops, 1) << "a later report changes nothing";
    recorder.discard();
    EXPECT_TRUE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("project.json")))) << "the take is kept";
}

// A take whose capture failed leaves a project only of a movie that kept a picture: when it
// has no movie, or one too small to hold a picture (its header alone), the package this start
// made goes, sound and all, and the bar says why; a failed take whose movie holds pictures keeps
// its files for the user.
TEST_F(RecordingControllerTest, aFailedTakeThatKeptNoPictureLeavesNoPackage)
{
    struct Case {
        const char* name;
        std::optional<qsizetype> movieBytes;
        bool kept;
    };
    for (const Case& c : { Case { "no movie", std::nullopt, false }, Case { "a header alone", 100, false },
             Case { "a movie", 300, true } }) {
        SCOPED_TRACE(c.name);
        RecordingController& recorder = controller();
        recorder.startFlow();
        ASSERT_EQ(recorder.phase(), Phase::recording());
        const QString package = *recorder.packageURL();
        QDir(package).mkpath(QStringLiteral("Media"));
        test::writeFileBytes(QDir(package).filePath(QStringLiteral("Media/microphone.m4a")), QByteArray(300, 'm'));
        if (c.movieBytes)
            test::writeFileBytes(
                QDir(package).filePath(QStringLiteral("Media/screen.mov")), QByteArray(*c.movieBytes, 'v'));
        main->stopError = QStringLiteral("Not enough disk space to continue recording or saving.");
        EXPECT_FALSE(stopAndWait(recorder));
        EXPECT_EQ(recorder.phase().kind, Phase::Kind::error);
        EXPECT_EQ(recorder.phase().message,
            QStringLiteral("Recording failed: Not enough disk space to continue recording or saving."));
        EXPECT_EQ(QFileInfo::exists(package), c.kept);
        recorder.discard();
        drainEvents();
        main->stopError.reset();
    }
}

TEST_F(RecordingControllerTest, theTakeEndsOnceItsWrittenProjectHasItsCover_andAFailedWriteMakesNone)
{
    QStringList covered;
    auto cover = std::make_shared<QPromise<void>>();
    cover->start();
    makeCover = [&](const QString& package, const VelotrineProject& project) {
        covered.append(package);
        EXPECT_TRUE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("project.json"))));
        EXPECT_FALSE(project.timeline.clips.isEmpty());
        return cover->future();
    };
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    const QString package = *recorder.packageURL();
    QFuture<std::optional<RecordingResult>> stopped = recorder.stop();
    drainEvents();
    EXPECT_EQ(covered, QStringList { package });
    EXPECT_FALSE(stopped.isFinished());
    EXPECT_EQ(recorder.phase(), Phase::finishing());
    cover->finish();
    for (int i = 0; i < 100 && !stopped.isFinished(); ++i)
        drainEvents();
    ASSERT_TRUE(stopped.isFinished());
    ASSERT_TRUE(stopped.result());
    EXPECT_EQ(stopped.result()->packageURL, package);
    EXPECT_EQ(recorder.phase(), Phase::idle());

    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    QDir(*recorder.packageURL()).removeRecursively();
    EXPECT_FALSE(stopAndWait(recorder));
    EXPECT_EQ(covered.size(), 1);
}

TEST_F(RecordingControllerTest, aPackageDeletedDuringTheTakeEndsInItsMessage)
{
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    QDir(*recorder.packageURL()).removeRecursively();
    EXPECT_FALSE(stopAndWait(recorder));
    EXPECT_EQ(recorder.phase(),
        Phase::error(QStringLiteral("Project could not be opened: Project package is missing on disk.")));
}

TEST_F(RecordingControllerTest, theCameraIsNotSwitchedDuringATake)
{
    setPlan([](RecordingConfiguration& p) { p.captureWebcam = true; });
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    EXPECT_TRUE(recorder.switchWebcamCamera(QStringLiteral("usb-cam")).has_value());
    EXPECT_EQ(webcam->previewStops, 0);
    EXPECT_EQ(webcam->previews, 0);
    EXPECT_FALSE(settings.configuration().webcamDeviceUniqueID);
    recorder.stop();
    drainEvents();
    EXPECT_FALSE(recorder.switchWebcamCamera(QStringLiteral("usb-cam")).has_value());
    EXPECT_EQ(webcam->previews, 1);
    EXPECT_EQ(settings.configuration().webcamDeviceUniqueID, QStringLiteral("usb-cam"));
}

TEST_F(RecordingControllerTest, theCursorIsHiddenOnceAndShownOnEveryExit)
{
    editorSettings.setHideSystemCursorWhileRecording(true);
    RecordingController& recorder = controller();
    recorder.hideSystemCursorIfNeeded();
    recorder.hideSystemCursorIfNeeded();
    EXPECT_EQ(cursor->hides, 1);
    recorder.restoreSystemCursor();
    recorder.restoreSystemCursor();
    EXPECT_EQ(cursor->shows, 1);
    recorder.startFlow();
    EXPECT_EQ(cursor->hides, 2);
    recorder.discard();
    drainEvents();
    EXPECT_EQ(cursor->shows, 2);
    editorSettings.setHideSystemCursorWhileRecording(false);
    recorder.hideSystemCursorIfNeeded();
    EXPECT_EQ(cursor->hides, 2);
}

TEST_F(RecordingControllerTest, selectionsCacheTrimmedTitlesAndKeepSlotsApart)
{
    RecordingController& recorder = controller();
    struct Case {
        std::optional<QString> title;
        bool hasApplication;
        QString slot1;
        QString slot2;
    };
    const Case cases[] = {
        { QStringLiteral("  Notes \n"), true, QStringLiteral("Notes"), QStringLiteral("Notes") },
        { QStringLiteral(" \n "), true, QStringLiteral("app99"), QStringLiteral("app99") },
        { std::nullopt, false, QStringLiteral("Window"), QStringLiteral("Window 2") },
    };
    std::uint32_t id = 100;
    for (const Case& entry : cases) {
        ShareableWindow picked = shareableWindow(++id, QString());
        picked.title = entry.title;
        if (!entry.hasApplication)
            picked.owningApplication.reset();
        recorder.selectWindow(picked);
        EXPECT_EQ(recorder.selectedWindowCachedTitle(), entry.slot1);
        ShareableWindow other = picked;
        other.windowID = ++id;
        recorder.selectWindow2(other);
        EXPECT_EQ(recorder.selectedWindow2CachedTitle(), entry.slot2);
    }
    // The slot-1 window is refused as Window 2, and nothing changes.
    const auto before = recorder.selectedWindow2CachedID();
    recorder.selectWindow2(*recorder.selectedWindow());
    EXPECT_EQ(recorder.selectedWindow2CachedID(), before);
    setPlan([](RecordingConfiguration& p) { p.mode = RecordingMode::application; });
    recorder.selectWindow(shareableWindow(11, QStringLiteral("Editor")));
    EXPECT_EQ(settings.configuration().mode, RecordingMode::window);
}

TEST_F(RecordingControllerTest, regionPickingWritesThePlanAndCancelGoesBackToIdle)
{
    setPlan([](RecordingConfiguration& p) {
        p.mode = RecordingMode::presetArea;
        p.preset = QStringLiteral("1080p");
        p.region = CGRectCodable { 0, 0, 31.9, 100 };
    });
    RecordingController& recorder = controller();
    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::pickingRegion());
    pickers->onRegionCancel();
    EXPECT_EQ(recorder.phase(), Phase::idle());
    recorder.startFlow();
    ASSERT_TRUE(pickers->onComplete);
    pickers->onComplete(QRectF(1400, 100, 640, 360)); // on display 8
    drainEvents();
    ASSERT_EQ(recorder.phase(), Phase::recording());
    EXPECT_EQ(settings.configuration().displayID, 8u);
    ASSERT_EQ(main->starts.size(), 1);
    EXPECT_EQ(main->starts[0].filter.displayID, 8u);
    EXPECT_EQ(main->starts[0].configuration.sourceRect, QRectF(120, 100, 640, 360));
    EXPECT_EQ(QSize(main->starts[0].configuration.width, main->starts[0].configuration.height), QSize(640, 360));
}

} // namespace
} // namespace velotrine
