// The voiceover sheet over the real editor window on an X server, driven with xdotool: the
// media bin's Generate button opens it window-modal, Return breaks the script's line and generates outside it, the
// espeak-ng take lands selected on the Mic lane and goes with one Ctrl+Z, Escape closes an idle sheet, Close during a
// run ends its worker and places nothing, and Return in the key field does nothing.

#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/EditorCommandHub.h"
#include "App/WorkspaceWindow.h"
#include "Features/Editor/Shell/EditorSheetHost.h"
#include "Features/Editor/Shell/EditorSidebarWiring.h"
#include "Features/Editor/Shell/EditorView.h"
#include "Features/Editor/Voiceover/GenerateVoiceoverSheet.h"
#include "Features/Editor/Voiceover/VoiceoverSpeech.h"
#include "Platform/Speech/MacSpeechSynthesizer.h"

#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "AppStateTestHarness.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/ChildProcesses.h"
#include "Support/TestSupport.h"
#include "Support/XdotoolRun.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>

namespace velotrine {

// Its own namespace: the unity build puts other window tests' helpers beside these.
namespace voiceoverwindow {

namespace {

using namespace std::chrono_literals;

bool clickOnDisplay(QWidget* widget)
{
    // Aimed where the widget is drawn: rows just shown are laid out by a posted request.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return test::runXdotool({ QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
        QStringLiteral("click"), QStringLiteral("1") });
}

bool keysOnDisplay(const QStringList& keys)
{
    return test::runXdotool(
        QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30") } + keys);
}

bool typeOnDisplay(const QString& text)
{
    return test::runXdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text });
}

// The whole screen, the sheet over its window included.
void saveShot(const char* name)
{
    const QString folder = qEnvironmentVariable("VELOTRINE_SHOT_DIR");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

struct VoiceoverEditorWindow {
    test::AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    EditorView* view = nullptr;
    std::unique_ptr<WorkspaceWindow> window;
    int settingsOpened = 0;

    VoiceoverEditorWindow()
    {
        VelotrineProject project = test::titledProject(QStringLiteral("Voiceover"));
        project.timeline.clips
            = { test::makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 12) };
        harness.openWith(QStringLiteral("Voiceover.zephyrcut"), project);
        state().setRoute(AppRoute::editor);
        RootView::Factories factories;
        factories.editor = [this](AppState& appState, QWidget* parent) {
            EditorView::Options options;
            options.controller.playbackHooks = std::make_unique<test::FakeEditorPlaybackHooks>();
            options.controller.defaults = &defaults;
            options.left
                = [](EditorController& controller, QWidget* pane) { return makeEditorLeftSidebar(controller, pane); };
            // The system voices for real; the cloud service nowhere.
            options.sheets = std::make_unique<DefaultEditorSheetFactory>(appState,
                DefaultEditorSheetFactory::Services {
                    {}, [this] { ++settingsOpened; }, VoiceoverSpeech::platform(QUrl()) });
            view = new EditorView(appState, std::move(options), parent);
            return view;
        };
        window = std::make_unique<WorkspaceWindow>(state(), std::move(factories));
        window->resize(1280, 720);
        window->bringForward();
    }
    ~VoiceoverEditorWindow() { EditorCommandHub::shared().withdraw(window.get()); }
    AppState& state() { return *harness.state; }
    EditorController& controller() { return view->controller(); }
    GenerateVoiceoverSheet* sheet() { return qobject_cast<GenerateVoiceoverSheet*>(view->sheets()->voiceoverSheet()); }
    QList<TimelineClip> micClips() const
    {
        QList<TimelineClip> clips;
        for (const TimelineClip& clip : harness.state->currentProject()->timeline.clips)
            if (clip.track == TrackKind::microphone)
                clips.append(clip);
        return clips;
    }
    QToolButton* generateButton() const
    {
        for (QToolButton* button : view->findChildren<QToolButton*>())
            if (button->text() == QLatin1String("Generate") && button->isVisible())
                return button;
        return nullptr;
    }
    // Opens the sheet from the media bin's button (or `button`) and waits until it is the
    // active window.
    GenerateVoiceoverSheet* openSheet(QAbstractButton* button = nullptr)
    {
        if (!button)
            button = generateButton();
        EXPECT_NE(button, nullptr);
        if (!button || !clickOnDisplay(button))
            return nullptr;
        if (!test::waitUntil([&] { return sheet() && sheet()->isActiveWindow(); }, 30s))
            return nullptr;
        return sheet();
    }
};

void voiceoverInTheEditorWindow()
{
    if (!MacSpeechSynthesizer::defaultVoiceID(QStringLiteral("fr_FR")).startsWith(QLatin1String("espeak/")))
        VELOTRINE_SKIP_WITHOUT("espeak-ng's voices");
    // The application's palette, as the running program sets it.
    VelotrineAppearance::applyMode(AppearanceMode::dark);
    VoiceoverEditorWindow editor;
    ASSERT_TRUE(test::waitUntil([&] { return editor.window->isActiveWindow(); }, 30s) && editor.view);
    editor.state().elevenLabsSettings().setPreferredMacVoiceID(
        MacSpeechSynthesizer::defaultVoiceID(QStringLiteral("fr_FR")));
    editor.controller().mutate([](EditorState& s) { s.expandedPanel = EditorLeftPanel::media; });
    editor.controller().setPlayhead(2.0);
    ASSERT_TRUE(test::waitUntil([&] { return editor.generateButton() != nullptr; }, 30s));

    GenerateVoiceoverSheet* sheet = editor.openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Generate Voiceover"));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), GenerateVoiceoverSheet::kWidth);
    EXPECT_GE(sheet->height(), GenerateVoiceoverSheet::kMinHeight);
    EXPECT_EQ(sheet->parentWidget()->window(), editor.window.get());

    QStringList statuses;
    bool progressShown = false;
    QObject::connect(&sheet->model(), &GenerateVoiceoverSheetModel::changed, sheet, [&] {
        if (sheet->model().status() && (statuses.isEmpty() || statuses.last() != *sheet->model().status()))
            statuses.append(*sheet->model().status());
        progressShown = progressShown || sheet->progress()->isVisibleTo(sheet);
    });
    ASSERT_TRUE(clickOnDisplay(sheet->scriptEditor()));
    ASSERT_TRUE(test::waitUntil([&] { return sheet->scriptEditor()->hasFocus(); }, 10s));
    ASSERT_TRUE(typeOnDisplay(QStringLiteral("Welcome to the tour.")));
    ASSERT_TRUE(keysOnDisplay({ QStringLiteral("Return") }));
    ASSERT_TRUE(typeOnDisplay(QStringLiteral("This is the second line.")));
    ASSERT_TRUE(test::waitUntil([&] { return sheet->model().script().endsWith(QLatin1String("second line.")); }, 10s));
    EXPECT_EQ(sheet->model().script(), QStringLiteral("Welcome to the tour.\nThis is the second line."));
    EXPECT_FALSE(sheet->model().isGenerating()) << "Return in the script breaks the line";
    sheet->repaint();
    QApplication::processEvents();
    saveShot("voiceover-sheet-window");

    QPointer<GenerateVoiceoverSheet> watched(sheet);
    ASSERT_TRUE(keysOnDisplay({ QStringLiteral("Tab") }));
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->scriptEditor()->hasFocus(); }, 10s));
    ASSERT_TRUE(keysOnDisplay({ QStringLiteral("Return") }));
    ASSERT_TRUE(test::waitUntil([&] { return editor.micClips().size() == 1; }, 120s))
        << statuses.join(u'|').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !watched || !watched->isVisible(); }, 30s));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Generating speech\u2026"))) << statuses.join(u'|').toStdString();
    EXPECT_TRUE(progressShown);
    const TimelineClip take = editor.micClips().first();
    EXPECT_EQ(take.label, QStringLiteral("Voiceover"));
    EXPECT_EQ(take.start, MediaTime(2.0));
    EXPECT_EQ(editor.controller().state().selection.clipIDs(), QSet<QUuid> { take.id });
    QApplication::processEvents();
    saveShot("voiceover-placed");

    // No window manager hands the focus back when the sheet goes.
    editor.window->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return editor.window->isActiveWindow(); }, 30s));
    ASSERT_TRUE(keysOnDisplay({ QStringLiteral("ctrl+z") }));
    ASSERT_TRUE(test::waitUntil([&] { return editor.micClips().isEmpty(); }, 30s)) << "one Ctrl+Z takes it away";

    // An idle sheet closes on Escape.
    sheet = editor.openSheet();
    ASSERT_NE(sheet, nullptr);
    watched = sheet;
    ASSERT_TRUE(keysOnDisplay({ QStringLiteral("Escape") }));
    ASSERT_TRUE(test::waitUntil([&] { return !watched || !watched->isVisible(); }, 30s));
    EXPECT_FALSE(editor.controller().state().showGenerateVoiceover);

    // Close during a run ends it: its worker goes and nothing is placed. The script is long
    // enough to be still speaking then.
    sheet = editor.openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->scriptEditor()->setPlainText(QStringLiteral("Closed while speaking. ").repeated(4000));
    ASSERT_TRUE(sheet->generateButton()->isEnabled());
    const QList<pid_t> before = test::childProcesses();
    const QDir generated(*editor.state().currentPackageURL() + QStringLiteral("/Audio/Generated"));
    const QStringList filesBefore = generated.entryList(QDir::Files | QDir::Hidden);
    sheet->generateButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !test::newChildProcesses(before).isEmpty(); }, 30s));
    watched = sheet;
    sheet->closeButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !watched && test::newChildProcesses(before).isEmpty(); }, 30s))
        << "the worker still speaks";
    ASSERT_TRUE(test::runUntilIdle());
    EXPECT_TRUE(editor.micClips().isEmpty());
    EXPECT_EQ(generated.entryList(QDir::Files | QDir::Hidden), filesBefore) << "no take, whole or partial";

    // The cloud engine without a key: the key setup, where Return does nothing.
    sheet = editor.openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->model().setEngine(VoiceoverEngine::elevenLabs);
    ASSERT_TRUE(sheet->keySetup()->isVisible());
    ASSERT_TRUE(clickOnDisplay(sheet->keyField()));
    ASSERT_TRUE(test::waitUntil([&] { return sheet->keyField()->hasFocus(); }, 10s));
    ASSERT_TRUE(typeOnDisplay(QStringLiteral("abc")));
    ASSERT_TRUE(test::waitUntil([&] { return sheet->keyField()->text() == QLatin1String("abc"); }, 10s));
    ASSERT_TRUE(keysOnDisplay({ QStringLiteral("Return") }));
    QApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->model().status());
    EXPECT_FALSE(editor.state().elevenLabsSettings().isSavingKey());
    saveShot("voiceover-key-setup");
    sheet->closeButton()->click();
}

[[maybe_unused]] const bool registered
    = test::registerPickerChild("GenerateVoiceoverUnderX", "window", voiceoverInTheEditorWindow);

} // namespace

} // namespace voiceoverwindow

TEST(GenerateVoiceoverWindowX11, theSheetOpensFromTheMediaBin_speaksAndPlacesTheTake_andAnswersItsKeys)
{
    test::XvfbServer server(QSize(1280, 720));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    test::runPickerChildren(server.displayName(), QStringLiteral("GenerateVoiceoverUnderX.*"), 1);
}

} // namespace velotrine
