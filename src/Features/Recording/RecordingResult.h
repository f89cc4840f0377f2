#pragma once

#include "Core/Models/VelotrineProject.h"

#include <QString>

namespace velotrine {

// A finished recording: its package folder and the project assembled in it.
struct RecordingResult {
    QString packageURL;
    VelotrineProject project;

    bool operator==(const RecordingResult&) const = default;
};

} // namespace velotrine
