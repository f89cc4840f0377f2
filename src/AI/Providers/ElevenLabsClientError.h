#pragma once

#include <QString>

#include <exception>
#include <string>

namespace velotrine {

// A failure of the speech service client; userMessage() is what the user reads.
class ElevenLabsClientError : public std::exception {
public:
    enum class Kind { http, decode, missingAPIKey, emptyAudio, emptyText, timedOut };

    static ElevenLabsClientError http(int status, QString message);
    static ElevenLabsClientError decode(QString detail);
    static ElevenLabsClientError missingAPIKey();
    static ElevenLabsClientError emptyAudio();
    static ElevenLabsClientError emptyText();
    // The request's idle limit or its deadline passed.
    static ElevenLabsClientError timedOut();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    // The service's message for http, the detail for decode.
    const QString& detail() const { return m_detail; }

    // 401/403: the rejected-key text naming the permissions; 429: the quota text; another
    // status: the service's message, else "ElevenLabs request failed (<status>).".
    QString userMessage() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    ElevenLabsClientError(Kind kind, int status, QString detail);

    Kind m_kind;
    int m_status = 0;
    QString m_detail;
    std::string m_what;
};

} // namespace velotrine
