#include "Features/Export/Sheet/ExportSheetTexts.h"

#include "Core/Utilities/NumberText.h"
#include "Features/Export/ExportRun.h"

#include <cmath>

namespace velotrine::ExportSheetTexts {

using C = ExportSettings::Container;
using Codec = ExportSettings::Codec;

ExportSettings::Container outputContainer(const ExportSettings& settings)
{
    const bool proRes = settings.codec == Codec::proRes422 || settings.codec == Codec::proRes4444;
    if (settings.container == C::mp4 && proRes)
        return C::mov;
    return settings.container;
}

QString fileExtension(const ExportSettings& settings) { return velotrine::fileExtension(outputContainer(settings)); }

QString exportButtonTitle(const ExportSettings& settings)
{
    if (settings.container == C::lottie)
        return QStringLiteral("Save Lottie");
    if (settings.container == C::svg)
        return QStringLiteral("Save SVG");
    return QStringLiteral("Export ") + fileExtension(settings).toUpper();
}

QString qualityTitle(ExportSettings::QualityProfile quality)
{
    switch (quality) {
    case ExportSettings::QualityProfile::web:
        return QStringLiteral("Web");
    case ExportSettings::QualityProfile::balanced:
        return QStringLiteral("Balanced");
    case ExportSettings::QualityProfile::high:
        return QStringLiteral("High");
    case ExportSettings::QualityProfile::lossless:
        return QStringLiteral("Maximum");
    }
    return {};
}

QString codecTitle(Codec codec)
{
    switch (codec) {
    case Codec::h264:
        return QStringLiteral("H.264");
    case Codec::hevc:
        return QStringLiteral("HEVC");
    case Codec::proRes422:
        return QStringLiteral("ProRes 422");
    case Codec::proRes4444:
        return QStringLiteral("ProRes 4444");
    case Codec::gif:
        return QStringLiteral("GIF");
    }
    return {};
}

namespace {

// A frame rate with its fraction dropped ("29" for 29.97).
QString wholeFramesText(double frameRate)
{
    const double rate = std::isfinite(frameRate) ? std::trunc(frameRate) : 0;
    return QString::number(static_cast<long long>(rate));
}

} // namespace

QString qualityBadge(ExportSettings::QualityProfile quality)
{
    switch (quality) {
    case ExportSettings::QualityProfile::web:
        return {};
    case ExportSettings::QualityProfile::balanced:
        return QStringLiteral("Recommended");
    case ExportSettings::QualityProfile::high:
        return QStringLiteral("High");
    case ExportSettings::QualityProfile::lossless:
        return QStringLiteral("Maximum");
    }
    return {};
}

QString qualityDescription(ExportSettings::QualityProfile quality, double frameRate)
{
    const QString rate = wholeFramesText(frameRate) + QStringLiteral("fps");
    switch (quality) {
    case ExportSettings::QualityProfile::web:
        return QStringLiteral("720p \u00B7 ") + rate + QStringLiteral(" \u00B7 Smaller file");
    case ExportSettings::QualityProfile::balanced:
        return QStringLiteral("1080p \u00B7 ") + rate + QStringLiteral(" \u00B7 Great balance");
    case ExportSettings::QualityProfile::high:
        return QStringLiteral("1440p \u00B7 ") + rate + QStringLiteral(" \u00B7 Sharper detail");
    case ExportSettings::QualityProfile::lossless:
        return QStringLiteral("Source quality \u00B7 Max bitrate");
    }
    return {};
}

double frameRateOfChoice(const ExportSettings& settings, ExportSettings::QualityProfile quality, double timelineSeconds)
{
    ExportSettings chosen = settings;
    if (quality != settings.quality)
        chosen.applyQualityProfile(quality);
    return ExportRun::cappedFrameRate(chosen, ExportRun::exportLength(chosen, timelineSeconds));
}

QString qualityTooltip(ExportSettings::QualityProfile quality)
{
    switch (quality) {
    case ExportSettings::QualityProfile::web:
        return QStringLiteral("Sharp H.264 \u00B7 fast-start \u00B7 upload-ready");
    case ExportSettings::QualityProfile::balanced:
        return QStringLiteral("H.264 \u00B7 everyday bitrate for screen UI");
    case ExportSettings::QualityProfile::high:
        return QStringLiteral("H.264 \u00B7 up to 1440p \u00B7 high bitrate");
    case ExportSettings::QualityProfile::lossless:
        return QStringLiteral("H.264 master \u2014 ProRes only if you pick it");
    }
    return {};
}

QString bitrateLabel(double mbps)
{
    if (!(mbps > 0))
        return QStringLiteral("Auto");
    return fixedQText(std::round(mbps), 0) + QStringLiteral(" Mbps");
}

QString formatLine(const ExportSettings& settings)
{
    return QStringLiteral("Format: ") + fileExtension(settings).toUpper();
}

QString codecLine(const ExportSettings& settings) { return QStringLiteral("Codec: ") + codecTitle(settings.codec); }

QString headerSubtitle(bool projectHasVideo)
{
    return projectHasVideo ? QStringLiteral("Choose your settings and export your video.")
                           : QStringLiteral("No video \u2014 Lottie / SVG, or render MP4 from the canvas.");
}

QString formatTimecode(double seconds)
{
    // Rounded to the tenth shown first, so 59.97 reads 1:00.0 and never 0:60.0.
    const double s = std::isnan(seconds) || seconds < 0 ? 0 : std::round(seconds * 10) / 10;
    const long long minutes = static_cast<long long>(s) / 60;
    QString rest = fixedQText(s - 60.0 * static_cast<double>(minutes), 1);
    while (rest.size() < 4)
        rest.prepend(QLatin1Char('0'));
    return QString::number(minutes) + QLatin1Char(':') + rest;
}

QString playAreaRangeLabel(const MediaRange& range)
{
    return formatTimecode(range.start.seconds) + QStringLiteral(" \u2013 ") + formatTimecode(range.end.seconds)
        + QStringLiteral("  \u00B7  ") + fixedQText(range.end.seconds - range.start.seconds, 1) + QLatin1Char('s');
}

QString sizeChip(QSize pixelSize)
{
    return QString::number(pixelSize.width()) + QStringLiteral(" \u00D7 ") + QString::number(pixelSize.height());
}

QString qualityChip(const ExportSettings& settings, double timelineSeconds)
{
    return qualityTitle(settings.quality) + QStringLiteral(" \u00B7 ")
        + wholeFramesText(frameRateOfChoice(settings, settings.quality, timelineSeconds)) + QStringLiteral("fps");
}

QString fileChip(const ExportSettings& settings)
{
    return fileExtension(settings).toUpper() + QStringLiteral(" \u00B7 ") + codecTitle(settings.codec);
}

} // namespace velotrine::ExportSheetTexts
