#pragma once

#include "Core/Models/RecordingConfiguration.h"
#include "Features/Recording/RecordBar/SourcePanel.h"

#include <QSizeF>

#include <optional>

namespace velotrine {

// The size the record bar asks of its panel for what it shows. Pure.
struct RecordBarPanelSize {
    static constexpr double kRailWidth = 56;
    static constexpr double kSidePanelWidth = 560;
    static constexpr double kAreaExtraWidth = 48;
    static constexpr double kBannerWidth = 284; // the error panel and its trailing padding
    static constexpr double kPadding = 16;

    std::optional<SourcePanel> openPanel;
    bool banner = false;
    bool recording = false;
    bool webcam = false;
    SecondaryCaptureKind secondary = SecondaryCaptureKind::none;
    int displayCount = 0;

    QSizeF size() const;
};

} // namespace velotrine
