#pragma once

#include "Core/Models/VelotrineProject.h"

#include <QString>

#include <optional>

namespace velotrine {

// A finished recording: its package folder and the project assembled in it.
struct RecordingResult {
    QString packageURL;
    VelotrineProject project;
    // Why the take has no system audio although the plan asked for it (its start failed with
    // it and was made again without): for telling the user.
    std::optional<QString> systemAudioUnavailable;

    bool operator==(const RecordingResult&) const = default;
};

} // namespace velotrine
