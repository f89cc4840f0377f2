#include "Features/EditorSession/EditorLeftPanel.h"

namespace velotrine::EditorLeftPanels {

namespace {

struct Row {
    EditorLeftPanel panel;
    const char* raw;
    const char* title;
    Lucide::Icon icon;
    int headerHeight;
};

constexpr Row kRows[] = {
    { EditorLeftPanel::project, "project", "Project", Lucide::Icon::file, 44 },
    { EditorLeftPanel::media, "media", "Media", Lucide::Icon::images, 40 },
    { EditorLeftPanel::assets, "assets", "Assets", Lucide::Icon::layers, 40 },
    { EditorLeftPanel::effects, "effects", "Effects", Lucide::Icon::sparkles, 40 },
    { EditorLeftPanel::captions, "captions", "Captions", Lucide::Icon::type, 40 },
};

const Row& row(EditorLeftPanel panel)
{
    for (const Row& candidate : kRows) {
        if (candidate.panel == panel)
            return candidate;
    }
    return kRows[0];
}

} // namespace

QString rawValue(EditorLeftPanel panel) { return QString::fromLatin1(row(panel).raw); }

std::optional<EditorLeftPanel> fromRawValue(const QString& text)
{
    for (const Row& candidate : kRows) {
        if (text == QLatin1String(candidate.raw))
            return candidate.panel;
    }
    return std::nullopt;
}

QString title(EditorLeftPanel panel) { return QString::fromLatin1(row(panel).title); }

Lucide::Icon icon(EditorLeftPanel panel) { return row(panel).icon; }

int headerHeight(EditorLeftPanel panel) { return row(panel).headerHeight; }

} // namespace velotrine::EditorLeftPanels
