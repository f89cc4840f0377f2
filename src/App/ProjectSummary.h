#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace velotrine {

// One row of the project library, identified by its package folder.
struct ProjectSummary {
    QString url; // the package folder as listed in the projects folder
    QString title;
    QDateTime modifiedAt;
    bool hasCover = false;
    std::int64_t byteCount = 0; // regular files inside the package, hidden files left out
    double durationSeconds = 0; // the timeline's length, never negative

    bool operator==(const ProjectSummary&) const = default;
};

// A package the last library scan could not read: its folder name and the reason.
struct LibraryLoadFailure {
    QString name;
    QString reason;

    bool operator==(const LibraryLoadFailure&) const = default;
};

} // namespace velotrine
