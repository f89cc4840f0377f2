#include "AI/Providers/AISettingsStore.h"

#include "Core/Utilities/UserDefaults.h"
#include "Platform/Keychain/VelotrineKeychain.h"

namespace velotrine {

QString AISettingsStore::defaultModel(AIProviderKind kind)
{
    switch (kind) {
    case AIProviderKind::off:
    case AIProviderKind::local:
        return {};
    case AIProviderKind::openai:
        return QStringLiteral("gpt-4o-mini");
    case AIProviderKind::anthropic:
        return QStringLiteral("claude-sonnet-4-20250514");
    case AIProviderKind::gemini:
        return QStringLiteral("gemini-2.0-flash");
    case AIProviderKind::openaiCompatible:
        return QStringLiteral("llama3.1");
    }
    return {};
}

QString AISettingsStore::defaultBaseURL(AIProviderKind kind)
{
    switch (kind) {
    case AIProviderKind::off:
    case AIProviderKind::local:
        return {};
    case AIProviderKind::openai:
        return QString::fromLatin1(openaiBaseURL);
    case AIProviderKind::anthropic:
        return QString::fromLatin1(anthropicBaseURL);
    case AIProviderKind::gemini:
        return QString::fromLatin1(geminiBaseURL);
    case AIProviderKind::openaiCompatible:
        return QString::fromLatin1(openaiCompatibleBaseURL);
    }
    return {};
}

AISettingsStore::AISettingsStore(UserDefaults& defaults, VelotrineKeychain& keychain, QObject* parent)
    : QObject(parent)
    , m_keychain(keychain)
{
    if (const std::optional<QString> kind = defaults.stringValue(QLatin1StringView(kindKey)))
        m_providerKind = enumFromName<AIProviderKind>(*kind).value_or(AIProviderKind::local);
    m_model = defaults.stringValue(QLatin1StringView(modelKey)).value_or(defaultModel(m_providerKind));
    m_baseURL = defaults.stringValue(QLatin1StringView(baseURLKey)).value_or(defaultBaseURL(m_providerKind));
    const QLatin1StringView confirm(confirmKey);
    m_confirmBeforeCloud = defaults.contains(confirm) ? defaults.boolValue(confirm) : true;
}

const QString& AISettingsStore::apiKeyDraft()
{
    if (!m_keyRequested) {
        m_keyRequested = true;
        m_keychain.get(QLatin1StringView(keyAccount)).then(this, [this](const std::optional<QString>& stored) {
            const QString key = stored.value_or(QString());
            if (key == m_apiKeyDraft)
                return;
            m_apiKeyDraft = key;
            emit apiKeyDraftChanged();
        });
    }
    return m_apiKeyDraft;
}

} // namespace velotrine
