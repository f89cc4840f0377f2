#pragma once

#include "Core/Models/MediaTime.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// One media file of the project, which clips point to by id. `relativePath` comes from the
// project file and is outside input: it is stored as read, and every caller that opens,
// moves or deletes the file resolves it with resolvePackagePath.
struct MediaReference {
    QUuid id;
    QString relativePath;
    bool isExternal = false; // the file lies outside the package
    std::optional<QByteArray> bookmarkData; // written as Base64
    std::optional<MediaTime> duration;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;

    // The extension of relativePath, in any case, is mov, mp4, m4v or webm.
    bool isVideoFile() const;

    // "id", "relativePath" and "isExternal" are required.
    static MediaReference fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const MediaReference&) const = default;
};

// The entry of `media` with that id (a clip's `mediaID`); null without an id or when no entry has it.
const MediaReference* findMedia(const QList<MediaReference>& media, const std::optional<QUuid>& id);

} // namespace velotrine
