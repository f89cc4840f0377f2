#include "AI/Providers/ElevenLabsClientError.h"
#include "AI/Providers/ElevenLabsServices.h"
#include "Features/Library/GenerateAssetAudioSheet.h"
#include "Services/AssetLibraryStore.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

constexpr const char* kKey = "sk-test-do-not-print";

// The start of an MPEG-1 Layer III frame, then silence: enough for the sheet's audio check.
QByteArray mp3Bytes()
{
    QByteArray bytes("\xFF\xFB\x90\x64", 4);
    bytes.append(400, '\0');
    return bytes;
}

class FakeKeySource final : public ElevenLabsKeySource {
public:
    explicit FakeKeySource(std::optional<QString> key)
        : m_key(std::move(key))
    {
    }
    bool hasAPIKey() const override { return m_key.has_value(); }
    std::optional<QString> resolvedAPIKey() const override { return m_key; }

private:
    std::optional<QString> m_key;
};

// Records each request without its key's text (only whether the typed key arrived) and
// answers with `reply`, or holds the answer until released.
class FakeGeneration final : public ElevenLabsAudioGeneration {
public:
    struct Request {
        bool music = false;
        QString prompt;
        bool receivedTheKey = false;
        std::optional<double> duration;
        std::optional<int> lengthMs;
        bool instrumental = false;
    };
    struct Record {
        QList<Request> requests;
        std::function<QByteArray()> reply = [] { return mp3Bytes(); };
        bool hold = false;
        std::shared_ptr<QPromise<QByteArray>> held;
    };

    explicit FakeGeneration(Record& record)
        : m_record(record)
    {
    }
    QFuture<QByteArray> generateSoundEffect(
        const QString& prompt, const QString& apiKey, std::optional<double> duration) override
    {
        m_record.requests.append({ false, prompt, apiKey == QLatin1String(kKey), duration, std::nullopt, false });
        return answer();
    }
    QFuture<QByteArray> generateMusic(
        const QString& prompt, const QString& apiKey, std::optional<int> lengthMs, bool instrumental) override
    {
        m_record.requests.append({ true, prompt, apiKey == QLatin1String(kKey), std::nullopt, lengthMs, instrumental });
        return answer();
    }

private:
    QFuture<QByteArray> answer()
    {
        auto promise = std::make_shared<QPromise<QByteArray>>();
        promise->start();
        QFuture<QByteArray> future = promise->future();
        if (m_record.hold) {
            m_record.held = promise;
            return future;
        }
        try {
            promise->addResult(m_record.reply());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
        return future;
    }
    Record& m_record;
};

class GenerateAssetAudioSheetTest : public ::testing::Test {
protected:
    void SetUp() override { installKey(QString::fromLatin1(kKey)); }
    void TearDown() override
    {
        ElevenLabsKeySource::install(nullptr);
        ElevenLabsAudioGeneration::install(nullptr);
    }
    void installKey(std::optional<QString> key)
    {
        ElevenLabsKeySource::install(std::make_unique<FakeKeySource>(std::move(key)));
        ElevenLabsAudioGeneration::install(std::make_unique<FakeGeneration>(m_record));
    }
    std::unique_ptr<GenerateAssetAudioSheet> makeSheet(GeneratedAudioKind kind, const QString& prompt)
    {
        auto sheet = std::make_unique<GenerateAssetAudioSheet>(
            *m_store, kind, prompt, [this](const AssetLibraryItem& item) { m_created.append(item); },
            [this] { ++m_settingsOpened; });
        sheet->show();
        QApplication::processEvents();
        return sheet;
    }
    static QStringList labels(const QList<QPushButton*>& buttons)
    {
        QStringList result;
        for (const QPushButton* button : buttons)
            result << button->text();
        return result;
    }
    bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 30000); }

    QTemporaryDir m_home;
    std::unique_ptr<AssetLibraryStore> m_store
        = std::make_unique<AssetLibraryStore>(m_home.filePath("Library"), AssetLibraryStore::Probe {});
    FakeGeneration::Record m_record;
    QList<AssetLibraryItem> m_created;
    int m_settingsOpened = 0;
};

TEST_F(GenerateAssetAudioSheetTest, opening_showsTheKindsPresets_andGenerateFollowsThePrompt)
{
    auto music = makeSheet(GeneratedAudioKind::music, QString());
    EXPECT_TRUE(music->showsForm());
    EXPECT_EQ(labels(music->presetButtons()), (QStringList { "Lo-fi bed", "Upbeat", "Ambient pad", "Tech pulse" }));
    EXPECT_EQ(music->presetCaption()->text(), "Quick music");
    EXPECT_EQ(music->promptField()->placeholderText(), QStringLiteral("Or describe a track…"));
    EXPECT_TRUE(music->promptField()->toPlainText().isEmpty());
    EXPECT_FALSE(music->generateButton()->isEnabled());

    auto rain = makeSheet(GeneratedAudioKind::sfx, "rain on a tin roof");
    EXPECT_EQ(rain->presetButtons().size(), 8);
    EXPECT_EQ(rain->promptField()->toPlainText(), "rain on a tin roof");
    EXPECT_TRUE(rain->generateButton()->isEnabled());

    auto spaces = makeSheet(GeneratedAudioKind::sfx, "   ");
    EXPECT_EQ(spaces->promptField()->toPlainText(), "   ");
    EXPECT_FALSE(spaces->generateButton()->isEnabled());
    QTest::keyClick(spaces->promptField(), Qt::Key_Return);
    EXPECT_TRUE(m_record.requests.isEmpty()) << "Return generates only while Generate is enabled";

    if (const QString dir = qEnvironmentVariable("VELOTRINE_SHOTS_DIR"); !dir.isEmpty()) {
        music->grab().save(dir + QStringLiteral("/generate-music.png"));
        rain->grab().save(dir + QStringLiteral("/generate-sfx.png"));
        installKey(std::nullopt);
        auto hint = makeSheet(GeneratedAudioKind::sfx, QString());
        hint->adjustSize();
        hint->grab().save(dir + QStringLiteral("/generate-nokey.png"));
    }
}

TEST_F(GenerateAssetAudioSheetTest, withoutAKey_onlyTheHintShows_andSettingsKeepsTheSheetOpen)
{
    installKey(std::nullopt);
    auto sheet = makeSheet(GeneratedAudioKind::sfx, QString());
    EXPECT_FALSE(sheet->showsForm());
    EXPECT_EQ(sheet->keyHint()->text(), QStringLiteral("Add an ElevenLabs key in Settings → Voice & Captions."));
    sheet->settingsButton()->click();
    EXPECT_EQ(m_settingsOpened, 1);
    EXPECT_TRUE(sheet->isVisible());

    // The key is read again when the sheet becomes active, as after the Settings window.
    installKey(QString::fromLatin1(kKey));
    sheet->syncKeyState();
    EXPECT_TRUE(sheet->showsForm());
}

TEST_F(GenerateAssetAudioSheetTest, whoosh_generatesAtOnce_andStoresTheSoundFirstInSFX)
{
    auto sheet = makeSheet(GeneratedAudioKind::sfx, QString());
    sheet->presetButtons().at(1)->click();
    EXPECT_EQ(sheet->promptField()->toPlainText(), "Fast air whoosh, short transition");
    ASSERT_TRUE(waitUntil([&] { return m_created.size() == 1; }));
    ASSERT_EQ(m_record.requests.size(), 1);
    EXPECT_FALSE(m_record.requests[0].music);
    EXPECT_EQ(m_record.requests[0].prompt, "Fast air whoosh, short transition");
    EXPECT_FALSE(m_record.requests[0].duration);
    EXPECT_TRUE(m_record.requests[0].receivedTheKey);
    const AssetLibraryItem& first = m_store->items().first();
    EXPECT_EQ(first.displayName, "Fast air whoosh, short transition");
    EXPECT_EQ(first.category, AssetLibraryCategory::sfx);
    EXPECT_EQ(first.relativePath, "Files/SFX/Fast-air-whoosh-short-transition.mp3");
    EXPECT_EQ(m_created[0], first);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(sheet->model().isGenerating());
    EXPECT_FALSE(sheet->model().status().value_or(QString()).contains(QLatin1String(kKey)));
}

QStringList g_logLines;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) { g_logLines << message; }

TEST_F(GenerateAssetAudioSheetTest, returnGenerates_andTheKeyNeverReachesALogLineOrTheStatus)
{
    g_logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    m_record.reply = []() -> QByteArray { throw ElevenLabsClientError::http(500, {}); };
    auto sheet = makeSheet(GeneratedAudioKind::sfx, "thunder");
    sheet->promptField()->setFocus();
    QTest::keyClick(sheet->promptField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheet->model().isGenerating() && !m_record.requests.isEmpty(); }));
    m_record.reply = [] { return mp3Bytes(); };
    QTest::keyClick(sheet->promptField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return m_created.size() == 1; }));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(m_record.requests.size(), 2);
    EXPECT_TRUE(m_record.requests[0].receivedTheKey);
    for (const QString& line : g_logLines)
        EXPECT_FALSE(line.contains(QLatin1String(kKey))) << "a log line holds the key";
    EXPECT_FALSE(sheet->model().status().value_or(QString()).contains(QLatin1String(kKey)));
}

TEST_F(GenerateAssetAudioSheetTest, loFiBed_asksForTwentySecondsOfInstrumentalMusic)
{
    auto sheet = makeSheet(GeneratedAudioKind::music, QString());
    sheet->presetButtons().at(0)->click();
    ASSERT_TRUE(waitUntil([&] { return m_created.size() == 1; }));
    ASSERT_EQ(m_record.requests.size(), 1);
    EXPECT_TRUE(m_record.requests[0].music);
    EXPECT_EQ(m_record.requests[0].lengthMs, 20000);
    EXPECT_TRUE(m_record.requests[0].instrumental);
    EXPECT_EQ(m_created[0].displayName, "Calm lo-fi instrumental bed, no vocals,");
    EXPECT_EQ(m_created[0].relativePath, "Files/Music/Calm-lo-fi-instrumental-bed-no-vocals-.mp3");
}

TEST_F(GenerateAssetAudioSheetTest, displayName_cutsByUserPerceivedCharacters)
{
    const QString letters(39, u'a');
    EXPECT_EQ(GenerateAssetAudioSheetModel::displayName(letters + QStringLiteral("👍🏽 more")),
        letters + QStringLiteral("👍🏽"));
    EXPECT_EQ(GenerateAssetAudioSheetModel::displayName(QStringLiteral("  short  ")), "short");
    EXPECT_EQ(GenerateAssetAudioSheetModel::displayName(QString(60, u'b')), QString(40, u'b'));
}

TEST_F(GenerateAssetAudioSheetTest, failures_stayInTheSheet_withTheirMessage_andStoreNothing)
{
    const struct {
        const char* name;
        std::function<QByteArray()> reply;
        QString status;
        bool readOnlyRoot = false;
    } cases[] = {
        { "rejected key", []() -> QByteArray { throw ElevenLabsClientError::http(401, "unauthorized"); },
            "ElevenLabs rejected the API key (401). In Speeches permissions, enable Text to Speech, Voices (Read), "
            "Sound Effects, and Music Generation as needed." },
        { "quota", []() -> QByteArray { throw ElevenLabsClientError::http(429, {}); },
            "ElevenLabs rate limit or quota exceeded. Try again later." },
        { "a page, not audio", [] { return QByteArray("<html><body>Sign in to the Wi-Fi</body></html>"); },
            "ElevenLabs returned no audio." },
    };
    for (const auto& test : cases) {
        m_record.reply = test.reply;
        auto sheet = makeSheet(GeneratedAudioKind::music, "calm piano");
        sheet->generateButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !sheet->model().isGenerating(); })) << test.name;
        EXPECT_EQ(sheet->model().status(), test.status) << test.name;
        EXPECT_EQ(sheet->statusLabel()->text(), test.status);
        EXPECT_EQ(sheet->statusLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(sheet->isVisible()) << test.name;
        EXPECT_EQ(sheet->model().prompt(), "calm piano");
        EXPECT_EQ(sheet->model().kind(), GeneratedAudioKind::music);
        EXPECT_TRUE(m_store->items().isEmpty()) << test.name;
        EXPECT_TRUE(m_created.isEmpty());
    }

    // A library that cannot be written (its SFX folder is a file) reports the store's message.
    m_record.reply = [] { return mp3Bytes(); };
    const QString sfx = m_home.filePath("Library/Files/SFX");
    ASSERT_TRUE(QDir(sfx).removeRecursively());
    test::writeFileBytes(sfx, "not a folder");
    auto sheet = makeSheet(GeneratedAudioKind::sfx, "door slam");
    sheet->generateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->model().isGenerating(); }));
    ASSERT_TRUE(sheet->model().status().has_value());
    EXPECT_TRUE(sheet->model().status()->contains(QLatin1String("SFX"))) << sheet->model().status()->toStdString();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(m_store->items().isEmpty());
}

TEST_F(GenerateAssetAudioSheetTest, closingDuringARun_stillStoresAndReportsTheResult)
{
    m_record.hold = true;
    auto sheet = makeSheet(GeneratedAudioKind::sfx, "glass clink");
    sheet->generateButton()->click();
    ASSERT_TRUE(sheet->model().isGenerating());
    EXPECT_TRUE(sheet->closeButton()->isEnabled());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    sheet.reset();

    m_record.held->addResult(mp3Bytes());
    m_record.held->finish();
    ASSERT_TRUE(waitUntil([&] { return m_created.size() == 1; }));
    EXPECT_EQ(m_store->items().first().displayName, "glass clink");
}

} // namespace
} // namespace velotrine
