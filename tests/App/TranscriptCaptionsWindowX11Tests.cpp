// Caption clips made from transcript cues, placed in the real editor window on an X server:
// their blocks on the captions lane, the spoken word lit on the canvas, one Undo from the
// Edit menu, and the transcript's path recorded in the project.

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/SplitActionButton.h"
#include "App/EditorCommandHub.h"
#include "App/WorkspaceWindow.h"
#include "Core/Commands/ApplyCaptionClipsCommand.h"
#include "Core/Commands/SetTranscriptPathCommand.h"
#include "Core/Media/TranscriptCaptionClips.h"
#include "Core/Media/TranscriptStore.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Features/Editor/Captions/TimedLineList.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanel.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanelModel.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorSidebarWiring.h"
#include "Features/Editor/Shell/EditorView.h"
#include "Features/Editor/Sidebar/EditorLeftSidebar.h"
#include "Features/Editor/Sidebar/SidebarAccordionHeader.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Services/Transcription/ProjectTranscription.h"
#include "Services/Transcription/TranscriptSources.h"

#include "../Services/Transcription/TranscriptionTestSupport.h"
#include "AppStateTestHarness.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Platform/Capture/XvfbServer.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace velotrine {

namespace {

using namespace std::chrono_literals;

TranscriptCue cue(double start, double end, const QString& text)
{
    TranscriptCue value;
    value.start = start;
    value.end = end;
    value.text = text;
    return value;
}

// The columns where `after` differs from `before`, as runs [first, last].
QList<std::pair<int, int>> changedRuns(const QImage& before, const QImage& after)
{
    QList<std::pair<int, int>> runs;
    const int width = std::min(before.width(), after.width());
    const int height = std::min(before.height(), after.height());
    int start = -1; // the first changed column of the current run
    for (int x = 0; x <= width; ++x) {
        bool changed = false;
        for (int y = 0; x < width && y < height && !changed; ++y)
            changed = before.pixel(x, y) != after.pixel(x, y);
        if (changed && start < 0)
            start = x;
        if (!changed && start >= 0) {
            runs.append({ start, x - 1 });
            start = -1;
        }
    }
    return runs;
}

void saveShot(const QImage& image, const char* name)
{
    const QString folder = qEnvironmentVariable("VELOTRINE_SHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// The editor of the real application window over `project`, shown on the X server.
struct EditorWindow {
    test::AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    EditorView* view = nullptr;
    std::unique_ptr<WorkspaceWindow> window;

    explicit EditorWindow(const VelotrineProject& project, const QString& name)
    {
        harness.openWith(name, project);
        state().setRoute(AppRoute::editor);
        RootView::Factories factories;
        factories.editor = [this](AppState& appState, QWidget* parent) {
            EditorView::Options options;
            options.controller.playbackHooks = std::make_unique<test::FakeEditorPlaybackHooks>();
            options.controller.defaults = &defaults;
            options.left
                = [](EditorController& controller, QWidget* pane) { return makeEditorLeftSidebar(controller, pane); };
            view = new EditorView(appState, std::move(options), parent);
            return view;
        };
        window = std::make_unique<WorkspaceWindow>(state(), std::move(factories));
        window->resize(1280, 720);
        window->bringForward();
    }
    ~EditorWindow() { EditorCommandHub::shared().withdraw(window.get()); }
    AppState& state() { return *harness.state; }
    bool shown()
    {
        return test::waitUntil([&] { return window->isActiveWindow(); }, 30s) && view;
    }
    int captionCount() const
    {
        int count = 0;
        for (const TimelineClip& clip : harness.state->currentProject()->timeline.clips)
            count += clip.track == TrackKind::captions ? 1 : 0;
        return count;
    }
};

void captionsFromCuesInTheEditor()
{
    VelotrineProject project = test::titledProject(QStringLiteral("Captions"));
    project.timeline.clips = { test::makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 10) };
    EditorWindow editor(project, QStringLiteral("Captions.zephyrcut"));
    ASSERT_TRUE(editor.shown());
    AppState& state = editor.state();
    EditorView* view = editor.view;
    WorkspaceWindow& window = *editor.window;
    auto* lanes = view->findChild<TimelineLaneArea*>();
    ASSERT_NE(lanes, nullptr);
    QApplication::processEvents();
    const QImage lanesBefore = lanes->grab().toImage();
    const double canvasWidth = double(state.currentProject()->canvas.width);
    const double canvasHeight = double(state.currentProject()->canvas.height);

    const QList<TranscriptCue> cues { cue(1.0, 2.5, QStringLiteral("Hello there world")),
        cue(3.0, 4.5, QStringLiteral("Open the menu")), cue(5.5, 7.0, QStringLiteral("Choose export")) };
    const QList<TimelineClip> clips = TranscriptCaptionClips::captionClips(cues, 0, canvasWidth, canvasHeight);
    ASSERT_EQ(clips.size(), 3);
    ASSERT_TRUE(
        state.perform(std::make_shared<ApplyCaptionClipsCommand>(clips, false, CaptionApplyMode::replaceExisting)));
    QImage lanesAfter;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            QApplication::processEvents();
            lanesAfter = lanes->grab().toImage();
            return changedRuns(lanesBefore, lanesAfter).size() >= 3;
        },
        30s))
        << "three caption blocks appear";
    saveShot(window.grab().toImage(), "captions-window");
    // The new lane moves the lanes below it, so the picture cannot say where each block starts:
    // the timeline's clips do.
    QList<double> starts;
    for (const TimelineClip& clip : state.currentProject()->timeline.clips)
        if (clip.track == TrackKind::captions)
            starts.append(clip.start.seconds);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (QList<double> { 1.0, 3.0, 5.5 }));

    // The canvas at the second word of the first caption shows that word lit.
    const TextClipStyle& style = *clips[0].textStyle;
    const double secondWord = clips[0].start.seconds + style.wordTimings[1].start + 0.05;
    ASSERT_EQ(style.activeWordIndex(secondWord, clips[0].start.seconds, clips[0].endSeconds()), 1);

    // One Undo from the Edit menu takes all three away.
    QAction* undo = window.workspaceMenuBar()->item(QStringLiteral("Undo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(editor.captionCount(), 0);

    // The saved transcript's path, recorded and undone.
    const QString package = *state.currentPackageURL();
    const QString saved
        = TranscriptStore::save({ cues, QStringLiteral("Edited timeline"), QStringLiteral("en_US") }, package, 3600);
    ASSERT_TRUE(state.perform(std::make_shared<SetTranscriptPathCommand>(saved)));
    EXPECT_EQ(state.currentProject()->transcriptRelativePath, saved);
    EXPECT_TRUE(TranscriptStore::read(package, *state.currentProject()->transcriptRelativePath, 3600).transcript);
    undo->trigger();
    EXPECT_FALSE(state.currentProject()->transcriptRelativePath);
}

// The spoken fixture project: a screen clip, and the spoken sentence as its microphone
// recording on the timeline from 1 s.
void transcribedTimelineInTheEditor()
{
    test::PrivateTemporaryFolder temporary;
    VelotrineProject project = test::titledProject(QStringLiteral("Spoken"));
    MediaReference microphone;
    microphone.id = QUuid::createUuid();
    microphone.relativePath = QStringLiteral("Audio/microphone.wav");
    project.media.append(microphone);
    const double spokenStart = 1.0;
    QTemporaryDir spoken;
    const QString speech = spoken.filePath(QStringLiteral("microphone.wav"));
    if (!test::speak(test::kSpokenSentence, speech))
        VELOTRINE_SKIP_WITHOUT("flite is not installed");
    const double spokenLength = FFmpegMediaProbe().probe(speech).durationSeconds;
    project.timeline.clips = { test::makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 8),
        test::makeClip(QUuid::createUuid(), TrackKind::microphone, ClipKind::microphoneAudio, spokenStart, spokenLength,
            0, microphone.id) };
    EditorWindow editor(project, QStringLiteral("Spoken.zephyrcut"));
    AppState& state = editor.state();
    const QString package = *state.currentPackageURL();
    QDir(package).mkpath(QStringLiteral("Audio"));
    ASSERT_TRUE(QFile::copy(speech, QDir(package).filePath(microphone.relativePath)));
    ASSERT_TRUE(editor.shown());

    const VelotrineProject current = *state.currentProject();
    ASSERT_FALSE(TranscriptSources::availableSources(current, package).isEmpty());
    EXPECT_EQ(TranscriptSources::availableSources(current, package).first(), TranscriptSource::timeline);
    QFuture<ProjectTranscript> transcribing = runKeepingErrors(nullptr, [current, package] {
        return ProjectTranscription::transcribeOnDevice(
            current, package, TranscriptSource::timeline, QStringLiteral("en_US"));
    });
    ASSERT_TRUE(test::waitUntil([&] { return transcribing.isFinished(); }, 120s));
    const ProjectTranscript transcript = transcribing.result();
    ASSERT_FALSE(transcript.cues.isEmpty());

    const QList<TimelineClip> clips = TranscriptCaptionClips::captionClips(
        transcript.cues, 0, double(current.canvas.width), double(current.canvas.height));
    ASSERT_TRUE(
        state.perform(std::make_shared<ApplyCaptionClipsCommand>(clips, false, CaptionApplyMode::replaceExisting)));
    ASSERT_GT(editor.captionCount(), 0);
    for (const TimelineClip& clip : state.currentProject()->timeline.clips) {
        if (clip.track != TrackKind::captions)
            continue;
        EXPECT_GE(clip.start.seconds, spokenStart - 0.05);
        EXPECT_LE(clip.endSeconds(), spokenStart + spokenLength + 0.05);
    }
    saveShot(editor.window->grab().toImage(), "transcribed-timeline");

    const QString saved = TranscriptStore::save(transcript, package, 3600);
    EXPECT_TRUE(QFileInfo(QDir(package).filePath(QStringLiteral("Transcript/transcript.json"))).isFile());
    ASSERT_TRUE(state.perform(std::make_shared<SetTranscriptPathCommand>(saved)));
    EXPECT_EQ(state.currentProject()->transcriptRelativePath, saved);
    state.undo();
    EXPECT_FALSE(state.currentProject()->transcriptRelativePath);
    EXPECT_TRUE(temporary.leftovers().isEmpty()) << temporary.leftovers().join(u' ').toStdString();
}

QStringList spokenWords(const QString& text)
{
    QStringList words;
    for (const QString& word : text.toLower().split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts))
        words.append(word);
    return words;
}

int undoCount(AppState& state) { return int(state.commandStack().undoStack().size()); }

// The spoken sentence on the Mic track from 2 s, taken through the captions panel as a user
// does: transcribe the edited timeline on this computer, correct a line, place the captions,
// undo them, and edit a caption's text.
void spokenSentenceThroughThePanel()
{
    test::PrivateTemporaryFolder temporary;
    VelotrineProject project = test::titledProject(QStringLiteral("Panel"));
    MediaReference microphone;
    microphone.id = QUuid::createUuid();
    microphone.relativePath = QStringLiteral("Audio/microphone.wav");
    project.media.append(microphone);
    const double spokenStart = 2.0;
    QTemporaryDir spoken;
    const QString speech = spoken.filePath(QStringLiteral("microphone.wav"));
    if (!test::speak(test::kSpokenSentence, speech))
        VELOTRINE_SKIP_WITHOUT("flite is not installed");
    const double spokenLength = FFmpegMediaProbe().probe(speech).durationSeconds;
    project.timeline.clips = { test::makeClip(QUuid::createUuid(), TrackKind::microphone, ClipKind::microphoneAudio,
        spokenStart, spokenLength, 0, microphone.id) };
    EditorWindow editor(project, QStringLiteral("Panel.zephyrcut"));
    AppState& state = editor.state();
    const QString package = *state.currentPackageURL();
    QDir(package).mkpath(QStringLiteral("Audio"));
    ASSERT_TRUE(QFile::copy(speech, QDir(package).filePath(microphone.relativePath)));
    state.advanceMediaLibraryEpoch();
    ASSERT_TRUE(editor.shown());

    auto* sidebar = editor.view->findChild<EditorLeftSidebar*>();
    ASSERT_NE(sidebar, nullptr);
    QTest::mouseClick(sidebar->header(EditorLeftPanel::captions), Qt::LeftButton);
    TranscriptCaptionsPanel* panel = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (panel = sidebar->findChild<TranscriptCaptionsPanel*>()) != nullptr; }));
    QTest::mouseClick(
        panel->sectionPicker(), Qt::LeftButton, {}, panel->sectionPicker()->segmentRect(0).center().toPoint());
    ASSERT_EQ(panel->model().mode(), TranscriptCaptionsPanelModel::Mode::transcript);
    ASSERT_TRUE(panel->transcribeGroup()->isEnabled());
    EXPECT_EQ(panel->transcribeGroup()->title(), QStringLiteral("Transcribe · On-device"));
    QTest::mouseClick(panel->transcribeGroup()->primaryFace(), Qt::LeftButton);
    EXPECT_EQ(panel->statusText()->text(), QStringLiteral("Mixing edited timeline…"));
    saveShot(editor.window->grab().toImage(), "panel-running");
    ASSERT_TRUE(test::waitUntil([&] { return !panel->model().isWorking(); }, 180s));
    EXPECT_TRUE(panel->statusText()->text().endsWith(QStringLiteral(" from Edited timeline.")))
        << panel->statusText()->text().toStdString();
    ASSERT_TRUE(panel->model().transcript());
    const QList<TranscriptCue> cues = panel->model().transcript()->cues;
    QStringList heard;
    double lastStart = -1;
    for (const TranscriptCue& cue : cues) {
        heard += spokenWords(cue.text);
        const QList<CaptionWordTiming> timings = cue.wordTimings;
        for (const CaptionWordTiming& word : timings) {
            const double start = cue.start + word.start;
            EXPECT_GE(start, lastStart - 1e-6) << "word starts never go down";
            EXPECT_GE(start, spokenStart - 0.05);
            EXPECT_LE(start, spokenStart + spokenLength + 0.5);
            lastStart = start;
        }
    }
    const QStringList sentence = spokenWords(test::kSpokenSentence);
    int found = 0;
    for (const QString& word : sentence)
        found += heard.contains(word) ? 1 : 0;
    EXPECT_GE(found * 2, sentence.size()) << heard.join(u' ').toStdString();
    saveShot(editor.window->grab().toImage(), "panel-transcribed");

    // Correct a line: the file changes, the history does not.
    TimedLineList* list = panel->list();
    const int before = undoCount(state);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->textRect(0).center());
    ASSERT_TRUE(test::waitUntil([&] { return list->editor()->hasFocus(); }));
    QTest::keyClicks(list->editor(), QStringLiteral(" fixed"));
    QTest::keyClick(list->editor(), Qt::Key_Return);
    const auto stored = TranscriptStore::read(package, QStringLiteral("Transcript/transcript.json"), 3600).transcript;
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->cues.front().text.endsWith(QStringLiteral(" fixed")));
    EXPECT_EQ(undoCount(state), before);

    // Place, then Ctrl+Z.
    QTest::mouseClick(panel->placementGroup()->primaryFace(), Qt::LeftButton);
    ASSERT_GT(editor.captionCount(), 0);
    const QString placed = panel->statusText()->text();
    EXPECT_TRUE(placed.startsWith(QStringLiteral("Placed ")) && placed.endsWith(QStringLiteral(" on the timeline.")))
        << placed.toStdString();
    saveShot(editor.window->grab().toImage(), "panel-placed");
    auto* lanes = editor.view->findChild<TimelineLaneArea*>();
    ASSERT_NE(lanes, nullptr);
    QTest::mouseClick(lanes, Qt::LeftButton, {}, QPoint(lanes->width() - 20, lanes->height() - 10));
    QTest::keyClick(lanes, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.captionCount(), 0);

    // A caption's text in captions mode: typing a space plays nothing; the click away commits once.
    QTest::mouseClick(panel->placementGroup()->primaryFace(), Qt::LeftButton);
    ASSERT_GT(editor.captionCount(), 0);
    QTest::mouseClick(
        panel->sectionPicker(), Qt::LeftButton, {}, panel->sectionPicker()->segmentRect(1).center().toPoint());
    ASSERT_FALSE(list->rows().isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->textRect(0).center());
    ASSERT_TRUE(test::waitUntil([&] { return list->editor()->hasFocus(); }));
    QTest::keyClicks(list->editor(), QStringLiteral(" word"));
    EXPECT_FALSE(editor.view->controller().session().clock().isPlaying()) << "Space types";
    const int beforeCommit = undoCount(state);
    QTest::mouseClick(lanes, Qt::LeftButton, {}, QPoint(lanes->width() - 20, lanes->height() - 10));
    ASSERT_TRUE(test::waitUntil([&] { return !list->editor()->hasFocus(); }));
    ASSERT_EQ(undoCount(state), beforeCommit + 1);
    EXPECT_EQ(state.commandStack().undoStack().last()->name(), QStringLiteral("ModifyClip"));
    EXPECT_TRUE(temporary.leftovers().isEmpty()) << temporary.leftovers().join(u' ').toStdString();
}

[[maybe_unused]] const bool registered
    = test::registerPickerChild("TranscriptCaptionsUnderX", "captions", captionsFromCuesInTheEditor);
[[maybe_unused]] const bool registeredSpoken
    = test::registerPickerChild("TranscriptCaptionsUnderX", "spoken", transcribedTimelineInTheEditor);
[[maybe_unused]] const bool registeredPanel
    = test::registerPickerChild("TranscriptCaptionsUnderX", "panel", spokenSentenceThroughThePanel);

} // namespace

TEST(TranscriptCaptionsWindowX11, cueCaptionsShowUndoAndRecordTheTranscript)
{
    test::XvfbServer server(QSize(1280, 720));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    test::runPickerChildren(server.displayName(), QStringLiteral("TranscriptCaptionsUnderX.*"), 3);
}

} // namespace velotrine
