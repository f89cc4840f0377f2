#include "AI/Providers/ElevenLabsClient.h"
#include "AI/Providers/ElevenLabsClientError.h"
#include "AI/Providers/ElevenLabsRequests.h"
#include "Core/Media/Mp3Frames.h"
#include "Core/Utilities/JsonReader.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Support/FolderEntries.h"
#include "Support/FutureWait.h"
#include "Support/HostilePackage.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::LoopbackHttpServer;

constexpr const char* kKey = "fake-test-key";

class ElevenLabsClientTest : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    ElevenLabsClient client { server.baseUrl() };
    QTemporaryDir folder;

    QString audioFile(const QString& name, const QByteArray& bytes = "RIFF-audio-bytes")
    {
        const QString path = folder.filePath(name);
        test::writeFileBytes(path, bytes);
        return path;
    }
    void answer(LoopbackHttpServer::Reply reply)
    {
        server.handler = [reply](const LoopbackHttpServer::Request&) { return reply; };
    }
    QJsonObject onlyBody()
    {
        EXPECT_EQ(server.requests().size(), 1);
        return server.requests().isEmpty() ? QJsonObject()
                                           : QJsonDocument::fromJson(server.requests().front().body).object();
    }
};

TEST_F(ElevenLabsClientTest, speechToText_uploadsTheFormByteForByte)
{
    answer(LoopbackHttpServer::json(200, R"({"text":"hi","words":[]})"));
    const struct {
        QString fileName;
        std::optional<QString> language;
        QByteArray mime;
    } cases[] = {
        { "take.M4A", QStringLiteral("eng"), "audio/mp4" },
        { "take.wav", std::nullopt, "audio/wav" },
        { "take.ogg", QString(), "application/octet-stream" },
        { "we\"ird\r\nname.wav", std::nullopt, "audio/wav" },
    };
    for (const auto& test : cases) {
        server.clear();
        const QByteArray bytes = "audio\r\n--bytes\x01";
        const QString path = audioFile(test.fileName, bytes);
        ASSERT_FALSE(test::waitForFailure(client.transcribe(path, QStringLiteral("  %1 ").arg(kKey), test.language)));
        ASSERT_EQ(server.requests().size(), 1);
        const LoopbackHttpServer::Request& request = server.requests().front();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/v1/speech-to-text");
        EXPECT_EQ(request.header("xi-api-key"), kKey);
        EXPECT_FALSE(request.hasHeader("Accept"));
        const QByteArray contentType = request.header("Content-Type");
        const QRegularExpression pattern("^multipart/form-data; boundary=(VelotrineBoundary[0-9A-F]{32})$");
        const auto match = pattern.match(QString::fromLatin1(contentType));
        ASSERT_TRUE(match.hasMatch()) << contentType.toStdString();
        const QByteArray boundary = match.captured(1).toLatin1();
        const auto field = [&](const QByteArray& name, const QByteArray& value) {
            return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value
                + "\r\n";
        };
        QByteArray expected = field("model_id", "scribe_v2");
        if (test.language && !test.language->isEmpty())
            expected += field("language_code", test.language->toUtf8());
        expected += field("timestamps_granularity", "word");
        QByteArray fileName = test.fileName.toUtf8();
        fileName.replace("\"", "%22").replace("\r", "").replace("\n", "");
        expected += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName
            + "\"\r\nContent-Type: " + test.mime + "\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
        EXPECT_EQ(request.body, expected) << test.fileName.toStdString();
    }
}

TEST_F(ElevenLabsClientTest, jsonRequests_carryTheirPathsHeadersAndBodies)
{
    answer(LoopbackHttpServer::Reply { 200, "ID3-bytes", {} });
    const auto expectJson = [&](const LoopbackHttpServer::Request& request) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "audio/mpeg");
        EXPECT_EQ(request.header("xi-api-key"), kKey);
        EXPECT_FALSE(request.body.contains('\n')) << "compact JSON";
    };

    const struct {
        std::optional<double> seconds;
        std::optional<double> sent;
    } effects[] = { { 45, 30 }, { 0.1, 0.5 }, { 7.5, 7.5 }, { std::nullopt, std::nullopt } };
    for (const auto& test : effects) {
        server.clear();
        EXPECT_FALSE(test::waitForFailure(client.generateSoundEffect(" Whoosh ", kKey, test.seconds)));
        const QJsonObject body = onlyBody();
        expectJson(server.requests().front());
        EXPECT_EQ(server.requests().front().target, "/v1/sound-generation?output_format=mp3_44100_128");
        EXPECT_EQ(body.value("text"), "Whoosh");
        EXPECT_EQ(body.value("model_id"), "eleven_text_to_sound_v2");
        EXPECT_EQ(body.contains("duration_seconds"), test.sent.has_value());
        if (test.sent) {
            EXPECT_DOUBLE_EQ(body.value("duration_seconds").toDouble(), *test.sent);
        }
    }

    const struct {
        std::optional<int> lengthMs;
        std::optional<int> sent;
        bool instrumental;
    } music[] = { { 1000, 3000, true }, { 900000, 600000, false }, { std::nullopt, std::nullopt, true } };
    for (const auto& test : music) {
        server.clear();
        EXPECT_FALSE(test::waitForFailure(client.generateMusic("calm piano", kKey, test.lengthMs, test.instrumental)));
        const QJsonObject body = onlyBody();
        expectJson(server.requests().front());
        EXPECT_EQ(server.requests().front().target, "/v1/music?output_format=mp3_44100_128");
        EXPECT_EQ(body.value("prompt"), "calm piano");
        EXPECT_EQ(body.value("model_id"), "music_v2");
        ASSERT_TRUE(body.value("force_instrumental").isBool());
        EXPECT_EQ(body.value("force_instrumental").toBool(), test.instrumental);
        EXPECT_EQ(body.contains("music_length_ms"), test.sent.has_value());
        if (test.sent) {
            EXPECT_EQ(body.value("music_length_ms").toInt(), *test.sent);
        }
    }

    // Text to speech: a garbage reply fails the conversion, but the request is what counts here.
    server.clear();
    test::waitForFailure(client.synthesizeToPackage(" Hello ", "a/../b?x", kKey, folder.path()));
    const QJsonObject body = onlyBody();
    expectJson(server.requests().front());
    EXPECT_EQ(server.requests().front().target, "/v1/text-to-speech/a%2F..%2Fb%3Fx");
    EXPECT_EQ(body,
        test::jsonObject(R"({"text":"Hello","model_id":"eleven_multilingual_v2","output_format":"mp3_44100_128"})"));
}

TEST_F(ElevenLabsClientTest, failures_readInTheUsersWords)
{
    const QString rejected = "ElevenLabs rejected the API key (401). In Speeches permissions, enable Text to Speech, "
                             "Voices (Read), Sound Effects, and Music Generation as needed.";
    const struct {
        int status;
        QByteArray body;
        QString message;
    } cases[] = {
        { 401, R"({"detail":{"message":"x"}})", rejected },
        { 429, R"({"detail":"slow"})", "ElevenLabs rate limit or quota exceeded. Try again later." },
        { 422, R"({"detail":"Voice not found"})", "Voice not found" },
        { 400, R"({"message":"Bad prompt"})", "Bad prompt" },
        { 500, "", "ElevenLabs request failed (500)." },
        { 500, "{}", "Internal Server Error" },
        { 503, "  upstream down \n", "ElevenLabs request failed (503 Service Unavailable)." },
        { 500, "<!DOCTYPE html><html><body><h1>Oops</h1><p>Something broke.</p></body></html>",
            "ElevenLabs request failed (500 Internal Server Error)." },
        { 502, R"(["not", "an object"])", "ElevenLabs request failed (502 Bad Gateway)." },
        { 200, "", "ElevenLabs returned no audio." },
    };
    for (const auto& test : cases) {
        answer(LoopbackHttpServer::json(test.status, test.body));
        EXPECT_EQ(test::failureText(test::waitForFailure(client.generateSoundEffect("boom", kKey, std::nullopt))),
            test.message)
            << test.status << " " << test.body.toStdString();
    }
}

// The service's message, whatever it holds, reads as a short line without the user's key.
TEST_F(ElevenLabsClientTest, theServicesMessage_isShortPrintableAndHoldsNoPartOfTheKey)
{
    const QString key = QStringLiteral("sk_3f9a1c7e5b2d8f04a6c19e7b3d5f2a8c0e4b6d9f1a3c5e7b");
    const QString zeroWidth = QStringLiteral("\u200b");
    const struct {
        const char* name;
        int status;
        QString message; // "%1" stands for the key
        QString shown; // empty: only the properties are checked
    } cases[] = {
        { "echoed", 400, "Invalid API key: %1", "Invalid API key: [API key]" },
        { "terminal escapes", 422, "\x1b[2J\x1b]0;owned\x07Quota of %1 reached\x1b[0m",
            "[2J]0;ownedQuota of [API key] reached[0m" },
        { "line breaks and an override", 500, "line one\nline two\r\n\u202egnp.exe", "line one line two gnp.exe" },
        { "the key split", 500, "key " + key.left(9) + zeroWidth + key.mid(9, 20) + "\n" + key.mid(29) + " refused",
            "key [API key] refused" },
        { "part of the key", 500, "prefix " + key.left(20) + "...", {} },
        { "the key at the cut", 500, QString(295, u'a') + " %1", {} },
        { "eight megabytes", 500, QString(8 * 1024 * 1024, u'x'), {} },
        { "many keys", 500, QStringLiteral("%1 ").repeated(200), {} },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QString message = QString(test.message).replace(QStringLiteral("%1"), key);
        QJsonObject body;
        body.insert("detail", QJsonObject { { "message", message } });
        answer(LoopbackHttpServer::json(test.status, QJsonDocument(body).toJson(QJsonDocument::Compact)));
        const QString shown
            = test::failureText(test::waitForFailure(client.generateSoundEffect("boom", key, std::nullopt)));
        if (!test.shown.isEmpty()) {
            EXPECT_EQ(shown, test.shown);
        }
        EXPECT_LE(shown.size(), ElevenLabsRequests::kMaxMessageCharacters);
        EXPECT_FALSE(shown.isEmpty());
        for (const char32_t code : shown.toUcs4()) {
            const QChar::Category category = QChar::category(code);
            EXPECT_TRUE(category != QChar::Other_Control && category != QChar::Other_Format
                && category != QChar::Other_Surrogate && category != QChar::Other_NotAssigned
                && category != QChar::Separator_Line && category != QChar::Separator_Paragraph)
                << "U+" << std::hex << unsigned(code);
        }
        for (qsizetype from = 0; from + ElevenLabsRequests::kKeyFragmentCharacters <= key.size(); ++from)
            EXPECT_FALSE(shown.contains(key.mid(from, ElevenLabsRequests::kKeyFragmentCharacters)))
                << shown.toStdString();
    }
}

TEST_F(ElevenLabsClientTest, blankInput_failsBeforeAnythingIsSent)
{
    const QString noKey = QStringLiteral("Add your ElevenLabs API key in Settings \u2192 Voice & Captions.");
    const QString wav = audioFile("take.wav");
    const struct {
        const char* name;
        QFuture<void> call;
        QString message;
    } cases[] = {
        { "effect", client.generateSoundEffect("boom", "  \n ", 2).then([](QByteArray) {}), noKey },
        { "music", client.generateMusic("boom", " ", 3000, true).then([](QByteArray) {}), noKey },
        { "blank prompt", client.generateSoundEffect("  ", kKey, 2).then([](QByteArray) {}),
            "Enter text to generate audio." },
        { "speech to text", client.transcribe(wav, "   ", std::nullopt).then([](ElevenLabsTranscriptResult) {}),
            noKey },
        { "missing file",
            client.transcribe(folder.filePath("none.wav"), " ", std::nullopt).then([](ElevenLabsTranscriptResult) {}),
            noKey },
        { "empty file",
            client.transcribe(audioFile("empty.wav", ""), kKey, std::nullopt).then([](ElevenLabsTranscriptResult) {}),
            "ElevenLabs returned no audio." },
        { "speech", client.synthesizeToPackage("Hi", "voice", " ", folder.path()).then([](GeneratedSpeech) {}), noKey },
        { "no voice", client.synthesizeToPackage("Hi", "  ", kKey, folder.path()).then([](GeneratedSpeech) {}),
            "Could not read ElevenLabs response: Pick a voice first." },
        { "dot dot voice", client.synthesizeToPackage("Hi", "..", kKey, folder.path()).then([](GeneratedSpeech) {}),
            "Could not read ElevenLabs response: Pick a voice first." },
        { "no script", client.synthesizeToPackage(" ", "", "", folder.path()).then([](GeneratedSpeech) {}),
            "Enter text to generate audio." },
    };
    for (const auto& test : cases)
        EXPECT_EQ(test::failureText(test::waitForFailure(test.call)), test.message) << test.name;
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(test::folderEntries(folder.path()), QStringList({ "empty.wav", "take.wav" }));
}

TEST_F(ElevenLabsClientTest, aRedirect_isAFailure_andTheKeyGoesNowhereElse)
{
    LoopbackHttpServer elsewhere;
    elsewhere.handler = [](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply { 200, "ID3", {} }; };
    answer(LoopbackHttpServer::Reply { 302, {}, { { "Location", elsewhere.baseUrl().toEncoded() + "/steal" } } });
    const std::exception_ptr failure = test::waitForFailure(client.generateSoundEffect("boom", kKey, std::nullopt));
    EXPECT_EQ(test::failureText(failure), "ElevenLabs request failed (302).");
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(ElevenLabsClientTest, onlyHttpsOrLoopbackAddresses_areUsed)
{
    for (const char* address : { "http://localhost:1", "http://example.invalid", "ftp://127.0.0.1" }) {
        ElevenLabsClient refused { QUrl(address) };
        EXPECT_EQ(test::failureText(test::waitForFailure(refused.generateSoundEffect("boom", kKey, std::nullopt))),
            "Could not read ElevenLabs response: the service address is not HTTPS.")
            << address;
    }
    EXPECT_TRUE(ElevenLabsRequests::isAllowedBaseURL(QUrl("http://[::1]:8080")));
    EXPECT_TRUE(ElevenLabsRequests::isAllowedBaseURL(ElevenLabsRequests::serviceBaseURL()));
}

TEST_F(ElevenLabsClientTest, speechToTextReplies_becomeWordsByTheirRules)
{
    answer(LoopbackHttpServer::json(200, R"({"language_code":"en","words":[
        {"text":"Hello","start":0.5,"end":0.9,"type":"word"},
        {"text":" ","type":"spacing","start":0.9,"end":1.0},
        {"text":"","start":1.0,"end":1.1},
        {"text":"there","start_time":1.2},
        {"text":"friend","end_time":3.0}]})"));
    auto future = client.transcribe(audioFile("a.wav"), kKey, std::nullopt);
    ASSERT_FALSE(test::waitForFailure(future));
    const ElevenLabsTranscriptResult result = future.result();
    EXPECT_EQ(result.languageCode, "en");
    EXPECT_EQ(result.text, "Hello there friend");
    const QList<ElevenLabsTranscriptResult::Word> words {
        { "Hello", 0.5, 0.9 },
        { "there", 1.2, 1.2 + 0.2 },
        { "friend", 0, 3.0 },
    };
    ASSERT_EQ(result.words.size(), 3);
    for (qsizetype index = 0; index < 3; ++index) {
        EXPECT_EQ(result.words[index].text, words[index].text);
        EXPECT_DOUBLE_EQ(result.words[index].start, words[index].start);
        EXPECT_DOUBLE_EQ(result.words[index].end, words[index].end);
    }

    answer(LoopbackHttpServer::json(200, R"({"text":"","words":[{"text":"x"}]})"));
    future = client.transcribe(audioFile("a.wav"), kKey, std::nullopt);
    ASSERT_FALSE(test::waitForFailure(future));
    EXPECT_EQ(future.result().text, "") << "a present text is kept even when empty";

    answer(LoopbackHttpServer::json(200, R"({"text":"x","words":[{"text":"x","start":"0"}]})"));
    const std::exception_ptr failure = test::waitForFailure(client.transcribe(audioFile("a.wav"), kKey, std::nullopt));
    try {
        std::rethrow_exception(failure);
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), JsonError::Kind::typeMismatch);
    } catch (...) {
        ADD_FAILURE() << "a key of the wrong type is a decoding error: " << test::failureText(failure).toStdString();
    }
}

class ElevenLabsSpeechPackageTest : public ElevenLabsClientTest {
protected:
    QString package() const { return folder.filePath("Demo.zephyrcut"); }
    QString generated() const { return package() + "/Audio/Generated"; }
    void SetUp() override { QDir().mkpath(package() + "/Audio"); }
};

TEST_F(ElevenLabsSpeechPackageTest, anMp3Reply_becomesAnM4aOfTheSameLength_andLeavesNothingElse)
{
    const struct {
        double replySeconds;
        double low;
        double high;
    } cases[] = { { 1.5, 1.4, 1.65 }, { 0.1, 0.2, 0.2 } };
    QStringList names;
    for (const auto& test : cases) {
        answer(LoopbackHttpServer::Reply {
            200, test::makeMp3Tone(test.replySeconds), { { "Content-Type", "audio/mpeg" } } });
        auto future = client.synthesizeToPackage("Hello there.", "voice-1", kKey, package());
        ASSERT_FALSE(test::waitForFailure(future)) << test::failureText(test::waitForFailure(future)).toStdString();
        const GeneratedSpeech speech = future.result();
        EXPECT_TRUE(
            QRegularExpression("^Audio/Generated/tts-[0-9A-F-]{36}\\.m4a$").match(speech.relativePath).hasMatch())
            << speech.relativePath.toStdString();
        EXPECT_GE(speech.durationSeconds, test.low);
        EXPECT_LE(speech.durationSeconds, test.high);
        const MediaAsset asset = FFmpegMediaProbe().probe(package() + "/" + speech.relativePath);
        const MediaTrack* audio = asset.firstTrack(MediaTrackKind::audio);
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->codecName, "aac");
        names.append(QFileInfo(speech.relativePath).fileName());
    }
    names.sort();
    EXPECT_EQ(test::folderEntries(generated()), names) << "no MP3 and no temporary file remain";
}

TEST_F(ElevenLabsSpeechPackageTest, aReplyThatIsNotAudio_failsAndLeavesThePackageAsItWas)
{
    answer(LoopbackHttpServer::Reply { 200, "<html>not audio</html>", {} });
    const std::exception_ptr failure
        = test::waitForFailure(client.synthesizeToPackage("Hello", "voice-1", kKey, package()));
    EXPECT_EQ(test::failureText(failure), "ElevenLabs returned no audio.");
    EXPECT_FALSE(QFileInfo::exists(generated()));
    EXPECT_EQ(test::folderEntries(package() + "/Audio"), QStringList());

    QDir().mkpath(generated());
    test::writeFileBytes(generated() + "/earlier.m4a", "earlier");
    test::waitForFailure(client.synthesizeToPackage("Hello", "voice-1", kKey, package()));
    EXPECT_EQ(test::folderEntries(generated()), QStringList { "earlier.m4a" });
}

// 100 KB that no reader takes for sound.
QByteArray garbage()
{
    QRandomGenerator random(170);
    QByteArray bytes(100 * 1024, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.generate());
    return bytes;
}

TEST_F(ElevenLabsSpeechPackageTest, brokenOrStalledReplies_failWithinTheirLimits_andLeaveTheFolderAsItWas)
{
    client.setTimeLimits({ 400, 1500 });
    QDir().mkpath(generated());
    test::writeFileBytes(generated() + "/earlier.m4a", "earlier");
    const QByteArray tone = test::makeMp3Tone(2.0);
    const QList<QPair<QByteArray, QByteArray>> mp3 { { "Content-Type", "audio/mpeg" } };
    const QString noAudio = "ElevenLabs returned no audio.";
    const QString late = "ElevenLabs did not answer in time.";
    const struct {
        const char* name;
        LoopbackHttpServer::Reply reply;
        QString message;
    } cases[] = {
        { "cut off", { 200, tone.left(tone.size() / 3), mp3, tone.size() }, noAudio },
        { "garbage", { 200, garbage(), mp3 }, noAudio },
        { "bomb", { 200, qCompress(QByteArray(100 << 20, '\0'), 9).mid(4), { { "Content-Encoding", "deflate" } } },
            noAudio },
        // One byte every 50 ms: the idle limit never passes, the deadline does.
        { "trickle", { 200, tone, mp3, std::nullopt, 50 }, late },
        { "silence", { 200, {}, {}, std::nullopt, 0, true }, late },
        { "HTML 500", { 500, "<html><body><h1>500</h1><p>Internal error</p></body></html>", {} },
            "ElevenLabs request failed (500 Internal Server Error)." },
    };
    for (const auto& test : cases) {
        answer(test.reply);
        const std::exception_ptr failure
            = test::waitForFailure(client.synthesizeToPackage("Hello there.", "voice-1", kKey, package()));
        EXPECT_EQ(test::failureText(failure), test.message) << test.name;
        EXPECT_EQ(test::folderEntries(generated()), QStringList { "earlier.m4a" }) << test.name;
    }

    // Speech to text waits no longer.
    const QString upload = audioFile("take.wav");
    const QByteArray transcript = R"({"text":"hi"})" + QByteArray(1000, ' ');
    for (const auto& reply : { LoopbackHttpServer::Reply { 200, transcript, {}, std::nullopt, 50 },
             LoopbackHttpServer::Reply { 200, {}, {}, std::nullopt, 0, true } }) {
        answer(reply);
        EXPECT_EQ(test::failureText(test::waitForFailure(client.transcribe(upload, kKey, std::nullopt))), late);
    }
}

// A chunked reply whose connection closes before its last chunk, cut inside a frame as a broken
// connection cuts it, to many new clients at once: Qt's HTTP/1 reader sometimes takes the close
// for the body's end and reports no error, and still each call fails and nothing is stored.
TEST_F(ElevenLabsSpeechPackageTest, aChunkedReplyWithoutItsLastChunk_failsForEveryClientAtOnce)
{
    QDir().mkpath(generated());
    test::writeFileBytes(generated() + "/earlier.m4a", "earlier");
    const QByteArray tone = test::makeMp3Tone(3.0);
    const QByteArray part = tone.left(tone.size() * 5 / 12);
    ASSERT_FALSE(Mp3Frames::endsOnWholeFrame(part)) << "the cut lies inside a frame";
    const QList<QPair<QByteArray, QByteArray>> chunked { { "Content-Type", "audio/mpeg" },
        { "Transfer-Encoding", "chunked" } };
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        { "whole chunks, no last one", QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n" },
        { "a chunk longer than the stream", "FFFFFFFFFFFF\r\n" + part },
    };
    constexpr int kClients = 30;
    constexpr int kRounds = 20;
    for (const auto& test : cases) {
        answer(LoopbackHttpServer::Reply { 200, test.body, chunked, std::nullopt, 0, false, true });
        int stored = 0;
        for (int round = 0; round < kRounds; ++round) {
            // New clients open new connections, where the close is most often misread.
            std::vector<std::unique_ptr<ElevenLabsClient>> clients;
            QList<QFuture<GeneratedSpeech>> calls;
            for (int index = 0; index < kClients; ++index) {
                clients.push_back(std::make_unique<ElevenLabsClient>(server.baseUrl()));
                calls.append(clients.back()->synthesizeToPackage("Hello there.", "voice-1", kKey, package()));
            }
            for (const auto& call : calls) {
                const std::exception_ptr failure = test::waitForFailure(call);
                stored += failure ? 0 : 1;
                EXPECT_EQ(test::failureText(failure), "ElevenLabs returned no audio.") << test.name;
            }
        }
        EXPECT_EQ(stored, 0) << test.name << ": stored of " << kClients * kRounds;
        EXPECT_EQ(test::folderEntries(generated()), QStringList { "earlier.m4a" }) << test.name;
    }
}

// Replies the service may send without a length are stored when whole; one that ends where its
// connection closed, inside a frame, is not.
TEST_F(ElevenLabsSpeechPackageTest, aReplyWithoutALength_isStoredWhenItEndsOnAWholeFrame)
{
    const QByteArray tone = test::makeMp3Tone(1.5);
    const qsizetype half = tone.size() / 2;
    const QList<QPair<QByteArray, QByteArray>> chunked { { "Transfer-Encoding", "chunked" } };
    const struct {
        const char* name;
        LoopbackHttpServer::Reply reply;
        bool stored;
    } cases[] = {
        { "chunked, whole",
            { 200,
                QByteArray::number(half, 16) + "\r\n" + tone.left(half) + "\r\n"
                    + QByteArray::number(tone.size() - half, 16) + "\r\n" + tone.mid(half) + "\r\n0\r\n\r\n",
                chunked, std::nullopt, 0, false, true },
            true },
        { "to the close, whole", { 200, tone, {}, std::nullopt, 0, false, true }, true },
        { "to the close, cut", { 200, tone.left(half + 7), {}, std::nullopt, 0, false, true }, false },
    };
    for (const auto& test : cases) {
        answer(test.reply);
        auto future = client.synthesizeToPackage("Hello there.", "voice-1", kKey, package());
        const std::exception_ptr failure = test::waitForFailure(future);
        if (test.stored) {
            ASSERT_FALSE(failure) << test.name << ": " << test::failureText(failure).toStdString();
            EXPECT_GE(future.result().durationSeconds, 1.4) << test.name;
        } else {
            EXPECT_EQ(test::failureText(failure), "ElevenLabs returned no audio.") << test.name;
        }
    }
    EXPECT_EQ(test::folderEntries(generated()).size(), 2);
}

TEST_F(ElevenLabsSpeechPackageTest, aLinkInTheGeneratedFolder_isRefused_andNothingIsWritten)
{
    answer(LoopbackHttpServer::Reply { 200, test::makeMp3Tone(0.5), {} });
    for (const char* linked : { "Audio/Generated", "Audio" }) {
        for (const auto target : test::HostilePackage::kTargets) {
            test::HostilePackage hostile;
            hostile.plant(QString::fromLatin1(linked), target);
            const std::exception_ptr failure
                = test::waitForFailure(client.synthesizeToPackage("Hello", "voice-1", kKey, hostile.package()));
            EXPECT_TRUE(failure) << linked;
            EXPECT_TRUE(test::failureText(failure).contains("Audio/Generated"))
                << test::failureText(failure).toStdString();
            hostile.expectUntouched();
        }
    }
}

} // namespace
} // namespace velotrine
