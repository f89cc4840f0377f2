#include "Features/Editor/Voiceover/VoiceoverGeneration.h"
#include "VoiceoverSheetFixture.h"

#include "Features/Editor/Shell/EditorShellFixture.h"

#include "AI/Providers/ElevenLabsClientError.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "Core/Media/PackageTrash.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Speech/FakeSpeechWorker.h"
#include "Services/FakeDesktopActions.h"
#include "Support/ExecutableFile.h"
#include "Support/LogCapture.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::VoiceoverSheetHarness;

constexpr const char* kStoredKey = "sk-stored-do-not-print";

const QList<ElevenLabsVoices::Voice>& threeVoices()
{
    static const QList<ElevenLabsVoices::Voice> voices { test::sheetAccountVoice("v-ann", "Ann", true, false),
        test::sheetAccountVoice("v-cal", "Cal", false, true), test::sheetAccountVoice("v-dan", "Dan", false, false) };
    return voices;
}

const TimelineClip* placedClip(const VelotrineProject& project, const QUuid& id)
{
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

bool anyTextContains(QWidget* root, const QString& secret)
{
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->toolTip().contains(secret) || widget->accessibleName().contains(secret))
            return true;
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->text().contains(secret))
            return true;
    }
    return false;
}

TEST(GenerateVoiceoverSheet, onAppear_theTranscriptLanguageTurnsTheLanguageFilterOn_unlessItIsAuto)
{
    VoiceoverSheetHarness h;
    h.open();
    const struct {
        const char* stored;
        bool on;
    } cases[] = { { "EN_us", true }, { "Auto", false }, { "", false }, { "fil_PH", true } };
    for (const auto& entry : cases) {
        h.state().editorSettings().setTranscriptLanguageID(QString::fromLatin1(entry.stored));
        auto sheet = h.sheet();
        EXPECT_EQ(sheet->model().preferMatchingLanguage(), entry.on) << entry.stored;
        EXPECT_EQ(sheet->matchLanguageToggle()->isChecked(), entry.on) << entry.stored;
    }
}

TEST(GenerateVoiceoverSheet, withTheCloudEngineStoredAndAKey_oneVoiceRequestGoesOut_andTheStatusCountsTheVoices)
{
    VoiceoverSheetHarness h(QString::fromLatin1(kStoredKey));
    h.open();
    ASSERT_TRUE(h.store().hasAPIKey());
    h.store().setVoiceoverEngine(VoiceoverEngine::elevenLabs);
    h.store().setPreferredVoiceID(QStringLiteral("v-dan"));
    auto sheet = h.sheet();
    ASSERT_EQ(h.speech->voiceRequests.size(), 1) << "the engine's handler and the appear step share one request";
    EXPECT_EQ(h.speech->voiceRequests[0].apiKey, QString::fromLatin1(kStoredKey));
    EXPECT_TRUE(sheet->model().isLoadingVoices());
    EXPECT_FALSE(sheet->voicePicker()->isVisibleTo(sheet.get()));
    h.speech->answerVoices(0, threeVoices());
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->model().isLoadingVoices(); }));
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("3 voices \u00B7 1 favorite \u00B7 1 saved."));
    EXPECT_EQ(sheet->model().selectedVoiceID(), QStringLiteral("v-dan"));
    EXPECT_FALSE(sheet->model().favoritesOnly()) << "the remembered voice is an unpinned one of the account";
    EXPECT_TRUE(sheet->voicePicker()->isVisibleTo(sheet.get()));
    EXPECT_TRUE(sheet->favoritesOnlyToggle()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->voicePicker()->selectedTitle(), QStringLiteral("Dan \u2014 premade \u00B7 en"));

    // Turning the filter on moves the choice to the first pinned voice, and remembers it.
    sheet->favoritesOnlyToggle()->click();
    EXPECT_EQ(sheet->model().selectedVoiceID(), QStringLiteral("v-ann"));
    EXPECT_EQ(h.store().preferredVoiceID(), QStringLiteral("v-ann"));

    // Switching the engine clears the status, the voice count included.
    sheet->model().setEngine(VoiceoverEngine::mac);
    EXPECT_FALSE(sheet->model().status());
    EXPECT_FALSE(sheet->statusLabel()->isVisibleTo(sheet.get()));
    EXPECT_EQ(h.store().voiceoverEngine(), VoiceoverEngine::mac);
}

TEST(GenerateVoiceoverSheet, theCloudEngineWithoutAKeyShowsTheKeySetup_inPlaceOfTheVoicesAndTheFooter)
{
    VoiceoverSheetHarness h;
    h.open();
    auto sheet = h.sheet();
    EXPECT_EQ(sheet->model().status(), QStringLiteral("2 system voices on this computer."));
    EXPECT_TRUE(sheet->footer()->isVisibleTo(sheet.get()));
    EXPECT_TRUE(sheet->speakerPicker()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->engineCaption()->text(), QStringLiteral("Free on-device system voices. Offline, no API key."));

    emit sheet->enginePicker()->picked(QVariant(int(VoiceoverEngine::elevenLabs)));
    EXPECT_TRUE(sheet->keySetup()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->voiceSection()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->footer()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->statusLabel()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->keyNote()->text(), GenerateVoiceoverSheet::keyHint());
    EXPECT_TRUE(h.speech->voiceRequests.isEmpty());
    EXPECT_EQ(sheet->engineCaption()->text(), QStringLiteral("Cloud voices \u2014 more natural, uses credits."));
}

// The key note wraps onto several lines at the sheet's width: the sheet grows for them rather
// than squeezing the script's plate under its frame.
TEST(GenerateVoiceoverSheet, theKeySetupShowsTheScriptPlateAndTheKeyNoteWhole)
{
    VoiceoverSheetHarness h;
    h.open();
    auto sheet = h.sheet();
    sheet->model().setEngine(VoiceoverEngine::elevenLabs);
    ASSERT_TRUE(sheet->keySetup()->isVisibleTo(sheet.get()));
    QApplication::processEvents();
    for (QWidget* part : { sheet->scriptEditor()->parentWidget(), static_cast<QWidget*>(sheet->keyNote()) })
        EXPECT_EQ(part->visibleRegion().boundingRect(), part->rect());
}

TEST(GenerateVoiceoverSheet, withNoSystemVoiceInstalled_theRememberedVoiceStaysChosen_andGenerateIsEnabled)
{
    VoiceoverSheetHarness h;
    h.speech->voices.clear();
    h.open();
    h.store().setPreferredMacVoiceID(QStringLiteral("espeak/gone"));
    auto sheet = h.sheet();
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("0 system voices on this computer."));
    EXPECT_FALSE(sheet->speakerPicker()->isVisibleTo(sheet.get()));
    sheet->scriptEditor()->setPlainText(QStringLiteral("Hello there"));
    EXPECT_EQ(sheet->model().selectedMacVoiceID(), QStringLiteral("espeak/gone"));
    EXPECT_TRUE(sheet->generateButton()->isEnabled());

    h.store().setPreferredMacVoiceID(QString());
    auto unremembered = h.sheet();
    unremembered->scriptEditor()->setPlainText(QStringLiteral("Hello there"));
    EXPECT_FALSE(unremembered->generateButton()->isEnabled());
}

TEST(GenerateVoiceoverSheet, theScriptShowsItsCounts_andABlankOneShowsThePlaceholderAndNoClear)
{
    VoiceoverSheetHarness h;
    h.open();
    auto sheet = h.sheet();
    const struct {
        QString script;
        std::optional<QString> counts; // none: no counts line
    } cases[] = {
        { QStringLiteral("hello world"), QStringLiteral("2 words \u00B7 11 chars") },
        { QStringLiteral("a"), QStringLiteral("1 word \u00B7 1 char") },
        { QStringLiteral("  \n\t  "), std::nullopt },
    };
    for (const auto& entry : cases) {
        sheet->scriptEditor()->setPlainText(entry.script);
        EXPECT_EQ(sheet->countsLabel()->isVisibleTo(sheet.get()), entry.counts.has_value());
        EXPECT_EQ(sheet->placeholderLabel()->isVisibleTo(sheet.get()), !entry.counts);
        EXPECT_EQ(sheet->clearButton()->isEnabled(), entry.counts.has_value());
        EXPECT_EQ(sheet->generateButton()->isEnabled(), entry.counts.has_value());
        if (entry.counts) {
            EXPECT_EQ(sheet->countsLabel()->text(), *entry.counts);
        }
    }
}

TEST(GenerateVoiceoverSheet, importAndPaste_replaceTheScriptAndSaySo_andFailuresKeepIt)
{
    VoiceoverSheetHarness h;
    h.open();
    test::FakeDesktopActions::State& desktop = test::FakeDesktopActions::install();
    QTemporaryDir folder;
    const QString notes = folder.filePath(QStringLiteral("notes.md"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\n# Intro\nWelcome to the tour.\n\n");
    file.close();
    auto sheet = h.sheet();

    desktop.chosenFile = notes;
    sheet->importButton()->click();
    ASSERT_EQ(desktop.fileRequests.size(), 1);
    EXPECT_EQ(desktop.fileRequests[0].message, QStringLiteral("Choose a script file (.txt, .md, or .rtf)"));
    EXPECT_EQ(desktop.fileRequests[0].prompt, QStringLiteral("Import"));
    EXPECT_EQ(desktop.fileRequests[0].suffixes,
        (QStringList { QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("md"), QStringLiteral("markdown"),
            QStringLiteral("rtf") }));
    EXPECT_EQ(sheet->scriptEditor()->toPlainText(), QStringLiteral("# Intro\nWelcome to the tour."));
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Imported notes.md."));
    EXPECT_TRUE(sheet->loadedFileRow()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->loadedFileLabel()->text(), QStringLiteral("Loaded from notes.md"));
    // An edit that leaves text keeps the row; deleting it all removes it.
    sheet->scriptEditor()->appendPlainText(QStringLiteral("More."));
    EXPECT_TRUE(sheet->loadedFileRow()->isVisibleTo(sheet.get()));
    sheet->scriptEditor()->selectAll();
    QTest::keyClick(sheet->scriptEditor(), Qt::Key_Delete);
    EXPECT_FALSE(sheet->loadedFileRow()->isVisibleTo(sheet.get()));

    // A file that is no text, and a cancelled chooser.
    sheet->scriptEditor()->setPlainText(QStringLiteral("kept"));
    const QString bad = folder.filePath(QStringLiteral("bad.txt"));
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write(QByteArray("\xC3\x28\xA0", 3));
    badFile.close();
    desktop.chosenFile = bad;
    sheet->importButton()->click();
    EXPECT_EQ(sheet->statusLabel()->text(),
        QStringLiteral(
            "The file \u201Cbad.txt\u201D couldn\u2019t be opened because it isn\u2019t in the correct format."));
    EXPECT_EQ(sheet->model().script(), QStringLiteral("kept"));
    desktop.chosenFile.reset();
    sheet->importButton()->click();
    EXPECT_EQ(sheet->model().script(), QStringLiteral("kept"));

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("  one two\nthree  "));
    ASSERT_TRUE(test::waitUntil([&] { return sheet->pasteButton()->isEnabled(); }));
    sheet->pasteButton()->click();
    EXPECT_EQ(sheet->model().script(), QStringLiteral("one two\nthree"));
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Pasted 3 words from the clipboard."));
    EXPECT_FALSE(sheet->loadedFileRow()->isVisibleTo(sheet.get()));

    clipboard->setText(QStringLiteral("   "));
    ASSERT_TRUE(test::waitUntil([&] { return sheet->pasteButton()->isEnabled(); }));
    sheet->pasteButton()->click();
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Clipboard has no text."));
    EXPECT_EQ(sheet->model().script(), QStringLiteral("one two\nthree"));

    auto* image = new QMimeData;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image->setImageData(picture);
    clipboard->setMimeData(image);
    EXPECT_TRUE(test::waitUntil([&] { return !sheet->pasteButton()->isEnabled(); }));

    sheet->clearButton()->click();
    EXPECT_TRUE(sheet->model().script().isEmpty());
    EXPECT_FALSE(sheet->model().status());
    DesktopActions::install(nullptr);
}

// The project with a group holding a Mic clip at 3…5 s on layer 2, and a top-level Mic clip
// on layer 5 far away.
struct GroupedProject {
    QUuid group = QUuid::createUuid();
    QUuid groupMic = QUuid::createUuid();
    VelotrineProject project = test::titledProject(QStringLiteral("Voice"));
    GroupedProject()
    {
        project.timeline.clips = { test::makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 20),
            test::makeClip(group, TrackKind::overlays, ClipKind::group, 0, 20),
            test::makeClip(groupMic, TrackKind::microphone, ClipKind::microphoneAudio, 3, 2, 2),
            test::makeClip(QUuid::createUuid(), TrackKind::microphone, ClipKind::microphoneAudio, 15, 2, 5) };
        project.timeline.clips[2].parentID = group;
    }
};

TEST(GenerateVoiceoverSheet, generate_placesOneTakeAtTheSessionsPlayhead_inOneUndoStep_andCloses)
{
    const struct {
        const char* name;
        bool inGroup;
    } cases[] = { { "top level", false }, { "inside the group", true } };
    for (const auto& entry : cases) {
        VoiceoverSheetHarness h;
        GroupedProject fixture;
        AppState& app = h.open(QStringLiteral("Voice.zephyrcut"), fixture.project);
        const std::optional<QUuid> group = entry.inGroup ? std::optional<QUuid>(fixture.group) : std::nullopt;
        const qsizetype mediaBefore = app.currentProject()->media.size();
        const qsizetype clipsBefore = app.currentProject()->timeline.clips.size();
        const qsizetype undoBefore = app.commandStack().undoStack().size();
        auto sheet = h.sheet(9.0, group);
        // Where the playhead stands when Generate is pressed.
        h.session.setPlayhead(MediaTime(4.0));
        sheet->scriptEditor()->setPlainText(QStringLiteral("Welcome to the tour."));
        sheet->model().setSelectedMacVoiceID(QStringLiteral("espeak/de"));
        h.store().setPreferredMacVoiceID(QStringLiteral("flite/slt"));
        sheet->generateButton()->click();
        EXPECT_TRUE(sheet->progress()->isVisibleTo(sheet.get()));
        EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Generating speech\u2026"));
        EXPECT_FALSE(sheet->generateButton()->isEnabled());
        EXPECT_FALSE(sheet->enginePicker()->isEnabled() || sheet->speakerPicker()->isEnabled()
            || sheet->importButton()->isEnabled() || sheet->scriptEditor()->isEnabled());
        EXPECT_TRUE(sheet->closeButton()->isEnabled());
        ASSERT_EQ(h.speech->speeches.size(), 1);
        EXPECT_EQ(h.speech->speeches[0].voiceID, QStringLiteral("espeak/de"));
        EXPECT_EQ(h.store().preferredMacVoiceID(), QStringLiteral("flite/slt")) << "not before the synthesis succeeds";

        const GeneratedSpeech take = h.speech->answerSpeech(0, 2.46);
        ASSERT_TRUE(test::waitUntil([&] { return !h.placed.isEmpty(); })) << entry.name;
        EXPECT_EQ(h.store().preferredMacVoiceID(), QStringLiteral("espeak/de"));
        ASSERT_EQ(app.commandStack().undoStack().size(), undoBefore + 1);
        EXPECT_EQ(app.commandStack().undoStack().last()->name(), QStringLiteral("ImportMedia"));
        const VelotrineProject& project = *app.currentProject();
        ASSERT_EQ(project.media.size(), mediaBefore + 1);
        const MediaReference& media = project.media.last();
        EXPECT_EQ(media.relativePath, take.relativePath);
        EXPECT_EQ(media.duration, MediaTime(2.46));
        ASSERT_EQ(project.timeline.clips.size(), clipsBefore + 1);
        const TimelineClip* clip = placedClip(project, h.placed.first());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->track, TrackKind::microphone);
        EXPECT_EQ(clip->kind, ClipKind::microphoneAudio);
        EXPECT_EQ(clip->start, MediaTime(4.0));
        EXPECT_EQ(clip->duration, MediaTime(2.46));
        EXPECT_EQ(clip->sourceOut, MediaTime(2.46));
        EXPECT_EQ(clip->label, QStringLiteral("Voiceover"));
        EXPECT_EQ(clip->parentID, group);
        EXPECT_EQ(clip->mediaID, media.id);
        // The group's own Mic clip overlaps the take; the top-level one lies far away.
        const TimelineClip* groupMic = placedClip(project, fixture.groupMic);
        if (entry.inGroup)
            EXPECT_GT(clip->layerIndex, groupMic->layerIndex);
        else
            EXPECT_EQ(clip->layerIndex, 0);
        EXPECT_EQ(sheet->model().status(), QStringLiteral("Placed 2.5s on the Mic track."));
        EXPECT_EQ(sheet->result(), QDialog::Accepted);
        EXPECT_FALSE(sheet->isVisible());

        const QString package = *app.currentPackageURL();
        const QString file = QDir(package).filePath(take.relativePath);
        const QString trashed = QDir(package).filePath(PackageTrash::relativePath(media.id, take.relativePath));
        app.undo();
        EXPECT_EQ(app.currentProject()->media.size(), mediaBefore);
        EXPECT_EQ(app.currentProject()->timeline.clips.size(), clipsBefore);
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(QFileInfo::exists(trashed));
        app.redo();
        EXPECT_EQ(app.currentProject()->timeline.clips.size(), clipsBefore + 1);
        EXPECT_TRUE(QFileInfo::exists(file));
    }
}

TEST(GenerateVoiceoverSheet, generateFailures_sayWhy_andLeaveTheProjectAndTheRememberedVoice)
{
    VoiceoverSheetHarness h(QString::fromLatin1(kStoredKey));
    auto closed = h.sheet();
    closed->scriptEditor()->setPlainText(QStringLiteral("Hello"));
    closed->generateButton()->click();
    EXPECT_EQ(closed->statusLabel()->text(), QStringLiteral("Open a project first."));
    EXPECT_FALSE(closed->model().isGenerating());

    AppState& app = h.open();
    const qsizetype clips = app.currentProject()->timeline.clips.size();
    auto sheet = h.sheet();
    sheet->scriptEditor()->setPlainText(QStringLiteral("Hello"));
    h.store().setPreferredMacVoiceID(QStringLiteral("flite/slt"));
    sheet->model().setSelectedMacVoiceID(QStringLiteral("espeak/de"));
    h.store().setPreferredMacVoiceID(QStringLiteral("flite/slt"));
    sheet->generateButton()->click();
    h.speech->failSpeech(0, VelotrineError::speechFailed(QStringLiteral("System speech produced no audio.")));
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->model().isGenerating(); }));
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("System speech produced no audio."));
    EXPECT_EQ(h.store().preferredMacVoiceID(), QStringLiteral("flite/slt"));
    EXPECT_EQ(app.currentProject()->timeline.clips.size(), clips);
    EXPECT_TRUE(sheet->isVisible());

    // A blank typed key is no key, whatever the keyring holds.
    h.store().setAPIKeyDraft(QStringLiteral("   "));
    sheet->model().setEngine(VoiceoverEngine::elevenLabs);
    sheet->model().setSelectedVoiceID(QStringLiteral("v-ann"));
    ASSERT_TRUE(h.store().hasAPIKey());
    sheet->generateButton()->click();
    EXPECT_EQ(sheet->statusLabel()->text(), ElevenLabsClientError::missingAPIKey().userMessage());
    EXPECT_FALSE(sheet->model().isGenerating());
    EXPECT_EQ(h.speech->speeches.size(), 1);
}

TEST(GenerateVoiceoverSheet, aTakeThatFinishesAfterAnotherProjectOpened_isNotPlaced_andItsFileIsRemoved)
{
    VoiceoverSheetHarness h;
    AppState& app = h.open(QStringLiteral("First.zephyrcut"));
    const QString first = *app.currentPackageURL();
    auto sheet = h.sheet();
    sheet->scriptEditor()->setPlainText(QStringLiteral("Late words"));
    sheet->generateButton()->click();
    sheet->closeButton()->click();
    sheet.reset();

    h.open(QStringLiteral("Second.zephyrcut"));
    const VelotrineProject second = *app.currentProject();
    test::LogCapture log;
    const GeneratedSpeech take = h.speech->answerSpeech(0, 1.5);
    ASSERT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(QDir(first).filePath(take.relativePath)); }));
    EXPECT_EQ(*app.currentProject(), second);
    EXPECT_TRUE(h.placed.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("after its project closed")));
}

TEST(GenerateVoiceoverSheet, aRefusedPlacement_keepsTheSheetOpen_removesTheTake_andCallsNoOne)
{
    VoiceoverSheetHarness h;
    AppState& app = h.open();
    int refused = 0;
    auto sheet = h.sheet(4.0, std::nullopt, h.services([&](const std::shared_ptr<EditorCommand>& command) {
        ++refused;
        app.reportError(VelotrineError::commandValidation(command->name() + QStringLiteral(" refused")));
        return false;
    }));
    sheet->scriptEditor()->setPlainText(QStringLiteral("Refused words"));
    sheet->generateButton()->click();
    const GeneratedSpeech take = h.speech->answerSpeech(0, 1.5);
    ASSERT_TRUE(test::waitUntil([&] { return refused == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->model().isGenerating(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_NE(sheet->result(), QDialog::Accepted);
    EXPECT_TRUE(sheet->generateButton()->isEnabled());
    EXPECT_FALSE(sheet->statusLabel()->text().contains(QStringLiteral("Placed")));
    EXPECT_FALSE(QFileInfo::exists(QDir(*app.currentPackageURL()).filePath(take.relativePath)));
    EXPECT_TRUE(h.placed.isEmpty());
    EXPECT_EQ(h.store().preferredMacVoiceID(), QStringLiteral("flite/slt")) << "remembered at the synthesis";
}

TEST(GenerateVoiceoverSheet, closingDuringARun_endsASystemSpeech_butACloudTakeIsStillPlaced)
{
    const struct {
        VoiceoverEngine engine;
        bool placed;
    } cases[] = { { VoiceoverEngine::mac, false }, { VoiceoverEngine::elevenLabs, true } };
    for (const auto& entry : cases) {
        const bool system = entry.engine == VoiceoverEngine::mac;
        VoiceoverSheetHarness h(QString::fromLatin1(kStoredKey));
        AppState& app = h.open();
        const qsizetype clips = app.currentProject()->timeline.clips.size();
        auto sheet = h.sheet(1.0);
        sheet->model().setEngine(entry.engine);
        sheet->model().setSelectedVoiceID(QStringLiteral("v-ann"));
        sheet->scriptEditor()->setPlainText(QStringLiteral("Closed while speaking"));
        sheet->generateButton()->click();
        ASSERT_EQ(h.speech->speeches.size(), 1) << system;
        EXPECT_FALSE(h.speech->speeches[0].stop.stop_requested());
        sheet->closeButton()->click();
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        sheet.reset();
        EXPECT_EQ(h.speech->speeches[0].stop.stop_requested(), system) << "the system speech's worker goes";

        // A take that comes back all the same (it ended as the sheet went).
        const GeneratedSpeech take = h.speech->answerSpeech(0, 0.05);
        const QString file = QDir(*app.currentPackageURL()).filePath(take.relativePath);
        if (entry.placed) {
            ASSERT_TRUE(test::waitUntil([&] { return h.placed.size() == 1; }));
            const TimelineClip* clip = placedClip(*app.currentProject(), h.placed.first());
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->duration, MediaTime(0.2)) << "a too-short take is placed at the shortest length";
        } else {
            ASSERT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(file); }));
            EXPECT_TRUE(h.placed.isEmpty());
            EXPECT_EQ(app.currentProject()->timeline.clips.size(), clips);
        }
    }
}

// The real system speech over a worker of the test's own.
GenerateVoiceoverSheet::Services platformSpeechServices(VoiceoverSheetHarness& h)
{
    GenerateVoiceoverSheet::Services services = h.services();
    services.model.speech = VoiceoverSpeech::platform(QUrl());
    return services;
}

TEST(GenerateVoiceoverSheet, aSystemWorkerThatHangs_endsTheRunWithinItsLimit_sayingItDidNotAnswer)
{
    const test::ScopedEnvironment limit("VELOTRINE_SPEECH_SILENCE_MS", "1000");
    const test::FakeSpeechWorker hangs("cat >/dev/null; exec sleep 600");
    VoiceoverSheetHarness h;
    h.open();
    auto sheet = h.sheet(1.0, std::nullopt, platformSpeechServices(h));
    sheet->model().setSelectedMacVoiceID(QStringLiteral("flite/slt"));
    sheet->scriptEditor()->setPlainText(QStringLiteral("Hello there."));
    sheet->generateButton()->click();
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Generating speech\u2026"));
    // The wait's ceiling is far above the limit; without one the run never ends.
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->model().isGenerating(); }));
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("System speech did not answer."));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->generateButton()->isEnabled()) << "another try";
    EXPECT_TRUE(h.placed.isEmpty());
}

TEST(GenerateVoiceoverSheet, withTheSpeechProgramMissingOrBroken_theSheetSaysSo_notThatNoVoiceIsInstalled)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("not-a-program"));
    ASSERT_TRUE(test::writeExecutable(text, test::kNotAProgram));
    const QString message = QStringLiteral("System speech can\u2019t start: its speech program is missing or "
                                           "won\u2019t run. Reinstalling Zephyrcut brings it back.");
    for (const QString& program : { folder.filePath(QStringLiteral("gone/velotrine-speech")), text }) {
        const test::ScopedEnvironment named("VELOTRINE_SPEECH_WORKER", program.toUtf8());
        VoiceoverSheetHarness h;
        h.open();
        h.store().setPreferredMacVoiceID(QStringLiteral("flite/slt"));
        auto sheet = h.sheet(1.0, std::nullopt, platformSpeechServices(h));
        EXPECT_TRUE(sheet->noSpeakersLabel()->isVisibleTo(sheet.get()));
        EXPECT_EQ(sheet->noSpeakersLabel()->text(), message) << program.toStdString();
        EXPECT_FALSE(sheet->statusLabel()->isVisibleTo(sheet.get())) << sheet->statusLabel()->text().toStdString();
        if (const QString shots = qEnvironmentVariable("VELOTRINE_SHOT_DIR"); !shots.isEmpty())
            sheet->grab().save(shots + QStringLiteral("/voiceover-worker-missing.png"));

        // The remembered voice stays chosen; Generate says the same.
        sheet->scriptEditor()->setPlainText(QStringLiteral("Hello there."));
        ASSERT_TRUE(sheet->generateButton()->isEnabled());
        sheet->generateButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return !sheet->model().isGenerating(); }));
        EXPECT_EQ(sheet->statusLabel()->text(), message);
    }
}

TEST(GenerateVoiceoverSheet, keySetup_storesTheTrimmedKey_loadsTheVoices_andNeverShowsOrLogsTheKey)
{
    const QString typed = QStringLiteral(" sk-typed-secret-123\n");
    const QString trimmed = QStringLiteral("sk-typed-secret-123");
    test::LogCapture log;
    VoiceoverSheetHarness h;
    h.open();
    int settingsOpened = 0;
    auto sheet = h.sheet(4.0, std::nullopt, h.services({}, [&] { ++settingsOpened; }));
    sheet->model().setEngine(VoiceoverEngine::elevenLabs);
    ASSERT_TRUE(sheet->keySetup()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->keyField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(sheet->keyNote()->text(), GenerateVoiceoverSheet::keyHint());
    for (const QString& blank : { QString(), QStringLiteral("   ") }) {
        sheet->keyField()->clear();
        QTest::keyClicks(sheet->keyField(), blank);
        EXPECT_FALSE(sheet->saveKeyButton()->isEnabled()) << blank.size();
    }
    // Return in the key field does nothing.
    sheet->keyField()->setText(typed);
    emit sheet->keyField()->textEdited(typed);
    QTest::keyClick(sheet->keyField(), Qt::Key_Return);
    EXPECT_TRUE(h.keychain->items.isEmpty());
    EXPECT_TRUE(sheet->isVisible());

    sheet->settingsButton()->click();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_TRUE(sheet->isVisible());

    ASSERT_TRUE(sheet->saveKeyButton()->isEnabled());
    sheet->saveKeyButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return sheet->model().status() == QStringLiteral("Key saved."); }));
    EXPECT_EQ(h.keychain->items.value(QStringLiteral("elevenlabs")), trimmed);
    EXPECT_EQ(sheet->keyField()->text(), trimmed);
    EXPECT_FALSE(sheet->keySetup()->isVisibleTo(sheet.get()));
    ASSERT_EQ(h.speech->voiceRequests.size(), 1);
    EXPECT_EQ(h.speech->voiceRequests[0].apiKey, trimmed);
    EXPECT_TRUE(sheet->model().isLoadingVoices());
    h.speech->answerVoices(0, threeVoices());
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->model().isLoadingVoices(); }));
    sheet->scriptEditor()->setPlainText(QStringLiteral("Cloud words"));
    sheet->generateButton()->click();
    ASSERT_EQ(h.speech->speeches.size(), 1);
    EXPECT_EQ(h.speech->speeches[0].apiKey, trimmed);
    h.speech->failSpeech(0, ElevenLabsClientError::http(401, QString()));
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->model().isGenerating(); }));

    EXPECT_FALSE(anyTextContains(sheet.get(), trimmed));
    EXPECT_FALSE(sheet->model().status().value_or(QString()).contains(trimmed));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(trimmed)) << line.toStdString();
}

TEST(GenerateVoiceoverSheet, aKeyringThatRefusesTheKey_saysEnterAValidKey_andKeepsTheSetup)
{
    VoiceoverSheetHarness h;
    h.open();
    h.keychain->failWrites = QStringLiteral("locked");
    auto sheet = h.sheet();
    sheet->model().setEngine(VoiceoverEngine::elevenLabs);
    sheet->keyField()->setText(QStringLiteral("sk-refused"));
    emit sheet->keyField()->textEdited(QStringLiteral("sk-refused"));
    sheet->saveKeyButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return sheet->model().status() == QStringLiteral("Enter a valid API key."); }));
    EXPECT_EQ(sheet->keyNote()->text(), QStringLiteral("Enter a valid API key."));
    EXPECT_TRUE(sheet->keySetup()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->keyField()->text(), h.store().apiKeyDraft());
    EXPECT_TRUE(h.speech->voiceRequests.isEmpty());
}

} // namespace
} // namespace velotrine
