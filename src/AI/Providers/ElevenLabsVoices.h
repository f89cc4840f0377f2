#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace velotrine {

class ElevenLabsClient;
class JsonReader;

// The account's voices for the voice picker, and the language rules of the speech service.
namespace ElevenLabsVoices {

// One voice of the account; equal when all seven fields are.
struct Voice {
    QString id;
    QString name;
    std::optional<QString> category;
    QMap<QString, QString> labels; // "accent" and "language" are read
    bool isFavorite = false;
    bool isSaved = false;
    std::optional<qint64> favoritedAt; // seconds since 1970

    // "Favorite" (else "Saved"), the category, the accent and the language, joined with " · ";
    // the id when there is nothing to show.
    QString subtitle() const;
    // Whether the voice suits the stored transcript language ("auto" and "" never do).
    bool matchesTranscriptLanguage(const QString& storedID) const;
    bool operator==(const Voice&) const = default;
};

// One entry of a page of "v2/voices"; every field but the id may be missing.
struct VoiceEntry {
    QString voiceID;
    std::optional<QString> name;
    std::optional<QString> category;
    std::optional<QMap<QString, QString>> labels;
    // An integer, else a number truncated toward zero; none outside a signed 64-bit integer.
    std::optional<qint64> favoritedAtUnix;
    std::optional<bool> isBookmarked;

    static VoiceEntry fromJson(const JsonReader& reader);
};

struct VoicesPage {
    QList<VoiceEntry> voices; // required
    bool hasMore = false;
    std::optional<QString> nextPageToken;

    // Throws JsonError when the page is not one (the keys of the wrong type included).
    static VoicesPage fromJson(const QByteArray& body);
};

constexpr int kMaxPages = 40;
constexpr int kPageSize = 100;

// The full list and the saved list, downloaded side by side page by page (at most kMaxPages
// each), merged by voice id in first-seen order and sorted for the picker. A blank key fails
// with missingAPIKey before any request; a failed full list fails the call with its error and
// stops the saved list; a failed saved list fails the call with its error. Main thread; the
// future finishes there. The client must outlive the call.
QFuture<QList<Voice>> listVoices(ElevenLabsClient& client, const QString& apiKey);

// The merge of the two downloads, unsorted (first-seen order).
QList<Voice> merged(const QList<VoiceEntry>& all, const QList<VoiceEntry>& saved);
// Marked (favourite or saved) voices first, favourites before them, the later favouritedAt
// first among marked ones, then by name (case-insensitive, the user's collation). Stable.
QList<Voice> sortedVoicesForPicker(QList<Voice> voices);

// The code speech to text expects for a stored language id: none for "" and "auto",
// "fil" for Filipino and Tagalog, "eng" for English, two- and three-letter codes as they are,
// else the language part.
std::optional<QString> languageCode(const QString& storedID);

} // namespace ElevenLabsVoices

} // namespace velotrine
