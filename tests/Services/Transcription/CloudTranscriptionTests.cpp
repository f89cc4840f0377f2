#include "Services/Transcription/CloudTranscription.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "TranscriptionTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(CloudTranscription, movieIsUploadedAsM4aWithTheLocalesCode_andTheCopyIsRemoved)
{
    test::PrivateTemporaryFolder temporary;
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("talk.mp4"));
    test::writeTone(movie, 2, TestPatternAudio::aac, {}, true);

    QStringList asked;
    QString uploaded;
    bool uploadedHasAudio = false;
    std::optional<QString> sentCode;
    CloudTranscription::SpeechToText service;
    service.languageCode = [&](const QString& id) -> std::optional<QString> {
        asked.append(id);
        return id == u"en_US" ? std::optional<QString>(QStringLiteral("eng")) : std::nullopt;
    };
    service.transcribe = [&](const QString& audio, const QString& key, const std::optional<QString>& code) {
        uploaded = audio;
        uploadedHasAudio = FFmpegMediaProbe().probe(audio).firstTrack(MediaTrackKind::audio) != nullptr;
        sentCode = code;
        EXPECT_EQ(key, QStringLiteral("user-key"));
        TranscriptCue cue;
        cue.text = QStringLiteral("Hello there.");
        return QList<TranscriptCue> { cue };
    };
    const auto cues = CloudTranscription::transcribeWithElevenLabs(
        movie, { QStringLiteral("en_US") }, QStringLiteral("user-key"), service);
    ASSERT_EQ(cues.size(), 1);
    EXPECT_EQ(cues[0].text, QStringLiteral("Hello there."));
    EXPECT_EQ(asked, QStringList { QStringLiteral("en_US") });
    EXPECT_EQ(sentCode, QStringLiteral("eng"));
    EXPECT_TRUE(uploaded.endsWith(u".m4a")) << uploaded.toStdString();
    EXPECT_TRUE(uploadedHasAudio);
    EXPECT_TRUE(temporary.leftovers().isEmpty());

    service.transcribe = [](const QString&, const QString&, const std::optional<QString>&) -> QList<TranscriptCue> {
        throw VelotrineError::transcriptionFailed(QStringLiteral("The service refused."));
    };
    EXPECT_THROW(CloudTranscription::transcribeWithElevenLabs(
                     movie, { QStringLiteral("en_US") }, QStringLiteral("user-key"), service),
        VelotrineError);
    EXPECT_TRUE(temporary.leftovers().isEmpty()) << "removed after a failure too";
}

} // namespace
} // namespace velotrine
