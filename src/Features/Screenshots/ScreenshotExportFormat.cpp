#include "Features/Screenshots/ScreenshotExportFormat.h"

namespace velotrine::ScreenshotExportFormats {

namespace {

struct FormatRow {
    ScreenshotExportFormat format;
    const char* raw;
    const char* label;
    const char* description;
};

constexpr FormatRow kFormatRows[] = {
    { ScreenshotExportFormat::png, "png", "PNG", "PNG image" },
    { ScreenshotExportFormat::jpeg, "jpeg", "JPEG", "JPEG image" },
    { ScreenshotExportFormat::webp, "webp", "WebP", "WebP image" },
    { ScreenshotExportFormat::avif, "avif", "AVIF", "AVIF image" },
};

const FormatRow& formatRow(ScreenshotExportFormat format)
{
    for (const FormatRow& row : kFormatRows)
        if (row.format == format)
            return row;
    return kFormatRows[0];
}

} // namespace

const QList<ScreenshotExportFormat>& all()
{
    static const QList<ScreenshotExportFormat> formats { ScreenshotExportFormat::png, ScreenshotExportFormat::jpeg,
        ScreenshotExportFormat::webp, ScreenshotExportFormat::avif };
    return formats;
}

QString rawValue(ScreenshotExportFormat format) { return QString::fromLatin1(formatRow(format).raw); }

std::optional<ScreenshotExportFormat> fromRawValue(const QString& raw)
{
    for (const FormatRow& row : kFormatRows)
        if (raw == QLatin1String(row.raw))
            return row.format;
    return std::nullopt;
}

QString label(ScreenshotExportFormat format) { return QString::fromLatin1(formatRow(format).label); }

SavePanelFileType fileType(ScreenshotExportFormat format)
{
    const FormatRow& row = formatRow(format);
    SavePanelFileType type;
    type.preferredSuffix = QString::fromLatin1(row.raw);
    type.suffixes = { type.preferredSuffix };
    if (format == ScreenshotExportFormat::jpeg)
        type.suffixes.append(QStringLiteral("jpg"));
    type.description = QString::fromLatin1(row.description);
    return type;
}

} // namespace velotrine::ScreenshotExportFormats
