#include "Services/Transcription/CloudTranscription.h"

#include "AI/Providers/ElevenLabsClient.h"
#include "AI/Providers/ElevenLabsClientError.h"
#include "Support/FutureWait.h"
#include "Support/LoopbackHttpServer.h"
#include "TranscriptionTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::LoopbackHttpServer;

constexpr const char* kTranscriptionKey = "fake-test-key";

// The parts of a multipart/form-data body by their field names, or none when the body does
// not follow the boundary of its Content-Type.
struct FormPart {
    QByteArray headers;
    QByteArray payload;
};
std::optional<QMap<QByteArray, FormPart>> formParts(const LoopbackHttpServer::Request& request)
{
    const auto match = QRegularExpression("^multipart/form-data; boundary=(\\S+)$")
                           .match(QString::fromLatin1(request.header("Content-Type")));
    if (!match.hasMatch())
        return std::nullopt;
    const QByteArray delimiter = "--" + match.captured(1).toLatin1();
    const QByteArray& body = request.body;
    if (!body.startsWith(delimiter + "\r\n") || !body.endsWith("\r\n" + delimiter + "--\r\n"))
        return std::nullopt;
    QMap<QByteArray, FormPart> parts;
    qsizetype at = delimiter.size() + 2;
    const qsizetype end = body.size() - delimiter.size() - 4;
    while (at < end) {
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd);
        if (headersEnd < 0 || next < 0)
            return std::nullopt;
        FormPart part { body.mid(at, headersEnd - at), body.mid(headersEnd + 4, next - headersEnd - 4) };
        const auto name = QRegularExpression("name=\"([^\"]*)\"").match(QString::fromLatin1(part.headers));
        if (!name.hasMatch())
            return std::nullopt;
        parts.insert(name.captured(1).toLatin1(), part);
        at = next + 2 + delimiter.size() + 2;
    }
    return parts;
}

class CloudTranscriptionTest : public ::testing::Test {
protected:
    test::PrivateTemporaryFolder temporary;
    LoopbackHttpServer server;
    ElevenLabsClient client { server.baseUrl() };
    QTemporaryDir folder;
};

TEST_F(CloudTranscriptionTest, aMovieIsUploadedAsM4aInTheLocalesLanguage_andTheWordsComeBackAsSentences)
{
    const QString movie = folder.filePath(QStringLiteral("talk.mp4"));
    test::writeTone(movie, 2, TestPatternAudio::aac, {}, true);
    server.handler = [](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::json(200, R"({"language_code":"en","text":"Hello there. Bye.","words":[
            {"text":"Hello","start":0.1,"end":0.4,"type":"word"},
            {"text":" ","start":0.4,"end":0.5,"type":"spacing"},
            {"text":"there.","start":0.5,"end":0.9,"type":"word"},
            {"text":"Bye.","start":1.4,"end":1.8,"type":"word"}]})");
    };

    auto future
        = CloudTranscription::transcribeWithElevenLabs(movie, { QStringLiteral("en_US") }, kTranscriptionKey, client);
    ASSERT_FALSE(test::waitForFailure(future)) << test::failureText(test::waitForFailure(future)).toStdString();

    ASSERT_EQ(server.requests().size(), 1);
    const auto parts = formParts(server.requests().front());
    ASSERT_TRUE(parts) << "a well-formed multipart body";
    ASSERT_TRUE(parts->contains("file"));
    const FormPart file = parts->value("file");
    EXPECT_TRUE(file.headers.contains("Content-Type: audio/mp4")) << file.headers.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(filename="velotrine-transcribe-[0-9A-Fa-f-]+\.m4a")")
                    .match(QString::fromLatin1(file.headers))
                    .hasMatch())
        << file.headers.toStdString();
    EXPECT_EQ(file.payload.mid(4, 4), "ftyp") << "the payload is the converted MPEG-4 audio";
    EXPECT_EQ(parts->value("language_code").payload, "eng");

    const QList<TranscriptCue> cues = future.result();
    ASSERT_EQ(cues.size(), 2) << "the words grouped into their two sentences";
    EXPECT_EQ(cues[0].text, QStringLiteral("Hello there."));
    EXPECT_DOUBLE_EQ(cues[0].start, 0.1);
    EXPECT_EQ(cues[0].wordTimings.size(), 2);
    EXPECT_EQ(cues[1].text, QStringLiteral("Bye."));
    EXPECT_TRUE(temporary.leftovers().isEmpty()) << temporary.leftovers().join(' ').toStdString();
}

TEST_F(CloudTranscriptionTest, aRefusedUpload_reachesTheCaller_andLeavesNoConvertedFile)
{
    const QString movie = folder.filePath(QStringLiteral("talk.mov"));
    test::writeTone(movie, 1, TestPatternAudio::aac, {}, true);
    server.handler = [](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::json(401, R"({"detail":{"message":"Invalid API key"}})");
    };
    const std::exception_ptr failure = test::waitForFailure(
        CloudTranscription::transcribeWithElevenLabs(movie, { QStringLiteral("de_DE") }, kTranscriptionKey, client));
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), ElevenLabsClientError);
    ASSERT_EQ(server.requests().size(), 1);
    const auto parts = formParts(server.requests().front());
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->value("language_code").payload, "de");
    EXPECT_TRUE(temporary.leftovers().isEmpty()) << temporary.leftovers().join(' ').toStdString();
}

TEST_F(CloudTranscriptionTest, aFileWithoutSound_failsBeforeAnythingIsSent)
{
    const QString movie = folder.filePath(QStringLiteral("silent.mp4"));
    TestPatternOptions options;
    options.size = QSize(64, 48);
    options.audio = TestPatternAudio::none;
    options.durationSeconds = 1;
    writeTestPattern(movie, options);
    const std::exception_ptr failure = test::waitForFailure(
        CloudTranscription::transcribeWithElevenLabs(movie, { QStringLiteral("en_US") }, kTranscriptionKey, client));
    EXPECT_EQ(test::failureText(failure), QStringLiteral("This file has no audio to transcribe."));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(temporary.leftovers().isEmpty());
}

} // namespace
} // namespace velotrine
