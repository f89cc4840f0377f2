#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace velotrine {

// The request and reply rules every call of the speech service client follows.
namespace ElevenLabsRequests {

// The service's own HTTPS API address.
QUrl serviceBaseURL();
// HTTPS, or plain http to 127.0.0.1 or ::1 (a loopback server): any other address would
// carry the key in the clear or somewhere else.
bool isAllowedBaseURL(const QUrl& url);

// `base` with `encodedPath` ("v1/speech-to-text", segments already percent-encoded) appended
// and `encodedQuery` as the query when not empty.
QUrl endpoint(const QUrl& base, const QByteArray& encodedPath, const QByteArray& encodedQuery = {});
// One path segment: every "/", "?", "#", "%" and the like percent-encoded.
QByteArray pathSegment(const QString& text);
// "key=value" with both percent-encoded, for joining with "&".
QByteArray queryItem(const QByteArray& key, const QString& value);

// The service's message in a reply body: "detail.message", "detail", then "message" of a JSON
// object (none when none is a string); the trimmed UTF-8 text of a body that is not a JSON
// object; none for text that is not UTF-8.
std::optional<QString> errorMessage(const QByteArray& body);
// The standard reason phrase of an HTTP status ("Internal Server Error"), or empty text.
QString reasonPhrase(int status);

// The MIME type of an upload by its file's extension in lower case.
QByteArray mimeType(const QString& filePath);
// The file's last name as it goes between the quotes of "filename=": a double quote as %22,
// CR and LF left out.
QByteArray partFileName(const QString& filePath);
// "VelotrineBoundary" and 32 upper-case hex digits of a new random UUID.
QByteArray newBoundary();

} // namespace ElevenLabsRequests

} // namespace velotrine
