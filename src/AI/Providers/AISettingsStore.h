#pragma once

#include "AI/Providers/AIProviderKind.h"

#include <QObject>
#include <QString>

namespace velotrine {

class UserDefaults;
class VelotrineKeychain;

// The language-model provider settings, loaded once from the preferences and never written
// back. A missing model or base URL takes the kind's default; a stored empty text stays empty.
// The provider key ("primary") is read from the keychain only when first asked for, so a
// locked keyring asks for nothing at launch. Main thread only; the keychain must outlive it.
class AISettingsStore : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kindKey = "velotrine.ai.providerKind";
    static constexpr const char* modelKey = "velotrine.ai.model";
    static constexpr const char* baseURLKey = "velotrine.ai.baseURL";
    static constexpr const char* confirmKey = "velotrine.ai.confirmCloud";
    static constexpr const char* keyAccount = "primary";

    // The public API addresses of the cloud providers, and the local server's default.
    static constexpr const char* openaiBaseURL = "https://api.openai.com/v1";
    static constexpr const char* anthropicBaseURL = "https://api.anthropic.com";
    static constexpr const char* geminiBaseURL = "https://generativelanguage.googleapis.com/v1beta";
    static constexpr const char* openaiCompatibleBaseURL = "http://127.0.0.1:11434/v1";

    static QString defaultModel(AIProviderKind kind);
    static QString defaultBaseURL(AIProviderKind kind);

    AISettingsStore(UserDefaults& defaults, VelotrineKeychain& keychain, QObject* parent = nullptr);

    AIProviderKind providerKind() const { return m_providerKind; }
    const QString& model() const { return m_model; }
    const QString& baseURL() const { return m_baseURL; }
    bool confirmBeforeCloud() const { return m_confirmBeforeCloud; }

    // The provider key as loaded; empty until the first call has started the read and it has
    // answered (apiKeyDraftChanged).
    const QString& apiKeyDraft();

signals:
    void apiKeyDraftChanged();

private:
    VelotrineKeychain& m_keychain;
    AIProviderKind m_providerKind = AIProviderKind::local;
    QString m_model;
    QString m_baseURL;
    bool m_confirmBeforeCloud = true;
    QString m_apiKeyDraft;
    bool m_keyRequested = false;
};

} // namespace velotrine
