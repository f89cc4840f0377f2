#pragma once

#include "AI/Providers/ElevenLabsServices.h"
#include "AI/Providers/ElevenLabsTranscriptResult.h"
#include "Platform/Speech/GeneratedSpeech.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkRequest;

namespace velotrine {

// The client of the ElevenLabs web service: speech to text, text to speech into the package,
// sound effects and music. Every call takes the user's key, trims it and sends it only in the
// header "xi-api-key" to the base URL given at construction; the key never reaches a log, an
// error text or a file.
//
// Requests: an idle limit of 60 s and a deadline of 120 s for the whole exchange (either ends
// it with timedOut), no redirects followed (a 3xx is an http failure, so the key never goes to
// another host), TLS errors never ignored, replies read to at most kMaxReplyBytes after any
// decompression (a longer one fails with decode). A 2xx reply that broke off (a network
// error, fewer bytes than its Content-Length, or, for audio sent over HTTP/1 without a length,
// an MP3 that does not end on a whole frame) is no reply: emptyAudio for the audio calls,
// decode for the others. A base URL that is neither HTTPS nor plain http to 127.0.0.1 or ::1
// fails every call with decode before anything is sent.
//
// Failures: ElevenLabsClientError as its cases say; a transport failure as std::runtime_error
// with Qt's text; a speech-to-text reply whose keys have the wrong type as JsonError; file
// failures as VelotrineError.
//
// Threads: a main-thread QObject; every future finishes on the main thread. The file work of
// text to speech (conversion, probe) runs on a worker.
class ElevenLabsClient : public QObject, public ElevenLabsAudioGeneration {
    Q_OBJECT

public:
    struct TimeLimits {
        int idleMs = 60000; // no byte sent or received for this long
        int deadlineMs = 120000; // from the request's start to the reply's last byte
    };

    explicit ElevenLabsClient(QUrl baseURL, QObject* parent = nullptr);
    ~ElevenLabsClient() override;

    const QUrl& baseURL() const { return m_baseURL; }
    // For the requests sent from now on (tests shorten them).
    void setTimeLimits(TimeLimits limits) { m_limits = limits; }

    // POST v1/speech-to-text: a multipart upload of the file (streamed from disk) with
    // model_id "scribe_v2", language_code when given and not empty, and word timestamps.
    // A blank key fails with missingAPIKey before the file is looked at; an empty file with
    // emptyAudio.
    QFuture<ElevenLabsTranscriptResult> transcribe(
        const QString& filePath, const QString& apiKey, const std::optional<QString>& languageCode);

    // POST v1/text-to-speech/<voice id> and the MP3 reply made into
    // "Audio/Generated/tts-<UUID>.m4a" of the package (AAC, ElevenLabsSpeechFile). Checks in
    // order: blank text (emptyText), blank key (missingAPIKey), blank voice id or "." or ".."
    // (decode "Pick a voice first."). "Audio/Generated" is resolved for writing: a link in it
    // fails with VelotrineError and writes nothing. After any failure nothing new is left there.
    QFuture<GeneratedSpeech> synthesizeToPackage(
        const QString& text, const QString& voiceID, const QString& apiKey, const QString& packageURL);

    // As ElevenLabsAudioGeneration says.
    QFuture<QByteArray> generateSoundEffect(
        const QString& prompt, const QString& apiKey, std::optional<double> durationSeconds) override;
    QFuture<QByteArray> generateMusic(
        const QString& prompt, const QString& apiKey, std::optional<int> lengthMs, bool instrumental) override;

    // A GET of `encodedPath` with `encodedQuery` (the voice pages): the reply body.
    QFuture<QByteArray> get(const QByteArray& encodedPath, const QByteArray& encodedQuery, const QString& apiKey);

private:
    QNetworkRequest makeRequest(
        const QByteArray& encodedPath, const QByteArray& encodedQuery, const QString& key) const;
    // What a reply carries: a broken audio reply is "no audio".
    enum class ReplyKind { audio, data };
    QFuture<QByteArray> postJson(
        const QByteArray& encodedPath, const QByteArray& encodedQuery, const QString& key, const QJsonObject& body);
    // Sends and checks the reply; `multipart` (owned from here on) or `body` is the payload.
    QFuture<QByteArray> send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
        ReplyKind kind, QHttpMultiPart* multipart = nullptr);

    QUrl m_baseURL;
    TimeLimits m_limits;
    QNetworkAccessManager* m_network;
};

} // namespace velotrine
