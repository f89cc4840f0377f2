#include "Features/Screenshots/ScreenshotEditorModel.h"

namespace velotrine::ScreenshotEditorModel {

namespace {

struct ToolRow {
    Tool tool;
    const char* raw;
    const char* title;
    Lucide::Icon icon;
};

constexpr ToolRow kToolRows[] = {
    { Tool::arrow, "arrow", "Arrow", Lucide::Icon::arrowUpRight },
    { Tool::rectangle, "rectangle", "Rectangle", Lucide::Icon::square },
    { Tool::circle, "circle", "Circle", Lucide::Icon::circle },
    { Tool::highlight, "highlight", "Highlight", Lucide::Icon::penLine },
    { Tool::text, "text", "Text", Lucide::Icon::type },
    { Tool::crop, "crop", "Crop", Lucide::Icon::crop },
};

const ToolRow& toolRow(Tool tool)
{
    for (const ToolRow& row : kToolRows)
        if (row.tool == tool)
            return row;
    return kToolRows[0];
}

bool hasMark(const ScreenshotEditorState& state, const std::optional<QUuid>& id)
{
    return id && findMark(state, *id) != nullptr;
}

} // namespace

const QList<Tool>& allTools()
{
    static const QList<Tool> tools { Tool::arrow, Tool::rectangle, Tool::circle, Tool::highlight, Tool::text,
        Tool::crop };
    return tools;
}

QString rawValue(Tool tool) { return QString::fromLatin1(toolRow(tool).raw); }

std::optional<Tool> toolFromRawValue(const QString& raw)
{
    for (const ToolRow& row : kToolRows)
        if (raw == QLatin1String(row.raw))
            return row.tool;
    return std::nullopt;
}

QString title(Tool tool) { return QString::fromLatin1(toolRow(tool).title); }

Lucide::Icon icon(Tool tool) { return toolRow(tool).icon; }

bool isMarkTool(Tool tool) { return tool != Tool::crop; }

const QList<MarkColor>& markColors()
{
    static const QList<MarkColor> colors {
        { QStringLiteral("Red"), QStringLiteral("#FF3B30") },
        { QStringLiteral("Orange"), QStringLiteral("#FF9500") },
        { QStringLiteral("Yellow"), QStringLiteral("#FFCC00") },
        { QStringLiteral("Green"), QStringLiteral("#34C759") },
        { QStringLiteral("Blue"), QStringLiteral("#007AFF") },
        { QStringLiteral("White"), QStringLiteral("#FFFFFF") },
        { QStringLiteral("Black"), QStringLiteral("#000000") },
    };
    return colors;
}

const Annotation* findMark(const ScreenshotEditorState& state, const QUuid& id)
{
    for (const Annotation& mark : state.shapes)
        if (mark.id == id)
            return &mark;
    return nullptr;
}

Annotation* findMark(ScreenshotEditorState& state, const QUuid& id)
{
    for (Annotation& mark : state.shapes)
        if (mark.id == id)
            return &mark;
    return nullptr;
}

const Annotation* selectedMark(const ScreenshotEditorState& state)
{
    return state.selectedID ? findMark(state, *state.selectedID) : nullptr;
}

bool showsStyleOptions(const ScreenshotEditorState& state) { return state.tool != Tool::crop; }

bool canDeleteSelection(const ScreenshotEditorState& state) { return state.selectedID && !state.editingID; }

bool canUndo(const ScreenshotEditorState& state) { return !state.shapes.isEmpty() || state.cropDraft; }

void setEditingID(ScreenshotEditorState& state, std::optional<QUuid> id)
{
    if (id == state.editingID)
        return;
    state.editingID = id;
    state.textFieldFocused = id.has_value();
}

void setSelectedID(ScreenshotEditorState& state, std::optional<QUuid> id)
{
    if (id == state.selectedID)
        return;
    state.selectedID = id;
    if (const Annotation* mark = id ? findMark(state, *id) : nullptr) {
        state.markFontSize = mark->fontSize;
        state.markColorHex = mark->colorHex;
    }
}

void beginEditing(ScreenshotEditorState& state, const QUuid& id)
{
    const Annotation* mark = findMark(state, id);
    if (!mark)
        return;
    const Annotation note = *mark;
    setSelectedID(state, id);
    setEditingID(state, id);
    state.draftText = note.text;
    state.markFontSize = note.fontSize;
    state.markColorHex = note.colorHex;
    state.tool = Tool::text;
}

void commitEditing(ScreenshotEditorState& state)
{
    if (Annotation* mark = state.editingID ? findMark(state, *state.editingID) : nullptr) {
        const QString words = state.draftText.trimmed();
        mark->text = words.isEmpty() ? QStringLiteral("Note") : words;
        mark->fontSize = state.markFontSize;
        mark->colorHex = state.markColorHex;
    }
    setEditingID(state, std::nullopt);
    state.textFieldFocused = false;
}

void deleteSelected(ScreenshotEditorState& state)
{
    if (!canDeleteSelection(state))
        return;
    const QUuid id = *state.selectedID;
    state.shapes.removeIf([&id](const Annotation& mark) { return mark.id == id; });
    setSelectedID(state, std::nullopt);
}

void undoLast(ScreenshotEditorState& state)
{
    if (state.cropDraft) {
        state.cropDraft.reset();
        return;
    }
    if (!state.shapes.isEmpty())
        state.shapes.removeLast();
    if (state.selectedID && !hasMark(state, state.selectedID))
        setSelectedID(state, std::nullopt);
    if (state.editingID && !hasMark(state, state.editingID))
        setEditingID(state, std::nullopt);
}

} // namespace velotrine::ScreenshotEditorModel
