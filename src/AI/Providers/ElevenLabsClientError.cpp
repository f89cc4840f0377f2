#include "AI/Providers/ElevenLabsClientError.h"

namespace velotrine {

ElevenLabsClientError::ElevenLabsClientError(Kind kind, int status, QString detail)
    : m_kind(kind)
    , m_status(status)
    , m_detail(std::move(detail))
{
    m_what = userMessage().toStdString();
}

ElevenLabsClientError ElevenLabsClientError::http(int status, QString message)
{
    return ElevenLabsClientError(Kind::http, status, std::move(message));
}

ElevenLabsClientError ElevenLabsClientError::decode(QString detail)
{
    return ElevenLabsClientError(Kind::decode, 0, std::move(detail));
}

ElevenLabsClientError ElevenLabsClientError::missingAPIKey()
{
    return ElevenLabsClientError(Kind::missingAPIKey, 0, {});
}

ElevenLabsClientError ElevenLabsClientError::emptyAudio() { return ElevenLabsClientError(Kind::emptyAudio, 0, {}); }

ElevenLabsClientError ElevenLabsClientError::emptyText() { return ElevenLabsClientError(Kind::emptyText, 0, {}); }

ElevenLabsClientError ElevenLabsClientError::timedOut() { return ElevenLabsClientError(Kind::timedOut, 0, {}); }

QString ElevenLabsClientError::userMessage() const
{
    switch (m_kind) {
    case Kind::http:
        if (m_status == 401 || m_status == 403)
            return QStringLiteral(
                "ElevenLabs rejected the API key (%1). In Speeches permissions, enable Text to Speech, "
                "Voices (Read), Sound Effects, and Music Generation as needed.")
                .arg(m_status);
        if (m_status == 429)
            return QStringLiteral("ElevenLabs rate limit or quota exceeded. Try again later.");
        if (!m_detail.isEmpty())
            return m_detail;
        return QStringLiteral("ElevenLabs request failed (%1).").arg(m_status);
    case Kind::decode:
        return QStringLiteral("Could not read ElevenLabs response: ") + m_detail;
    case Kind::missingAPIKey:
        return QStringLiteral("Add your ElevenLabs API key in Settings \u2192 Voice & Captions.");
    case Kind::emptyAudio:
        return QStringLiteral("ElevenLabs returned no audio.");
    case Kind::emptyText:
        return QStringLiteral("Enter text to generate audio.");
    case Kind::timedOut:
        return QStringLiteral("ElevenLabs did not answer in time.");
    }
    return {};
}

} // namespace velotrine
