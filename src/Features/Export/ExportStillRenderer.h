#pragma once

#include "Core/Models/ExportSettings.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace velotrine {

struct VelotrineProject;

// One export frame of a project at a timeline time, through the export compositor: the
// preview seed of an export, still exports and `velotrine-tool render-frame`. Builds the
// export composition (without writing a canvas plate: a project without a recording is drawn
// on its background), decodes the track pictures at the time and draws them at `size`
// (made even). Any thread but the UI's; blocks while it decodes. Throws the source
// resolution's and the compositor's errors.
namespace ExportStillRenderer {

QImage render(const VelotrineProject& project, const QString& packageURL, double seconds, QSize size,
    ExportSettings::QualityProfile quality);

} // namespace ExportStillRenderer

} // namespace velotrine
