#include "Features/Export/Sheet/ExportSheetOpening.h"

#include "Core/Models/VelotrineProject.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportSheetOpening {

using Container = ExportSettings::Container;

bool holdsDefaultSettings(const ExportSettings& s)
{
    return s.quality == ExportSettings::QualityProfile::balanced && s.container == Container::mp4 && s.width == 1920
        && s.height == 1080 && std::abs(s.bitrateMbps - 18) < 0.01;
}

ExportSettings initialSettings(const VelotrineProject& project, const std::optional<ExportSettings>& remembered)
{
    ExportSettings settings = project.exportSettings;
    if (remembered && holdsDefaultSettings(settings)) {
        settings = *remembered;
        settings.exportRange.reset();
    }
    if (settings.width < 2 || settings.height < 2) {
        settings.width = std::max<std::int64_t>(project.canvas.width, 2);
        settings.height = std::max<std::int64_t>(project.canvas.height, 2);
    }
    const bool vector = settings.container == Container::lottie || settings.container == Container::svg;
    if (project.containsVideoMedia()) {
        // The video tab offers no vector card; opening on one would leave the recording out.
        if (vector)
            settings.container = Container::mp4;
    } else if (!vector && !isImageContainer(settings.container)) {
        settings.container = Container::lottie;
    }
    return settings;
}

QString cleanedFileName(const QString& name)
{
    QString cleaned = name.trimmed();
    cleaned.replace(QLatin1Char('/'), QLatin1Char('-'));
    cleaned.replace(QLatin1Char(':'), QLatin1Char('-'));
    return cleaned.isEmpty() ? kFallbackFileName : cleaned;
}

QString initialFileName(const QString& title, const std::optional<MediaRange>& playArea)
{
    QString name = cleanedFileName(title);
    if (playArea) {
        const double length = playArea->end.seconds - playArea->start.seconds;
        name += QStringLiteral("-highlight-") + QString::number(static_cast<long long>(std::round(length)))
            + QLatin1Char('s');
    }
    return name;
}

ExportOutputTab initialOutputTab(const ExportSettings& settings)
{
    switch (settings.container) {
    case Container::png:
    case Container::jpg:
    case Container::avif:
        return ExportOutputTab::image;
    case Container::webp:
        return settings.stillImageExport ? ExportOutputTab::image : ExportOutputTab::video;
    default:
        return ExportOutputTab::video;
    }
}

} // namespace velotrine::ExportSheetOpening
