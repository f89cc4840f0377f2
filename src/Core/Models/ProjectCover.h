#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The user's choice of how the project's cover picture is made (the project's `cover`).
// `customRelativePath` comes from the project file: callers resolve it with
// resolvePackagePath before opening it.
//
// JSON: `source` and `frameTime` are required and always written; `customRelativePath`
// may be missing or null and is written only when present. An unknown source fails.
struct ProjectCover {
    enum class Source {
        automatic, // made without a choice by the user
        frame, // the timeline frame at frameTime
        custom, // the image at customRelativePath
    };

    Source source = Source::automatic;
    double frameTime = 0; // timeline seconds
    std::optional<QString> customRelativePath;

    static ProjectCover fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const ProjectCover&) const = default;
};

template <> struct EnumNames<ProjectCover::Source> {
    static constexpr std::string_view typeName = "Source";
    static constexpr EnumCase<ProjectCover::Source> cases[] = {
        { ProjectCover::Source::automatic, "automatic" },
        { ProjectCover::Source::frame, "frame" },
        { ProjectCover::Source::custom, "custom" },
    };
};

size_t qHash(const ProjectCover& cover, size_t seed = 0);

} // namespace velotrine
