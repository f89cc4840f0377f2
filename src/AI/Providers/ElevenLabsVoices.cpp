#include "AI/Providers/ElevenLabsVoices.h"

#include "AI/Providers/ElevenLabsClient.h"
#include "AI/Providers/ElevenLabsClientError.h"
#include "AI/Providers/ElevenLabsRequests.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/ParsedJson.h"

#include <QCollator>
#include <QPromise>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velotrine::ElevenLabsVoices {

namespace {

// Lower case, "_" as "-".
QString normalizedCode(const QString& id) { return id.toLower().replace(QLatin1Char('_'), QLatin1Char('-')); }

QString baseOf(const QString& code)
{
    for (const QString& part : code.split(QLatin1Char('-')))
        if (!part.isEmpty())
            return part;
    return code;
}

bool isFilipino(const QString& code)
{
    return code.startsWith(QStringLiteral("fil")) || code.startsWith(QStringLiteral("tl"));
}

std::optional<qint64> favoriteTime(const JsonReader& reader)
{
    constexpr const char* key = "favorited_at_unix";
    const std::optional<double> number = reader.optionalDouble(key);
    // 2^63 is exactly representable; anything at or past it is no signed 64-bit integer.
    constexpr double kLimit = 9223372036854775808.0;
    if (!number || std::isnan(*number) || *number >= kLimit || *number < -kLimit)
        return std::nullopt;
    try {
        return reader.optionalInt<qint64>(key);
    } catch (const JsonError&) {
        return qint64(std::trunc(*number));
    }
}

struct Download {
    QPromise<QList<VoiceEntry>> promise;
    QList<VoiceEntry> entries;
    int pages = 0;
    bool stopped = false;
};

void fetchPage(ElevenLabsClient& client, const QString& key, const std::optional<QString>& voiceType,
    const std::optional<QString>& token, std::shared_ptr<Download> download)
{
    QByteArray query = "page_size=" + QByteArray::number(kPageSize) + "&include_total_count=false";
    if (voiceType)
        query += '&' + ElevenLabsRequests::queryItem("voice_type", *voiceType);
    if (token)
        query += '&' + ElevenLabsRequests::queryItem("next_page_token", *token);
    ++download->pages;
    client.get("v2/voices", query, key).then(&client, [&client, key, voiceType, download](QFuture<QByteArray> reply) {
        if (download->stopped)
            return;
        VoicesPage page;
        try {
            page = VoicesPage::fromJson(reply.result());
        } catch (...) {
            download->promise.setException(std::current_exception());
            download->promise.finish();
            return;
        }
        download->entries.append(page.voices);
        if (page.hasMore && page.nextPageToken && download->pages < kMaxPages) {
            fetchPage(client, key, voiceType, page.nextPageToken, download);
            return;
        }
        download->promise.addResult(download->entries);
        download->promise.finish();
    });
}

std::shared_ptr<Download> startDownload(
    ElevenLabsClient& client, const QString& key, const std::optional<QString>& voiceType)
{
    auto download = std::make_shared<Download>();
    download->promise.start();
    fetchPage(client, key, voiceType, std::nullopt, download);
    return download;
}

} // namespace

QString Voice::subtitle() const
{
    QStringList parts;
    if (isFavorite)
        parts.append(QStringLiteral("Favorite"));
    else if (isSaved)
        parts.append(QStringLiteral("Saved"));
    if (category && !category->isEmpty())
        parts.append(*category);
    for (const char* label : { "accent", "language" }) {
        const QString value = labels.value(QLatin1StringView(label));
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.isEmpty() ? id : parts.join(QStringLiteral(" \u00b7 "));
}

bool Voice::matchesTranscriptLanguage(const QString& storedID) const
{
    const QString code = normalizedCode(storedID);
    if (code.isEmpty() || code == QStringLiteral("auto"))
        return false;
    const QString base = baseOf(code);
    QStringList words { name, category.value_or(QString()) };
    words.append(labels.values());
    const QString haystack = words.join(QLatin1Char(' ')).toLower();
    if (labels.contains(QStringLiteral("language"))) {
        const QString language = labels.value(QStringLiteral("language")).toLower();
        if (language.startsWith(base)
            || (base.startsWith(QStringLiteral("en")) && language.startsWith(QStringLiteral("en")))
            || (isFilipino(base) && isFilipino(language)))
            return true;
    }
    static const struct {
        const char* prefix;
        const char* words[2];
    } table[] = {
        { "en", { "english", nullptr } },
        { "fil", { "filipino", "tagalog" } },
        { "tl", { "filipino", "tagalog" } },
        { "es", { "spanish", "espa\u00f1ol" } },
        { "fr", { "french", "fran\u00e7ais" } },
        { "de", { "german", "deutsch" } },
        { "ja", { "japanese", nullptr } },
        { "ko", { "korean", nullptr } },
        { "zh", { "chinese", "mandarin" } },
    };
    for (const auto& row : table) {
        if (!base.startsWith(QLatin1StringView(row.prefix)))
            continue;
        for (const char* word : row.words)
            if (word && haystack.contains(QString::fromUtf8(word)))
                return true;
        return false;
    }
    return haystack.contains(base);
}

VoiceEntry VoiceEntry::fromJson(const JsonReader& reader)
{
    VoiceEntry entry;
    entry.voiceID = reader.requireString("voice_id");
    entry.name = reader.optionalString("name");
    entry.category = reader.optionalString("category");
    if (const std::optional<JsonReader> labels = reader.optionalObject("labels")) {
        QMap<QString, QString> values;
        const QJsonObject object = labels->object();
        for (auto it = object.begin(); it != object.end(); ++it)
            values.insert(it.key(), labels->requireString(it.key()));
        entry.labels = values;
    }
    entry.favoritedAtUnix = favoriteTime(reader);
    entry.isBookmarked = reader.optionalBool("is_bookmarked");
    return entry;
}

VoicesPage VoicesPage::fromJson(const QByteArray& body)
{
    const JsonReader reader = JsonReader::rootOf(ParsedJson::parse(body));
    VoicesPage page;
    page.voices = reader.requireList<VoiceEntry>("voices");
    page.hasMore = reader.boolOr("has_more", false);
    page.nextPageToken = reader.optionalString("next_page_token");
    return page;
}

QList<Voice> merged(const QList<VoiceEntry>& all, const QList<VoiceEntry>& saved)
{
    QSet<QString> savedIDs;
    for (const VoiceEntry& entry : saved)
        savedIDs.insert(entry.voiceID);
    QList<Voice> voices;
    QHash<QString, qsizetype> indexByID;
    voices.reserve(all.size() + saved.size());
    const auto take = [&](const VoiceEntry& entry) {
        const bool favorite = entry.favoritedAtUnix || entry.isBookmarked.value_or(false);
        const bool isSaved = savedIDs.contains(entry.voiceID);
        const auto found = indexByID.constFind(entry.voiceID);
        if (found == indexByID.cend()) {
            Voice voice;
            voice.id = entry.voiceID;
            const QString name = entry.name.value_or(QString()).trimmed();
            voice.name = name.isEmpty() ? entry.voiceID : name;
            voice.category = entry.category;
            voice.labels = entry.labels.value_or(QMap<QString, QString>());
            voice.isFavorite = favorite;
            voice.isSaved = isSaved;
            voice.favoritedAt = entry.favoritedAtUnix;
            indexByID.insert(entry.voiceID, voices.size());
            voices.append(std::move(voice));
            return;
        }
        Voice& voice = voices[*found];
        voice.isFavorite = voice.isFavorite || favorite;
        voice.isSaved = voice.isSaved || isSaved;
        if (entry.favoritedAtUnix)
            voice.favoritedAt = std::max(*entry.favoritedAtUnix, voice.favoritedAt.value_or(0));
        if (voice.labels.isEmpty() && entry.labels && !entry.labels->isEmpty())
            voice.labels = *entry.labels;
        if (!voice.category || voice.category->isEmpty())
            voice.category = entry.category;
    };
    for (const VoiceEntry& entry : all)
        take(entry);
    for (const VoiceEntry& entry : saved)
        take(entry);
    return voices;
}

QList<Voice> sortedVoicesForPicker(QList<Voice> voices)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Keyed {
        QCollatorSortKey key;
        Voice voice;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(voices.size());
    for (Voice& voice : voices) {
        // Folded first: the POSIX collation's sort keys ignore the case setting.
        QCollatorSortKey key = collator.sortKey(voice.name.toCaseFolded());
        keyed.push_back(Keyed { std::move(key), std::move(voice) });
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& left, const Keyed& right) {
        const Voice& a = left.voice;
        const Voice& b = right.voice;
        const bool markedA = a.isFavorite || a.isSaved;
        const bool markedB = b.isFavorite || b.isSaved;
        if (markedA != markedB)
            return markedA;
        if (a.isFavorite != b.isFavorite)
            return a.isFavorite;
        if (markedA) {
            const qint64 timeA = a.favoritedAt.value_or(0);
            const qint64 timeB = b.favoritedAt.value_or(0);
            if (timeA != timeB)
                return timeA > timeB;
        }
        return left.key.compare(right.key) < 0;
    });
    QList<Voice> sorted;
    sorted.reserve(qsizetype(keyed.size()));
    for (Keyed& entry : keyed)
        sorted.append(std::move(entry.voice));
    return sorted;
}

std::optional<QString> languageCode(const QString& storedID)
{
    const QString code = normalizedCode(storedID);
    if (code.isEmpty() || code == QStringLiteral("auto"))
        return std::nullopt;
    if (isFilipino(code))
        return QStringLiteral("fil");
    if (code.startsWith(QStringLiteral("en")))
        return QStringLiteral("eng");
    if (code.size() == 2 || code.size() == 3)
        return code;
    const QString base = baseOf(code);
    if (base == QStringLiteral("fil") || base == QStringLiteral("tl"))
        return QStringLiteral("fil");
    if (base == QStringLiteral("en"))
        return QStringLiteral("eng");
    return base;
}

QFuture<QList<Voice>> listVoices(ElevenLabsClient& client, const QString& apiKey)
{
    const QString key = apiKey.trimmed();
    if (key.isEmpty())
        return QtFuture::makeExceptionalFuture<QList<Voice>>(
            std::make_exception_ptr(ElevenLabsClientError::missingAPIKey()));
    const std::shared_ptr<Download> full = startDownload(client, key, std::nullopt);
    const std::shared_ptr<Download> saved = startDownload(client, key, QStringLiteral("saved"));
    auto promise = std::make_shared<QPromise<QList<Voice>>>();
    promise->start();
    const auto fail = [promise](std::exception_ptr error) {
        promise->setException(error);
        promise->finish();
    };
    full->promise.future().then(&client, [&client, full, saved, promise, fail](QFuture<QList<VoiceEntry>> done) {
        QList<VoiceEntry> all;
        try {
            all = done.result();
        } catch (...) {
            // The saved list asks for no further page.
            saved->stopped = true;
            return fail(std::current_exception());
        }
        saved->promise.future().then(&client, [all, promise, fail](QFuture<QList<VoiceEntry>> savedDone) {
            try {
                promise->addResult(sortedVoicesForPicker(merged(all, savedDone.result())));
                promise->finish();
            } catch (...) {
                fail(std::current_exception());
            }
        });
    });
    return promise->future();
}

} // namespace velotrine::ElevenLabsVoices
