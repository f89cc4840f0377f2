#include "AI/Providers/ElevenLabsSettingsStore.h"

#include "Core/Utilities/UserDefaults.h"
#include "Platform/Keychain/VelotrineKeychain.h"

#include <QPointer>

namespace velotrine {

namespace {

template <typename E> E storedEngine(const UserDefaults& defaults, const char* key, E elevenLabs, E otherwise)
{
    // Only exactly "elevenLabs" picks the service; "auto" and anything else load as the default.
    return defaults.stringValue(QLatin1StringView(key)) == QStringLiteral("elevenLabs") ? elevenLabs : otherwise;
}

class StoreKeySource final : public ElevenLabsKeySource {
public:
    explicit StoreKeySource(ElevenLabsSettingsStore* store)
        : m_store(store)
    {
    }
    bool hasAPIKey() const override { return m_store && m_store->hasAPIKey(); }
    std::optional<QString> resolvedAPIKey() const override
    {
        return m_store ? m_store->resolvedAPIKey() : std::nullopt;
    }

private:
    QPointer<ElevenLabsSettingsStore> m_store;
};

} // namespace

ElevenLabsSettingsStore::ElevenLabsSettingsStore(UserDefaults& defaults, VelotrineKeychain& keychain, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_keychain(keychain)
{
    m_transcriptEngine = storedEngine(
        defaults, engineKey, TranscriptEnginePreference::elevenLabs, TranscriptEnginePreference::onDevice);
    m_preferredVoiceID = defaults.stringValue(QLatin1StringView(voiceKey)).value_or(QString());
    m_preferredMacVoiceID = defaults.stringValue(QLatin1StringView(macVoiceKey)).value_or(QString());
    m_voiceoverEngine = storedEngine(defaults, voiceoverEngineKey, VoiceoverEngine::elevenLabs, VoiceoverEngine::mac);
    readStoredKey();
}

ElevenLabsSettingsStore::~ElevenLabsSettingsStore() = default;

void ElevenLabsSettingsStore::setTranscriptEngine(TranscriptEnginePreference engine)
{
    const bool changed = engine != m_transcriptEngine;
    m_transcriptEngine = engine;
    m_defaults.setValue(QLatin1StringView(engineKey), enumName(engine));
    if (changed) {
        emit transcriptEngineChanged();
        emit statusLabelChanged();
    }
}

void ElevenLabsSettingsStore::setPreferredVoiceID(const QString& id)
{
    const bool changed = id != m_preferredVoiceID;
    m_preferredVoiceID = id;
    m_defaults.setValue(QLatin1StringView(voiceKey), id);
    if (changed)
        emit preferredVoiceIDChanged();
}

void ElevenLabsSettingsStore::setPreferredMacVoiceID(const QString& id)
{
    const bool changed = id != m_preferredMacVoiceID;
    m_preferredMacVoiceID = id;
    m_defaults.setValue(QLatin1StringView(macVoiceKey), id);
    if (changed)
        emit preferredMacVoiceIDChanged();
}

void ElevenLabsSettingsStore::setVoiceoverEngine(VoiceoverEngine engine)
{
    const bool changed = engine != m_voiceoverEngine;
    m_voiceoverEngine = engine;
    m_defaults.setValue(QLatin1StringView(voiceoverEngineKey), enumName(engine));
    if (changed)
        emit voiceoverEngineChanged();
}

void ElevenLabsSettingsStore::setAPIKeyDraft(const QString& draft)
{
    if (draft == m_apiKeyDraft)
        return;
    m_apiKeyDraft = draft;
    emit apiKeyDraftChanged();
}

QString ElevenLabsSettingsStore::statusLabel() const
{
    if (!m_hasStoredKey)
        return QStringLiteral("Add an ElevenLabs API key for cloud captions and ElevenLabs voiceover. System voices "
                              "work without a key.");
    QString engine;
    switch (m_transcriptEngine) {
    case TranscriptEnginePreference::onDevice:
        engine = QStringLiteral("On-device \u2014 free");
        break;
    case TranscriptEnginePreference::elevenLabs:
        engine = QStringLiteral("ElevenLabs \u2014 uses credits");
        break;
    case TranscriptEnginePreference::automatic:
        engine = QStringLiteral("Auto (On-device, unless ElevenLabs is selected)");
        break;
    }
    return QStringLiteral("ElevenLabs key saved \u00b7 ") + engine;
}

std::optional<QString> ElevenLabsSettingsStore::resolvedAPIKey() const
{
    const QString trimmed = m_apiKeyDraft.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

void ElevenLabsSettingsStore::saveAPIKey()
{
    const QString trimmed = m_apiKeyDraft.trimmed();
    const quint64 generation = ++m_keyGeneration;
    setSaving(true);
    m_keychain.set(trimmed, QLatin1StringView(keyAccount))
        .then(this, [this, generation, trimmed](const VelotrineKeychain::WriteOutcome& outcome) {
            if (generation != m_keyGeneration)
                return;
            if (!outcome.succeeded()) {
                // The stored item is kept; the typed key stays in the field and is still sent.
                setAPIKeyDraft(trimmed);
                setSaving(false);
                emit keySaveFailed(QStringLiteral("The key could not be saved to the keyring: ") + outcome.failure);
                return;
            }
            readStoredKey();
        });
}

std::unique_ptr<ElevenLabsKeySource> ElevenLabsSettingsStore::keySource()
{
    return std::make_unique<StoreKeySource>(this);
}

void ElevenLabsSettingsStore::readStoredKey()
{
    const quint64 generation = ++m_keyGeneration;
    m_keychain.get(QLatin1StringView(keyAccount)).then(this, [this, generation](const std::optional<QString>& stored) {
        if (generation != m_keyGeneration)
            return;
        setAPIKeyDraft(stored.value_or(QString()));
        setStoredKey(stored && !stored->trimmed().isEmpty());
        setSaving(false);
    });
}

void ElevenLabsSettingsStore::setStoredKey(bool present)
{
    if (present == m_hasStoredKey)
        return;
    m_hasStoredKey = present;
    emit hasAPIKeyChanged();
    emit statusLabelChanged();
}

void ElevenLabsSettingsStore::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit isSavingKeyChanged();
}

} // namespace velotrine
