// The sheet over the real speech services: the system voices of this machine, and the
// ElevenLabs client against the tests' own loopback server.

#include "VoiceoverSheetFixture.h"

#include "../../../Services/Transcription/TranscriptionTestSupport.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Speech/MacSpeechSynthesizer.h"
#include "Support/LoopbackHttpServer.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// Generates with the sheet and returns the placed clip, or none.
std::optional<TimelineClip> placedWithSheet(test::VoiceoverSheetHarness& h, std::shared_ptr<VoiceoverSpeech> speech,
    const QString& script, const std::function<void(GenerateVoiceoverSheet&)>& choose)
{
    GenerateVoiceoverSheet::Services services;
    services.model.speech = std::move(speech);
    auto sheet = h.sheet(1.5, std::nullopt, std::move(services));
    if (!test::waitUntil([&] { return !sheet->model().isLoadingVoices(); }, 60000))
        return std::nullopt;
    choose(*sheet);
    sheet->scriptEditor()->setPlainText(script);
    EXPECT_FALSE(sheet->model().isGenerateDisabled()) << sheet->model().status().value_or(QString()).toStdString();
    sheet->model().generate();
    if (!test::waitUntil([&] { return !sheet->model().isGenerating(); }, 120000) || h.placed.isEmpty()) {
        ADD_FAILURE() << sheet->model().status().value_or(QString()).toStdString();
        return std::nullopt;
    }
    for (const TimelineClip& clip : h.state().currentProject()->timeline.clips)
        if (clip.id == h.placed.last())
            return clip;
    return std::nullopt;
}

void expectPlayableTake(AppState& app, const TimelineClip& clip, const QString& pattern)
{
    const VelotrineProject& project = *app.currentProject();
    const auto media = std::find_if(project.media.cbegin(), project.media.cend(),
        [&](const MediaReference& entry) { return entry.id == clip.mediaID; });
    ASSERT_NE(media, project.media.cend());
    EXPECT_TRUE(QRegularExpression(pattern).match(media->relativePath).hasMatch()) << media->relativePath.toStdString();
    const MediaAsset asset = FFmpegMediaProbe().probe(QDir(*app.currentPackageURL()).filePath(media->relativePath));
    int audioTracks = 0;
    for (const MediaTrack& track : asset.tracks)
        audioTracks += track.kind == MediaTrackKind::audio ? 1 : 0;
    EXPECT_EQ(audioTracks, 1);
    ASSERT_NE(asset.firstTrack(MediaTrackKind::audio), nullptr);
    EXPECT_EQ(asset.firstTrack(MediaTrackKind::audio)->codecName, "aac");
    EXPECT_NEAR(clip.duration.seconds, asset.durationSeconds, 0.05);
    EXPECT_EQ(clip.start, MediaTime(1.5));
}

TEST(VoiceoverSpeech, flitesAndEspeaksVoices_speakIntoTheOpenPackage_andTheTakeLastsAsLongAsItsFile)
{
    test::PrivateTemporaryFolder temporary;
    const QString flite = MacSpeechSynthesizer::defaultVoiceID(QStringLiteral("en_US"));
    const QString espeak = MacSpeechSynthesizer::defaultVoiceID(QStringLiteral("fr_FR"));
    if (!flite.startsWith(QLatin1String("flite/")) || !espeak.startsWith(QLatin1String("espeak/")))
        VELOTRINE_SKIP_WITHOUT("flite's and espeak-ng's voices");
    for (const QString& voice : { flite, espeak }) {
        test::VoiceoverSheetHarness h;
        h.open();
        const std::optional<TimelineClip> clip
            = placedWithSheet(h, VoiceoverSpeech::platform(QUrl()), QStringLiteral("Hello from the voiceover sheet."),
                [&](GenerateVoiceoverSheet& sheet) { sheet.model().setSelectedMacVoiceID(voice); });
        ASSERT_TRUE(clip) << voice.toStdString();
        expectPlayableTake(h.state(), *clip, QStringLiteral("^Audio/Generated/tts-mac-[0-9A-F-]{36}\\.m4a$"));
        EXPECT_EQ(h.store().preferredMacVoiceID(), voice);
    }
    EXPECT_TRUE(temporary.leftovers().isEmpty()) << temporary.leftovers().join(u' ').toStdString();
}

TEST(VoiceoverSpeech, theCloudRoad_loadsTheAccountsVoices_andPlacesTheSpokenTake)
{
    test::LoopbackHttpServer server;
    const QByteArray mp3 = test::makeMp3Tone(1.2);
    server.handler = [&](const test::LoopbackHttpServer::Request& request) {
        if (request.path() == "/v2/voices")
            return test::LoopbackHttpServer::json(200,
                request.query().contains("voice_type=saved")
                    ? QByteArray(R"({"voices":[{"voice_id":"v-cal","name":"Cal"}],"has_more":false})")
                    : QByteArray(R"({"voices":[{"voice_id":"v-ann","name":"Ann","labels":{"language":"en"}},)"
                                 R"({"voice_id":"v-cal","name":"Cal"}],"has_more":false})"));
        if (request.path() == "/v1/text-to-speech/v-ann")
            return test::LoopbackHttpServer::Reply { 200, mp3, { { "Content-Type", "audio/mpeg" } } };
        return test::LoopbackHttpServer::Reply { 404, {}, {} };
    };
    test::VoiceoverSheetHarness h(QStringLiteral("loopback-key"));
    h.open();
    h.store().setVoiceoverEngine(VoiceoverEngine::elevenLabs);
    const std::optional<TimelineClip> clip = placedWithSheet(h, VoiceoverSpeech::platform(server.baseUrl()),
        QStringLiteral("Cloud words for the tour."), [](GenerateVoiceoverSheet& sheet) {
            EXPECT_EQ(sheet.model().status(), QStringLiteral("2 voices \u00B7 1 saved."));
            EXPECT_EQ(sheet.model().selectedVoiceID(), QStringLiteral("v-cal")) << "the first pinned voice";
            sheet.model().setFavoritesOnly(false);
            sheet.model().setSelectedVoiceID(QStringLiteral("v-ann"));
        });
    ASSERT_TRUE(clip);
    expectPlayableTake(h.state(), *clip, QStringLiteral("^Audio/Generated/tts-[0-9A-F-]{36}\\.m4a$"));
    EXPECT_EQ(h.store().preferredVoiceID(), QStringLiteral("v-ann"));
    for (const auto& request : server.requests())
        EXPECT_EQ(request.header("xi-api-key"), "loopback-key");
}

} // namespace
} // namespace velotrine
