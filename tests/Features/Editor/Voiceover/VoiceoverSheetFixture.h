#pragma once

#include "Features/Editor/Voiceover/GenerateVoiceoverSheet.h"
#include "Features/Editor/Voiceover/VoiceoverSpeech.h"

#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppStateTestHarness.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"
#include "Support/FakeKeychain.h"

#include <QDir>
#include <QFile>
#include <QPromise>

#include <memory>

namespace velotrine::test {

// The speech services of the sheet, held: each request waits until the test answers it.
class HeldVoiceoverSpeech final : public VoiceoverSpeech {
public:
    struct Speech {
        bool system = false;
        QString text;
        QString voiceID;
        QString apiKey;
        QString packageURL;
        std::stop_token stop;
        std::shared_ptr<QPromise<GeneratedSpeech>> promise;
    };
    struct VoiceRequest {
        QString apiKey;
        std::shared_ptr<QPromise<QList<ElevenLabsVoices::Voice>>> promise;
    };

    QList<SystemVoice> voices;
    QString defaultVoiceID;
    QString problem;
    QList<Speech> speeches;
    QList<VoiceRequest> voiceRequests;

    QList<SystemVoice> systemVoices() override { return voices; }
    QString defaultSystemVoiceID(const QString&) override { return defaultVoiceID; }
    QString systemSpeechProblem() override { return problem; }
    QFuture<GeneratedSpeech> speakWithSystemVoice(
        const QString& text, const QString& voiceID, const QString& packageURL, std::stop_token stop) override
    {
        return speak({ true, text, voiceID, {}, packageURL, std::move(stop), {} });
    }
    QFuture<QList<ElevenLabsVoices::Voice>> listVoices(const QString& apiKey) override
    {
        auto promise = std::make_shared<QPromise<QList<ElevenLabsVoices::Voice>>>();
        promise->start();
        voiceRequests.append({ apiKey, promise });
        return promise->future();
    }
    QFuture<GeneratedSpeech> speakWithElevenLabs(
        const QString& text, const QString& voiceID, const QString& apiKey, const QString& packageURL) override
    {
        return speak({ false, text, voiceID, apiKey, packageURL, {}, {} });
    }

    // Writes the take's file into the package, as the synthesizer would, and answers.
    GeneratedSpeech answerSpeech(int index, double durationSeconds)
    {
        const Speech& speech = speeches.at(index);
        const QString relative
            = QStringLiteral("Audio/Generated/tts-mac-") + QString::number(index) + QStringLiteral(".m4a");
        QDir(speech.packageURL).mkpath(QStringLiteral("Audio/Generated"));
        QFile file(QDir(speech.packageURL).filePath(relative));
        file.open(QIODevice::WriteOnly);
        file.write("take");
        file.close();
        const GeneratedSpeech result { relative, durationSeconds };
        speech.promise->addResult(result);
        speech.promise->finish();
        return result;
    }
    template <typename Error> void failSpeech(int index, const Error& error)
    {
        speeches.at(index).promise->setException(std::make_exception_ptr(error));
        speeches.at(index).promise->finish();
    }
    void answerVoices(int index, const QList<ElevenLabsVoices::Voice>& list)
    {
        voiceRequests.at(index).promise->addResult(list);
        voiceRequests.at(index).promise->finish();
    }

private:
    QFuture<GeneratedSpeech> speak(Speech speech)
    {
        speech.promise = std::make_shared<QPromise<GeneratedSpeech>>();
        speech.promise->start();
        QFuture<GeneratedSpeech> future = speech.promise->future();
        speeches.append(std::move(speech));
        return future;
    }
};

inline SystemVoice sheetSystemVoice(const char* id, const char* code, const char* title)
{
    SystemVoice voice;
    voice.id = QString::fromLatin1(id);
    voice.name = voice.id.section(u'/', 1);
    voice.languageCode = QString::fromLatin1(code);
    voice.languageTitle = QString::fromLatin1(title);
    return voice;
}

inline ElevenLabsVoices::Voice sheetAccountVoice(const char* id, const char* name, bool favorite, bool saved)
{
    ElevenLabsVoices::Voice voice;
    voice.id = QString::fromLatin1(id);
    voice.name = QString::fromLatin1(name);
    voice.category = QStringLiteral("premade");
    voice.labels.insert(QStringLiteral("language"), QStringLiteral("en"));
    voice.isFavorite = favorite;
    voice.isSaved = saved;
    return voice;
}

// The application state over an in-memory keyring, an open project and the held speech, and a
// window's session for the sheets.
struct VoiceoverSheetHarness {
    AppStateHarness harness;
    TimelineTestSession session;
    std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
    std::shared_ptr<HeldVoiceoverSpeech> speech = std::make_shared<HeldVoiceoverSpeech>();
    QList<QUuid> placed;

    // `storedKey`: the keyring's item when the state starts.
    explicit VoiceoverSheetHarness(const std::optional<QString>& storedKey = std::nullopt)
    {
        if (storedKey)
            keychain->items.insert(QStringLiteral("elevenlabs"), *storedKey);
        speech->voices = { sheetSystemVoice("flite/slt", "en-us", "English (United States)"),
            sheetSystemVoice("espeak/de", "de", "German") };
        speech->defaultVoiceID = QStringLiteral("flite/slt");
        harness.start([this](AppState::Services& services) { services.keychain = keychain; });
        EXPECT_TRUE(waitUntil([&] { return !state().elevenLabsSettings().isSavingKey(); }));
    }

    AppState& state() { return *harness.state; }
    ElevenLabsSettingsStore& store() { return state().elevenLabsSettings(); }
    AppState& open(const QString& name = QStringLiteral("Voice.zephyrcut"), VelotrineProject project = {})
    {
        if (project.id.isNull())
            project = titledProject(QStringLiteral("Voice"));
        return harness.openWith(name, project);
    }

    GenerateVoiceoverSheet::Services services(
        std::function<bool(const std::shared_ptr<EditorCommand>&)> perform = {}, std::function<void()> settings = {})
    {
        GenerateVoiceoverSheet::Services result;
        result.model.speech = speech;
        result.model.perform = std::move(perform);
        result.openSettings = std::move(settings);
        return result;
    }
    // A shown sheet over the session, its playhead and open group set first (the group when given).
    std::unique_ptr<GenerateVoiceoverSheet> sheet(
        double playhead = 4.0, std::optional<QUuid> group = std::nullopt, GenerateVoiceoverSheet::Services given = {})
    {
        if (!given.model.speech)
            given = services();
        session.setPlayhead(MediaTime(playhead));
        session.session().mutate(
            [&group](EditorState& s) { s.compoundEditStack = group ? QList<QUuid> { *group } : QList<QUuid> {}; });
        auto made = std::make_unique<GenerateVoiceoverSheet>(session.session(), state(),
            GenerateVoiceoverSheetModel::Inputs { [this](const QUuid& id) { placed.append(id); } }, std::move(given));
        made->show();
        return made;
    }
};

} // namespace velotrine::test
