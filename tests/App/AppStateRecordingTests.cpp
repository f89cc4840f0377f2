#include "App/AppRecordingHandOff.h"
#include "App/Services/RecordPanelController.h"
#include "App/Services/RecordingSession.h"
#include "App/Services/WindowSystem.h"
#include "Core/Commands/AddZoomCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Models/CanvasGradientPresets.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordingStopHotkey.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include "AppStateTestHarness.h"
#include "Core/Commands/CommandTestSupport.h"
#include "FrameCachesAcrossOpens.h"
#include "Support/XdotoolRun.h"

#include <QMainWindow>
#include <QProcess>
#include <QPromise>
#include <QStandardPaths>

namespace velotrine::test {

namespace {

class FakeWindows : public WindowSystem {
public:
    QList<Window> list;
    QStringList calls; // "minimize 3", "bringBack 3", "makeKey 3", "activate"

    std::uint64_t add(QString identifier, bool titled = true, bool visible = true, bool minimized = false,
        bool tool = false, QString title = {})
    {
        const std::uint64_t id = list.size() + 1;
        list.append({ id, std::move(identifier), std::move(title), titled, tool, visible, minimized });
        return id;
    }
    QList<Window> windows() const override { return list; }
    void minimize(WindowId id) override
    {
        calls.append(QStringLiteral("minimize %1").arg(id));
        list[qsizetype(id - 1)].minimized = true;
    }
    void bringBack(WindowId id) override
    {
        calls.append(QStringLiteral("bringBack %1").arg(id));
        list[qsizetype(id - 1)].minimized = false;
        list[qsizetype(id - 1)].visible = true;
    }
    void makeKey(WindowId id) override { calls.append(QStringLiteral("makeKey %1").arg(id)); }
    void activateApplication() override { calls.append(QStringLiteral("activate")); }
};

class FakeSession : public RecordingSession {
public:
    RecordingPhase current;
    int pickerDismissals = 0;
    int stops = 0;
    std::optional<RecordingResult> result;

    RecordingPhase phase() const override { return current; }
    void dismissPickers() override { ++pickerDismissals; }
    QFuture<std::optional<RecordingResult>> stop() override
    {
        ++stops;
        QPromise<std::optional<RecordingResult>> promise;
        promise.start();
        // As the controller does: only a running recording yields a result.
        promise.addResult(current.kind == RecordingPhase::Kind::recording ? result : std::nullopt);
        current = RecordingPhase::finishing();
        promise.finish();
        return promise.future();
    }
    RecordingController* controller() override { return nullptr; }
};

class FakePanel : public RecordPanelController {
public:
    int shows = 0;
    bool wanted = false;
    QWidget* window = nullptr; // none before the first show
    void show(AppState&) override
    {
        ++shows;
        wanted = true;
    }
    QWidget* panel() const override { return window; }
    bool wantsVisible() const override { return wanted; }
    void setWantsVisible(bool value) override { wanted = value; }
    void saveOrigin(QPoint) override { }
};

struct RecordingFixture {
    AppStateHarness harness;
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    std::shared_ptr<FakePanel> panel = std::make_shared<FakePanel>();
    FakeSession* session = nullptr;
    int arms = 0;
    int disarms = 0;
    int webcamHides = 0;
    std::function<void()> armedStop;

    RecordingFixture()
    {
        harness.start([this](AppState::Services& services) {
            services.windows = windows;
            services.recordPanel = panel;
            services.hideWebcamPreview = [this] { ++webcamHides; };
            services.makeRecordingSession = [this](RecordingSettingsStore&, EditorSettingsStore&) {
                auto made = std::make_unique<FakeSession>();
                session = made.get();
                return made;
            };
            services.armStopHotkey = [this](std::function<void()> onStop) {
                ++arms;
                armedStop = std::move(onStop);
            };
            services.disarmStopHotkey = [this] {
                ++disarms;
                armedStop = nullptr;
            };
        });
    }
    AppState& state() { return *harness.state; }
    void setInclude(bool include)
    {
        RecordingConfiguration configuration = state().recordingSettings().configuration();
        configuration.includeAppInCapture = include;
        state().recordingSettings().setConfiguration(configuration);
    }
};

} // namespace

TEST(AppStateRecording, meshPick_hashesTheIdentifierBytes)
{
    const QList<CanvasGradientPreset>& mesh = CanvasGradientPresets::mesh();
    ASSERT_EQ(mesh.size(), 16);
    EXPECT_EQ(AppRecordingHandOff::defaultRecordingMesh(QUuid(), mesh)->id, mesh[0].id);
    const QUuid sample(QStringLiteral("00112233-4455-6677-8899-AABBCCDDEEFF"));
    // The sample's bytes hash to 827289736: the pick is its place in a list of any length.
    QList<CanvasGradientPreset> numbered;
    for (int i = 0; i < 1000; ++i)
        numbered.append({ QString::number(i), QString(), {} });
    for (const qsizetype length : { 1000, 997, 16 })
        EXPECT_EQ(AppRecordingHandOff::defaultRecordingMesh(sample, numbered.first(length))->id,
            QString::number(827289736 % length))
            << length;
    EXPECT_EQ(AppRecordingHandOff::defaultRecordingMesh(sample, mesh)->id, mesh[8].id);
    EXPECT_FALSE(AppRecordingHandOff::defaultRecordingMesh(sample, {}).has_value());
}

TEST(AppStateRecording, editorDefaults_polishedAndRaw)
{
    RecordingFixture fixture;
    AppState& state = fixture.state();
    state.editorSettings().setDefaultCursorScale(2.25);
    state.editorSettings().setDefaultCursorLook(CursorLook::handPointer);
    state.editorSettings().setDefaultSmartZoomPreset(SmartZoomPreset::subtle);
    VelotrineProject recorded = titledProject(QStringLiteral("Take"));
    recorded.id = QUuid(QStringLiteral("00112233-4455-6677-8899-AABBCCDDEEFF"));
    recorded.canvas.width = 0;
    recorded.canvas.height = 0;
    recorded.cursor.visible = false;

    state.editorSettings().setDefaultCanvasStyle(CanvasStyleDefault::polished);
    VelotrineProject polished = recorded;
    state.recording().applyEditorDefaults(polished);
    const CanvasGradientPreset& preset = CanvasGradientPresets::mesh()[8];
    EXPECT_EQ(polished.canvas.width, 2);
    EXPECT_EQ(polished.canvas.height, 2);
    EXPECT_EQ(polished.canvas.backgroundKind, CanvasSettings::BackgroundKind::gradient);
    EXPECT_EQ(polished.canvas.gradientSpec.presetID, preset.id);
    ASSERT_FALSE(preset.spec.stops.isEmpty());
    CanvasSettings expectedHex = polished.canvas;
    expectedHex.syncGradientLegacyHex();
    EXPECT_EQ(polished.canvas.backgroundColorHex, expectedHex.backgroundColorHex);
    EXPECT_EQ(polished.canvas.gradientEndHex, expectedHex.gradientEndHex);
    EXPECT_DOUBLE_EQ(polished.cursor.scale, 2.25);
    EXPECT_EQ(polished.cursor.look, CursorLook::handPointer);
    EXPECT_TRUE(polished.cursor.visible);
    EXPECT_EQ(polished.smartZoom.preset, SmartZoomPreset::subtle);
    // Nothing else changes.
    VelotrineProject rest = polished;
    rest.canvas = recorded.canvas;
    rest.cursor = recorded.cursor;
    rest.smartZoom = recorded.smartZoom;
    EXPECT_EQ(rest, recorded);

    state.editorSettings().setDefaultCanvasStyle(CanvasStyleDefault::raw);
    VelotrineProject raw = recorded;
    state.recording().applyEditorDefaults(raw);
    EXPECT_EQ(raw.canvas, CanvasSettings::rawDefault());
}

TEST(AppStateRecording, hidingWindows_followsTheIncludeChoice_andListsEachOnce)
{
    for (const bool include : { false, true }) {
        SCOPED_TRACE(include);
        RecordingFixture fixture;
        FakeWindows& windows = *fixture.windows;
        const auto main = windows.add(QStringLiteral("velotrine-workspace"));
        // Made at start-up and never shown, or closed by the user: not one to bring back.
        const auto closed = windows.add(QStringLiteral("velotrine-settings"), true, false);
        const auto minimized = windows.add(QStringLiteral("other"), true, true, true);
        windows.add(QLatin1String(RecordPanelController::windowName));
        windows.add(QStringLiteral("velotrine-webcam-preview"));
        windows.add(QStringLiteral("velotrine-setup"));
        windows.add(QStringLiteral("fullscreen-preview"), false);
        fixture.setInclude(include);
        fixture.state().recording().presentRecordingBar();
        fixture.session->current = RecordingPhase::recording();
        fixture.state().recording().hideAppForActiveRecording();
        fixture.state().recording().hideAppForActiveRecording();
        EXPECT_EQ(fixture.arms, 2);
        EXPECT_EQ(fixture.session->pickerDismissals, 2);
        if (include) {
            EXPECT_TRUE(fixture.state().recording().windowsHiddenForRecording().isEmpty());
            EXPECT_TRUE(windows.calls.isEmpty());
        } else {
            EXPECT_EQ(
                fixture.state().recording().windowsHiddenForRecording(), (QList<std::uint64_t> { main, minimized }));
            EXPECT_EQ(windows.calls, QStringList { QStringLiteral("minimize %1").arg(main) });
        }
        windows.calls.clear();
        fixture.state().recording().dismissRecordingBar();
        for (const QString& call : std::as_const(windows.calls))
            EXPECT_NE(call.section(u' ', -1), QString::number(closed)) << call.toStdString();
        EXPECT_FALSE(windows.list[qsizetype(closed - 1)].visible) << "the closed window stays closed";
    }
}

TEST(AppStateRecording, hidingWindows_onlyWhileTheBarIsUpAndRecording)
{
    using Phase = RecordingPhase;
    for (const Phase& phase : { Phase::idle(), Phase { Phase::Kind::countdown, {}, 3 }, Phase::pickingWindow(),
             Phase::pickingRegion(), Phase::finishing(), Phase::error(QStringLiteral("x")) }) {
        RecordingFixture fixture;
        fixture.windows->add(QStringLiteral("velotrine-workspace"));
        fixture.state().recording().presentRecordingBar();
        fixture.session->current = phase;
        fixture.state().recording().hideAppForActiveRecording();
        EXPECT_EQ(fixture.arms, 0) << int(phase.kind);
        EXPECT_TRUE(fixture.windows->calls.isEmpty()) << int(phase.kind);
    }
    RecordingFixture hiddenBar;
    hiddenBar.windows->add(QStringLiteral("velotrine-workspace"));
    hiddenBar.state().recording().presentRecordingBar();
    hiddenBar.state().recording().dismissRecordingBar();
    hiddenBar.session->current = Phase::recording();
    hiddenBar.state().recording().hideAppForActiveRecording();
    EXPECT_EQ(hiddenBar.arms, 0);
    EXPECT_TRUE(hiddenBar.windows->calls.isEmpty());
}

TEST(AppStateRecording, presentAndRestore_bringWindowsBack)
{
    RecordingFixture fixture;
    FakeWindows& windows = *fixture.windows;
    const auto first = windows.add(QStringLiteral("a"));
    const auto second = windows.add(QStringLiteral("b"));
    fixture.state().recording().presentRecordingBar();
    fixture.session->current = RecordingPhase::recording();
    fixture.state().recording().hideAppForActiveRecording();
    windows.calls.clear();
    // Showing the bar again brings both back, neither made key.
    fixture.state().recording().presentRecordingBar();
    EXPECT_EQ(windows.calls,
        (QStringList { QStringLiteral("bringBack %1").arg(first), QStringLiteral("bringBack %1").arg(second) }));
    EXPECT_TRUE(fixture.state().recording().windowsHiddenForRecording().isEmpty());
    EXPECT_TRUE(fixture.state().isRecordingBarVisible());
    // A restore with nothing listed touches nothing.
    windows.calls.clear();
    fixture.state().recording().restoreMainWindowsAfterRecording();
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST(AppStateRecording, focusMainWindow_leavesHiddenAndToolWindowsAlone)
{
    RecordingFixture fixture;
    FakeWindows& windows = *fixture.windows;
    windows.add(
        QLatin1String(RecordPanelController::windowName), false, true, false, true, QStringLiteral("Zephyrcut Record"));
    const auto unnamed = windows.add(QString());
    windows.add(QStringLiteral("velotrine-settings"), true, false);
    windows.add(QStringLiteral("tooltip"), false, false, false, true);
    const auto minimized = windows.add(QStringLiteral("velotrine-workspace"), true, true, true);
    fixture.state().recording().focusMainWindow();
    EXPECT_EQ(windows.calls,
        (QStringList { QStringLiteral("makeKey %1").arg(unnamed), QStringLiteral("makeKey %1").arg(minimized),
            QStringLiteral("activate") }));
}

TEST(AppStateRecording, stopDuringFinishing_disarmsAndOpensNothing_dismissBeforeAPanelClearsOnlyTheWish)
{
    RecordingFixture fixture;
    fixture.state().recording().stopActiveRecording(); // no session: nothing
    EXPECT_EQ(fixture.disarms, 0);
    fixture.state().recording().presentRecordingBar();
    fixture.session->current = RecordingPhase::finishing();
    fixture.session->result = RecordingResult { QStringLiteral("/nonexistent.zephyrcut"), {} };
    fixture.state().recording().stopActiveRecording();
    EXPECT_TRUE(waitUntil([&] { return fixture.disarms > 0; }, 30000));
    EXPECT_EQ(fixture.disarms, 1);
    EXPECT_FALSE(fixture.state().currentProject().has_value());

    fixture.panel->wanted = true;
    fixture.state().recording().dismissRecordingBar();
    EXPECT_FALSE(fixture.panel->wanted);
    EXPECT_FALSE(fixture.state().isRecordingBarVisible());
    EXPECT_EQ(fixture.webcamHides, 1);
}

TEST(AppStateRecording, endToEnd_aFinishedRecordingOpensWithDefaultsIsListedFirstAndGetsItsZooms)
{
    RecordingFixture fixture;
    AppState& state = fixture.state();
    fixture.harness.writePackage(QStringLiteral("Older.zephyrcut"), titledProject(QStringLiteral("Older"), 10));
    const auto workspace = fixture.windows->add(QStringLiteral("velotrine-workspace"));
    VelotrineProject recorded = titledProject(QStringLiteral("Untitled Recording"));
    TimelineClip screen = numberedScreenClip(1, 0, 20);
    recorded.timeline.clips = { screen };
    recorded.interactions.captureWidth = 1920;
    recorded.interactions.captureHeight = 1080;
    for (const double time : { 2.0, 8.0, 14.0 }) {
        InteractionEvent click;
        click.id = QUuid::createUuid();
        click.time = MediaTime(time);
        click.kind = InteractionEventKind::click;
        click.x = 0.25;
        click.y = 0.5;
        recorded.interactions.events.append(click);
    }
    const QString package = fixture.harness.writePackage(QStringLiteral("Recording.zephyrcut"), recorded);

    state.recording().presentRecordingBar();
    fixture.session->current = RecordingPhase::recording();
    fixture.session->result = RecordingResult { package, recorded };
    state.recording().hideAppForActiveRecording();
    ASSERT_EQ(state.recording().windowsHiddenForRecording(), QList<std::uint64_t> { workspace });
    fixture.windows->calls.clear();
    ASSERT_TRUE(fixture.armedStop);
    fixture.armedStop(); // Ctrl+Shift+S

    ASSERT_TRUE(
        waitUntil([&] { return state.currentProject() && state.currentProject()->smartZoom.autoGeneratedOnce; }));
    EXPECT_EQ(state.route(), AppRoute::editor);
    EXPECT_EQ(state.currentPackageURL(), package);
    EXPECT_EQ(state.currentProject()->canvas.backgroundKind, CanvasSettings::BackgroundKind::gradient);
    EXPECT_FALSE(state.currentProject()->timeline.zooms.isEmpty());
    EXPECT_EQ(state.commandStack().undoStack().size(), 1);
    ASSERT_FALSE(state.projects().isEmpty());
    EXPECT_EQ(state.projects().first().url, package);
    // The flag is set in memory just before the write that carries it.
    EXPECT_TRUE(waitUntil([&] { return fixture.harness.readPackage(package).smartZoom.autoGeneratedOnce; }));
    EXPECT_EQ(fixture.harness.readPackage(package).canvas.backgroundKind, CanvasSettings::BackgroundKind::gradient);
    EXPECT_FALSE(state.isRecordingBarVisible());
    EXPECT_TRUE(state.recording().windowsHiddenForRecording().isEmpty());
    EXPECT_TRUE(fixture.windows->calls.contains(QStringLiteral("bringBack %1").arg(workspace)));
    EXPECT_EQ(fixture.disarms, 2); // the stop, then the dismissal of the bar
}

TEST(AppStateRecording, openingARecording_writesTheOpenProjectsLastEdit_forgetsItsHistory_andRereadsFiles)
{
    RecordingFixture fixture;
    AppState& state = fixture.state();
    VelotrineProject draft = titledProject(QStringLiteral("Draft"));
    draft.timeline.clips = { numberedScreenClip(1, 0, 10) };
    const QString draftPath = fixture.harness.writePackage(QStringLiteral("Draft.zephyrcut"), draft);
    await(state.openProject(draftPath));
    ASSERT_TRUE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(30, 3, 4))));

    // Opened before the edit's autosave is due.
    VelotrineProject recorded = titledProject(QStringLiteral("Untitled Recording"));
    recorded.timeline.clips = { numberedScreenClip(2, 0, 5) };
    const QString package = fixture.harness.writePackage(QStringLiteral("Recording.zephyrcut"), recorded);
    const FrameCachesAcrossOpens caches(draftPath);
    await(state.recording().openRecordingResult(RecordingResult { package, recorded }));

    EXPECT_EQ(state.currentPackageURL(), package);
    EXPECT_EQ(fixture.harness.readPackage(draftPath).timeline.zooms.size(), 1);
    EXPECT_FALSE(state.commandStack().canUndo());
    caches.expectFilesReadAgainAndTextsKept();
}

// A take that had to start without the system audio it asked for says so once it opens; one
// that recorded it says nothing.
TEST(AppStateRecording, aTakeWithoutItsSystemAudioSaysWhyWhenItOpens)
{
    for (const bool dropped : { false, true }) {
        SCOPED_TRACE(dropped);
        RecordingFixture fixture;
        AppState& state = fixture.state();
        VelotrineProject recorded = titledProject(QStringLiteral("Untitled Recording"));
        recorded.timeline.clips = { numberedScreenClip(2, 0, 5) };
        const QString package = fixture.harness.writePackage(QStringLiteral("Recording.zephyrcut"), recorded);
        RecordingResult result { package, recorded };
        if (dropped)
            result.systemAudioUnavailable = QStringLiteral("Connection refused");
        await(state.recording().openRecordingResult(result));
        EXPECT_EQ(state.currentPackageURL(), package);
        if (dropped)
            EXPECT_EQ(state.transientNotice(), QStringLiteral("Recorded without system audio: Connection refused"));
        else
            EXPECT_FALSE(state.transientNotice());
    }
}

// The take as a user makes it: the record bar up over the workspace, a Settings window made at
// start-up and never opened, "hello" typed during the take and Ctrl+Shift+S through the real
// grab of the chord on X11. Only what the take put away comes back. The test runs itself
// again on a private Xvfb for the real windows and key grab.
TEST(AppStateRecordingX11, aTakeStoppedWithTheChordBringsBackOnlyTheWindowsItPutAway)
{
    if (qEnvironmentVariableIsSet("VELOTRINE_TAKE_WINDOWS_CHILD")) {
        QMainWindow workspace;
        workspace.setObjectName(QStringLiteral("velotrine-workspace"));
        workspace.setWindowTitle(QStringLiteral("Zephyrcut"));
        workspace.resize(640, 400);
        workspace.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
        QWidget settings(nullptr, Qt::Window);
        settings.setObjectName(QStringLiteral("velotrine-settings"));
        settings.setWindowTitle(QStringLiteral("Settings"));

        AppStateHarness harness;
        FakeSession* session = nullptr;
        auto panel = std::make_shared<FakePanel>();
        harness.start([&](AppState::Services& services) {
            services.windows = WindowSystem::qt();
            services.recordPanel = panel;
            services.makeRecordingSession = [&](RecordingSettingsStore&, EditorSettingsStore&) {
                auto made = std::make_unique<FakeSession>();
                session = made.get();
                return made;
            };
            services.armStopHotkey
                = [](std::function<void()> onStop) { RecordingStopHotkey::shared().start(std::move(onStop)); };
            services.disarmStopHotkey = [] { RecordingStopHotkey::shared().stop(); };
        });
        AppState& state = *harness.state;
        VelotrineProject recorded = titledProject(QStringLiteral("Recording"));
        recorded.timeline.clips = { numberedScreenClip(1, 0, 5) };
        const QString package = harness.writePackage(QStringLiteral("Recording.zephyrcut"), recorded);

        state.recording().presentRecordingBar();
        ASSERT_TRUE(session);
        session->current = RecordingPhase::recording();
        session->result = RecordingResult { package, recorded };
        state.recording().hideAppForActiveRecording();
        ASSERT_TRUE(RecordingStopHotkey::shared().isArmed()) << "the chord is grabbed on the display";
        EXPECT_FALSE(state.recording().windowsHiddenForRecording().isEmpty());

        ASSERT_TRUE(test::runXdotool(
            { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("hello") }));
        ASSERT_TRUE(test::runXdotool({ QStringLiteral("key"), QStringLiteral("ctrl+shift+s") }));
        ASSERT_TRUE(waitUntil([&] { return state.currentPackageURL() == package; }, 60000))
            << "the chord stopped the take and its project opened";
        QApplication::processEvents();
        EXPECT_FALSE(settings.isVisible()) << "no Settings window of its own accord";
        EXPECT_TRUE(workspace.isVisible());
        EXPECT_FALSE(workspace.isMinimized());
        EXPECT_TRUE(state.recording().windowsHiddenForRecording().isEmpty());
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible() && window != &workspace) << window->objectName().toStdString();
        return;
    }
    XvfbServer server(QSize(1024, 768));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VELOTRINE_SKIP_WITHOUT("xdotool is not installed");
    const XvfbServer::ChildRun child = server.runTestsAsChild("VELOTRINE_TAKE_WINDOWS_CHILD",
        QStringLiteral("AppStateRecordingX11.aTakeStoppedWithTheChordBringsBackOnlyTheWindowsItPutAway"));
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

} // namespace velotrine::test
