// The panel's state without widgets: its controls' texts, the transcript file it keeps, the
// caption rows and their edits, placing captions, and outside input.

#include "CaptionsPanelFixture.h"

#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Captions/TranscriptPanelTexts.h"
#include "Platform/Capture/VoiceoverRecorder.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::captionClip;
using test::CaptionsPanelFixture;
using test::makeCue;
using Model = TranscriptCaptionsPanelModel;
using Engine = TranscriptEnginePreference;

ProjectTranscript transcriptOf(QList<TranscriptCue> cues)
{
    return { std::move(cues), QStringLiteral("Microphone"), QStringLiteral("en_US") };
}

const TimelineClip* clipNamed(const VelotrineProject& project, const QUuid& id)
{
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.id == id)
            return &clip;
    }
    return nullptr;
}

TEST(TranscriptPanelTexts, timecodesAndTheActiveWindow)
{
    const struct {
        double seconds;
        const char* text;
    } codes[] = { { 125.4, "2:05.4" }, { 3725, "62:05.0" }, { -1, "0:00.0" }, { 59.96, "1:00.0" }, { 0.04, "0:00.0" } };
    for (const auto& code : codes)
        EXPECT_EQ(TranscriptPanelTexts::timecode(code.seconds), QString::fromUtf8(code.text)) << code.seconds;

    const struct {
        double at;
        bool active;
    } window[] = { { 4.97, false }, { 4.99, true }, { 5.04, true }, { 5.06, false } };
    for (const auto& at : window)
        EXPECT_EQ(TranscriptPanelTexts::isActive(5.0, 5.0, at.at), at.active) << at.at;
}

TEST(TranscriptCaptionsPanelModel, theControlsRead_byTranscriptEngineAndKey)
{
    CaptionsPanelFixture f;
    EXPECT_EQ(f.model->mode(), Model::Mode::captions) << "the panel opens on its captions";
    EXPECT_EQ(
        f.model->sources(), (QList<TranscriptSource> { TranscriptSource::timeline, TranscriptSource::microphone }));
    f.app().elevenLabsSettings().setTranscriptEngine(Engine::automatic);
    EXPECT_EQ(f.model->transcribeButtonTitle(), QStringLiteral("Transcribe · On-device"));
    EXPECT_EQ(f.model->transcribeEngineHelp(), QStringLiteral("On-device speech (free)."));

    f.saveTranscript(transcriptOf({ makeCue(1, 2, QStringLiteral("Hello.")) }));
    f.app().elevenLabsSettings().setTranscriptEngine(Engine::elevenLabs);
    EXPECT_EQ(f.model->transcribeButtonTitle(), QStringLiteral("Re-run · ElevenLabs"));
    EXPECT_EQ(f.model->transcribeEngineHelp(), QStringLiteral("No API key — add one in Settings."));
    EXPECT_EQ(f.model->languageMenuHelp(),
        QStringLiteral("Speech language for ElevenLabs Scribe. Auto uses the system language."));
    EXPECT_EQ(TranscriptPanelTexts::transcribeEngineHelp(Engine::elevenLabs, true),
        QStringLiteral("ElevenLabs Scribe (uses credits)."));

    f.model->setSource(TranscriptSource::microphone);
    EXPECT_EQ(f.model->sourceMenuHelp(),
        QStringLiteral("Which audio to caption. Microphone: Only the microphone recording."));

    f.model->chooseEngine(Engine::onDevice);
    EXPECT_EQ(f.app().elevenLabsSettings().transcriptEngine(), Engine::onDevice);
    EXPECT_TRUE(f.model->isWorking()) << "choosing an engine from the menu runs at once";
    f.model->chooseEngine(Engine::elevenLabs);
    EXPECT_EQ(f.app().elevenLabsSettings().transcriptEngine(), Engine::elevenLabs);
}

TEST(TranscriptCaptionsPanelModel, theStatusLine_warnsOfAMissingModelOnlyWhenNothingElseIsSaid)
{
    CaptionsPanelFixture f;
    f.held->modelInstalled = false;
    f.app().editorSettings().setTranscriptLanguageID(QStringLiteral("de_DE"));
    EXPECT_EQ(f.model->statusLine().kind, Model::StatusLine::Kind::none) << "captions mode says nothing";
    f.model->setMode(Model::Mode::transcript);
    const Model::StatusLine line = f.model->statusLine();
    EXPECT_EQ(line.kind, Model::StatusLine::Kind::languageUnavailable);
    EXPECT_EQ(line.text,
        QStringLiteral("On-device speech for German (Germany) is not available on this system. Install a speech model "
                       "for that language, or add an ElevenLabs key in Settings."));
    f.app().elevenLabsSettings().setTranscriptEngine(Engine::elevenLabs);
    EXPECT_EQ(f.model->statusLine().kind, Model::StatusLine::Kind::none);
}

TEST(TranscriptCaptionsPanelModel, theTranscriptFile_isSavedOnceRecordedAndFollowsUndo)
{
    CaptionsPanelFixture f;
    const auto before = f.undoNames().size();
    const ProjectTranscript transcript = transcriptOf({ makeCue(1, 2, QStringLiteral("Hello.")) });
    EXPECT_FALSE(f.model->persist(transcript));
    EXPECT_EQ(f.undoNames().size(), before + 1);
    EXPECT_EQ(f.undoNames().last(), QStringLiteral("SetTranscript"));
    EXPECT_FALSE(f.model->persist(transcript));
    EXPECT_EQ(f.undoNames().size(), before + 1) << "a second save adds nothing";
    EXPECT_TRUE(f.app().isAutosavePending());

    const QString file = QDir(f.package()).filePath(QStringLiteral("Transcript/transcript.json"));
    const QJsonObject stored = QJsonDocument::fromJson(test::readFileBytes(file)).object();
    EXPECT_EQ(stored.keys(), (QStringList { "cues", "language", "sourceLabel" }));
    EXPECT_EQ(
        TranscriptStore::read(f.package(), QStringLiteral("Transcript/transcript.json"), 3600).transcript, transcript);

    f.app().undo();
    EXPECT_FALSE(f.model->transcript()) << "no transcript yet, though the file stays";
    EXPECT_TRUE(QFileInfo::exists(file));
    f.app().redo();
    EXPECT_EQ(f.model->transcript(), transcript);

    EXPECT_FALSE(f.model->persist(transcriptOf({})));
    f.makeModel();
    ASSERT_TRUE(f.model->transcript()) << "an empty transcript is still a transcript";
    EXPECT_EQ(f.model->transcribeButtonTitle(), QStringLiteral("Re-run · On-device"));
}

TEST(TranscriptCaptionsPanelModel, cuesThatShareAnId_getNewOnesOnLoad_soAnEditReachesItsOwnCue)
{
    CaptionsPanelFixture f;
    const TranscriptCue first = makeCue(1, 2, QStringLiteral("one"));
    TranscriptCue third = first;
    third.start = 3;
    third.end = 4;
    third.text = QStringLiteral("three");
    f.saveTranscript(transcriptOf({ first, makeCue(2, 3, QStringLiteral("two")), third }));
    f.makeModel();
    f.model->setMode(Model::Mode::transcript);
    ASSERT_TRUE(f.model->transcript());
    const QList<TranscriptCue> cues = f.model->transcript()->cues;
    ASSERT_EQ(cues.size(), 3);
    EXPECT_EQ(cues[0].id, first.id);
    EXPECT_NE(cues[2].id, first.id);
    f.model->setCueText(cues[2].id, QStringLiteral("three, edited"));
    f.model->submitCues();
    const auto stored
        = TranscriptStore::read(f.package(), QStringLiteral("Transcript/transcript.json"), 3600).transcript;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cues[0].text, QStringLiteral("one"));
    EXPECT_EQ(stored->cues[2].text, QStringLiteral("three, edited"));
    EXPECT_EQ(stored->cues[2].id, cues[2].id) << "the new id is saved with the write";
}

TEST(TranscriptCaptionsPanelModel, cueEdits_areWrittenOnReturnFocusLossModeSwitchAndClose_neverAsCommands)
{
    CaptionsPanelFixture f;
    TranscriptCue cue = makeCue(1, 2, QStringLiteral("helo"));
    cue.wordTimings = { { 0, 0.5 } };
    f.saveTranscript(transcriptOf({ cue }));
    const auto history = f.undoNames();
    const auto stored = [&] {
        return TranscriptStore::read(f.package(), QStringLiteral("Transcript/transcript.json"), 3600).transcript;
    };
    f.model->setMode(Model::Mode::transcript);

    f.model->setCueText(cue.id, QStringLiteral("hello"));
    EXPECT_EQ(stored()->cues[0].text, QStringLiteral("helo")) << "typing writes nothing";
    f.model->submitCues();
    EXPECT_EQ(stored()->cues[0].text, QStringLiteral("hello"));
    EXPECT_EQ(stored()->cues[0].wordTimings, cue.wordTimings);
    EXPECT_EQ(stored()->cues[0].start, 1);

    f.model->setContentFocused(true);
    EXPECT_TRUE(f.controller->state().textContentFocused) << "Space types while a row has the focus";
    f.model->setCueText(cue.id, QStringLiteral("hello there"));
    f.model->setContentFocused(false);
    EXPECT_FALSE(f.controller->state().textContentFocused);
    EXPECT_EQ(stored()->cues[0].text, QStringLiteral("hello there"));

    f.model->setCueText(cue.id, QStringLiteral("switching"));
    f.model->setMode(Model::Mode::captions);
    EXPECT_EQ(stored()->cues[0].text, QStringLiteral("switching")) << "leaving the transcript writes its edits";

    f.model->setMode(Model::Mode::transcript);
    f.model->setCueText(cue.id, QStringLiteral("closing"));
    f.model->panelHidden();
    EXPECT_EQ(stored()->cues[0].text, QStringLiteral("closing"));
    EXPECT_EQ(f.undoNames(), history);
}

TEST(TranscriptCaptionsPanelModel, anUnwritableFolder_keepsTheEditsInMemoryUntilALaterReturn)
{
    CaptionsPanelFixture f;
    TranscriptCue cue = makeCue(1, 2, QStringLiteral("a"));
    f.saveTranscript(transcriptOf({ cue }));
    const QString folder = QDir(f.package()).filePath(QStringLiteral("Transcript"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    test::writeFileBytes(folder, "in the way");
    f.model->setCueText(cue.id, QStringLiteral("b"));
    f.model->submitCues();
    ASSERT_TRUE(f.model->status());
    EXPECT_EQ(f.model->transcript()->cues[0].text, QStringLiteral("b"));
    ASSERT_TRUE(QFile::remove(folder));
    f.model->submitCues();
    EXPECT_EQ(
        TranscriptStore::read(f.package(), QStringLiteral("Transcript/transcript.json"), 3600).transcript->cues[0].text,
        QStringLiteral("b"));
}

TEST(TranscriptCaptionsPanelModel, outsideTranscriptPaths_andCorruptFiles_giveNoTranscriptAndNoMessage)
{
    QTemporaryDir outside;
    const ProjectTranscript elsewhere = transcriptOf({ makeCue(0, 1, QStringLiteral("secret")) });
    QDir(outside.path()).mkpath(QStringLiteral("outside"));
    test::writeFileBytes(QDir(outside.path()).filePath(QStringLiteral("outside/transcript.json")),
        QJsonDocument(elsewhere.toJson()).toJson());
    const QString escape = QDir(QStringLiteral("../../.."))
                               .filePath(QDir(QStringLiteral("/")).relativeFilePath(outside.path())
                                   + QStringLiteral("/outside/transcript.json"));
    for (const QString& path : { escape, QDir(outside.path()).filePath(QStringLiteral("outside/transcript.json")),
             QStringLiteral("/dev/zero"), QStringLiteral("Transcript/transcript.json") }) {
        SCOPED_TRACE(path.toStdString());
        CaptionsPanelFixture f([&](VelotrineProject& project) { project.transcriptRelativePath = path; });
        test::writeFileBytes(QDir(f.package()).filePath(QStringLiteral("Transcript/transcript.json")), "{ not json");
        f.makeModel();
        EXPECT_FALSE(f.model->transcript());
        EXPECT_FALSE(f.model->status());
    }
    CaptionsPanelFixture f([](VelotrineProject& project) {
        project.transcriptRelativePath = QStringLiteral("Transcript/transcript.json");
    });
    test::writeFileBytes(QDir(f.package()).filePath(QStringLiteral("Transcript/transcript.json")), "{ not json");
    f.makeModel();
    EXPECT_FALSE(f.model->transcript());
    EXPECT_FALSE(f.model->persist(elsewhere)) << "the next save replaces the corrupt file";
    EXPECT_EQ(
        TranscriptStore::read(f.package(), QStringLiteral("Transcript/transcript.json"), 3600).transcript, elsewhere);
}

TEST(TranscriptCaptionsPanelModel, captionRows_listTopLevelCaptions_andReturnIsOneUndoStep)
{
    TimelineClip early = captionClip(1, 1, QStringLiteral("A"));
    TimelineClip twin = captionClip(1, 1, QStringLiteral("B"));
    TimelineClip bare = captionClip(3, 1, QString());
    bare.textStyle.reset();
    bare.label = QStringLiteral("bare");
    TimelineClip grouped = captionClip(0.5, 1, QStringLiteral("in group"));
    grouped.parentID = QUuid::createUuid();
    TimelineClip title = captionClip(0, 1, QStringLiteral("title"));
    title.kind = ClipKind::title;
    early.textStyle->wordTimings = { { 0, 0.4 } };
    CaptionsPanelFixture f([&](VelotrineProject& project) {
        project.timeline.clips.append({ bare, early, grouped, title, twin });
    });
    QList<QUuid> listed;
    for (const TimelineClip& clip : f.model->captionClips())
        listed.append(clip.id);
    EXPECT_EQ(listed, (QList<QUuid> { early.id, twin.id, bare.id }));

    const auto history = f.undoNames().size();
    f.model->commitCaptionText(early.id);
    EXPECT_EQ(f.undoNames().size(), history) << "Return without a change runs nothing";
    f.model->setCaptionDraft(early.id, QStringLiteral("A!"));
    f.model->commitCaptionText(early.id);
    ASSERT_EQ(f.undoNames().size(), history + 1);
    EXPECT_EQ(f.undoNames().last(), QStringLiteral("ModifyClip"));
    const TimelineClip* changed = clipNamed(f.current(), early.id);
    EXPECT_EQ(changed->textStyle->text, QStringLiteral("A!"));
    EXPECT_EQ(changed->label, QStringLiteral("A!"));
    EXPECT_EQ(changed->textStyle->wordTimings, early.textStyle->wordTimings);
    EXPECT_EQ(changed->start, early.start);
    EXPECT_EQ(changed->duration, early.duration);

    f.model->setCaptionDraft(bare.id, QStringLiteral("dressed"));
    f.model->commitCaptionText(bare.id);
    const TimelineClip* dressed = clipNamed(f.current(), bare.id);
    ASSERT_TRUE(dressed->textStyle);
    TextClipStyle expected = TextClipStyle::subtitleDefault(QStringLiteral("dressed"));
    EXPECT_EQ(*dressed->textStyle, expected);
    EXPECT_EQ(dressed->label, QStringLiteral("dressed"));
}

TEST(TranscriptCaptionsPanelModel, aCommittedDraft_neverRedoesAnUndoneEdit)
{
    TimelineClip clip = captionClip(1, 1, QStringLiteral("A"));
    CaptionsPanelFixture f([&](VelotrineProject& project) { project.timeline.clips.append(clip); });
    f.model->setContentFocused(true);
    f.model->setCaptionDraft(clip.id, QStringLiteral("B"));
    f.model->commitCaptionText(clip.id);
    ASSERT_EQ(f.undoNames().value(f.undoNames().size() - 1), QStringLiteral("ModifyClip"))
        << f.undoNames().join(' ').toStdString();
    f.app().undo();
    ASSERT_EQ(clipNamed(f.current(), clip.id)->textStyle->text, QStringLiteral("A"))
        << f.app().errorMessage().value_or("no error").toStdString() << f.undoNames().join(' ').toStdString();
    const auto history = f.undoNames();
    f.model->setContentFocused(false);
    EXPECT_EQ(f.undoNames(), history) << "no command runs";
    EXPECT_EQ(f.model->captionRowText(f.model->captionClips().front()), QStringLiteral("A"));

    f.model->setCaptionDraft(clip.id, QStringLiteral("pending"));
    f.model->setMode(Model::Mode::transcript);
    EXPECT_EQ(clipNamed(f.current(), clip.id)->textStyle->text, QStringLiteral("A")) << "drafts wait for captions mode";
    f.model->setMode(Model::Mode::captions);
    EXPECT_EQ(f.model->captionRowText(f.model->captionClips().front()), QStringLiteral("pending"));
    f.model->panelHidden();
    EXPECT_EQ(clipNamed(f.current(), clip.id)->textStyle->text, QStringLiteral("pending"));
}

TEST(TranscriptCaptionsPanelModel, theJump_playsOnOrParks)
{
    CaptionsPanelFixture f;
    PlayheadClock& clock = f.controller->session().clock();
    int playingChanges = 0;
    QObject::connect(&clock, &PlayheadClock::playingDidChange, [&] { ++playingChanges; });
    f.model->jump(2.5);
    EXPECT_DOUBLE_EQ(f.controller->state().playhead, 2.5);
    EXPECT_FALSE(clock.isPlaying());
    EXPECT_DOUBLE_EQ(clock.mediaAtAnchor(), 2.5);
    EXPECT_EQ(playingChanges, 0) << "a paused jump sends nothing";

    clock.startPlaying(0, 2);
    f.model->jump(4);
    EXPECT_TRUE(clock.isPlaying());
    EXPECT_DOUBLE_EQ(clock.mediaAtAnchor(), 4);
    EXPECT_DOUBLE_EQ(clock.rate(), 1);
}

TEST(TranscriptCaptionsPanelModel, placing_replacesOrStacks_selectsTheFirst_andReportsIt)
{
    TimelineClip low = captionClip(0.5, 1, QStringLiteral("low"), 0);
    TimelineClip high = captionClip(0.8, 1, QStringLiteral("high"), 2);
    TimelineClip grouped = captionClip(0.2, 1, QStringLiteral("kept"), 0);
    grouped.parentID = QUuid::createUuid();
    CaptionsPanelFixture f([&](VelotrineProject& project) { project.timeline.clips.append({ low, high, grouped }); });
    f.saveTranscript(transcriptOf({ makeCue(2, 3, QStringLiteral("One.")), makeCue(3, 3.5, QStringLiteral("  ")),
        makeCue(4, 5, QStringLiteral("Two.")) }));

    std::int64_t top = 0; // the lanes are resolved when the project opens
    for (const TimelineClip& clip : f.current().timeline.clips) {
        if (clip.kind == ClipKind::caption && !clip.parentID)
            top = std::max(top, clip.layerIndex);
    }
    ASSERT_GT(top, 0);
    f.model->setApplyMode(CaptionApplyMode::addAbove);
    EXPECT_EQ(f.harness.defaults().value(QStringLiteral("velotrine.editor.captionApplyMode")).toString(),
        QStringLiteral("addAbove"));
    f.model->applyCaptions();
    EXPECT_EQ(f.model->status(), QStringLiteral("Added 2 captions above existing."));
    QList<std::int64_t> layers;
    for (const TimelineClip& clip : f.current().timeline.clips) {
        if (clip.kind == ClipKind::caption && !clip.parentID && clip.id != low.id && clip.id != high.id)
            layers.append(clip.layerIndex);
    }
    EXPECT_EQ(layers, (QList<std::int64_t> { top + 1, top + 1 }));
    EXPECT_DOUBLE_EQ(f.controller->state().playhead, 2);
    ASSERT_EQ(f.controller->state().selection.clipIDs().size(), 1);
    const TimelineClip* first = clipNamed(f.current(), *f.controller->state().selection.clipIDs().begin());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->textStyle->text, QStringLiteral("One."));

    f.model->applyCaptions();
    EXPECT_EQ(clipNamed(f.current(), *f.controller->state().selection.clipIDs().begin())->layerIndex, top + 2);

    f.model->setApplyMode(CaptionApplyMode::replaceExisting);
    f.saveTranscript(transcriptOf({ makeCue(6, 7, QStringLiteral("Only.")) }));
    f.model->applyCaptions();
    EXPECT_EQ(f.model->status(), QStringLiteral("Placed 1 caption on the timeline."));
    QStringList left;
    for (const TimelineClip& clip : f.current().timeline.clips) {
        if (clip.kind == ClipKind::caption)
            left.append(clip.textStyle->text);
    }
    left.sort();
    EXPECT_EQ(left, (QStringList { "Only.", "kept" }));

    f.app().undo();
    ASSERT_TRUE(clipNamed(f.current(), low.id));
    ASSERT_TRUE(clipNamed(f.current(), high.id));
    EXPECT_EQ(clipNamed(f.current(), high.id)->layerIndex, top);
    EXPECT_EQ(clipNamed(f.current(), high.id)->textStyle->text, QStringLiteral("high"));
}

TEST(TranscriptCaptionsPanelModel, placing_afterAFailedSave_saysBoth_andBlankCuesAloneSayWhatToDo)
{
    CaptionsPanelFixture f;
    f.saveTranscript(transcriptOf({ makeCue(1, 2, QStringLiteral("A.")), makeCue(2, 3, QStringLiteral("B.")) }));
    const QString folder = QDir(f.package()).filePath(QStringLiteral("Transcript"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    test::writeFileBytes(folder, "in the way");
    f.model->applyCaptions();
    ASSERT_TRUE(f.model->status());
    EXPECT_TRUE(f.model->status()->startsWith(QStringLiteral("Placed 2 captions on the timeline. ")))
        << f.model->status()->toStdString();
    EXPECT_GT(f.model->status()->size(), QStringLiteral("Placed 2 captions on the timeline. ").size());

    ASSERT_TRUE(QFile::remove(folder));
    f.saveTranscript(transcriptOf({ makeCue(1, 2, QStringLiteral(" ")) }));
    const auto history = f.undoNames();
    f.model->applyCaptions();
    EXPECT_EQ(f.model->status(), QStringLiteral("Transcribe audio before generating captions."));
    EXPECT_EQ(f.undoNames(), history);
}

TEST(TranscriptCaptionsPanelModel, placingWhileAGroupIsOpen_keepsTheCaptionsAtTheTopLevel)
{
    const QUuid group = QUuid::createUuid();
    CaptionsPanelFixture f([&](VelotrineProject& project) {
        TimelineClip clip;
        clip.id = group;
        clip.track = TrackKind::overlays;
        clip.kind = ClipKind::group;
        clip.duration = MediaTime(10);
        project.timeline.clips.append(clip);
    });
    f.controller->mutate([&](EditorState& state) { state.compoundEditStack = { group }; });
    f.saveTranscript(transcriptOf({ makeCue(1, 2, QStringLiteral("A.")) }));
    f.model->applyCaptions();
    ASSERT_EQ(f.controller->state().selection.clipIDs().size(), 1);
    const TimelineClip* placed = clipNamed(f.current(), *f.controller->state().selection.clipIDs().begin());
    ASSERT_TRUE(placed);
    EXPECT_FALSE(placed->parentID) << "not attached to the open group";
}

TEST(TranscriptCaptionsPanelModel, theCaptionVerbs_runAsEntriesOfTheEditorsTable)
{
    CaptionsPanelFixture f;
    test::EntryRunLog runs(f.controller->session().actions());
    const qsizetype clips = f.current().timeline.clips.size();
    f.model->runAction(EditorActionID::addCaptionAtPlayhead);
    ASSERT_EQ(f.current().timeline.clips.size(), clips + 1);
    EXPECT_EQ(f.current().timeline.clips.last().kind, ClipKind::caption);
    f.model->runAction(EditorActionID::generateVoiceover);
    EXPECT_TRUE(f.controller->state().showGenerateVoiceover);
    f.model->runAction(EditorActionID::toggleVoiceoverRecord);
    EXPECT_EQ(runs.ran,
        (QList<EditorActionID> { EditorActionID::addCaptionAtPlayhead, EditorActionID::generateVoiceover,
            EditorActionID::toggleVoiceoverRecord }));
    f.controller->voiceoverRecorder().cancel();
}

} // namespace
} // namespace velotrine
