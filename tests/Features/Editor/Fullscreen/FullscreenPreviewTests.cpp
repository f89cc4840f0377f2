#include "Features/Editor/Fullscreen/FullscreenPreviewController.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/AppStateTestHarness.h"
#include "App/DesignSystem/GlyphHitButton.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Playback/FakeHostClock.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorShellFixture.h"

#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

TEST(FullscreenPreviewTimecode, readsMinutesSecondsAndFrames)
{
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        { 0, "00:00:00" },
        { 75.5, "01:15:15" },
        { 59.999, "00:59:29" },
        { -3, "00:00:00" },
        { std::numeric_limits<double>::quiet_NaN(), "00:00:00" },
        { std::numeric_limits<double>::infinity(), "00:00:00" },
        { 6000, "100:00:00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullscreenPreviewWindow::timecode(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

// The editor's side as a test steers it: its session, and how often Space and closing reached
// it.
class FullscreenPreviewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        FullscreenPreviewController::shared().teardown();
        EXPECT_TRUE(waitUntil([] { return fullscreenWindows() == 0; }));
    }

    static qsizetype fullscreenWindows()
    {
        const QWidgetList all = QApplication::topLevelWidgets();
        return std::count_if(
            all.begin(), all.end(), [](QWidget* w) { return qobject_cast<FullscreenPreviewWindow*>(w); });
    }

    FullscreenPreviewRequest request()
    {
        FullscreenPreviewRequest r;
        VelotrineProject project;
        project.canvas.width = 1280;
        project.canvas.height = 720;
        r.project = project;
        r.previewRevision = 7;
        session.setPlayhead(2.5); // within the 4-second timeline
        clock.park(2.5); // the editor's clock stands at its playhead
        r.session = &session;
        r.environment = { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, std::make_shared<FakeMediaProbe>(),
            [](std::function<std::function<void()>()>) {} };
        r.togglePlayback = [this] {
            ++toggles;
            PreviewSessionEdits::setPlaying(session, !playing());
        };
        r.onClose = [this] { ++closes; };
        return r;
    }
    FullscreenPreviewWindow& window() { return *FullscreenPreviewController::shared().window(); }

    bool playing() const { return session.state().isPlaying; }

    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PlayheadClock& clock = session.clock();
    PlaybackEngine& engine = session.engine();
    int toggles = 0;
    int closes = 0;
};

TEST_F(FullscreenPreviewTest, coversTheScreenWithAPresentationStageThatStartsPlaying)
{
    // The clock plays but stands still until the test moves it, so the bar's time is known
    // however slowly the machine runs the test.
    FakeHostClock host;
    FullscreenPreviewController& controller = FullscreenPreviewController::shared();
    controller.present(request());
    ASSERT_TRUE(controller.isPresented());
    FullscreenPreviewWindow& shown = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    EXPECT_TRUE(shown.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(shown.geometry(), QGuiApplication::primaryScreen()->geometry()) << "the whole screen";
    EXPECT_EQ(FullscreenPreviewController::screenFrame(nullptr), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(playing()) << "opening while paused starts playing";

    const PreviewPlayerInputs& inputs = shown.stage().inputs();
    EXPECT_TRUE(inputs.presentationPreview);
    EXPECT_EQ(inputs.previewRevision, 7);
    EXPECT_TRUE(inputs.selectedClipIDs.isEmpty());
    EXPECT_EQ(inputs.canvasTool, CanvasEditTool::select);
    EXPECT_FALSE(inputs.rotateAutoEngage);
    EXPECT_FALSE(inputs.onLiveCanvas || inputs.onCommitClip || inputs.onSelectClip || inputs.onBackgroundTap);
    // The window's view zoom is the editor stage's own: the full-screen stage shows it unzoomed.
    PreviewSessionEdits::setView(session, 2, QSizeF(40, 30));
    EXPECT_TRUE(shown.stage().viewTransform().isIdentity());
    EXPECT_EQ(static_cast<QWidget&>(shown.stage()).geometry(), shown.rect());
    EXPECT_EQ(shown.timeText(), QStringLiteral("00:02:15"));
    EXPECT_EQ(shown.totalText(),
        FullscreenPreviewWindow::timecode(shown.stage().inputs().project->timeline.duration().seconds));
    // While it plays, the bar follows the clock.
    host.advance(1);
    EXPECT_TRUE(waitUntil([&] { return shown.timeText() == QStringLiteral("00:03:15"); }))
        << shown.timeText().toStdString();
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shown.grab().save(QDir(out).filePath(QStringLiteral("fullscreen-preview.png")));

    // The one session's playhead and play state: the bar follows them.
    PreviewSessionEdits::setPlaying(session, false);
    clock.park(3);
    session.setPlayhead(3);
    EXPECT_EQ(shown.timeText(), QStringLiteral("00:03:00"));
}

TEST_F(FullscreenPreviewTest, plainEscapeClosesAndPlainSpaceToggles)
{
    FullscreenPreviewController& controller = FullscreenPreviewController::shared();
    controller.present(request());
    FullscreenPreviewWindow& shown = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    int stageKeys = 0;
    struct KeyCounter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &stageKeys;
    shown.stage().installEventFilter(&counter);

    const bool before = playing();
    QTest::keyClick(&shown.stage(), Qt::Key_Space);
    EXPECT_EQ(toggles, 1);
    EXPECT_NE(playing(), before);
    EXPECT_EQ(stageKeys, 0) << "Space never reaches the stage";
    for (const Qt::KeyboardModifier modifier :
        { Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier }) {
        QTest::keyClick(&shown.stage(), Qt::Key_Space, modifier);
        QTest::keyClick(&shown.stage(), Qt::Key_Escape, modifier);
        EXPECT_EQ(toggles, 1) << "passed on with modifier " << int(modifier);
        EXPECT_TRUE(controller.isPresented()) << "passed on with modifier " << int(modifier);
    }
    EXPECT_EQ(closes, 0);
    QTest::keyClick(&shown.stage(), Qt::Key_Escape, Qt::KeypadModifier);
    EXPECT_FALSE(controller.isPresented()) << "the keypad flag does not count";
    EXPECT_EQ(closes, 1);
    const bool reached = playing();
    ASSERT_TRUE(waitUntil([] { return fullscreenWindows() == 0; }));
    EXPECT_EQ(playing(), reached) << "closing keeps the play state reached";
}

TEST_F(FullscreenPreviewTest, presentingTwiceLeavesOneWindowAndClosesTheFirstOnce)
{
    FullscreenPreviewController& controller = FullscreenPreviewController::shared();
    int firstCloses = 0;
    FullscreenPreviewRequest first = request();
    first.onClose = [&] {
        ++firstCloses;
        controller.teardown(); // a teardown inside the teardown returns at once
    };
    controller.present(first);
    controller.present(request());
    EXPECT_EQ(firstCloses, 1);
    EXPECT_EQ(closes, 0);
    ASSERT_TRUE(waitUntil([] { return fullscreenWindows() == 1; }, 5000));
    // The exit button closes it like Escape.
    window().exitButton().click();
    EXPECT_FALSE(controller.isPresented());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(firstCloses, 1);

    // Without the editor's toggle, Space goes through the playback hub.
    FullscreenPreviewRequest bare = request();
    bare.togglePlayback = nullptr;
    controller.present(bare);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    int hubPlays = 0;
    engine.playNow = [&] { ++hubPlays; };
    PreviewSessionEdits::setPlaying(session, false);
    QTest::keyClick(&window(), Qt::Key_Space);
    EXPECT_TRUE(playing());
    EXPECT_GE(hubPlays, 1);
    QTest::keyClick(&window(), Qt::Key_Space);
    EXPECT_FALSE(playing());
    EXPECT_FALSE(clock.isPlaying());
}

// The window goes with the session it reads, also while its deferred deletion is pending, so
// its stage never reaches the session's bridge after the session has gone. When the session
// ends under a shown window the close handler stays silent: its editor is going.
TEST_F(FullscreenPreviewTest, theWindowGoesWithItsSession_shownOrPendingDeletion)
{
    FullscreenPreviewController& controller = FullscreenPreviewController::shared();
    for (const bool tornDown : { true, false }) {
        SCOPED_TRACE(tornDown ? "pending deletion" : "shown");
        auto editor = std::make_unique<TimelineTestSession>();
        FullscreenPreviewRequest r = request();
        r.session = &editor->session();
        controller.present(r);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        QPointer<FullscreenPreviewWindow> shown(&window());
        QPointer<PreviewPlayer> stage(&shown->stage());
        if (tornDown)
            controller.teardown();
        const int closesBefore = closes;
        editor.reset();
        EXPECT_TRUE(!shown && !stage) << "deleted with the session, not by the next event loop";
        EXPECT_FALSE(controller.isPresented());
        EXPECT_EQ(closes, closesBefore);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(fullscreenWindows(), 0);
    }
}

// Space in the window reaches the editor's own toggle, so the one debounce of every path
// holds there too: a second press 0.03 s of host time later changes nothing, 0.05 s does.
TEST_F(FullscreenPreviewTest, spaceGoesThroughTheEditorsToggle_andItsDebounce)
{
    FakeHostClock host;
    AppStateHarness harness;
    VelotrineProject project = titledProject(QStringLiteral("Space"));
    project.timeline.clips.append(makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 4));
    harness.openWith(QStringLiteral("Space.zephyrcut"), project);
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("defaults.json")) };
    EditorController::Services services;
    services.defaults = &defaults;
    services.playbackHooks = std::make_unique<FakeEditorPlaybackHooks>();
    EditorController editor(*harness.state, std::move(services));
    FullscreenPreviewRequest shown = request();
    shown.session = &editor.session();
    shown.togglePlayback = [&] {
        ++toggles;
        editor.verbs().transport().togglePlayback();
    };
    FullscreenPreviewController::shared().present(shown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    editor.mutate([](EditorState& s) { s.isPlaying = false; });
    host.advance(1);

    QTest::keyClick(&window(), Qt::Key_Space);
    EXPECT_TRUE(editor.state().isPlaying);
    EXPECT_EQ(toggles, 1);
    host.advance(0.03);
    QTest::keyClick(&window(), Qt::Key_Space);
    EXPECT_EQ(toggles, 2) << "both presses reach the editor";
    EXPECT_TRUE(editor.state().isPlaying) << "the second, 0.03 s later, toggles nothing";
    host.advance(0.02);
    QTest::keyClick(&window(), Qt::Key_Space);
    EXPECT_FALSE(editor.state().isPlaying) << "0.05 s after the first it pauses";
    FullscreenPreviewController::shared().teardown();
}

} // namespace
} // namespace velotrine::test
