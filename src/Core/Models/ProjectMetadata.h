#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The descriptive data of a project (the project's `metadata`): its title, when it was made
// and last changed, and the pixel size of the recording it was made from (for a blank
// project, its canvas size). The command stack stamps `modifiedAt`; nothing here does.
//
// JSON: all five keys are required and always written. Dates are "2026-01-31T09:05:00Z"
// (UTC, whole seconds); a date in another form, or without a zone, fails. The factories
// and the reader always set both dates; a memberwise value starts at the Unix epoch so
// that whatever is written reads back.
struct ProjectMetadata {
    QString title;
    QDateTime createdAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    QDateTime modifiedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    std::int64_t captureWidth = 0; // pixels
    std::int64_t captureHeight = 0; // pixels

    static ProjectMetadata fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const ProjectMetadata&) const = default;
};

size_t qHash(const ProjectMetadata& metadata, size_t seed = 0);

} // namespace velotrine
