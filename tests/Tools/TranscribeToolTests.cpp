#include "../Services/Transcription/TranscriptionTestSupport.h"
#include "Core/Media/TranscriptStore.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A package with the spoken sentence (or silence) as its microphone recording, on the timeline
// at 2 s.
QString spokenPackage(const QTemporaryDir& dir, bool withSpeech)
{
    const QString package = dir.filePath(QStringLiteral("Spoken.zephyrcut"));
    QDir().mkpath(QDir(package).filePath(QStringLiteral("Audio")));
    const QString audio = QDir(package).filePath(QStringLiteral("Audio/microphone.wav"));
    if (withSpeech) {
        if (!test::speak(test::kSpokenSentence, audio))
            return {};
    } else {
        test::writeTone(audio, 3, TestPatternAudio::pcm, [](double) { return 0.0; });
    }
    VelotrineProject project;
    project.metadata.title = QStringLiteral("Spoken");
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = QStringLiteral("Audio/microphone.wav");
    project.media.append(media);
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::microphoneAudio;
    clip.track = TrackKind::microphone;
    clip.mediaID = media.id;
    clip.start = MediaTime(2);
    // As long as the recording: a longer clip would play it stretched.
    clip.duration = MediaTime(FFmpegMediaProbe().probe(audio).durationSeconds);
    project.timeline.clips.append(clip);
    ProjectPackageStore::writeProjectAtomically(project, QDir(package).filePath(QStringLiteral("project.json")));
    return package;
}

TEST(TranscribeTool, spokenProjectComesBackAsCuesOnTheTimeline)
{
    test::PrivateTemporaryFolder temporary;
    QTemporaryDir dir;
    const QString package = spokenPackage(dir, true);
    if (package.isEmpty())
        VELOTRINE_SKIP_WITHOUT("flite is not installed");
    const test::ToolRun run = test::runTool(
        { QStringLiteral("transcribe"), package, QStringLiteral("--language"), QStringLiteral("en_US") });
    ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    const QString heard = run.output.toLower();
    int found = 0;
    for (const QString& word : test::kSpokenSentence.split(u' '))
        found += heard.contains(word) ? 1 : 0;
    EXPECT_GE(found, 3) << run.output.toStdString();
    // Recorded on the project as the application records it.
    const QJsonObject project
        = QJsonDocument::fromJson(test::readFileBytes(QDir(package).filePath("project.json"))).object();
    EXPECT_EQ(project.value("transcriptRelativePath").toString(), TranscriptStore::kRelativePath);
    const auto transcript
        = TranscriptStore::read(package, project.value("transcriptRelativePath").toString(), 60).transcript;
    ASSERT_TRUE(transcript);
    EXPECT_EQ(transcript->sourceLabel, QStringLiteral("Edited timeline"));
    EXPECT_EQ(transcript->language, QStringLiteral("en_US"));
    ASSERT_FALSE(transcript->cues.isEmpty());
    EXPECT_GE(transcript->cues.first().start, 2.0 - 1e-6) << "in timeline time: the clip starts at 2 s";
    EXPECT_TRUE(temporary.leftovers().isEmpty()) << temporary.leftovers().join(u' ').toStdString();
}

TEST(TranscribeTool, silenceSaysSoAndStoresNothing_andBadUsageIsRefused)
{
    QTemporaryDir dir;
    const QString package = spokenPackage(dir, false);
    const test::ToolRun silent = test::runTool({ QStringLiteral("transcribe"), package });
    EXPECT_NE(silent.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("Transcript/transcript.json"))));
    EXPECT_FALSE((silent.output + silent.errorText).trimmed().isEmpty());

    EXPECT_EQ(test::runTool({ QStringLiteral("transcribe") }).exitCode, 2);
    EXPECT_EQ(
        test::runTool({ QStringLiteral("transcribe"), package, QStringLiteral("--source"), QStringLiteral("Timeline") })
            .exitCode,
        2);
    const test::ToolRun german = test::runTool(
        { QStringLiteral("transcribe"), package, QStringLiteral("--language"), QStringLiteral("de_DE") });
    EXPECT_EQ(german.exitCode, 1);
    EXPECT_TRUE(german.errorText.contains(u"German (Germany) speech recognition is not available"))
        << german.errorText.toStdString();
}

} // namespace
} // namespace velotrine
