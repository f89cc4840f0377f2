#include "AI/Providers/AISettingsStore.h"
#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeKeychain.h"
#include "Support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// Counts a signal's emissions (and keeps the last text argument).
struct SignalCount {
    int count = 0;
    QString last;
    template <typename Sender> SignalCount(Sender* sender, void (Sender::*signal)())
    {
        QObject::connect(sender, signal, sender, [this] { ++count; });
    }
    template <typename Sender> SignalCount(Sender* sender, void (Sender::*signal)(const QString&))
    {
        QObject::connect(sender, signal, sender, [this](const QString& text) {
            ++count;
            last = text;
        });
    }
};

class SpeechSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    test::FakeKeychain keychain;

    std::unique_ptr<ElevenLabsSettingsStore> loadedSpeechStore()
    {
        auto store = std::make_unique<ElevenLabsSettingsStore>(defaults, keychain);
        EXPECT_TRUE(test::waitUntil([&] { return keychain.pendingCount() == 0 && !store->isSavingKey(); }));
        // The read's answer reaches the store through the event loop.
        QCoreApplication::processEvents();
        return store;
    }
    void saveAndWait(ElevenLabsSettingsStore& store)
    {
        store.saveAPIKey();
        ASSERT_TRUE(test::waitUntil([&] { return !store.isSavingKey(); }));
    }
};

TEST_F(SpeechSettingsTest, withNoPreferences_theStoresLoadTheirDefaults)
{
    auto speech = loadedSpeechStore();
    EXPECT_EQ(speech->transcriptEngine(), TranscriptEnginePreference::onDevice);
    EXPECT_EQ(speech->voiceoverEngine(), VoiceoverEngine::mac);
    EXPECT_TRUE(speech->preferredVoiceID().isEmpty());
    EXPECT_TRUE(speech->preferredMacVoiceID().isEmpty());
    EXPECT_FALSE(speech->hasAPIKey());
    EXPECT_EQ(speech->statusLabel(),
        "Add an ElevenLabs API key for cloud captions and ElevenLabs voiceover. System voices work without a key.");

    AISettingsStore ai(defaults, keychain);
    EXPECT_EQ(ai.providerKind(), AIProviderKind::local);
    EXPECT_TRUE(ai.model().isEmpty());
    EXPECT_TRUE(ai.baseURL().isEmpty());
    EXPECT_TRUE(ai.confirmBeforeCloud());
    // Loading wrote nothing back.
    EXPECT_FALSE(defaults.contains(ElevenLabsSettingsStore::engineKey));
    EXPECT_FALSE(defaults.contains(AISettingsStore::kindKey));
}

TEST_F(SpeechSettingsTest, storedValues_readBackByTheirRules)
{
    const struct {
        const char* engine;
        TranscriptEnginePreference loaded;
    } engines[] = {
        { "elevenLabs", TranscriptEnginePreference::elevenLabs },
        { "auto", TranscriptEnginePreference::onDevice },
        { "onDevice", TranscriptEnginePreference::onDevice },
        { "ElevenLabs", TranscriptEnginePreference::onDevice },
    };
    for (const auto& test : engines) {
        defaults.setValue(ElevenLabsSettingsStore::engineKey, QString::fromLatin1(test.engine));
        EXPECT_EQ(ElevenLabsSettingsStore(defaults, keychain).transcriptEngine(), test.loaded) << test.engine;
    }
    defaults.setValue(ElevenLabsSettingsStore::voiceoverEngineKey, QStringLiteral("elevenLabs"));
    EXPECT_EQ(ElevenLabsSettingsStore(defaults, keychain).voiceoverEngine(), VoiceoverEngine::elevenLabs);
    defaults.setValue(ElevenLabsSettingsStore::voiceoverEngineKey, QStringLiteral("say"));
    EXPECT_EQ(ElevenLabsSettingsStore(defaults, keychain).voiceoverEngine(), VoiceoverEngine::mac);

    const struct {
        const char* kind;
        std::optional<QString> model;
        AIProviderKind loadedKind;
        QString loadedModel;
        QString loadedBaseURL;
    } providers[] = {
        { "gemini", std::nullopt, AIProviderKind::gemini, "gemini-2.0-flash", AISettingsStore::geminiBaseURL },
        { "openai", QString(), AIProviderKind::openai, QString(), AISettingsStore::openaiBaseURL },
        { "anthropic", "claude-x", AIProviderKind::anthropic, "claude-x", AISettingsStore::anthropicBaseURL },
        { "openaiCompatible", std::nullopt, AIProviderKind::openaiCompatible, "llama3.1", "http://127.0.0.1:11434/v1" },
        { "chatbot", std::nullopt, AIProviderKind::local, QString(), QString() },
    };
    for (const auto& test : providers) {
        defaults.setValue(AISettingsStore::kindKey, QString::fromLatin1(test.kind));
        if (test.model)
            defaults.setValue(AISettingsStore::modelKey, *test.model);
        else
            defaults.remove(AISettingsStore::modelKey);
        const AISettingsStore ai(defaults, keychain);
        EXPECT_EQ(ai.providerKind(), test.loadedKind) << test.kind;
        EXPECT_EQ(ai.model(), test.loadedModel) << test.kind;
        EXPECT_EQ(ai.baseURL(), test.loadedBaseURL) << test.kind;
    }
    for (const QString cloud :
        { AISettingsStore::openaiBaseURL, AISettingsStore::anthropicBaseURL, AISettingsStore::geminiBaseURL })
        EXPECT_TRUE(cloud.startsWith("https://")) << cloud.toStdString();
    defaults.setValue(AISettingsStore::confirmKey, false);
    EXPECT_FALSE(AISettingsStore(defaults, keychain).confirmBeforeCloud());
}

TEST_F(SpeechSettingsTest, assignments_writeEveryTime_andSignalOnlyChanges)
{
    auto store = loadedSpeechStore();
    SignalCount voice(store.get(), &ElevenLabsSettingsStore::preferredVoiceIDChanged);
    SignalCount engine(store.get(), &ElevenLabsSettingsStore::transcriptEngineChanged);
    store->setPreferredVoiceID("voice-1");
    defaults.remove(ElevenLabsSettingsStore::voiceKey);
    store->setPreferredVoiceID("voice-1");
    EXPECT_EQ(voice.count, 1);
    EXPECT_EQ(defaults.stringValue(ElevenLabsSettingsStore::voiceKey), "voice-1");

    store->setTranscriptEngine(TranscriptEnginePreference::automatic);
    EXPECT_EQ(engine.count, 1);
    EXPECT_EQ(defaults.stringValue(ElevenLabsSettingsStore::engineKey), "auto");
    store->setVoiceoverEngine(VoiceoverEngine::elevenLabs);
    store->setPreferredMacVoiceID("flite/slt");
    EXPECT_EQ(defaults.stringValue(ElevenLabsSettingsStore::voiceoverEngineKey), "elevenLabs");

    const ElevenLabsSettingsStore next(defaults, keychain);
    EXPECT_EQ(next.transcriptEngine(), TranscriptEnginePreference::onDevice);
    EXPECT_EQ(next.voiceoverEngine(), VoiceoverEngine::elevenLabs);
    EXPECT_EQ(next.preferredVoiceID(), "voice-1");
    EXPECT_EQ(next.preferredMacVoiceID(), "flite/slt");
}

TEST_F(SpeechSettingsTest, savingTheKey_trimsIt_removesABlankOne_andNeverWritesItToThePreferences)
{
    auto store = loadedSpeechStore();
    SignalCount hasKey(store.get(), &ElevenLabsSettingsStore::hasAPIKeyChanged);
    store->setAPIKeyDraft("  sk-fake-test  \n");
    EXPECT_EQ(store->resolvedAPIKey(), "sk-fake-test");
    EXPECT_FALSE(store->hasAPIKey()) << "a typed key is not a stored key";
    saveAndWait(*store);
    EXPECT_EQ(keychain.items.value("elevenlabs"), "sk-fake-test");
    EXPECT_EQ(store->apiKeyDraft(), "sk-fake-test");
    EXPECT_TRUE(store->hasAPIKey());
    EXPECT_EQ(hasKey.count, 1);
    EXPECT_EQ(store->statusLabel(), QStringLiteral("ElevenLabs key saved \u00b7 On-device \u2014 free"));
    store->setTranscriptEngine(TranscriptEnginePreference::elevenLabs);
    EXPECT_EQ(store->statusLabel(), QStringLiteral("ElevenLabs key saved \u00b7 ElevenLabs \u2014 uses credits"));

    const auto next = loadedSpeechStore();
    EXPECT_TRUE(next->hasAPIKey());
    EXPECT_EQ(next->apiKeyDraft(), "sk-fake-test");

    store->setAPIKeyDraft("   ");
    EXPECT_EQ(store->resolvedAPIKey(), std::nullopt);
    saveAndWait(*store);
    EXPECT_FALSE(keychain.items.contains("elevenlabs"));
    EXPECT_TRUE(store->apiKeyDraft().isEmpty());
    EXPECT_FALSE(store->hasAPIKey());
    EXPECT_FALSE(test::readFileBytes(defaults.filePath()).contains("sk-fake-test"));
}

TEST_F(SpeechSettingsTest, aFailedSave_keepsTheStoredKeyAndTheTypedOne_andSaysWhy)
{
    keychain.items.insert("elevenlabs", "sk-earlier");
    auto store = loadedSpeechStore();
    ASSERT_TRUE(store->hasAPIKey());
    SignalCount failed(store.get(), &ElevenLabsSettingsStore::keySaveFailed);
    keychain.failWrites = "The collection is locked";
    store->setAPIKeyDraft(" sk-typed ");
    saveAndWait(*store);
    ASSERT_EQ(failed.count, 1);
    EXPECT_EQ(failed.last, "The key could not be saved to the keyring: The collection is locked");
    EXPECT_EQ(keychain.items.value("elevenlabs"), "sk-earlier");
    EXPECT_EQ(store->apiKeyDraft(), "sk-typed");
    EXPECT_EQ(store->resolvedAPIKey(), "sk-typed");
    EXPECT_TRUE(store->hasAPIKey());
}

TEST_F(SpeechSettingsTest, aSlowStartupRead_doesNotUndoALaterSave)
{
    keychain.items.insert("elevenlabs", "sk-old");
    keychain.holdAnswers = true;
    ElevenLabsSettingsStore store(defaults, keychain);
    store.setAPIKeyDraft("sk-new");
    store.saveAPIKey();
    keychain.holdAnswers = false;
    keychain.answerAll(); // the start-up read answers "sk-old" after the save began
    ASSERT_TRUE(test::waitUntil([&] { return !store.isSavingKey(); }));
    EXPECT_EQ(store.apiKeyDraft(), "sk-new");
    EXPECT_EQ(keychain.items.value("elevenlabs"), "sk-new");
}

TEST_F(SpeechSettingsTest, theProviderKey_isReadOnlyWhenFirstAskedFor)
{
    keychain.items.insert("primary", "pk-fake");
    AISettingsStore ai(defaults, keychain);
    QCoreApplication::processEvents();
    EXPECT_EQ(keychain.reads, 0);
    ASSERT_TRUE(test::waitUntil([&] { return ai.apiKeyDraft() == "pk-fake"; }));
    EXPECT_EQ(keychain.reads, 1);
}

TEST_F(SpeechSettingsTest, theInstalledKeySource_asksTheStoreWhileItLives)
{
    keychain.items.insert("elevenlabs", "sk-fake");
    auto store = loadedSpeechStore();
    const std::unique_ptr<ElevenLabsKeySource> source = store->keySource();
    EXPECT_TRUE(source->hasAPIKey());
    EXPECT_EQ(source->resolvedAPIKey(), "sk-fake");
    store.reset();
    EXPECT_FALSE(source->hasAPIKey());
    EXPECT_EQ(source->resolvedAPIKey(), std::nullopt);
}

} // namespace
} // namespace velotrine
