#include "AI/Providers/ElevenLabsRequests.h"

#include "Core/Utilities/Uuid.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace velotrine::ElevenLabsRequests {

QUrl serviceBaseURL() { return QUrl(QStringLiteral("https://api.elevenlabs.io")); }

bool isAllowedBaseURL(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QStringLiteral("https"))
        return true;
    return url.scheme() == QStringLiteral("http")
        && (url.host() == QStringLiteral("127.0.0.1") || url.host() == QStringLiteral("::1"));
}

QUrl endpoint(const QUrl& base, const QByteArray& encodedPath, const QByteArray& encodedQuery)
{
    QByteArray path = base.path(QUrl::FullyEncoded).toLatin1();
    if (!path.endsWith('/'))
        path += '/';
    path += encodedPath;
    QUrl url = base;
    url.setPath(QString::fromLatin1(path), QUrl::StrictMode);
    url.setQuery(encodedQuery.isEmpty() ? QString() : QString::fromLatin1(encodedQuery), QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

QByteArray pathSegment(const QString& text) { return QUrl::toPercentEncoding(text); }

QByteArray queryItem(const QByteArray& key, const QString& value)
{
    return QUrl::toPercentEncoding(QString::fromLatin1(key)) + '=' + QUrl::toPercentEncoding(value);
}

QString errorMessage(const QByteArray& body, int status)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonObject object = document.object();
        const QJsonValue detail = object.value(QStringLiteral("detail"));
        if (detail.isObject() && detail.toObject().value(QStringLiteral("message")).isString())
            return detail.toObject().value(QStringLiteral("message")).toString();
        if (detail.isString())
            return detail.toString();
        if (object.value(QStringLiteral("message")).isString())
            return object.value(QStringLiteral("message")).toString();
        return reasonPhrase(status);
    }
    if (body.trimmed().isEmpty())
        return {};
    const QString phrase = reasonPhrase(status);
    return phrase.isEmpty() ? QString() : QStringLiteral("ElevenLabs request failed (%1 %2).").arg(status).arg(phrase);
}

QString reasonPhrase(int status)
{
    static const struct {
        int status;
        const char* phrase;
    } phrases[] = {
        { 400, "Bad Request" },
        { 401, "Unauthorized" },
        { 402, "Payment Required" },
        { 403, "Forbidden" },
        { 404, "Not Found" },
        { 405, "Method Not Allowed" },
        { 408, "Request Timeout" },
        { 409, "Conflict" },
        { 413, "Payload Too Large" },
        { 415, "Unsupported Media Type" },
        { 422, "Unprocessable Entity" },
        { 429, "Too Many Requests" },
        { 500, "Internal Server Error" },
        { 501, "Not Implemented" },
        { 502, "Bad Gateway" },
        { 503, "Service Unavailable" },
        { 504, "Gateway Timeout" },
    };
    for (const auto& entry : phrases)
        if (entry.status == status)
            return QString::fromLatin1(entry.phrase);
    if (status >= 300 && status < 400)
        return QStringLiteral("Redirection");
    return {};
}

QByteArray mimeType(const QString& filePath)
{
    const QString extension = QFileInfo(filePath).suffix().toLower();
    if (extension == QStringLiteral("m4a") || extension == QStringLiteral("mp4"))
        return "audio/mp4";
    if (extension == QStringLiteral("mp3"))
        return "audio/mpeg";
    if (extension == QStringLiteral("wav"))
        return "audio/wav";
    if (extension == QStringLiteral("caf"))
        return "audio/x-caf";
    if (extension == QStringLiteral("aac"))
        return "audio/aac";
    return "application/octet-stream";
}

QByteArray partFileName(const QString& filePath)
{
    QByteArray name = QFileInfo(filePath).fileName().toUtf8();
    name.replace('"', "%22");
    name.replace('\r', QByteArray());
    name.replace('\n', QByteArray());
    return name;
}

QByteArray newBoundary()
{
    return "VelotrineBoundary" + uuidString(makeUuid()).remove(QLatin1Char('-')).toUpper().toLatin1();
}

} // namespace velotrine::ElevenLabsRequests
