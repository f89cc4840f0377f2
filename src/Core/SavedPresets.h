#pragma once

#include "Core/Models/ExportSettings.h"
#include "Core/Models/TextClipStyle.h"
#include "Core/Utilities/EnumNames.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The sections of the timeline toolbar the user can hide, in toolbar order.
enum class TimelineToolbarSection { addZoom, layerMenu, voiceover, bookmark, editTools, playback, rippleMagnet };

template <> struct EnumNames<TimelineToolbarSection> {
    static constexpr std::string_view typeName = "TimelineToolbarSection";
    static constexpr EnumCase<TimelineToolbarSection> cases[] = {
        { TimelineToolbarSection::addZoom, "addZoom" },
        { TimelineToolbarSection::layerMenu, "layerMenu" },
        { TimelineToolbarSection::voiceover, "voiceover" },
        { TimelineToolbarSection::bookmark, "bookmark" },
        { TimelineToolbarSection::editTools, "editTools" },
        { TimelineToolbarSection::playback, "playback" },
        { TimelineToolbarSection::rippleMagnet, "rippleMagnet" },
    };
};

// Dates of saved presets are stored as seconds since 1 January 2001 UTC.
double referenceDateSeconds(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);

// A caption style the user saved under a name. Every key is required.
struct SavedCaptionStyle {
    QUuid id;
    QString name;
    TextClipStyle style;
    QDateTime createdAt;

    static SavedCaptionStyle fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const SavedCaptionStyle&) const = default;
};

// Export settings the user saved under a name. Every key is required; the settings never
// carry an export range.
struct SavedExportPreset {
    QUuid id;
    QString name;
    ExportSettings settings;
    QDateTime createdAt;

    static SavedExportPreset fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const SavedExportPreset&) const = default;
};

// A stored list of saved records, read entry by entry: entries that decode are listed, the
// others are kept as they were stored and written back after the listed ones, so one bad
// or newer entry never costs the rest of the list.
template <typename T> struct SavedList {
    QList<T> entries; // newest first
    QList<QJsonValue> kept; // stored entries that did not decode

    // Reads JSON data of an array; data that is not a JSON array reads as an empty list.
    static SavedList fromData(const QByteArray& data);
    QByteArray toData() const;
    // Removes entries, decoded or kept, whose id is `id`.
    void removeId(const QUuid& id);
};

extern template struct SavedList<SavedCaptionStyle>;
extern template struct SavedList<SavedExportPreset>;

} // namespace velotrine
