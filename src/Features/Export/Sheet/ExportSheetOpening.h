#pragma once

#include "Core/Models/ExportSettings.h"
#include "Core/Models/MediaTime.h"

#include <QString>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// Video or still-image output: the two tabs of the format section.
enum class ExportOutputTab { video, image };

// How the export dialog opens: which settings it starts from and the names it proposes.
namespace ExportSheetOpening {

// The project's settings, or the remembered ones (without their range) while the project
// still holds the defaults; sizes below 2 fall back to the canvas; a project without video
// cannot open on a movie container, and one with video cannot open on a vector one.
ExportSettings initialSettings(const VelotrineProject& project, const std::optional<ExportSettings>& remembered);

// Whether the settings are still the ones every new project has (the five fields compared).
bool holdsDefaultSettings(const ExportSettings& settings);

// Trimmed, "/" and ":" replaced by "-", blank gives the fallback name.
QString cleanedFileName(const QString& name);
// The cleaned project title, with "-highlight-Ns" for a play area of N seconds.
QString initialFileName(const QString& title, const std::optional<MediaRange>& playArea);

ExportOutputTab initialOutputTab(const ExportSettings& settings);

inline const QString kFallbackFileName = QStringLiteral("Zephyrcut Export");

} // namespace ExportSheetOpening

} // namespace velotrine
