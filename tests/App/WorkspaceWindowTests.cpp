#include "App/PlaceholderPages.h"
#include "App/QuitSavingWindow.h"
#include "App/RootView.h"
#include "App/Services/RecordPanelController.h"
#include "App/VelotrineAppDelegate.h"
#include "App/WorkspaceFrameRules.h"
#include "App/WorkspaceWindow.h"
#include "Core/Commands/AddZoomCommand.h"

#include "AppStateTestHarness.h"
#include "Core/Commands/CommandTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

namespace velotrine::test {

namespace {

class FakeRecordPanel : public RecordPanelController {
public:
    explicit FakeRecordPanel(UserDefaults& defaults)
        : m_defaults(defaults)
    {
        window.setObjectName(QLatin1String(windowName));
        window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        window.setGeometry(120, 80, 300, 60);
    }
    void show(AppState&) override
    {
        window.show();
        wanted = true;
    }
    QWidget* panel() const override { return shown ? const_cast<QWidget*>(&window) : nullptr; }
    bool wantsVisible() const override { return wanted; }
    void setWantsVisible(bool value) override { wanted = value; }
    void saveOrigin(QPoint origin) override { writeOrigin(m_defaults, origin); }

    QWidget window;
    bool shown = true;
    bool wanted = true;

private:
    UserDefaults& m_defaults;
};

// The state, the delegate and workspace windows, with the quit recorded instead of run.
struct Workspace {
    AppStateHarness harness;
    std::unique_ptr<UserDefaults> panelDefaults;
    std::shared_ptr<FakeRecordPanel> recordPanel;
    int quits = 0;
    int tooltipHides = 0;
    int webcamHides = 0;
    QStringList quitWithoutSavingAsked;
    bool quitWithoutSaving = false;
    std::unique_ptr<VelotrineAppDelegate> delegate;
    std::vector<std::unique_ptr<WorkspaceWindow>> windows;

    explicit Workspace(int windowCount = 1)
    {
        panelDefaults = std::make_unique<UserDefaults>(harness.projectsFolder() + QStringLiteral("/../panel.json"));
        recordPanel = std::make_shared<FakeRecordPanel>(*panelDefaults);
        harness.start([this](AppState::Services& services) {
            services.recordPanel = recordPanel;
            services.hideWebcamPreview = [this] { ++webcamHides; };
        });
        VelotrineAppDelegate::Hooks hooks;
        hooks.quit = [this] { ++quits; };
        hooks.confirmQuitWithoutSaving = [this](const QString& package) {
            quitWithoutSavingAsked.append(package);
            return quitWithoutSaving;
        };
        hooks.hideTooltipPanel = [this] { ++tooltipHides; };
        delegate = std::make_unique<VelotrineAppDelegate>(*harness.state, hooks);
        for (int i = 0; i < windowCount; ++i) {
            windows.push_back(std::make_unique<WorkspaceWindow>(*harness.state));
            windows.back()->show();
        }
        QApplication::processEvents();
    }
    ~Workspace()
    {
        windows.clear();
        delegate.reset();
    }
    AppState& state() { return *harness.state; }
    WorkspaceWindow& window(int index = 0) { return *windows.at(index); }
};

// The window manager's close button: a close event from outside the program.
void pressCloseButton(QWidget& window)
{
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    // sendEvent would clear the flag; the event goes straight to the window's handler.
    static_cast<QObject&>(window).event(&event);
}

void settleWorkspace()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

TEST(RootView, everyRouteChangeBuildsAFreshPage)
{
    Workspace workspace;
    RootView& root = *workspace.window().rootView();
    QPointer<QWidget> library = root.page();
    EXPECT_EQ(library->objectName(), QStringLiteral("libraryPage"));
    await(workspace.state().createBlankProject({ QStringLiteral("Fresh"), 640, 360, 5 }));
    ASSERT_EQ(workspace.state().route(), AppRoute::editor);
    EXPECT_TRUE(library.isNull());
    EXPECT_EQ(root.page()->objectName(), QStringLiteral("editorPage"));
    EXPECT_EQ(workspace.delegate->lastAppliedRoute(), AppRoute::editor);
}

TEST(RootView, alertShowsEvenAnEmptyMessage_andOkClearsIt)
{
    Workspace workspace;
    RootView& root = *workspace.window().rootView();
    workspace.state().setErrorMessage(QString());
    settleWorkspace();
    ASSERT_NE(root.alert(), nullptr);
    EXPECT_EQ(root.alert()->windowTitle(), QStringLiteral("Something went wrong"));
    EXPECT_TRUE(root.alert()->text().isEmpty());
    EXPECT_EQ(root.alert()->textFormat(), Qt::PlainText);
    ASSERT_EQ(root.alert()->buttons().size(), 1);
    root.alert()->buttons().first()->click();
    settleWorkspace();
    EXPECT_FALSE(workspace.state().errorMessage().has_value());
    EXPECT_EQ(root.alert(), nullptr);
    workspace.state().setErrorMessage(QStringLiteral("<b>Later</b>"));
    settleWorkspace();
    ASSERT_NE(root.alert(), nullptr);
    EXPECT_EQ(root.alert()->text(), QStringLiteral("<b>Later</b>"));
}

TEST(RootView, sheetsClearTheirFlags_andNewProjectCreatesOnceWithTheEnteredValues)
{
    Workspace workspace;
    RootView& root = *workspace.window().rootView();
    workspace.state().setKeyboardShortcutsPresented(true);
    settleWorkspace();
    ASSERT_NE(root.keyboardShortcutsSheet(), nullptr);
    root.keyboardShortcutsSheet()->reject();
    settleWorkspace();
    EXPECT_FALSE(workspace.state().isKeyboardShortcutsPresented());

    workspace.state().setNewProjectPresented(true);
    settleWorkspace();
    auto* sheet = qobject_cast<NewProjectPlaceholderSheet*>(root.newProjectSheet());
    ASSERT_NE(sheet, nullptr);
    sheet->titleField()->setText(QStringLiteral("Launch"));
    sheet->widthField()->setValue(1280);
    sheet->heightField()->setValue(720);
    sheet->findChild<QAbstractButton*>(QStringLiteral("createButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return workspace.state().currentProject().has_value(); }));
    settleWorkspace();
    EXPECT_FALSE(workspace.state().isNewProjectPresented());
    EXPECT_EQ(workspace.state().currentProject()->metadata.title, QStringLiteral("Launch"));
    EXPECT_EQ(workspace.state().currentProject()->canvas.width, 1280);
    EXPECT_EQ(workspace.state().currentProject()->canvas.height, 720);
    EXPECT_TRUE(waitUntil([&] { return workspace.state().projects().size() == 1; }));
}

TEST(WorkspaceQuit, closeButtonQuitsOnce_withASecondWindowOpen_puttingAccessoriesAway)
{
    Workspace workspace(2);
    pressCloseButton(workspace.window(0));
    settleWorkspace();
    EXPECT_EQ(workspace.quits, 1);
    EXPECT_TRUE(workspace.window(0).isVisible()); // quits without closing the window first
    EXPECT_EQ(workspace.tooltipHides, 1);
    EXPECT_EQ(workspace.webcamHides, 1);
    EXPECT_EQ(workspace.harness.overlays->dismissals, 1);
    EXPECT_EQ(workspace.harness.setupPanel->orderOuts, 1);
    EXPECT_FALSE(workspace.recordPanel->wanted);
    const QVariantMap origin = workspace.panelDefaults->value(QLatin1String(RecordPanelController::originKey)).toMap();
    EXPECT_EQ(origin.value(QStringLiteral("x")).toDouble(), workspace.recordPanel->window.frameGeometry().x());
    EXPECT_EQ(origin.value(QStringLiteral("y")).toDouble(), workspace.recordPanel->window.frameGeometry().y());
    pressCloseButton(workspace.window(1));
    settleWorkspace();
    EXPECT_EQ(workspace.quits, 1);
}

TEST(WorkspaceQuit, ctrlWQuits_ctrlShiftWPassesThrough)
{
    Workspace workspace;
    WorkspaceWindow& window = workspace.window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    settleWorkspace();
    EXPECT_EQ(workspace.quits, 0);
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    settleWorkspace();
    EXPECT_EQ(workspace.quits, 1);
}

TEST(WorkspaceQuit, closingFromCode_quitsOnlyWithTheLastWorkspaceWindow)
{
    Workspace workspace(2);
    workspace.window(0).close();
    settleWorkspace();
    EXPECT_EQ(workspace.quits, 0);
    workspace.window(1).close();
    settleWorkspace();
    EXPECT_EQ(workspace.quits, 1);
}

TEST(WorkspaceQuit, anEditJustBeforeQuittingIsWritten)
{
    Workspace workspace;
    VelotrineProject project = titledProject(QStringLiteral("Late"));
    project.timeline.clips = { numberedScreenClip(1, 0, 10) };
    workspace.harness.openWith(QStringLiteral("Late.zephyrcut"), project);
    ASSERT_TRUE(waitUntil([&] { return !workspace.state().isAutosavePending(); }));
    ASSERT_TRUE(workspace.state().perform(std::make_shared<AddZoomCommand>(zoomBlock(1, 2, 3))));
    ASSERT_TRUE(workspace.state().isAutosavePending()) << "the edit is not written yet: the quit must write it";
    pressCloseButton(workspace.window());
    settleWorkspace();
    ASSERT_EQ(workspace.quits, 1);
    EXPECT_EQ(workspace.harness.readPackage(*workspace.state().currentPackageURL()).timeline.zooms.size(), 1);
}

// A quit whose save cannot be written asks first: staying keeps the edits and the app, with
// the alert that offers Save As; the accessories stay where they are until it really quits.
TEST(WorkspaceQuit, aSaveThatFailsAtQuitAsksBeforeLosingTheEdits)
{
    Workspace workspace;
    VelotrineProject project = titledProject(QStringLiteral("Gone"));
    project.timeline.clips = { numberedScreenClip(1, 0, 10) };
    workspace.harness.openWith(QStringLiteral("Gone.zephyrcut"), project);
    ASSERT_TRUE(waitUntil([&] { return !workspace.state().isAutosavePending(); }));
    await(workspace.state().saveCurrent()); // no save of the opening may still be writing
    const QString folder = *workspace.state().currentPackageURL();
    blockProjectFile(folder);
    ASSERT_TRUE(workspace.state().perform(std::make_shared<AddZoomCommand>(zoomBlock(1, 2, 3))));

    pressCloseButton(workspace.window());
    settleWorkspace();
    EXPECT_EQ(workspace.quits, 0);
    EXPECT_EQ(workspace.quitWithoutSavingAsked, QStringList { folder });
    EXPECT_FALSE(workspace.delegate->isQuitting());
    EXPECT_EQ(workspace.webcamHides, 0);
    ASSERT_TRUE(workspace.state().errorMessage().has_value());
    EXPECT_TRUE(workspace.state().errorMessage()->contains(QStringLiteral("Save As…")));
    EXPECT_EQ(workspace.state().currentProject()->timeline.zooms.size(), 1);

    workspace.quitWithoutSaving = true;
    pressCloseButton(workspace.window());
    settleWorkspace();
    EXPECT_EQ(workspace.quits, 1);
    EXPECT_EQ(workspace.quitWithoutSavingAsked.size(), 2);
    EXPECT_EQ(workspace.webcamHides, 1);
}

// A quit whose save is held back by a stalled disk waits for it, however long, with the
// "Saving…" window up; a save that then fails keeps the app open and asks, in words.
TEST(WorkspaceQuit, aSlowSaveAtQuitIsWaitedFor_withTheSavingWindow_andAFailureKeepsTheAppOpen)
{
    for (const bool fails : { false, true }) {
        SCOPED_TRACE(fails ? "the save fails" : "the save writes");
        Workspace workspace;
        VelotrineProject project = titledProject(QStringLiteral("Slow"));
        project.timeline.clips = { numberedScreenClip(1, 0, 10) };
        workspace.harness.openWith(QStringLiteral("Slow.zephyrcut"), project);
        ASSERT_TRUE(waitUntil([&] { return !workspace.state().isAutosavePending(); }));
        await(workspace.state().saveCurrent());
        ASSERT_TRUE(workspace.state().perform(std::make_shared<AddZoomCommand>(zoomBlock(1, 2, 3))));
        workspace.harness.saveGate->hold();

        // The quit runs its own event loop: what the user sees meanwhile is looked at from it.
        QPointer<QuitSavingWindow> notice;
        int quitsWhileHeld = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String(QuitSavingWindow::objectNameText) && window->isVisible())
                    notice = qobject_cast<QuitSavingWindow*>(window);
            }
            if (!notice || workspace.harness.saveGate->waitingSaves() == 0)
                return;
            watch.stop();
            quitsWhileHeld = workspace.quits;
            EXPECT_EQ(notice->windowTitle(), QStringLiteral("Saving…"));
            workspace.harness.saveGate->release(fails);
        });
        watch.start(10);
        pressCloseButton(workspace.window());
        settleWorkspace();

        EXPECT_EQ(quitsWhileHeld, 0) << "quit before the save ended";
        EXPECT_TRUE(notice.isNull()) << "the window goes with the wait";
        if (!fails) {
            EXPECT_EQ(workspace.quits, 1);
            EXPECT_TRUE(workspace.quitWithoutSavingAsked.isEmpty());
            EXPECT_EQ(workspace.harness.readPackage(*workspace.state().currentPackageURL()).timeline.zooms.size(), 1);
        } else {
            EXPECT_EQ(workspace.quits, 0);
            EXPECT_EQ(workspace.quitWithoutSavingAsked.size(), 1);
            EXPECT_FALSE(workspace.delegate->isQuitting());
            ASSERT_TRUE(workspace.state().errorMessage().has_value());
            EXPECT_EQ(workspace.state().currentProject()->timeline.zooms.size(), 1);
        }
    }
}

// A save that never ends can be left behind from the window, by the user only.
TEST(WorkspaceQuit, theSavingWindowQuitsWithoutWaiting_whenAsked)
{
    Workspace workspace;
    VelotrineProject project = titledProject(QStringLiteral("Stalled"));
    project.timeline.clips = { numberedScreenClip(1, 0, 10) };
    workspace.harness.openWith(QStringLiteral("Stalled.zephyrcut"), project);
    ASSERT_TRUE(waitUntil([&] { return !workspace.state().isAutosavePending(); }));
    await(workspace.state().saveCurrent());
    ASSERT_TRUE(workspace.state().perform(std::make_shared<AddZoomCommand>(zoomBlock(1, 2, 3))));
    workspace.harness.saveGate->hold();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* notice = qobject_cast<QuitSavingWindow*>(window);
            if (notice && notice->isVisible()) {
                watch.stop();
                EXPECT_EQ(workspace.quits, 0);
                notice->quitWithoutSavingButton()->click();
            }
        }
    });
    watch.start(10);
    pressCloseButton(workspace.window());
    EXPECT_EQ(workspace.quits, 1);
    workspace.harness.saveGate->release(); // the store's worker ends before the harness goes
}

TEST(WorkspaceFraming, framesOncePerRoute_andRecordsARouteBeforeAnyWindow)
{
    AppStateHarness harness;
    AppState& state = harness.start();
    VelotrineAppDelegate delegate(state, { {}, {}, {}, [] {}, 5000 });
    delegate.applyWorkspaceFrame(AppRoute::library);
    EXPECT_EQ(delegate.lastAppliedRoute(), AppRoute::library);
    // Shown first on the library route, already framed for: the window keeps its place.
    WorkspaceWindow window(state);
    window.move(7, 9);
    window.show();
    settleWorkspace();
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(7, 9));
    delegate.applyWorkspaceFrame(AppRoute::editor);
    const QRect framed = window.frameGeometry();
    EXPECT_NE(framed.topLeft(), QPoint(7, 9));
    window.move(3, 4);
    delegate.applyWorkspaceFrame(AppRoute::editor);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(3, 4));
    delegate.applyWorkspaceFrame(AppRoute::library);
    EXPECT_NE(window.frameGeometry().topLeft(), QPoint(3, 4));
}

// On a screen smaller than the window's usual sizes (the test platform's, or a laptop's
// 1280 × 720), the window fits the usable area when it first opens, on either route and after
// growing to the comfortable size; one left larger than the screen and partly off it (as from
// a larger screen) is brought back onto it when next made active.
TEST(WorkspaceFraming, theWindowFitsItsScreen_andOneBeyondItIsBroughtBack)
{
    AppStateHarness harness;
    AppState& state = harness.start();
    VelotrineAppDelegate delegate(state, { {}, {}, {}, [] {}, 5000 });
    WorkspaceWindow window(state);
    window.show();
    settleWorkspace();
    const QRect area = window.screen()->availableGeometry();
    const auto onScreen = [&](const char* when) {
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << when << ": " << frame.width() << "x" << frame.height() << " at (" << frame.x() << ", " << frame.y()
            << ") on " << area.width() << "x" << area.height();
    };
    onScreen("first open, library");
    delegate.applyWorkspaceFrame(AppRoute::editor);
    onScreen("editor");
    delegate.ensureComfortableWorkspaceFrame(&window);
    onScreen("comfortable");

    window.setGeometry(area.x() + 200, area.y() + 100, area.width() + 300, area.height() + 200);
    ASSERT_FALSE(area.contains(window.frameGeometry()));
    delegate.ensureComfortableWorkspaceFrame(&window);
    onScreen("brought back");
}

} // namespace velotrine::test
