#pragma once

#include "Features/Export/SystemSavePanel.h"

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// The file formats of the screenshot tool, stored by their raw values.
enum class ScreenshotExportFormat { png, jpeg, webp, avif };

namespace ScreenshotExportFormats {

// In the order the footer and the tables list them.
const QList<ScreenshotExportFormat>& all();
// "png", "jpeg", "webp", "avif".
QString rawValue(ScreenshotExportFormat format);
// Exactly the four raw values, letter case counting; none for any other text.
std::optional<ScreenshotExportFormat> fromRawValue(const QString& raw);
// "PNG", "JPEG", "WebP", "AVIF": the save panel's title, the saved status and the chips.
QString label(ScreenshotExportFormat format);
// The save panel's type: png, jpeg (also accepting jpg), webp or avif.
SavePanelFileType fileType(ScreenshotExportFormat format);

} // namespace ScreenshotExportFormats

} // namespace velotrine
