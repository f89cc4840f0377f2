#include "AI/Providers/ElevenLabsClient.h"
#include "AI/Providers/ElevenLabsVoices.h"
#include "Core/Utilities/JsonReader.h"
#include "Support/FutureWait.h"
#include "Support/LoopbackHttpServer.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using ElevenLabsVoices::Voice;
using test::LoopbackHttpServer;

Voice voice(const QString& id, bool favorite = false, bool saved = false, std::optional<qint64> favoritedAt = {})
{
    Voice v;
    v.id = id;
    v.name = id;
    v.isFavorite = favorite;
    v.isSaved = saved;
    v.favoritedAt = favoritedAt;
    return v;
}

QStringList idsOf(const QList<Voice>& voices)
{
    QStringList ids;
    for (const Voice& v : voices)
        ids.append(v.id);
    return ids;
}

TEST(ElevenLabsVoices, pickerOrder_marksFirst_favouritesByTime_thenNames)
{
    const QList<Voice> voices {
        voice("zed"),
        voice("saved-b", false, true),
        voice("Alpha", false, false, 99),
        voice("fav-old", true, false, 10),
        voice("bravo"),
        voice("fav-new", true, true, 20),
        voice("saved-a", false, true, 50),
    };
    EXPECT_EQ(idsOf(ElevenLabsVoices::sortedVoicesForPicker(voices)),
        QStringList({ "fav-new", "fav-old", "saved-a", "saved-b", "Alpha", "bravo", "zed" }));
}

TEST(ElevenLabsVoices, subtitles_showMarksCategoryAccentAndLanguage)
{
    Voice both = voice("v1", true, true);
    both.category = "premade";
    both.labels = { { "accent", "british" }, { "language", "en" }, { "age", "young" } };
    EXPECT_EQ(both.subtitle(), QStringLiteral("Favorite \u00b7 premade \u00b7 british \u00b7 en"));
    Voice saved = voice("v2", false, true);
    saved.category = "";
    EXPECT_EQ(saved.subtitle(), "Saved");
    EXPECT_EQ(voice("plain-id").subtitle(), "plain-id");
}

TEST(ElevenLabsVoices, transcriptLanguageFit)
{
    const auto labelled = [](const QString& language) {
        Voice v = voice("v");
        v.name = "Someone";
        v.labels.insert("language", language);
        return v;
    };
    Voice spanish = voice("v");
    spanish.name = "Lucia";
    spanish.labels.insert("description", QStringLiteral("Voz en Espa\u00f1ol"));
    Voice helper = voice("v");
    helper.name = "Captain";
    const struct {
        const char* stored;
        Voice voice;
        bool fits;
    } cases[] = {
        { "auto", labelled("en"), false },
        { "", labelled("en"), false },
        { "en_US", labelled("en"), true },
        { "en_US", labelled("en-gb"), true },
        { "fil_PH", labelled("tl"), true },
        { "fil_PH", labelled("fi"), false },
        { "de", labelled("en"), false },
        { "es", spanish, true },
        { "pt_BR", helper, true },
        { "ja", helper, false },
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.voice.matchesTranscriptLanguage(test.stored), test.fits)
            << test.stored << " / " << test.voice.name.toStdString();
}

TEST(ElevenLabsVoices, languageCodes_forSpeechToText)
{
    const struct {
        const char* stored;
        std::optional<QString> code;
    } cases[] = {
        { "auto", std::nullopt },
        { "AUTO", std::nullopt },
        { "", std::nullopt },
        { "en_US", "eng" },
        { "en", "eng" },
        { "fil_PH", "fil" },
        { "tl", "fil" },
        { "tl-PH", "fil" },
        { "de", "de" },
        { "de_DE", "de" },
        { "zh-Hans-CN", "zh" },
        { "yue", "yue" },
    };
    for (const auto& test : cases)
        EXPECT_EQ(ElevenLabsVoices::languageCode(test.stored), test.code) << test.stored;
}

TEST(ElevenLabsVoices, pages_readFavouriteTimesAndFailOnWrongTypes)
{
    const auto page = ElevenLabsVoices::VoicesPage::fromJson(R"({"voices":[
        {"voice_id":"a","favorited_at_unix":12.9},
        {"voice_id":"b","favorited_at_unix":-3.7},
        {"voice_id":"c","favorited_at_unix":1e300},
        {"voice_id":"d","favorited_at_unix":1700000000}]})");
    ASSERT_EQ(page.voices.size(), 4);
    EXPECT_EQ(page.voices[0].favoritedAtUnix, 12);
    EXPECT_EQ(page.voices[1].favoritedAtUnix, -3);
    EXPECT_EQ(page.voices[2].favoritedAtUnix, std::nullopt);
    EXPECT_EQ(page.voices[3].favoritedAtUnix, 1700000000);
    EXPECT_FALSE(page.hasMore);
    for (const char* bad : { R"({"has_more":false})", R"({"voices":[{"voice_id":"a","favorited_at_unix":"12"}]})",
             R"({"voices":[{"name":"no id"}]})", R"({"voices":[{"voice_id":"a","labels":{"accent":3}}]})" })
        EXPECT_THROW(ElevenLabsVoices::VoicesPage::fromJson(bad), JsonError) << bad;
}

class ElevenLabsVoiceListTest : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    ElevenLabsClient client { server.baseUrl() };

    static bool isSaved(const LoopbackHttpServer::Request& request)
    {
        return QUrlQuery(QString::fromLatin1(request.query())).queryItemValue("voice_type") == "saved";
    }
    QList<LoopbackHttpServer::Request> requestsFor(bool saved) const
    {
        QList<LoopbackHttpServer::Request> matching;
        for (const auto& request : server.requests())
            if (isSaved(request) == saved)
                matching.append(request);
        return matching;
    }
};

TEST_F(ElevenLabsVoiceListTest, bothListsAreMerged_intoOneSortedVoicePerId)
{
    server.handler = [](const LoopbackHttpServer::Request& request) {
        if (isSaved(request))
            return LoopbackHttpServer::json(200, R"({"voices":[
                {"voice_id":"v2","name":"Other name","favorited_at_unix":30,"labels":{"accent":"irish"}},
                {"voice_id":"v4","name":"  ","category":"cloned"}]})");
        return LoopbackHttpServer::json(200, R"({"voices":[
            {"voice_id":"v1","name":" Zoe "},
            {"voice_id":"v2","name":"Brian","is_bookmarked":true,"favorited_at_unix":20,"category":""},
            {"voice_id":"v3","name":"adam"}],"has_more":true})");
    };
    auto future = ElevenLabsVoices::listVoices(client, "  fake-test-key ");
    ASSERT_FALSE(test::waitForFailure(future)) << test::failureText(test::waitForFailure(future)).toStdString();
    const QList<Voice> voices = future.result();
    EXPECT_EQ(idsOf(voices), QStringList({ "v2", "v4", "v3", "v1" }));
    const Voice& brian = voices[0];
    EXPECT_EQ(brian.name, "Brian");
    EXPECT_TRUE(brian.isFavorite);
    EXPECT_TRUE(brian.isSaved);
    EXPECT_EQ(brian.favoritedAt, 30);
    EXPECT_EQ(brian.labels.value("accent"), "irish");
    EXPECT_EQ(brian.category, std::nullopt) << "an empty category takes the saved entry's, absent here";
    EXPECT_EQ(voices[1].name, "v4");
    EXPECT_EQ(voices[1].category, "cloned");
    EXPECT_EQ(voices[3].name, "Zoe");
    EXPECT_FALSE(voices[3].isSaved);

    ASSERT_EQ(server.requests().size(), 2) << "has_more without a token ends the list";
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path(), "/v2/voices");
        EXPECT_EQ(request.header("xi-api-key"), "fake-test-key");
    }
    EXPECT_EQ(requestsFor(false).front().query(), "page_size=100&include_total_count=false");
    EXPECT_EQ(requestsFor(true).front().query(), "page_size=100&include_total_count=false&voice_type=saved");
}

TEST_F(ElevenLabsVoiceListTest, anEndlessService_getsFortyRequestsPerList)
{
    int served = 0;
    server.handler = [&](const LoopbackHttpServer::Request&) {
        ++served;
        return LoopbackHttpServer::json(200,
            QByteArray(R"({"voices":[{"voice_id":"v)") + QByteArray::number(served)
                + R"("}],"has_more":true,"next_page_token":"t&=/)" + QByteArray::number(served) + R"("})");
    };
    auto future = ElevenLabsVoices::listVoices(client, "fake-test-key");
    ASSERT_FALSE(test::waitForFailure(future));
    EXPECT_EQ(requestsFor(false).size(), 40);
    EXPECT_EQ(requestsFor(true).size(), 40);
    EXPECT_EQ(future.result().size(), 80);
    const QUrlQuery second(QString::fromLatin1(requestsFor(false)[1].query()));
    EXPECT_TRUE(second.queryItemValue("next_page_token", QUrl::FullyDecoded).startsWith("t&=/"));
}

TEST_F(ElevenLabsVoiceListTest, failures_comeFromTheListThatFailed)
{
    const struct {
        bool fullFails;
        QString message;
    } cases[] = {
        { true, "Voices down" },
        { false, "Saved voices down" },
    };
    for (const auto& test : cases) {
        server.clear();
        server.handler = [&](const LoopbackHttpServer::Request& request) {
            if (isSaved(request) != test.fullFails)
                return LoopbackHttpServer::json(500, R"({"detail":")" + test.message.toUtf8() + R"("})");
            return LoopbackHttpServer::json(200, R"({"voices":[{"voice_id":"a"}]})");
        };
        EXPECT_EQ(test::failureText(test::waitForFailure(ElevenLabsVoices::listVoices(client, "fake-test-key"))),
            test.message);
    }
    server.clear();
    EXPECT_EQ(test::failureText(test::waitForFailure(ElevenLabsVoices::listVoices(client, " \t "))),
        QStringLiteral("Add your ElevenLabs API key in Settings \u2192 Voice & Captions."));
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
} // namespace velotrine
