#pragma once

#include "Core/Models/RecordingConfiguration.h"
#include "Features/Recording/RecordBar/SourcePanel.h"

#include <QString>

#include <optional>

namespace velotrine {

// What the start of a recording checks in the plan before it saves or starts anything.
struct RecordBarPlanChecks {
    // A drawn region narrower or lower than this (points) cannot be recorded.
    static constexpr double kMinimumRegionSide = 32;

    // A list reload that helps the user make the missing choice.
    enum class Reload { none, windows, displays };

    struct Failure {
        QString message;
        std::optional<SourcePanel> panel; // none: the open panel stays
        Reload reload = Reload::none;
        bool operator==(const Failure&) const = default;
    };

    bool hasSlotOneWindow = false;
    bool hasSlotTwoWindow = false;
    bool deviceListEmpty = true;
    // Appended to the no-device message when the system can never list one.
    std::optional<QString> deviceUnavailableReason;

    // The first check that fails, top to bottom; none when the plan can be started.
    std::optional<Failure> firstFailure(const RecordingConfiguration& plan) const;
};

} // namespace velotrine
