#include "AI/Providers/ElevenLabsRequests.h"

#include "Core/Utilities/Uuid.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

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

namespace {

const QString kKeyMask = QStringLiteral("[API key]");

// The key wherever it stands whole, with any blanks or invisible characters between its own.
QString withoutWholeKey(const QString& text, const QString& key)
{
    QStringList parts;
    for (const QChar c : key)
        parts.append(QRegularExpression::escape(QString(c)));
    const QRegularExpression spread(parts.join(QStringLiteral(R"([\s\p{Cc}\p{Cf}\p{Zl}\p{Zp}]*)")));
    return QString(text).replace(spread, kKeyMask);
}

// Each run of at least kKeyFragmentCharacters characters that stands in the key, masked.
QString withoutKeyFragments(const QString& text, const QString& key)
{
    QString out;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype longest = 0;
        for (qsizetype from = 0; from < key.size(); ++from) {
            qsizetype length = 0;
            while (at + length < text.size() && from + length < key.size() && text[at + length] == key[from + length])
                ++length;
            longest = std::max(longest, length);
        }
        if (longest >= kKeyFragmentCharacters) {
            out += kKeyMask;
            at += longest;
        } else {
            out += text[at++];
        }
    }
    return out;
}

// Printable characters only, blanks as single spaces, stopping once `limit` UTF-16 units are
// taken.
QString printable(const QString& text, qsizetype limit)
{
    QString out;
    for (qsizetype at = 0; at < text.size() && out.size() < limit;) {
        char32_t code = text[at].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(code) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[at], text[at + 1]);
            width = 2;
        }
        const qsizetype from = at;
        at += width;
        if (QChar::isSpace(code)) {
            if (!out.isEmpty() && !out.endsWith(u' '))
                out += u' ';
            continue;
        }
        switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format: // the bidirectional overrides and isolates among them
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            continue;
        default:
            out += QStringView(text).mid(from, width);
        }
    }
    return out;
}

} // namespace

QString shownMessage(const QString& message, const QString& key)
{
    QString text = key.isEmpty() ? message : withoutWholeKey(message, key);
    // Twice the shown length holds every fragment of the key that reaches into what is shown.
    text = printable(text, 2 * kMaxMessageCharacters).trimmed();
    if (!key.isEmpty())
        text = withoutKeyFragments(text, key);
    if (text.size() <= kMaxMessageCharacters)
        return text;
    qsizetype cut = kMaxMessageCharacters - 1;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut).trimmed() + u'\u2026';
}

QString errorMessage(const QByteArray& body, int status, const QString& key)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonObject object = document.object();
        const QJsonValue detail = object.value(QStringLiteral("detail"));
        if (detail.isObject() && detail.toObject().value(QStringLiteral("message")).isString())
            return shownMessage(detail.toObject().value(QStringLiteral("message")).toString(), key);
        if (detail.isString())
            return shownMessage(detail.toString(), key);
        if (object.value(QStringLiteral("message")).isString())
            return shownMessage(object.value(QStringLiteral("message")).toString(), key);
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
