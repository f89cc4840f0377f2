#include "Features/Export/Sheet/ExportFormatChoice.h"

#include "Core/Export/ExportTimeRange.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/NumberText.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFormatChoice {

using C = ExportSettings::Container;

namespace {

const QString kAnimationBadge = QStringLiteral("Animation \u00B7 15s max");
const QString kMotionBadge = QStringLiteral("Motion \u00B7 15s max");

bool isPlainStill(C c) { return c == C::png || c == C::jpg || c == C::avif; }

} // namespace

QString title(C c)
{
    switch (c) {
    case C::mp4:
        return QStringLiteral("MP4");
    case C::mov:
        return QStringLiteral("MOV");
    case C::gif:
        return QStringLiteral("GIF");
    case C::webp:
        return QStringLiteral("WebP");
    case C::lottie:
        return QStringLiteral("Lottie");
    case C::svg:
        return QStringLiteral("SVG");
    case C::png:
        return QStringLiteral("PNG");
    case C::jpg:
        return QStringLiteral("JPEG");
    case C::avif:
        return QStringLiteral("AVIF");
    case C::fcpxml:
        return QStringLiteral("FCPXML");
    }
    return {};
}

SystemSymbol::Name symbol(C c)
{
    using N = SystemSymbol::Name;
    switch (c) {
    case C::mp4:
        return N::playRectangleFill;
    case C::mov:
        return N::filmFill;
    case C::gif:
        return N::sparklesRectangleStack;
    case C::webp:
        return N::globe;
    case C::lottie:
        return N::curlybracesSquareFill;
    case C::svg:
        return N::scribbleVariable;
    case C::png:
    case C::jpg:
    case C::avif:
        return N::photoFill;
    case C::fcpxml:
        break;
    }
    return N::squareAndArrowUp;
}

QString badge(C c, ExportOutputTab tab)
{
    switch (c) {
    case C::mp4:
    case C::mov:
        return QStringLiteral("Video");
    case C::gif:
        return kAnimationBadge;
    case C::webp:
        return tab == ExportOutputTab::image ? QStringLiteral("Still") : kAnimationBadge;
    case C::lottie:
    case C::svg:
        return kMotionBadge;
    case C::png:
    case C::jpg:
    case C::avif:
        return QStringLiteral("Still");
    case C::fcpxml:
        return QStringLiteral("Export");
    }
    return {};
}

QString description(C c, ExportOutputTab tab)
{
    switch (c) {
    case C::mp4:
        return QStringLiteral("Renders the complete canvas to an MP4 video.");
    case C::mov:
        return QStringLiteral("QuickTime movie with your chosen codec \u2014 ideal for editing workflows.");
    case C::gif:
        return QStringLiteral("A familiar, share-anywhere animation.");
    case C::webp:
        return tab == ExportOutputTab::image
            ? QStringLiteral("A compact WebP still of the complete canvas at the current playhead.")
            : QStringLiteral("A smaller modern web animation with full color.");
    case C::lottie:
        return QStringLiteral("JSON for After Effects, web, and mobile. Video clips are skipped.");
    case C::svg:
        return QStringLiteral("Animated SVG \u2014 shapes, text, stills. Video clips are skipped.");
    case C::png:
        return QStringLiteral("A lossless still of the complete canvas at the current playhead.");
    case C::jpg:
        return QStringLiteral("A compact JPEG still of the complete canvas at the current playhead.");
    case C::avif:
        return QStringLiteral("A compact, high-quality still from the current frame.");
    case C::fcpxml:
        return QStringLiteral("Export your project.");
    }
    return {};
}

QList<C> availableFormats(ExportOutputTab tab, bool projectHasVideo)
{
    if (tab == ExportOutputTab::image)
        return { C::png, C::jpg, C::avif, C::webp };
    QList<C> formats { C::mp4, C::mov, C::gif, C::webp };
    if (!projectHasVideo)
        formats << C::lottie << C::svg;
    return formats;
}

void selectFormat(ExportSettings& settings, C c, ExportOutputTab tab)
{
    settings.container = c;
    if (c == C::webp)
        settings.stillImageExport = tab == ExportOutputTab::image;
}

void syncToOutputTab(ExportSettings& settings, ExportOutputTab tab)
{
    const C c = settings.container;
    if (tab == ExportOutputTab::image) {
        if (c == C::webp)
            settings.stillImageExport = true;
        else if (!isPlainStill(c))
            selectFormat(settings, C::png, tab);
    } else {
        if (c == C::webp)
            settings.stillImageExport = false;
        else if (isPlainStill(c))
            selectFormat(settings, C::mp4, tab);
    }
}

bool isStillImageFormat(const ExportSettings& settings, ExportOutputTab tab)
{
    return isPlainStill(settings.container) || (settings.container == C::webp && tab == ExportOutputTab::image);
}

bool isMovieContainer(const ExportSettings& settings)
{
    return settings.container == C::mp4 || settings.container == C::mov;
}

bool showsVideoOptions(const ExportSettings& settings)
{
    return settings.container != C::lottie && settings.container != C::svg && settings.container != C::fcpxml;
}

bool showsDeliveryOptimizeOption(const ExportSettings& settings)
{
    return isMovieContainer(settings) && settings.quality != ExportSettings::QualityProfile::web;
}

bool showsLoopSwitch(const ExportSettings& settings, ExportOutputTab tab)
{
    const C c = settings.container;
    return c == C::gif || c == C::lottie || c == C::svg || (c == C::webp && tab == ExportOutputTab::video);
}

double exportDuration(
    const VelotrineProject& project, const std::optional<MediaRange>& playArea, bool exportPlayAreaOnly)
{
    const double length = exportPlayAreaOnly && playArea ? playArea->end.seconds - playArea->start.seconds
                                                         : project.timeline.duration().seconds;
    return std::isnan(length) ? 0 : std::max(length, 0.0);
}

bool exceedsAnimationLimit(const ExportSettings& settings, double duration)
{
    return ExportDurationPolicy::isAnimation(settings) && duration > ExportDurationPolicy::kAnimationLimitSeconds;
}

bool cardExceedsLimit(const ExportSettings& settings, C c, ExportOutputTab tab, double duration)
{
    ExportSettings probe = settings;
    probe.container = c;
    if (isPlainStill(c))
        probe.stillImageExport = true;
    else if (c == C::webp)
        probe.stillImageExport = tab == ExportOutputTab::image;
    return exceedsAnimationLimit(probe, duration);
}

QString formattedExportDuration(double seconds)
{
    const double d = std::isnan(seconds) ? 0 : std::max(seconds, 0.0);
    if (d < 60)
        return fixedQText(d, 1) + QLatin1Char('s');
    const long long whole = static_cast<long long>(d);
    return QString::number(whole / 60) + QLatin1Char(':')
        + QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString overLimitCardError()
{
    return QStringLiteral(
        "Animation exports support up to 15 seconds. Enable Play area and set a range of 15s or less.");
}

QString overLimitCardTooltip()
{
    return QStringLiteral("Animation exports support up to 15 seconds. Set a shorter play area to enable this format.");
}

QString overLimitWarning(double duration)
{
    return QStringLiteral("This animation is ") + formattedExportDuration(duration)
        + QStringLiteral(" long. Set a play area of 15 seconds or less to use this format.");
}

} // namespace velotrine::ExportFormatChoice
