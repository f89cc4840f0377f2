#pragma once

#include "Core/Models/ExportSettings.h"
#include "Core/Models/MediaTime.h"

#include <QSize>
#include <QString>

namespace velotrine {

// The texts of the export dialog's header, footer, file name and range sections.
namespace ExportSheetTexts {

// The container a file is written in: ProRes always goes into a MOV, so the name, the
// save dialog's type and the movie agree.
ExportSettings::Container outputContainer(const ExportSettings& settings);
// Without a dot: "mov", "mp4", "json" for Lottie...
QString fileExtension(const ExportSettings& settings);
QString exportButtonTitle(const ExportSettings& settings);
QString qualityTitle(ExportSettings::QualityProfile quality);
QString codecTitle(ExportSettings::Codec codec);
// The quality rows: badge (empty for web), description and tooltip.
QString qualityBadge(ExportSettings::QualityProfile quality);
// `frameRate` is what the row's choice exports at (frameRateOfChoice); whole frames shown.
QString qualityDescription(ExportSettings::QualityProfile quality, double frameRate);
QString qualityTooltip(ExportSettings::QualityProfile quality);
// "Auto" for 0 or less, else "12 Mbps" with the stored value.
QString bitrateLabel(double mbps);
// "Format: MP4", the line under the quality rows.
QString formatLine(const ExportSettings& settings);
QString codecLine(const ExportSettings& settings);
QString headerSubtitle(bool projectHasVideo);

// "1:15.3"; negative and NaN read as 0, no hours.
QString formatTimecode(double seconds);
// "0:02.0 – 0:07.5  ·  5.5s".
QString playAreaRangeLabel(const MediaRange& range);

// The one rule of the frame rate shown: what the export runs at, its web cap for a long
// timeline (or play area) included. For the chosen profile the settings as they are; for
// another row what choosing it gives (the profile's own rate).
double frameRateOfChoice(
    const ExportSettings& settings, ExportSettings::QualityProfile quality, double timelineSeconds);

QString sizeChip(QSize pixelSize);
// "Balanced · 24fps": the chosen profile and frameRateOfChoice of it.
QString qualityChip(const ExportSettings& settings, double timelineSeconds = 0);
QString fileChip(const ExportSettings& settings);

} // namespace ExportSheetTexts

} // namespace velotrine
