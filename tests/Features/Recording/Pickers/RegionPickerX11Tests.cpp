// The region picker on a real X server: two monitors side by side, no window manager and no
// compositor, so the overlays paint frozen backdrops.

#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/PackageStoreRecordingAdapter.h"
#include "Features/Recording/PickerOverlayCenter.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Features/Recording/Pickers/RegionPickerActionBar.h"
#include "Features/Recording/Pickers/RegionPickerController.h"
#include "Features/Recording/Pickers/RegionPickerView.h"
#include "Features/Recording/RecordBar/RecordingPanelController.h"
#include "Features/Recording/RecordingController.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace velotrine {

namespace {

using test::keyboardIsFree;
using test::waitUntil;

void xdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

RegionPickerController::Services testServices(std::shared_ptr<RecordingPanelController> panel = {})
{
    RegionPickerController::Services services = RegionPickerController::Services::platform();
    services.panel = std::move(panel);
    services.overlayCenter = std::make_shared<PickerOverlayCenter>(nullptr);
    return services;
}

struct Outcome {
    int completions = 0;
    int cancels = 0;
    QRectF rect;
};

void begin(RegionPickerController& picker, Outcome& outcome, std::optional<QSizeF> preset = {},
    std::optional<std::uint32_t> display = {}, bool park = false)
{
    picker.begin(
        preset, display, park,
        [&outcome](const QRectF& rect) {
            ++outcome.completions;
            outcome.rect = rect;
        },
        [&outcome] { ++outcome.cancels; });
}

// Lets the server and then queued work catch up.
void settleRegionPicker() { ASSERT_TRUE(test::settleWithServer()); }

bool waitForKeyboardGrab(const RegionPickerController& picker)
{
    return waitUntil([&] { return picker.keyOverlay() && picker.keyOverlay()->isVisible() && !keyboardIsFree(); });
}

// The mapped top-level windows of the application's connection, bottom to top.
QList<xcb_window_t> mappedStack()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb::screenOf(connection, 0)->root;
    QList<xcb_window_t> stack;
    const auto tree = xcb::reply(xcb_query_tree_reply, connection, xcb_query_tree(connection, root));
    if (!tree)
        return stack;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = xcb::reply(
            xcb_get_window_attributes_reply, connection, xcb_get_window_attributes(connection, children[i]));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            stack.append(children[i]);
    }
    return stack;
}

int visibleRegionOverlays()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(RegionPickerView::kObjectName) && widget->isVisible())
            ++count;
    return count;
}

void coversBothScreensForAnUnknownDisplay()
{
    const QList<PickerScreen> screens = currentPickerScreens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_TRUE(screens[1].displayID);
    RegionPickerController picker(testServices());
    Outcome outcome;
    begin(picker, outcome, {}, 999);
    ASSERT_EQ(picker.overlays().size(), 2);
    EXPECT_EQ(picker.overlays()[0]->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(picker.overlays()[1]->geometry(), QRect(1920, 0, 1920, 1080));
    EXPECT_TRUE(picker.overlays()[0]->hasBackdrop()) << "no compositor here: a frozen backdrop";
    begin(picker, outcome, {}, *screens[1].displayID);
    ASSERT_EQ(picker.overlays().size(), 1);
    EXPECT_EQ(picker.overlays()[0]->geometry(), QRect(1920, 0, 1920, 1080));
    picker.dismissSilently();
    settleRegionPicker();
    EXPECT_TRUE(keyboardIsFree());
    EXPECT_EQ(outcome.completions + outcome.cancels, 0);
}

void presetsCentreOnEachScreenAndAPressClearsTheOther()
{
    RegionPickerController picker(testServices());
    Outcome outcome;
    begin(picker, outcome, QSizeF(1280, 720));
    ASSERT_EQ(picker.overlays().size(), 2);
    for (RegionPickerView* overlay : picker.overlays())
        EXPECT_EQ(overlay->currentRect(), QRectF(320, 180, 1280, 720));
    RegionPickerView* second = picker.overlays()[1];
    QTest::mousePress(second, Qt::LeftButton, Qt::NoModifier, { 900, 500 });
    QTest::mouseRelease(second, Qt::LeftButton, Qt::NoModifier, { 900, 500 });
    EXPECT_TRUE(picker.overlays()[0]->currentRect().isNull());
    EXPECT_FALSE(picker.overlays()[0]->actionBar()->isVisible());
    EXPECT_EQ(second->currentRect(), QRectF(320, 180, 1280, 720)) << "a press inside moves it, by nothing";
    EXPECT_EQ(picker.keyOverlay(), second);
    picker.dismissSilently();
}

void returnOnTheKeyOverlayNeedsItsOwnRectangle()
{
    RegionPickerController picker(testServices());
    Outcome outcome;
    begin(picker, outcome);
    ASSERT_EQ(picker.overlays().size(), 2);
    picker.overlays()[0]->setCurrentRect(QRectF(100, 100, 20, 20));
    picker.overlays()[1]->setCurrentRect(QRectF(100, 100, 400, 300));
    ASSERT_TRUE(waitForKeyboardGrab(picker));
    xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    settleRegionPicker();
    EXPECT_EQ(outcome.completions, 0);
    EXPECT_EQ(visibleRegionOverlays(), 2);
    picker.dismissSilently();
    settleRegionPicker();
    EXPECT_TRUE(keyboardIsFree());
}

void keypadEnterConfirmsEscapeCancelsAndOtherKeysReachTheView()
{
    RegionPickerController picker(testServices());
    Outcome outcome;
    begin(picker, outcome);
    picker.overlays()[0]->setCurrentRect(QRectF(100, 100, 400, 300));
    ASSERT_TRUE(waitForKeyboardGrab(picker));
    xdotool({ QStringLiteral("key"), QStringLiteral("shift+a") });
    EXPECT_TRUE(waitUntil([&] { return picker.overlays()[0]->lockAspect(); })) << "other keys reach the view";
    xdotool({ QStringLiteral("key"), QStringLiteral("KP_Enter") });
    EXPECT_TRUE(waitUntil([&] { return outcome.completions == 1; }));
    EXPECT_EQ(outcome.rect, QRectF(100, 100, 400, 300));
    EXPECT_TRUE(picker.overlays().isEmpty());
    EXPECT_TRUE(keyboardIsFree());

    begin(picker, outcome);
    ASSERT_TRUE(waitForKeyboardGrab(picker));
    xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    EXPECT_TRUE(waitUntil([&] { return outcome.cancels == 1; }));
    settleRegionPicker();
    EXPECT_EQ(outcome.cancels, 1);
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(visibleRegionOverlays(), 0);
    EXPECT_TRUE(keyboardIsFree());
}

void confirmTwiceReportsOnceAfterTheWindowsCloseAndThePanelIsBack()
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    auto panel = std::make_shared<RecordingPanelController>(RecordingPanelController::Services { &defaults, {}, {} });
    auto* bar = new QWidget;
    bar->setFixedSize(72, 300);
    panel->showBar(bar);
    ASSERT_TRUE(waitUntil([&] { return mappedStack().contains(xcb_window_t(panel->panel()->winId())); }));
    const xcb_window_t panelWindow = xcb_window_t(panel->panel()->winId());

    RegionPickerController picker(testServices(panel));
    struct Seen {
        int completions = 0;
        int overlaysShown = -1;
        bool panelOnTop = false;
        bool panelStaysOnTop = false;
    } seen;
    picker.begin(
        std::nullopt, std::nullopt, true,
        [&](const QRectF&) {
            ++seen.completions;
            seen.overlaysShown = visibleRegionOverlays();
            const QList<xcb_window_t> stack = mappedStack();
            seen.panelOnTop = !stack.isEmpty() && stack.last() == panelWindow;
            seen.panelStaysOnTop = panel->panel()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        },
        [] {});
    ASSERT_TRUE(waitUntil([&] {
        const QList<xcb_window_t> stack = mappedStack();
        return stack.contains(xcb_window_t(picker.overlays()[1]->winId()));
    }));
    const QList<xcb_window_t> parked = mappedStack();
    EXPECT_LT(parked.indexOf(panelWindow), parked.indexOf(xcb_window_t(picker.overlays()[0]->winId())));
    EXPECT_LT(parked.indexOf(panelWindow), parked.indexOf(xcb_window_t(picker.overlays()[1]->winId())));
    EXPECT_FALSE(panel->panel()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

    RegionPickerView* overlay = picker.overlays()[1];
    overlay->setCurrentRect(QRectF(10, 10, 300, 200));
    QTest::mouseClick(overlay->actionBar()->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(overlay->actionBar()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(seen.completions, 0);
    settleRegionPicker();
    EXPECT_EQ(seen.completions, 1);
    EXPECT_EQ(seen.overlaysShown, 0);
    EXPECT_TRUE(seen.panelOnTop);
    EXPECT_TRUE(seen.panelStaysOnTop);
    EXPECT_TRUE(keyboardIsFree());
    panel->hide();
}

class KeyCatcher final : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

void afterTheOverlayWindowsAreClosedEscapeReachesOtherWindows()
{
    RegionPickerController picker(testServices());
    Outcome outcome;
    begin(picker, outcome);
    ASSERT_TRUE(waitForKeyboardGrab(picker));
    RegionPickerController::dismissAllOverlayWindows();
    settleRegionPicker();
    EXPECT_EQ(visibleRegionOverlays(), 0);
    EXPECT_TRUE(keyboardIsFree());
    KeyCatcher catcher;
    catcher.resize(200, 100);
    catcher.show();
    QTest::keyClick(&catcher, Qt::Key_Escape);
    QTest::keyClick(&catcher, Qt::Key_Return);
    settleRegionPicker();
    EXPECT_EQ(catcher.keys, (QList<int> { Qt::Key_Escape, Qt::Key_Return }));
    EXPECT_EQ(outcome.cancels + outcome.completions, 0);
}

void noCallbackFollowsASilentDismissal()
{
    RegionPickerController picker(testServices());
    Outcome outcome;
    begin(picker, outcome);
    RegionPickerView* overlay = picker.overlays()[0];
    overlay->setCurrentRect(QRectF(10, 10, 300, 200));
    QTest::mouseClick(overlay->actionBar()->confirmButton(), Qt::LeftButton);
    picker.dismissSilently();
    settleRegionPicker();
    begin(picker, outcome);
    QTest::mouseClick(picker.overlays()[0]->actionBar()->cancelButton(), Qt::LeftButton);
    picker.dismissSilently();
    settleRegionPicker();
    {
        RegionPickerController doomed(testServices());
        begin(doomed, outcome);
    }
    settleRegionPicker();
    EXPECT_EQ(outcome.completions + outcome.cancels, 0);
    EXPECT_EQ(visibleRegionOverlays(), 0);
    EXPECT_TRUE(keyboardIsFree());
}

// Under QT_SCALE_FACTOR=2 on a 2560 × 1440 root: logical pixels inside, root pixels out.
void aPresetAtScaleTwoReadsInPointsAndConfirmsInPixels()
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    RegionPickerController picker(testServices());
    Outcome outcome;
    begin(picker, outcome, QSizeF(1920, 1080));
    ASSERT_EQ(picker.overlays().size(), 1);
    RegionPickerView* overlay = picker.overlays()[0];
    EXPECT_EQ(overlay->geometry().size(), QSize(1280, 720));
    EXPECT_EQ(RegionPickerRules::sizeLabel(overlay->currentRect().size()), QStringLiteral("960 × 540"));
    ASSERT_TRUE(waitForKeyboardGrab(picker));
    xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    ASSERT_TRUE(waitUntil([&] { return outcome.completions == 1; }));
    EXPECT_EQ(outcome.rect, QRectF(320, 180, 1920, 1080));
}

// The recording controller with the desktop's services: a custom-area start shows the
// picker, Escape goes back to idle, a drag and Return record that rectangle.
void theRecordingControllerPicksARegionAndRecordsIt()
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    RecordingSettingsStore settings(defaults);
    EditorSettingsStore editorSettings(defaults);
    RecordingConfiguration plan = settings.configuration();
    plan.mode = RecordingMode::customArea;
    plan.region.reset();
    plan.captureSystemAudio = false;
    plan.captureMicrophone = false;
    plan.captureWebcam = false;
    settings.setConfiguration(plan);
    RecordingServices services = RecordingServices::platform();
    const QString projects = folder.filePath(QStringLiteral("Projects"));
    QDir().mkpath(projects);
    services.store = std::make_unique<PackageStoreRecordingAdapter>([projects] { return projects; });
    services.renderClicks = nullptr;
    RecordingController recorder(settings, editorSettings, std::move(services));
    using Phase = RecordingController::Phase;

    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::pickingRegion()) << recorder.phase().message.toStdString();
    EXPECT_EQ(visibleRegionOverlays(), 2);
    ASSERT_TRUE(waitUntil([] { return !keyboardIsFree(); }));
    xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    ASSERT_TRUE(waitUntil([&] { return recorder.phase() == Phase::idle(); }));
    EXPECT_TRUE(waitUntil([] { return visibleRegionOverlays() == 0 && keyboardIsFree(); }));

    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), Phase::pickingRegion());
    ASSERT_TRUE(waitUntil([] { return !keyboardIsFree(); }));
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("2020"), QStringLiteral("100"), QStringLiteral("mousedown"),
        QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("2200"), QStringLiteral("250"),
        QStringLiteral("mousemove"), QStringLiteral("2420"), QStringLiteral("400"), QStringLiteral("mouseup"),
        QStringLiteral("1") });
    settleRegionPicker();
    xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    ASSERT_TRUE(
        waitUntil([&] { return recorder.phase() == Phase::recording() || recorder.phase().kind == Phase::Kind::error; },
            std::chrono::seconds(10)))
        << recorder.phase().message.toStdString();
    ASSERT_EQ(recorder.phase(), Phase::recording()) << recorder.phase().message.toStdString();
    ASSERT_TRUE(settings.configuration().region);
    EXPECT_EQ(settings.configuration().region->rect(), QRectF(2020, 100, 400, 300));
    EXPECT_TRUE(keyboardIsFree());
    // Sets the take's length, which nothing else can.
    waitUntil([] { return false; }, std::chrono::milliseconds(800));
    QFuture<std::optional<RecordingResult>> stopped = recorder.stop();
    ASSERT_TRUE(waitUntil([&] { return stopped.isFinished(); }, std::chrono::seconds(20)));
}

[[maybe_unused]] const bool kRegistered = test::isPickerChild()
    && test::registerPickerChild("RegionPickerUnderX", "coversBothScreens", coversBothScreensForAnUnknownDisplay)
    && test::registerPickerChild(
        "RegionPickerUnderX", "presetsAndOneSelection", presetsCentreOnEachScreenAndAPressClearsTheOther)
    && test::registerPickerChild(
        "RegionPickerUnderX", "returnOnTheKeyOverlay", returnOnTheKeyOverlayNeedsItsOwnRectangle)
    && test::registerPickerChild("RegionPickerUnderX", "keys", keypadEnterConfirmsEscapeCancelsAndOtherKeysReachTheView)
    && test::registerPickerChild(
        "RegionPickerUnderX", "confirmTwiceWithPanel", confirmTwiceReportsOnceAfterTheWindowsCloseAndThePanelIsBack)
    && test::registerPickerChild(
        "RegionPickerUnderX", "closedByIdentifier", afterTheOverlayWindowsAreClosedEscapeReachesOtherWindows)
    && test::registerPickerChild("RegionPickerUnderX", "silentDismissal", noCallbackFollowsASilentDismissal)
    && test::registerPickerChild(
        "RegionPickerUnderX", "recordingController", theRecordingControllerPicksARegionAndRecordsIt)
    && test::registerPickerChild(
        "RegionPickerScaledUnderX", "preset", aPresetAtScaleTwoReadsInPointsAndConfirmsInPixels);

} // namespace

TEST(RegionPickerX11, onTwoMonitorsSideBySide)
{
    test::XvfbServer server(QSize(3840, 1080));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    ASSERT_TRUE(server.setMonitors({ QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080) }));
    server.fillRoot(0x406080);
    // The record panel's place goes to the standard preferences: keep them in a test folder.
    QTemporaryDir home;
    test::runPickerChildren(server.displayName(), QStringLiteral("RegionPickerUnderX.*"), 8,
        { { QStringLiteral("HOME"), home.path() }, { QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config") },
            { QStringLiteral("XDG_DATA_HOME"), home.filePath("data") } });
}

TEST(RegionPickerX11, atScaleTwo)
{
    test::XvfbServer server(QSize(2560, 1440));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    test::runPickerChildren(server.displayName(), QStringLiteral("RegionPickerScaledUnderX.*"), 1,
        { { QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2") } });
}

} // namespace velotrine
