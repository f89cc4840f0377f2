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

// The message of a failed reply with `status`: "detail.message", "detail", then "message" of
// the service's JSON object as shownMessage makes it, else the status's reason phrase. A blank
// body gives empty text. Any other body (an HTML page, plain text, JSON that is not an object)
// is not the service's and is never shown: "ElevenLabs request failed (500 Internal Server
// Error).", or empty text for a status without a reason phrase. `key` is the key the request
// carried.
QString errorMessage(const QByteArray& body, int status, const QString& key);
// The service's own text as the user may read it, in a label or a terminal: the key masked
// wherever it stands (even split by invisible characters or line breaks, and any run of
// kKeyFragmentCharacters of it), control, format and bidirectional-override characters
// dropped, line breaks and other blanks as single spaces, and at most kMaxMessageCharacters
// characters, "…" ending a cut one.
QString shownMessage(const QString& message, const QString& key);
inline constexpr qsizetype kMaxMessageCharacters = 300;
inline constexpr qsizetype kKeyFragmentCharacters = 6;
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
