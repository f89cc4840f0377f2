#include "AI/Providers/ElevenLabsClient.h"

#include "AI/Providers/ElevenLabsClientError.h"
#include "AI/Providers/ElevenLabsRequests.h"
#include "AI/Providers/ElevenLabsSpeechFile.h"
#include "Core/Media/Mp3Frames.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/ParsedJson.h"
#include "Core/Utilities/VelotrineError.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velotrine {

namespace {

constexpr const char* kAudioQuery = "output_format=mp3_44100_128";

template <typename T, typename E> QFuture<T> failed(const E& error)
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(error));
}

// The failure of a blank prompt or key (both trimmed), checked in that order.
std::optional<ElevenLabsClientError> blankInput(const QString& text, const QString& key)
{
    if (text.isEmpty())
        return ElevenLabsClientError::emptyText();
    if (key.isEmpty())
        return ElevenLabsClientError::missingAPIKey();
    return std::nullopt;
}

QByteArray nonEmptyAudio(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        throw ElevenLabsClientError::emptyAudio();
    return bytes;
}

ElevenLabsTranscriptResult decodeTranscript(const QByteArray& body)
{
    const JsonReader reply = JsonReader::rootOf(ParsedJson::parse(body));
    ElevenLabsTranscriptResult result;
    result.languageCode = reply.optionalString("language_code");
    const QJsonArray words = reply.optionalArray("words").value_or(QJsonArray());
    for (qsizetype index = 0; index < words.size(); ++index) {
        const JsonReader entry = JsonReader::fromValue(words.at(index), &reply, "words");
        const std::optional<QString> text = entry.optionalString("text");
        if (!text || text->isEmpty() || entry.optionalString("type") == QStringLiteral("spacing"))
            continue;
        ElevenLabsTranscriptResult::Word word;
        word.text = *text;
        word.start = entry.optionalDouble("start").value_or(entry.optionalDouble("start_time").value_or(0));
        word.end = entry.optionalDouble("end").value_or(entry.optionalDouble("end_time").value_or(word.start + 0.2));
        result.words.append(word);
    }
    if (const std::optional<QString> text = reply.optionalString("text")) {
        result.text = *text;
    } else {
        QStringList texts;
        for (const auto& word : result.words)
            texts.append(word.text);
        result.text = texts.join(QLatin1Char(' '));
    }
    return result;
}

void appendField(QHttpMultiPart& multipart, const QByteArray& name, const QByteArray& value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + name + '"');
    part.setBody(value);
    multipart.append(part);
}

} // namespace

ElevenLabsClient::ElevenLabsClient(QUrl baseURL, QObject* parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
    , m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ElevenLabsClient::~ElevenLabsClient() = default;

QNetworkRequest ElevenLabsClient::makeRequest(
    const QByteArray& encodedPath, const QByteArray& encodedQuery, const QString& key) const
{
    QNetworkRequest request(ElevenLabsRequests::endpoint(m_baseURL, encodedPath, encodedQuery));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("xi-api-key", key.toUtf8());
    return request;
}

QFuture<QByteArray> ElevenLabsClient::postJson(
    const QByteArray& encodedPath, const QByteArray& encodedQuery, const QString& key, const QJsonObject& body)
{
    QNetworkRequest request = makeRequest(encodedPath, encodedQuery, key);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "audio/mpeg");
    return send(request, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact), ReplyKind::audio);
}

QFuture<QByteArray> ElevenLabsClient::get(
    const QByteArray& encodedPath, const QByteArray& encodedQuery, const QString& apiKey)
{
    return send(makeRequest(encodedPath, encodedQuery, apiKey.trimmed()), "GET", {}, ReplyKind::data);
}

QFuture<QByteArray> ElevenLabsClient::send(const QNetworkRequest& request, const QByteArray& verb,
    const QByteArray& body, ReplyKind kind, QHttpMultiPart* multipart)
{
    if (!ElevenLabsRequests::isAllowedBaseURL(m_baseURL)) {
        delete multipart;
        return failed<QByteArray>(ElevenLabsClientError::decode(QStringLiteral("the service address is not HTTPS.")));
    }
    // Qt's transfer time-out starts again with every byte: it is the idle limit. A server that
    // trickles a byte now and then meets the deadline instead.
    QNetworkRequest limited = request;
    limited.setTransferTimeout(m_limits.idleMs);
    QNetworkReply* reply = nullptr;
    if (multipart) {
        reply = m_network->sendCustomRequest(limited, verb, multipart);
        multipart->setParent(reply);
    } else if (verb == "GET") {
        reply = m_network->get(limited);
    } else {
        reply = m_network->sendCustomRequest(limited, verb, body);
    }
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    struct Exchange {
        QByteArray received; // decompressed, as Qt hands it over
        bool tooLarge = false;
        bool pastDeadline = false;
    };
    auto exchange = std::make_shared<Exchange>();
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, exchange] {
        exchange->pastDeadline = true;
        reply->abort();
    });
    deadline->start(m_limits.deadlineMs);
    connect(reply, &QNetworkReply::readyRead, reply, [reply, exchange] {
        exchange->received.append(reply->readAll());
        if (exchange->received.size() > kMaxReplyBytes) {
            exchange->tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, exchange, promise, kind] {
        reply->deleteLater();
        const auto fail = [&](const auto& error) {
            promise->setException(std::make_exception_ptr(error));
            promise->finish();
        };
        // Only the two limits and the size cap abort a request.
        if (exchange->pastDeadline || (reply->error() == QNetworkReply::OperationCanceledError && !exchange->tooLarge))
            return fail(ElevenLabsClientError::timedOut());
        if (exchange->tooLarge)
            return fail(ElevenLabsClientError::decode(
                QStringLiteral("the reply is larger than %1 MB.").arg(kMaxReplyBytes / (1024 * 1024))));
        exchange->received.append(reply->readAll());
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return fail(std::runtime_error(reply->errorString().toStdString()));
        const int code = status.toInt();
        if (code < 200 || code > 299)
            return fail(ElevenLabsClientError::http(code,
                ElevenLabsRequests::errorMessage(
                    exchange->received, code, QString::fromUtf8(reply->request().rawHeader("xi-api-key")))));
        // A declared length counts the bytes on the wire, which compression changes.
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool cutShort = declared.isValid() && !reply->hasRawHeader("Content-Encoding")
            && exchange->received.size() < declared.toLongLong();
        // Without a length an HTTP/1 reply may end where its connection closes, and Qt's HTTP/1
        // reader sometimes takes such a close for the end of a chunked body too, reporting no
        // error: the audio then has to end on a whole frame. An HTTP/2 stream has its own end.
        const bool unvouched = !declared.isValid() && kind == ReplyKind::audio
            && !reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
        if (reply->error() != QNetworkReply::NoError || cutShort
            || (unvouched && !Mp3Frames::endsOnWholeFrame(exchange->received)))
            return fail(kind == ReplyKind::audio
                    ? ElevenLabsClientError::emptyAudio()
                    : ElevenLabsClientError::decode(QStringLiteral("the reply broke off.")));
        promise->addResult(exchange->received);
        promise->finish();
    });
    return promise->future();
}

QFuture<ElevenLabsTranscriptResult> ElevenLabsClient::transcribe(
    const QString& filePath, const QString& apiKey, const std::optional<QString>& languageCode)
{
    const QString key = apiKey.trimmed();
    if (key.isEmpty())
        return failed<ElevenLabsTranscriptResult>(ElevenLabsClientError::missingAPIKey());
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        return failed<ElevenLabsTranscriptResult>(
            VelotrineError::missingMedia(QStringLiteral("Could not read \u201c%1\u201d: %2")
                                             .arg(QFileInfo(filePath).fileName(), file->errorString())));
    if (file->size() == 0)
        return failed<ElevenLabsTranscriptResult>(ElevenLabsClientError::emptyAudio());

    const QByteArray boundary = ElevenLabsRequests::newBoundary();
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multipart->setBoundary(boundary);
    appendField(*multipart, "model_id", "scribe_v2");
    if (languageCode && !languageCode->isEmpty())
        appendField(*multipart, "language_code", languageCode->toUtf8());
    appendField(*multipart, "timestamps_granularity", "word");
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition",
        "form-data; name=\"file\"; filename=\"" + ElevenLabsRequests::partFileName(filePath) + '"');
    filePart.setRawHeader("Content-Type", ElevenLabsRequests::mimeType(filePath));
    filePart.setBodyDevice(file.get());
    file.release()->setParent(multipart);
    multipart->append(filePart);

    QNetworkRequest request = makeRequest("v1/speech-to-text", {}, key);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    return send(request, "POST", {}, ReplyKind::data, multipart).then(this, &decodeTranscript);
}

QFuture<GeneratedSpeech> ElevenLabsClient::synthesizeToPackage(
    const QString& text, const QString& voiceID, const QString& apiKey, const QString& packageURL)
{
    const QString script = text.trimmed();
    const QString key = apiKey.trimmed();
    const QString voice = voiceID.trimmed();
    if (const std::optional<ElevenLabsClientError> refused = blankInput(script, key))
        return failed<GeneratedSpeech>(*refused);
    // "." and ".." would name another endpoint even encoded.
    if (voice.isEmpty() || voice == QStringLiteral(".") || voice == QStringLiteral(".."))
        return failed<GeneratedSpeech>(ElevenLabsClientError::decode(QStringLiteral("Pick a voice first.")));
    QJsonObject body;
    body.insert(QStringLiteral("text"), script);
    body.insert(QStringLiteral("model_id"), QStringLiteral("eleven_multilingual_v2"));
    body.insert(QStringLiteral("output_format"), QStringLiteral("mp3_44100_128"));
    auto promise = std::make_shared<QPromise<GeneratedSpeech>>();
    promise->start();
    const auto fail = [promise](std::exception_ptr error) {
        promise->setException(error);
        promise->finish();
    };
    postJson("v1/text-to-speech/" + ElevenLabsRequests::pathSegment(voice), {}, key, body)
        .then(this, [this, promise, fail, packageURL](QFuture<QByteArray> reply) {
            QByteArray mp3;
            try {
                mp3 = nonEmptyAudio(reply.result());
            } catch (...) {
                return fail(std::current_exception());
            }
            QtConcurrent::run([mp3, packageURL] {
                return ElevenLabsSpeechFile::store(mp3, packageURL);
            }).then(this, [promise, fail](QFuture<GeneratedSpeech> stored) {
                try {
                    promise->addResult(stored.result());
                    promise->finish();
                } catch (const QUnhandledException& wrapped) {
                    // QtConcurrent wraps what is not a QException; pass the original on.
                    fail(wrapped.exception());
                } catch (...) {
                    fail(std::current_exception());
                }
            });
        });
    return promise->future();
}

QFuture<QByteArray> ElevenLabsClient::generateSoundEffect(
    const QString& prompt, const QString& apiKey, std::optional<double> durationSeconds)
{
    const QString text = prompt.trimmed();
    const QString key = apiKey.trimmed();
    if (const std::optional<ElevenLabsClientError> refused = blankInput(text, key))
        return failed<QByteArray>(*refused);
    QJsonObject body;
    body.insert(QStringLiteral("text"), text);
    body.insert(QStringLiteral("model_id"), QStringLiteral("eleven_text_to_sound_v2"));
    if (durationSeconds) {
        const double seconds = std::isnan(*durationSeconds)
            ? kMinDurationSeconds
            : std::clamp(*durationSeconds, kMinDurationSeconds, kMaxDurationSeconds);
        body.insert(QStringLiteral("duration_seconds"), seconds);
    }
    return postJson("v1/sound-generation", kAudioQuery, key, body).then(this, &nonEmptyAudio);
}

QFuture<QByteArray> ElevenLabsClient::generateMusic(
    const QString& prompt, const QString& apiKey, std::optional<int> lengthMs, bool instrumental)
{
    const QString text = prompt.trimmed();
    const QString key = apiKey.trimmed();
    if (const std::optional<ElevenLabsClientError> refused = blankInput(text, key))
        return failed<QByteArray>(*refused);
    QJsonObject body;
    body.insert(QStringLiteral("prompt"), text);
    body.insert(QStringLiteral("model_id"), QStringLiteral("music_v2"));
    body.insert(QStringLiteral("force_instrumental"), instrumental);
    if (lengthMs)
        body.insert(QStringLiteral("music_length_ms"), std::clamp(*lengthMs, kMinMusicLengthMs, kMaxMusicLengthMs));
    return postJson("v1/music", kAudioQuery, key, body).then(this, &nonEmptyAudio);
}

} // namespace velotrine
