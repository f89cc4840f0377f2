#pragma once

#include "Core/UI/Lucide.h"

#include <QString>

#include <array>
#include <optional>

namespace velotrine {

// The five panels of the editor's left sidebar, in their order; at most one is open.
enum class EditorLeftPanel { project, media, assets, effects, captions };

inline constexpr std::array<EditorLeftPanel, 5> kEditorLeftPanels = { EditorLeftPanel::project, EditorLeftPanel::media,
    EditorLeftPanel::assets, EditorLeftPanel::effects, EditorLeftPanel::captions };

namespace EditorLeftPanels {

QString rawValue(EditorLeftPanel panel); // "project", "media", …
std::optional<EditorLeftPanel> fromRawValue(const QString& text);
QString title(EditorLeftPanel panel); // "Project", "Media", "Assets", "Effects", "Captions"
Lucide::Icon icon(EditorLeftPanel panel);
// 44 px for the project header, 40 px for the others.
int headerHeight(EditorLeftPanel panel);

} // namespace EditorLeftPanels

} // namespace velotrine
