#include "Features/Library/NewProjectSheetModel.h"

#include <QCoreApplication>

#include <algorithm>

namespace velotrine {

namespace {

QString text(const char* source) { return QCoreApplication::translate("NewProjectSheet", source); }

QSize presetSize(CanvasPreset preset)
{
    switch (preset) {
    case CanvasPreset::hd1080:
        return { 1920, 1080 };
    case CanvasPreset::hd720:
        return { 1280, 720 };
    case CanvasPreset::qhd:
        return { 2560, 1440 };
    case CanvasPreset::portrait:
        return { 1080, 1920 };
    case CanvasPreset::square:
        return { 1080, 1080 };
    case CanvasPreset::custom:
        break;
    }
    return {};
}

} // namespace

QString NewProjectSheetModel::defaultTitle() { return text("Untitled Project"); }

QString NewProjectSheetModel::cardTitle(CanvasPreset preset)
{
    if (preset == CanvasPreset::custom)
        return text("Custom");
    const QSize size = presetSize(preset);
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

std::optional<QString> NewProjectSheetModel::subtitle(CanvasPreset preset)
{
    switch (preset) {
    case CanvasPreset::hd1080:
        return text("Landscape · 16:9");
    case CanvasPreset::hd720:
        return text("HD landscape");
    case CanvasPreset::qhd:
        return text("QHD landscape");
    case CanvasPreset::portrait:
        return text("Portrait · 9:16");
    case CanvasPreset::square:
        return text("Square · 1:1");
    case CanvasPreset::custom:
        break;
    }
    return std::nullopt;
}

NewProjectRequest NewProjectSheetModel::request() const
{
    NewProjectRequest request;
    const QString trimmed = title.trimmed();
    request.title = trimmed.isEmpty() ? defaultTitle() : trimmed;
    if (preset == CanvasPreset::custom) {
        request.width = std::clamp(customWidth, kMinSide, kMaxSide);
        request.height = std::clamp(customHeight, kMinSide, kMaxSide);
    } else {
        const QSize size = presetSize(preset);
        request.width = size.width();
        request.height = size.height();
    }
    request.durationSeconds = 0;
    return request;
}

} // namespace velotrine
