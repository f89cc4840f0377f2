// The panel's transcription run step by step over held services: its progress texts in the
// status line and the banner, its result, what it saves and records, and what it leaves.

#include "CaptionsPanelFixture.h"

#include "Support/EventLoopWait.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::CaptionsPanelFixture;
using Model = TranscriptCaptionsPanelModel;

struct Seen {
    std::optional<QString> status;
    std::optional<QString> banner;
};
Seen seen(CaptionsPanelFixture& f) { return { f.model->status(), f.app().processingMessage() }; }

TEST(TranscriptionRun, theEditedTimeline_isMixedTranscribedSavedAndRecorded_step_by_step)
{
    const struct {
        const char* name;
        enum class End { success, recognitionFails, saveFails } end;
        QString result;
    } cases[] = {
        { "success", decltype(cases[0].end)::success, QStringLiteral("3 lines from Edited timeline.") },
        { "recognition fails", decltype(cases[0].end)::recognitionFails, QStringLiteral("The recogniser broke.") },
        { "save fails", decltype(cases[0].end)::saveFails, QString() },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CaptionsPanelFixture f;
        if (test.end == decltype(test.end)::saveFails) // a file where the folder must go
            test::writeFileBytes(QDir(f.package()).filePath(QStringLiteral("Transcript")), "x");
        ASSERT_EQ(f.model->source(), TranscriptSource::timeline);
        f.model->transcribeCurrent();
        EXPECT_TRUE(f.model->isWorking());
        EXPECT_EQ(seen(f).status, QStringLiteral("Mixing edited timeline…"));
        EXPECT_EQ(seen(f).banner, QStringLiteral("Mixing edited timeline…"));
        EXPECT_FALSE(f.model->canTranscribe()) << "no second run while one goes";

        ASSERT_TRUE(test::waitUntil([&] { return f.held->mix.waiting(); }));
        f.held->mix.release(f.writeMixFile());
        ASSERT_TRUE(test::waitUntil([&] { return f.held->recognition.waiting(); }));
        EXPECT_EQ(seen(f).status, QStringLiteral("Transcribing…"));
        EXPECT_EQ(seen(f).banner, QStringLiteral("Transcribing…"));

        if (test.end == decltype(test.end)::recognitionFails)
            f.held->recognition.fail(QStringLiteral("The recogniser broke."));
        else
            f.held->recognition.release({ test::makeCue(0.5, 1, QStringLiteral("One.")),
                test::makeCue(1.5, 2, QStringLiteral("Two.")), test::makeCue(2.5, 3, QStringLiteral("Three.")) });
        ASSERT_TRUE(test::waitUntil([&] { return !f.model->isWorking(); }));

        EXPECT_FALSE(seen(f).banner) << "the run's own banner text is cleared";
        EXPECT_TRUE(f.temporary.leftovers().isEmpty()) << f.temporary.leftovers().join(' ').toStdString();
        if (test.end == decltype(test.end)::success) {
            EXPECT_EQ(f.statuses, (QStringList { "Mixing edited timeline…", "Transcribing…", test.result }));
            EXPECT_EQ(f.banners, (QStringList { "Mixing edited timeline…", "Transcribing…", "" }));
            ASSERT_TRUE(f.model->transcript());
            EXPECT_EQ(f.model->transcript()->cues.size(), 3);
            EXPECT_EQ(f.model->transcript()->sourceLabel, QStringLiteral("Edited timeline"));
            EXPECT_EQ(f.model->transcript()->language, QStringLiteral("en_US"));
            EXPECT_EQ(f.current().transcriptRelativePath, QStringLiteral("Transcript/transcript.json"));
            EXPECT_EQ(f.undoNames().value(f.undoNames().size() - 1), QStringLiteral("SetTranscript"));
        } else if (test.end == decltype(test.end)::recognitionFails) {
            EXPECT_EQ(seen(f).status, test.result);
            EXPECT_FALSE(f.current().transcriptRelativePath);
        } else {
            ASSERT_TRUE(seen(f).status);
            EXPECT_FALSE(seen(f).status->contains(u"line")) << seen(f).status->toStdString();
            EXPECT_FALSE(f.model->transcript());
            EXPECT_FALSE(f.current().transcriptRelativePath);
        }
    }
}

TEST(TranscriptionRun, endings_byEngineSourceAndResult)
{
    using Engine = TranscriptEnginePreference;
    const struct {
        const char* name;
        Engine engine;
        QString key;
        std::optional<TranscriptSource> source; // none: the preselected timeline
        QList<TranscriptCue> cues;
        QStringList statuses;
        QStringList calls; // the services asked, in order
    } cases[] = {
        { "the voiceover with one cue", Engine::onDevice, {}, TranscriptSource::voiceover,
            { test::makeCue(0, 1, QStringLiteral("Hi.")) }, { "Preparing…", "Transcribing…", "1 line from Voiceover." },
            { "authorization", "onDevice en_US", "align" } },
        { "elevenLabs without a key", Engine::elevenLabs, QStringLiteral("  "), std::nullopt, {},
            { "Mixing edited timeline…", "Add your ElevenLabs API key in Settings → Voice & Captions." }, {} },
        { "elevenLabs with a key uploads with the trimmed key", Engine::elevenLabs, QStringLiteral(" k1 "),
            TranscriptSource::microphone, { test::makeCue(0, 1, QStringLiteral("Hi.")) },
            { "Preparing…", "Transcribing with ElevenLabs…", "1 line from Microphone." },
            { "cloud en_US k1", "align" } },
        { "auto with a key stays on this computer", Engine::automatic, QStringLiteral("k1"),
            TranscriptSource::microphone,
            { test::makeCue(0, 1, QStringLiteral("A.")), test::makeCue(1, 2, QStringLiteral("B.")) },
            { "Preparing…", "Transcribing…", "2 lines from Microphone." },
            { "authorization", "onDevice en_US", "align" } },
        { "no cue from the microphone", Engine::onDevice, {}, TranscriptSource::microphone, {},
            { "Preparing…", "Transcribing…", "No speech was recognized." },
            { "authorization", "onDevice en_US", "align" } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CaptionsPanelFixture f([](VelotrineProject& project) {
            MediaReference take;
            take.id = QUuid::createUuid();
            take.relativePath = QStringLiteral("Audio/voiceover-1.m4a");
            project.media.append(take);
        });
        test::writeFileBytes(QDir(f.package()).filePath(QStringLiteral("Audio/voiceover-1.m4a")), "x");
        f.app().elevenLabsSettings().setTranscriptEngine(test.engine);
        f.app().elevenLabsSettings().setAPIKeyDraft(test.key);
        if (test.source)
            f.model->setSource(*test.source);
        f.statuses.clear();
        f.model->transcribeCurrent();
        if (!test.calls.isEmpty()) {
            ASSERT_TRUE(test::waitUntil([&] { return f.held->recognition.waiting(); }));
            f.held->recognition.release(test.cues);
        }
        ASSERT_TRUE(test::waitUntil([&] { return !f.model->isWorking(); }));
        EXPECT_EQ(f.held->calls, test.calls);
        EXPECT_EQ(f.statuses, test.statuses);
        EXPECT_FALSE(seen(f).banner);
        EXPECT_EQ(f.current().transcriptRelativePath.has_value(), !test.calls.isEmpty())
            << "an empty result is still saved and recorded";
    }
}

TEST(TranscriptionRun, aMusicOnlyTimeline_savesTheEmptyTranscript_andSaysWhy)
{
    CaptionsPanelFixture f([](VelotrineProject& project) {
        project.timeline.clips.front().isMuted = true;
        MediaReference song;
        song.id = QUuid::createUuid();
        song.relativePath = QStringLiteral("Audio/song.m4a");
        project.media.append(song);
        TimelineClip music;
        music.id = QUuid::createUuid();
        music.track = TrackKind::music;
        music.kind = ClipKind::music;
        music.duration = MediaTime(4);
        music.mediaID = song.id;
        project.timeline.clips.append(music);
    });
    test::writeFileBytes(QDir(f.package()).filePath(QStringLiteral("Audio/song.m4a")), "x");
    ASSERT_TRUE(f.model->sources().contains(TranscriptSource::timeline));
    f.model->setSource(TranscriptSource::timeline);
    f.model->transcribeCurrent();
    ASSERT_TRUE(test::waitUntil([&] { return f.held->mix.waiting(); }));
    f.held->mix.release(f.writeMixFile());
    ASSERT_TRUE(test::waitUntil([&] { return f.held->recognition.waiting(); }));
    f.held->recognition.release({});
    ASSERT_TRUE(test::waitUntil([&] { return !f.model->isWorking(); }));
    EXPECT_EQ(f.model->status(), QStringLiteral("No speech on the timeline (music and SFX cannot be transcribed)."));
    ASSERT_TRUE(f.model->transcript());
    EXPECT_TRUE(f.model->transcript()->cues.isEmpty());
    EXPECT_TRUE(f.current().transcriptRelativePath);
}

TEST(TranscriptionRun, theBanner_keepsOtherTexts_andAnEarlyFailureLeavesNoProgressText)
{
    {
        CaptionsPanelFixture f;
        f.model->setSource(TranscriptSource::microphone);
        f.model->transcribeCurrent();
        ASSERT_TRUE(test::waitUntil([&] { return f.held->recognition.waiting(); }));
        f.app().setProcessingMessage(QStringLiteral("Exporting…"));
        f.held->recognition.release({ test::makeCue(0, 1, QStringLiteral("Hi.")) });
        ASSERT_TRUE(test::waitUntil([&] { return !f.model->isWorking(); }));
        EXPECT_EQ(f.app().processingMessage(), QStringLiteral("Exporting…"));
    }
    {
        CaptionsPanelFixture f;
        f.held->failAtOnce = QStringLiteral("English (United States) speech recognition failed.");
        f.model->setSource(TranscriptSource::microphone);
        f.model->transcribeCurrent();
        ASSERT_TRUE(test::waitUntil([&] { return !f.model->isWorking(); }));
        // Anything late would land on the next turns of the event loop.
        ASSERT_TRUE(test::runUntilIdle());
        EXPECT_EQ(f.model->status(), *f.held->failAtOnce);
        EXPECT_FALSE(f.app().processingMessage());
    }
}

TEST(TranscriptionRun, aRefusedPermission_endsTheRun_unlessAutoHasAKey)
{
    CaptionsPanelFixture f;
    f.held->authorization = OnDeviceTranscription::Authorization::denied;
    f.model->setSource(TranscriptSource::microphone);
    f.model->transcribeCurrent();
    ASSERT_TRUE(test::waitUntil([&] { return !f.model->isWorking(); }));
    EXPECT_EQ(
        f.model->status(), QStringLiteral("Allow speech recognition for Zephyrcut in your system's privacy settings."));
    EXPECT_EQ(f.held->calls, QStringList { QStringLiteral("authorization") });
}

TEST(TranscriptionRun, aRunThatOutlivesItsPanelAndProject_touchesOnlyItsOwnPackage)
{
    CaptionsPanelFixture f;
    f.model->setSource(TranscriptSource::microphone);
    f.model->transcribeCurrent();
    ASSERT_TRUE(test::waitUntil([&] { return f.held->recognition.waiting(); }));
    f.model.reset(); // the section closed
    const QString first = f.package();
    VelotrineProject other = test::titledProject(QStringLiteral("Other"));
    f.harness.openWith(QStringLiteral("Other.zephyrcut"), other);
    const auto otherHistory = f.undoNames();
    f.app().stopAutosave();
    f.held->recognition.release({ test::makeCue(0, 1, QStringLiteral("Hi.")) });
    ASSERT_TRUE(test::waitUntil([&] { return !f.app().processingMessage(); }));
    EXPECT_TRUE(QFileInfo::exists(QDir(first).filePath(QStringLiteral("Transcript/transcript.json"))))
        << "the transcript goes into the package the run started with";
    EXPECT_FALSE(f.current().transcriptRelativePath) << "the other project records nothing";
    EXPECT_EQ(f.undoNames(), otherHistory);
    EXPECT_FALSE(f.app().isAutosavePending());

    // Its package deleted meanwhile: nothing makes the folder again.
    f.makeModel();
    f.model->transcribeCurrent();
    const QString second = f.harness.packageURL(QStringLiteral("Other.zephyrcut"));
    ASSERT_TRUE(test::waitUntil([&] { return f.held->mix.waiting(); }));
    ASSERT_TRUE(QDir(second).removeRecursively());
    f.held->mix.release(f.writeMixFile());
    ASSERT_TRUE(test::waitUntil([&] { return f.held->recognition.waiting(); }));
    f.held->recognition.release({ test::makeCue(0, 1, QStringLiteral("Hi.")) });
    ASSERT_TRUE(test::waitUntil([&] { return !f.model->isWorking(); }));
    EXPECT_FALSE(QFileInfo::exists(second)) << "the package folder is never made again";
    EXPECT_EQ(f.model->status(), QStringLiteral("The transcript could not be saved inside the project."));
}

} // namespace
} // namespace velotrine
