#pragma once

#include "AI/Providers/ElevenLabsServices.h"
#include "AI/Providers/TranscriptEnginePreference.h"
#include "Platform/Speech/VoiceoverEngine.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace velotrine {

class UserDefaults;
class VelotrineKeychain;

// The speech and voice preferences and the ElevenLabs key.
//
// Preferences: each is read once when the store is made; every assignment writes its key at
// once (also when the value is unchanged) and signals only a change. A stored "auto" engine
// loads as onDevice; an unknown engine text loads as onDevice, an unknown voiceover engine as
// mac.
//
// The key lives only in the keychain and in `apiKeyDraft` (never in the preferences). It is
// read once at start, asynchronously, and again after each save; until a read answers,
// `hasAPIKey` is false. `hasAPIKey` and `statusLabel` answer from that read, so a paint never
// waits on the keychain. A save that fails keeps the stored item and the typed key (which
// `resolvedAPIKey` still sends during this run) and reports `keySaveFailed`.
//
// Main thread only; the keychain must outlive the store.
class ElevenLabsSettingsStore : public QObject, public ElevenLabsKeySource {
    Q_OBJECT

public:
    static constexpr const char* engineKey = "velotrine.elevenlabs.transcriptEngine";
    static constexpr const char* voiceKey = "velotrine.elevenlabs.voiceID";
    static constexpr const char* macVoiceKey = "velotrine.voiceover.macVoiceID";
    static constexpr const char* voiceoverEngineKey = "velotrine.voiceover.engine";
    static constexpr const char* keyAccount = "elevenlabs";

    ElevenLabsSettingsStore(UserDefaults& defaults, VelotrineKeychain& keychain, QObject* parent = nullptr);
    ~ElevenLabsSettingsStore() override;

    TranscriptEnginePreference transcriptEngine() const { return m_transcriptEngine; }
    void setTranscriptEngine(TranscriptEnginePreference engine);
    const QString& preferredVoiceID() const { return m_preferredVoiceID; }
    void setPreferredVoiceID(const QString& id);
    const QString& preferredMacVoiceID() const { return m_preferredMacVoiceID; }
    void setPreferredMacVoiceID(const QString& id);
    VoiceoverEngine voiceoverEngine() const { return m_voiceoverEngine; }
    void setVoiceoverEngine(VoiceoverEngine engine);

    // What the key fields show and the user types; never written to the preferences.
    const QString& apiKeyDraft() const { return m_apiKeyDraft; }
    void setAPIKeyDraft(const QString& draft);

    // The keychain held a non-blank key at its last read.
    bool hasAPIKey() const override { return m_hasStoredKey; }
    // The settings window's line about the key and the transcription engine.
    QString statusLabel() const;
    // Stores the trimmed draft (blank removes the key), then reads the key back into the draft.
    void saveAPIKey();
    // True between saveAPIKey and its answer.
    bool isSavingKey() const { return m_saving; }
    // The trimmed draft, or none when blank: a typed, unsaved key is sent too.
    std::optional<QString> resolvedAPIKey() const override;

    // An ElevenLabsKeySource that asks this store while it lives (the process-wide source
    // installed at start); it reports no key once the store is gone.
    std::unique_ptr<ElevenLabsKeySource> keySource();

signals:
    void transcriptEngineChanged();
    void preferredVoiceIDChanged();
    void preferredMacVoiceIDChanged();
    void voiceoverEngineChanged();
    void apiKeyDraftChanged();
    void hasAPIKeyChanged();
    void statusLabelChanged();
    void isSavingKeyChanged();
    // "The key could not be saved to the keyring: <reason>".
    void keySaveFailed(const QString& message);

private:
    void readStoredKey();
    void setStoredKey(bool present);
    void setSaving(bool saving);

    UserDefaults& m_defaults;
    VelotrineKeychain& m_keychain;
    TranscriptEnginePreference m_transcriptEngine = TranscriptEnginePreference::onDevice;
    QString m_preferredVoiceID;
    QString m_preferredMacVoiceID;
    VoiceoverEngine m_voiceoverEngine = VoiceoverEngine::mac;
    QString m_apiKeyDraft;
    bool m_hasStoredKey = false;
    bool m_saving = false;
    // A read answers only when no later read or save has started since.
    quint64 m_keyGeneration = 0;
};

} // namespace velotrine
