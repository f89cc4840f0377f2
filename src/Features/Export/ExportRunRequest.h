#pragma once

#include "Core/Models/ExportSettings.h"
#include "Core/Models/VelotrineProject.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace velotrine {

struct ExportAudioOptions {
    bool includeSystemAudio = true;
    bool includeMicrophone = true;
    bool includeClickSounds = true;
    bool operator==(const ExportAudioOptions&) const = default;
};

struct ExportRenderOptions {
    std::optional<QRectF> selectionCrop; // canvas coordinates; none: the whole canvas
    bool operator==(const ExportRenderOptions&) const = default;
};

// One export: a project value, its package, the file to write and the choice of the sheet.
struct ExportRunRequest {
    VelotrineProject project;
    QString packageURL;
    QString destination;
    ExportSettings settings;
    double stillFrameTimeSeconds = 0;
    ExportAudioOptions audio;
    ExportRenderOptions render;
};

} // namespace velotrine
