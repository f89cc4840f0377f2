#include "Features/Export/Sheet/ExportSizePreset.h"

#include "Core/Export/ExportPixelSize.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/NumberText.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace velotrine::ExportSizeRules {

namespace {

struct PresetRow {
    ExportSizePreset preset;
    const char* raw;
    const char* title;
    const char* detail;
    int width; // 0: computed
    int height;
    ExportSizeGroup group;
};

using G = ExportSizeGroup;
using P = ExportSizePreset;

constexpr std::array<PresetRow, 16> kRows { {
    { P::matchCanvas, "matchCanvas", "Canvas", "Editing size", 0, 0, G::match },
    { P::matchCapture, "matchCapture", "Capture", "Sharp \u00B7 same aspect", 0, 0, G::match },
    { P::hd540, "hd540", "540p", "960\u00D7540", 960, 540, G::landscape },
    { P::hd720, "hd720", "720p", "1280\u00D7720", 1280, 720, G::landscape },
    { P::hd1080, "hd1080", "1080p", "1920\u00D71080", 1920, 1080, G::landscape },
    { P::qhd1440, "qhd1440", "1440p", "2560\u00D71440", 2560, 1440, G::landscape },
    { P::uhd4k, "uhd4k", "4K", "3840\u00D72160", 3840, 2160, G::landscape },
    { P::vertical720, "vertical720", "720\u00D71280", "9:16 \u00B7 720p", 720, 1280, G::portrait },
    { P::vertical1080, "vertical1080", "1080\u00D71920", "9:16 \u00B7 1080p", 1080, 1920, G::portrait },
    { P::square720, "square720", "720\u00B2", "1:1 \u00B7 720", 720, 720, G::square },
    { P::square1080, "square1080", "1080\u00B2", "1:1 \u00B7 1080", 1080, 1080, G::square },
    { P::square1440, "square1440", "1440\u00B2", "1:1 \u00B7 1440", 1440, 1440, G::square },
    { P::tikTok, "tikTok", "TikTok", "1080\u00D71920 \u00B7 30fps \u00B7 High", 1080, 1920, G::social },
    { P::youtubeShorts, "youtubeShorts", "Shorts", "1080\u00D71920 \u00B7 30fps \u00B7 High", 1080, 1920, G::social },
    { P::youtube, "youtube", "YouTube", "1920\u00D71080 \u00B7 30fps \u00B7 High", 1920, 1080, G::social },
    { P::custom, "custom", "Custom", "Manual", 0, 0, G::match },
} };

constexpr std::array<P, 16> kAll = [] {
    std::array<P, 16> all {};
    for (std::size_t i = 0; i < kRows.size(); ++i)
        all[i] = kRows[i].preset;
    return all;
}();

constexpr std::array<const char*, 5> kGroupRaw { "match", "landscape", "portrait", "square", "social" };

const PresetRow& row(P preset) { return kRows[static_cast<std::size_t>(preset)]; }

} // namespace

std::span<const ExportSizePreset> allPresets() { return kAll; }

QString rawValue(ExportSizePreset preset) { return QString::fromLatin1(row(preset).raw); }

std::optional<ExportSizePreset> presetFromRawValue(const QString& raw)
{
    for (const PresetRow& r : kRows)
        if (raw == QLatin1String(r.raw))
            return r.preset;
    return std::nullopt;
}

QString rawValue(ExportSizeGroup group) { return QString::fromLatin1(kGroupRaw[static_cast<std::size_t>(group)]); }

std::optional<ExportSizeGroup> groupFromRawValue(const QString& raw)
{
    for (std::size_t i = 0; i < kGroupRaw.size(); ++i)
        if (raw == QLatin1String(kGroupRaw[i]))
            return static_cast<ExportSizeGroup>(i);
    return std::nullopt;
}

QString title(ExportSizePreset preset) { return QString::fromUtf8(row(preset).title); }
QString detail(ExportSizePreset preset) { return QString::fromUtf8(row(preset).detail); }

std::optional<QSize> fixedSize(ExportSizePreset preset)
{
    const PresetRow& r = row(preset);
    if (r.width == 0)
        return std::nullopt;
    return QSize(r.width, r.height);
}

ExportSizeGroup group(ExportSizePreset preset) { return row(preset).group; }

bool isSocial(ExportSizePreset preset)
{
    return preset == P::tikTok || preset == P::youtubeShorts || preset == P::youtube;
}

QList<ExportSizePreset> presets(ExportSizeGroup g)
{
    QList<ExportSizePreset> out;
    for (const PresetRow& r : kRows)
        if (r.preset != P::custom && r.group == g)
            out.append(r.preset);
    return out;
}

std::int64_t even(std::int64_t n) { return std::max<std::int64_t>(n, 2) & ~std::int64_t { 1 }; }

std::int64_t roundHalfAway(double x) { return static_cast<std::int64_t>(std::round(x)); }

std::int64_t gcd(std::int64_t a, std::int64_t b)
{
    a = std::llabs(a);
    b = std::llabs(b);
    while (b != 0) {
        const std::int64_t t = a % b;
        a = b;
        b = t;
    }
    return std::max<std::int64_t>(a, 1);
}

QSize canvasSize(const VelotrineProject& project)
{
    const auto side = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 2, 1 << 20)); };
    return QSize(side(project.canvas.width), side(project.canvas.height));
}

QSize captureMatchedCanvasSize(const VelotrineProject& project)
{
    const QSize capture = ExportEncoder::capturePixelSize(project);
    const QSize canvas = canvasSize(project);
    const double w = canvas.width();
    const double h = canvas.height();
    const double scale = std::max({ capture.width() / w, capture.height() / h, 1.0 });
    return QSize(static_cast<int>(even(roundHalfAway(w * scale))), static_cast<int>(even(roundHalfAway(h * scale))));
}

ExportSizePreset initialPreset(const VelotrineProject& project, std::int64_t width, std::int64_t height)
{
    const auto is = [&](QSize s) { return s.width() == width && s.height() == height; };
    if (is(canvasSize(project)))
        return P::matchCanvas;
    if (is(captureMatchedCanvasSize(project)))
        return P::matchCapture;
    for (const PresetRow& r : kRows)
        if (r.width != 0 && is(QSize(r.width, r.height)))
            return r.preset;
    return P::custom;
}

QSize resolvedExportSize(ExportSizePreset preset, const ExportSettings& settings, const VelotrineProject& project)
{
    switch (preset) {
    case P::custom:
        return QSize(static_cast<int>(typedSide(settings.width)), static_cast<int>(typedSide(settings.height)));
    case P::matchCapture:
        return captureMatchedCanvasSize(project);
    case P::matchCanvas:
        return canvasSize(project);
    default:
        return *fixedSize(preset);
    }
}

void applyPresetToSettings(ExportSizePreset preset, ExportSettings& settings, const VelotrineProject& project)
{
    if (preset == P::custom)
        return;
    QSize size;
    if (preset == P::matchCanvas)
        size = canvasSize(project);
    else if (preset == P::matchCapture)
        size = captureMatchedCanvasSize(project);
    else
        size = *fixedSize(preset);
    settings.width = size.width();
    settings.height = size.height();
    if (isSocial(preset))
        applySocialUploadDefaults(preset, settings);
}

void applySocialUploadDefaults(ExportSizePreset preset, ExportSettings& settings)
{
    settings.applyQualityProfile(ExportSettings::QualityProfile::high);
    settings.codec = ExportSettings::Codec::h264;
    settings.container = ExportSettings::Container::mp4;
    settings.frameRate = 30;
    settings.bitrateMbps = std::max(settings.bitrateMbps, 40.0);
    if (preset == P::tikTok || preset == P::youtubeShorts) {
        settings.width = 1080;
        settings.height = 1920;
    } else if (preset == P::youtube) {
        settings.width = 1920;
        settings.height = 1080;
    }
}

std::int64_t typedSide(std::int64_t value) { return std::clamp<std::int64_t>(value, 2, kMaxSide); }

std::int64_t lockedSide(std::int64_t typed, std::int64_t currentTyped, std::int64_t currentOther)
{
    const double ratio = static_cast<double>(currentOther) / static_cast<double>(currentTyped);
    return std::min(even(roundHalfAway(static_cast<double>(typedSide(typed)) * ratio)), kMaxSide);
}

QString aspectLabel(QSize pixelSize)
{
    const std::int64_t w = pixelSize.width();
    const std::int64_t h = pixelSize.height();
    const std::int64_t g = gcd(w, h);
    return QString::number(w / g) + QLatin1Char(':') + QString::number(h / g);
}

QString formatByteCount(std::int64_t bytes)
{
    if (bytes >= 1'000'000'000)
        return fixedQText(static_cast<double>(bytes) / 1e9, 1) + QStringLiteral(" GB");
    if (bytes >= 1'000'000)
        return fixedQText(static_cast<double>(bytes) / 1e6, 1) + QStringLiteral(" MB");
    if (bytes >= 1'000)
        return fixedQText(static_cast<double>(bytes) / 1e3, 0) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" B");
}

} // namespace velotrine::ExportSizeRules
