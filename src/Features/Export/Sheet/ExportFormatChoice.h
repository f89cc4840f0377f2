#pragma once

#include "App/DesignSystem/SystemSymbol.h"
#include "Core/Models/ExportSettings.h"
#include "Core/Models/MediaTime.h"
#include "Features/Export/Sheet/ExportSheetOpening.h"

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// The format cards of the export dialog and the rules that keep the format, its tab and
// the animation limit consistent.
namespace ExportFormatChoice {

QString title(ExportSettings::Container container);
SystemSymbol::Name symbol(ExportSettings::Container container);
QString badge(ExportSettings::Container container, ExportOutputTab tab);
QString description(ExportSettings::Container container, ExportOutputTab tab);

// The cards a tab shows, in order; vector formats only for a project without video.
QList<ExportSettings::Container> availableFormats(ExportOutputTab tab, bool projectHasVideo);

void selectFormat(ExportSettings& settings, ExportSettings::Container container, ExportOutputTab tab);
void syncToOutputTab(ExportSettings& settings, ExportOutputTab tab);

bool isStillImageFormat(const ExportSettings& settings, ExportOutputTab tab);
bool isMovieContainer(const ExportSettings& settings);
bool showsVideoOptions(const ExportSettings& settings);
bool showsDeliveryOptimizeOption(const ExportSettings& settings);
bool showsLoopSwitch(const ExportSettings& settings, ExportOutputTab tab);

// The play area's length when only it is exported, else the timeline's; never negative.
double exportDuration(
    const VelotrineProject& project, const std::optional<MediaRange>& playArea, bool exportPlayAreaOnly);
bool exceedsAnimationLimit(const ExportSettings& settings, double duration);
// Whether choosing this card would make an animation over the limit.
bool cardExceedsLimit(
    const ExportSettings& settings, ExportSettings::Container container, ExportOutputTab tab, double duration);
// "17.5s" under a minute, "1:05" from there.
QString formattedExportDuration(double seconds);

QString overLimitCardError();
QString overLimitCardTooltip();
QString overLimitWarning(double duration);

} // namespace ExportFormatChoice

} // namespace velotrine
