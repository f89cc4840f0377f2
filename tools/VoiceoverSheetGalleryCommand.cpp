#include "tools/VoiceoverSheetGalleryCommand.h"

#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppState.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Voiceover/GenerateVoiceoverSheet.h"
#include "Features/Editor/Voiceover/VoiceoverSpeech.h"
#include "Features/EditorSession/EditorSession.h"
#include "Platform/Keychain/VelotrineKeychain.h"
#include "Platform/Speech/SpeechWorkerProcess.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPromise>
#include <QTemporaryDir>

#include <memory>

namespace velotrine::tool {

namespace {

// A keyring in memory that may refuse every write.
class StagedKeychain final : public VelotrineKeychain {
public:
    std::optional<QString> stored;
    bool refuses = false;

    QFuture<std::optional<QString>> get(const QString&) override { return QtFuture::makeReadyFuture(stored); }
    QFuture<WriteOutcome> set(const std::optional<QString>& value, const QString&) override
    {
        if (refuses)
            return QtFuture::makeReadyFuture(WriteOutcome { QStringLiteral("refused") });
        stored = value && !value->isEmpty() ? value : std::nullopt;
        return QtFuture::makeReadyFuture(WriteOutcome {});
    }
};

// Speech that answers the voice list at once or never, and never finishes speaking.
class StagedSpeech final : public VoiceoverSpeech {
public:
    QList<SystemVoice> voices;
    QList<ElevenLabsVoices::Voice> account;
    bool holdVoices = false;
    QString problem;
    std::vector<std::shared_ptr<void>> held;

    QList<SystemVoice> systemVoices() override { return voices; }
    QString defaultSystemVoiceID(const QString&) override { return voices.isEmpty() ? QString() : voices[0].id; }
    QString systemSpeechProblem() override { return problem; }
    QFuture<GeneratedSpeech> speakWithSystemVoice(
        const QString&, const QString&, const QString&, std::stop_token) override
    {
        return pending<GeneratedSpeech>();
    }
    QFuture<QList<ElevenLabsVoices::Voice>> listVoices(const QString&) override
    {
        return holdVoices ? pending<QList<ElevenLabsVoices::Voice>>() : QtFuture::makeReadyFuture(account);
    }
    QFuture<GeneratedSpeech> speakWithElevenLabs(
        const QString&, const QString&, const QString&, const QString&) override
    {
        return pending<GeneratedSpeech>();
    }

private:
    template <typename T> QFuture<T> pending()
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        held.push_back(promise);
        return promise->future();
    }
};

SystemVoice systemVoice(const char* id, const char* name, const char* code, const char* title)
{
    return { QString::fromLatin1(id), QString::fromLatin1(name), QString::fromLatin1(code),
        QString::fromLatin1(title) };
}

ElevenLabsVoices::Voice accountVoice(const char* id, const char* name, const char* accent, bool favorite, bool saved)
{
    ElevenLabsVoices::Voice voice;
    voice.id = QString::fromLatin1(id);
    voice.name = QString::fromLatin1(name);
    voice.category = QStringLiteral("premade");
    voice.labels.insert(QStringLiteral("accent"), QString::fromLatin1(accent));
    voice.labels.insert(QStringLiteral("language"), QStringLiteral("en"));
    voice.isFavorite = favorite;
    voice.isSaved = saved;
    return voice;
}

struct Stage {
    const char* name;
    VoiceoverEngine engine;
    bool systemVoices = true;
    bool key = false;
    bool holdVoices = false;
    bool refusingKeyring = false;
    bool generating = false;
    bool workerMissing = false;
};

} // namespace

int runVoiceoverSheetGallery(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const PictureFolder folder = openPictureFolder(arguments, "voiceover-sheet-gallery", err);
    if (folder.exitCode != 0)
        return folder.exitCode;
    const QDir& dir = folder.dir;
    const Stage stages[] = {
        { "system", VoiceoverEngine::mac },
        { "system-none", VoiceoverEngine::mac, false },
        { "system-worker-missing", VoiceoverEngine::mac, false, false, false, false, false, true },
        { "cloud-loading", VoiceoverEngine::elevenLabs, true, true, true },
        { "cloud-voices", VoiceoverEngine::elevenLabs, true, true },
        { "key-hint", VoiceoverEngine::elevenLabs },
        { "key-refused", VoiceoverEngine::elevenLabs, true, false, false, true },
        { "generating", VoiceoverEngine::mac, true, false, false, false, true },
    };
    for (const auto& [mode, palette] :
        { std::pair { AppearanceMode::light, "light" }, std::pair { AppearanceMode::dark, "dark" } }) {
        VelotrineAppearance::applyMode(mode);
        for (const Stage& stage : stages) {
            QTemporaryDir scratch;
            UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
            const QString projects = scratch.filePath(QStringLiteral("Projects"));
            QDir().mkpath(projects);
            ProjectPackageStore::Services storeServices;
            storeServices.projectsDirectory = [projects] { return projects; };
            auto keychain = std::make_shared<StagedKeychain>();
            if (stage.key)
                keychain->stored = QStringLiteral("sk-gallery");
            keychain->refuses = stage.refusingKeyring;
            AppState::Services services;
            services.defaults = &defaults;
            services.keychain = keychain;
            services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
            AppState state(std::move(services));
            settleEvents(20);
            state.elevenLabsSettings().setVoiceoverEngine(stage.engine);
            state.elevenLabsSettings().setPreferredVoiceID(QStringLiteral("v-rachel"));
            state.editorSettings().setTranscriptLanguageID(QStringLiteral("en_US"));
            auto speech = std::make_shared<StagedSpeech>();
            if (stage.systemVoices)
                speech->voices = { systemVoice("flite/slt", "slt", "en-us", "English (United States)"),
                    systemVoice("flite/rms", "rms", "en-us", "English (United States)"),
                    systemVoice("espeak/de", "German", "de", "German"),
                    systemVoice("espeak/fr-fr", "French (France)", "fr-fr", "French (France)") };
            speech->account = { accountVoice("v-rachel", "Rachel", "american", true, false),
                accountVoice("v-adam", "Adam", "american", false, true),
                accountVoice("v-bella", "Bella & Co", "british", false, false),
                accountVoice("v-josh", "Josh", "american", false, false) };
            speech->holdVoices = stage.holdVoices;
            if (stage.workerMissing)
                speech->problem = SpeechWorkerProcess::cannotStartText();

            GenerateVoiceoverSheet::Services sheetServices;
            sheetServices.model.speech = speech;
            // Generating needs a package: the sheet's state is set as a run would.
            // A window's session of the gallery's own, its playhead at 4 s.
            EditorSession session(state.editorSettings());
            session.setPlayhead(4.0);
            GenerateVoiceoverSheet sheet(session, state, {}, std::move(sheetServices));
            sheet.show();
            settleEvents(30);
            if (stage.name != QLatin1String("key-hint") && stage.name != QLatin1String("key-refused"))
                sheet.scriptEditor()->setPlainText(
                    QStringLiteral("Welcome to the product tour.\nToday we record, edit and export in minutes."));
            if (stage.refusingKeyring) {
                state.elevenLabsSettings().setAPIKeyDraft(QStringLiteral("sk-refused"));
                sheet.model().saveKeyAndContinue();
                settleEvents(30);
            }
            if (stage.generating) {
                sheet.model().setGenerating(true);
                sheet.model().setStatus(QStringLiteral("Generating speech\u2026"));
            }
            for (const auto& [height, size] :
                { std::pair { GenerateVoiceoverSheet::kMinHeight, "520" }, std::pair { 760, "grown" } }) {
                sheet.resize(GenerateVoiceoverSheet::kWidth, height);
                const QString path = dir.filePath(
                    QStringLiteral("voiceover-%1-%2-%3.png").arg(QLatin1String(stage.name), size, palette));
                if (!saveWidgetPng(sheet, path, out, err, 50))
                    return 1;
            }
        }
    }
    return 0;
}

} // namespace velotrine::tool
