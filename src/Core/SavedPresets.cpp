#include "Core/SavedPresets.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QJsonDocument>

#include <cmath>

namespace velotrine {

namespace {

// 2001-01-01T00:00:00Z in Unix milliseconds.
constexpr qint64 kReferenceDateMs = 978307200000LL;

} // namespace

double referenceDateSeconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - kReferenceDateMs) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMs + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

SavedCaptionStyle SavedCaptionStyle::fromJson(const JsonReader& reader)
{
    SavedCaptionStyle saved;
    saved.id = reader.requireUuid("id");
    saved.name = reader.requireString("name");
    saved.style = reader.require<TextClipStyle>("style");
    saved.createdAt = dateFromReferenceSeconds(reader.requireDouble("createdAt"));
    return saved;
}

void SavedCaptionStyle::writeJson(JsonWriter& writer) const
{
    writer.set("createdAt", referenceDateSeconds(createdAt));
    writer.set("id", id);
    writer.set("name", name);
    writer.set("style", style);
}

QJsonObject SavedCaptionStyle::toJson() const { return jsonObjectOf(*this); }

SavedExportPreset SavedExportPreset::fromJson(const JsonReader& reader)
{
    SavedExportPreset saved;
    saved.id = reader.requireUuid("id");
    saved.name = reader.requireString("name");
    saved.settings = reader.require<ExportSettings>("settings");
    saved.createdAt = dateFromReferenceSeconds(reader.requireDouble("createdAt"));
    return saved;
}

void SavedExportPreset::writeJson(JsonWriter& writer) const
{
    writer.set("createdAt", referenceDateSeconds(createdAt));
    writer.set("id", id);
    writer.set("name", name);
    writer.set("settings", settings);
}

QJsonObject SavedExportPreset::toJson() const { return jsonObjectOf(*this); }

template <typename T> SavedList<T> SavedList<T>::fromData(const QByteArray& data)
{
    SavedList list;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isArray())
        return list;
    for (const QJsonValue& element : document.array()) {
        try {
            if (!element.isObject())
                throw JsonError(JsonError::Kind::typeMismatch, QString(), QStringLiteral("not an object"));
            list.entries.append(T::fromJson(JsonReader(element.toObject())));
        } catch (const std::exception&) {
            list.kept.append(element);
        }
    }
    return list;
}

template <typename T> QByteArray SavedList<T>::toData() const
{
    QJsonArray array;
    for (const T& entry : entries)
        array.append(entry.toJson());
    for (const QJsonValue& element : kept)
        array.append(element);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

template <typename T> void SavedList<T>::removeId(const QUuid& id)
{
    QList<T> remaining;
    for (const T& entry : entries) {
        if (entry.id != id)
            remaining.append(entry);
    }
    entries = remaining;
    QList<QJsonValue> keptRemaining;
    for (const QJsonValue& element : kept) {
        const auto storedId = uuidFromString(element.toObject().value(QStringLiteral("id")).toString());
        if (!storedId || *storedId != id)
            keptRemaining.append(element);
    }
    kept = keptRemaining;
}

template struct SavedList<SavedCaptionStyle>;
template struct SavedList<SavedExportPreset>;

} // namespace velotrine
