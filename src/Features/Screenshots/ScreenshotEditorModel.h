#pragma once

#include "Core/UI/Lucide.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// The records of the screenshot editor and the rules over its marks. Plain values; the
// editor's widgets read and change them on the main thread.
namespace ScreenshotEditorModel {

// The editor's tools in toolbar order. The first five make marks; crop makes the crop draft.
enum class Tool { arrow, rectangle, circle, highlight, text, crop };

const QList<Tool>& allTools();
// "arrow", "rectangle", "circle", "highlight", "text", "crop".
QString rawValue(Tool tool);
std::optional<Tool> toolFromRawValue(const QString& raw);
// "Arrow" … "Crop": the tool button's tooltip and accessible name.
QString title(Tool tool);
Lucide::Icon icon(Tool tool);
bool isMarkTool(Tool tool);

// One mark. Points are normalised to the canvas: (0, 0) top-left, (1, 1) bottom-right; a
// text mark's start and end are both the top-left of its box.
struct Annotation {
    QUuid id;
    Tool tool = Tool::arrow;
    QPointF start;
    QPointF end;
    QString text = QStringLiteral("Note");
    double fontSize = 28;
    QString colorHex = QStringLiteral("#FF3B30");

    bool operator==(const Annotation&) const = default;
};

// The crop rectangle being set up, in canvas points, with the canvas size it was drawn on.
struct CropDraft {
    QRectF rect;
    QSizeF canvasSize;

    bool operator==(const CropDraft&) const = default;
};

struct MarkColor {
    QString title;
    QString hex;
};
// Red, Orange, Yellow, Green, Blue, White, Black.
const QList<MarkColor>& markColors();

inline constexpr double kDefaultFontSize = 28;
inline const QString kDefaultColorHex = QStringLiteral("#FF3B30");

} // namespace ScreenshotEditorModel

// Everything the editor keeps while it is shown. Only the export format and quality are
// preferences (the editor loads and stores them).
struct ScreenshotEditorState {
    using Annotation = ScreenshotEditorModel::Annotation;

    ScreenshotEditorModel::Tool tool = ScreenshotEditorModel::Tool::arrow;
    QList<Annotation> shapes; // in the order made; later marks draw on top
    std::optional<QPointF> dragStart; // canvas points
    std::optional<QPointF> dragCurrent;
    std::optional<QUuid> selectedID;
    std::optional<QUuid> editingID;
    QString draftText;
    double markFontSize = ScreenshotEditorModel::kDefaultFontSize;
    QString markColorHex = ScreenshotEditorModel::kDefaultColorHex;
    std::optional<ScreenshotEditorModel::CropDraft> cropDraft;
    std::optional<QUuid> movingTextID;
    QSizeF moveGrabOffset;
    QString exportFormatRaw = QStringLiteral("png");
    double exportQuality = 0.85;
    bool textFieldFocused = false;

    bool operator==(const ScreenshotEditorState&) const = default;
};

namespace ScreenshotEditorModel {

// The first mark with the selected id; none without one.
const Annotation* selectedMark(const ScreenshotEditorState& state);
Annotation* findMark(ScreenshotEditorState& state, const QUuid& id);
const Annotation* findMark(const ScreenshotEditorState& state, const QUuid& id);
bool showsStyleOptions(const ScreenshotEditorState& state);
// A mark is selected and no note is being edited (Delete belongs to the text field then).
bool canDeleteSelection(const ScreenshotEditorState& state);
// There are marks or a crop draft: Undo and Clear have something to take.
bool canUndo(const ScreenshotEditorState& state);

// The observed setters: a new editing id focuses the text field and none takes the focus;
// a selection of an existing mark takes its size and colour into the style controls.
// Setting the value it already has changes nothing.
void setEditingID(ScreenshotEditorState& state, std::optional<QUuid> id);
void setSelectedID(ScreenshotEditorState& state, std::optional<QUuid> id);

// Opens a note for editing: selected, edited, its words in the draft, its style in the
// controls, the text tool chosen. An id that names no mark does nothing.
void beginEditing(ScreenshotEditorState& state, const QUuid& id);
// Writes the draft (trimmed; "Note" when blank) and the style into the edited note and
// closes the edit; the note stays selected.
void commitEditing(ScreenshotEditorState& state);

void deleteSelected(ScreenshotEditorState& state);
// Takes back the crop draft, else the newest mark; clears a selection or edit it removed.
void undoLast(ScreenshotEditorState& state);

} // namespace ScreenshotEditorModel

} // namespace velotrine
