#include "tools/ScreenshotEditorShots.h"

#include "App/DesignSystem/VelotrineAppearance.h"
#include "Features/Screenshots/ScreenshotAnnotationGeometry.h"
#include "Features/Screenshots/ScreenshotCanvas.h"
#include "Features/Screenshots/ScreenshotEditorView.h"
#include "tools/WidgetPng.h"

#include <QLinearGradient>
#include <QPainter>

namespace velotrine::tool {

namespace {

using ScreenshotEditorModel::Annotation;
using ScreenshotEditorModel::Tool;
namespace Geometry = ScreenshotAnnotationGeometry;

// A desktop with a window on it, 1440 × 900, as a capture of a display shows one.
QImage desktop()
{
    QImage image(1440, 900, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 1440, 900);
    sky.setColorAt(0, QColor(0x3B, 0x82, 0xF6));
    sky.setColorAt(1, QColor(0x8B, 0x5C, 0xF6));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 250, 252));
    painter.drawRoundedRect(QRectF(180, 110, 1080, 680), 14, 14);
    painter.setBrush(QColor(228, 230, 236));
    painter.drawRoundedRect(QRectF(180, 110, 1080, 44), 14, 14);
    painter.setBrush(QColor(0, 0, 0, 36));
    for (int line = 0; line < 8; ++line)
        painter.drawRoundedRect(QRectF(240, 200 + line * 62, 900 - (line % 3) * 160, 24), 8, 8);
    painter.setBrush(QColor(0x34, 0xC7, 0x59));
    painter.drawRoundedRect(QRectF(1000, 680, 200, 56), 10, 10);
    return image;
}

Annotation made(
    Tool tool, QPointF start, QPointF end, const QString& colour, const QString& text = QStringLiteral("Note"))
{
    Annotation mark;
    mark.id = QUuid::createUuid();
    mark.tool = tool;
    mark.start = start;
    mark.end = end;
    mark.colorHex = colour;
    mark.text = text;
    return mark;
}

QList<Annotation> everyKind()
{
    return {
        made(Tool::arrow, QPointF(0.12, 0.8), QPointF(0.3, 0.55), QStringLiteral("#FF3B30")),
        made(Tool::rectangle, QPointF(0.68, 0.74), QPointF(0.85, 0.83), QStringLiteral("#FF9500")),
        made(Tool::circle, QPointF(0.15, 0.18), QPointF(0.3, 0.3), QStringLiteral("#007AFF")),
        made(Tool::highlight, QPointF(0.16, 0.4), QPointF(0.55, 0.44), QStringLiteral("#FFCC00")),
        made(Tool::text, QPointF(0.34, 0.5), QPointF(0.34, 0.5), QStringLiteral("#FFFFFF"),
            QStringLiteral("Click here")),
        made(Tool::arrow, QPointF(0.5, 0.2), QPointF(0.5, 0.2), QStringLiteral("#34C759")),
    };
}

struct Shot {
    QString name;
    std::function<void(ScreenshotEditorView&)> setUp;
};

QList<Shot> shots()
{
    const auto with = [](const std::function<void(ScreenshotEditorState&)>& change) {
        return [change](ScreenshotEditorView& editor) { editor.edit(change); };
    };
    QList<Shot> list;
    list.append({ QStringLiteral("marks"), with([](ScreenshotEditorState& state) { state.shapes = everyKind(); }) });
    for (int index = 0; index < 5; ++index) {
        const QString kind = ScreenshotEditorModel::rawValue(everyKind()[index].tool);
        list.append({ QStringLiteral("selected-") + kind, with([index](ScreenshotEditorState& state) {
                         state.shapes = everyKind();
                         ScreenshotEditorModel::setSelectedID(state, state.shapes[index].id);
                         state.tool = state.shapes[index].tool;
                     }) });
    }
    list.append({ QStringLiteral("note-editing"), with([](ScreenshotEditorState& state) {
                     state.shapes = everyKind();
                     ScreenshotEditorModel::beginEditing(state, state.shapes[4].id);
                     state.draftText = QStringLiteral("Click here first");
                 }) });
    list.append({ QStringLiteral("note-editing-empty"), with([](ScreenshotEditorState& state) {
                     state.shapes = everyKind();
                     ScreenshotEditorModel::beginEditing(state, state.shapes[4].id);
                     state.draftText.clear();
                 }) });
    list.append({ QStringLiteral("drawing-preview"), with([](ScreenshotEditorState& state) {
                     state.shapes = everyKind();
                     state.tool = Tool::rectangle;
                     state.dragStart = QPointF(600, 80);
                     state.dragCurrent = QPointF(820, 190);
                 }) });
    list.append({ QStringLiteral("crop-none"), with([](ScreenshotEditorState& state) {
                     state.shapes = everyKind();
                     Geometry::chooseTool(state, Tool::crop);
                 }) });
    list.append({ QStringLiteral("crop-dragging"), [](ScreenshotEditorView& editor) {
                     const QSizeF canvas = QSizeF(editor.canvas()->size());
                     editor.edit([canvas](ScreenshotEditorState& state) {
                         state.shapes = everyKind();
                         Geometry::chooseTool(state, Tool::crop);
                         Geometry::dragChanged(state, QPointF(120, 90), QPointF(620, 420), canvas);
                     });
                 } });
    list.append({ QStringLiteral("crop-drafted"), [](ScreenshotEditorView& editor) {
                     const QSizeF canvas = QSizeF(editor.canvas()->size());
                     editor.edit([canvas](ScreenshotEditorState& state) {
                         state.shapes = everyKind();
                         Geometry::chooseTool(state, Tool::crop);
                         Geometry::dragChanged(state, QPointF(120, 90), QPointF(620, 420), canvas);
                         Geometry::dragEnded(state, QPointF(120, 90), QPointF(620, 420), canvas);
                     });
                 } });
    list.append({ QStringLiteral("crop-drafted-low"), [](ScreenshotEditorView& editor) {
                     const QSizeF canvas = QSizeF(editor.canvas()->size());
                     editor.edit([canvas](ScreenshotEditorState& state) {
                         Geometry::chooseTool(state, Tool::crop);
                         const QPointF end(canvas.width() - 30, canvas.height() - 10);
                         Geometry::dragChanged(state, QPointF(500, 300), end, canvas);
                         Geometry::dragEnded(state, QPointF(500, 300), end, canvas);
                     });
                 } });
    for (const Tool tool : ScreenshotEditorModel::allTools())
        list.append({ QStringLiteral("toolbar-") + ScreenshotEditorModel::rawValue(tool),
            with([tool](ScreenshotEditorState& state) { Geometry::chooseTool(state, tool); }) });
    return list;
}

} // namespace

bool shootScreenshotEditor(const QDir& out, QTextStream& lines, QTextStream& err)
{
    for (const auto& [mode, palette] :
        { std::pair { AppearanceMode::light, "light" }, std::pair { AppearanceMode::dark, "dark" } }) {
        VelotrineAppearance::applyMode(mode);
        for (const Shot& shot : shots()) {
            ScreenshotEditorView::Actions actions;
            actions.onCopy = [](const QImage&) {};
            actions.onSave
                = [](const QImage&, ScreenshotExportFormat, double) -> QCoro::Task<bool> { co_return false; };
            actions.onClearCapture = [] {};
            ScreenshotEditorView editor(desktop(), actions, nullptr);
            editor.resize(1180, 820);
            editor.show();
            settleEvents(50);
            shot.setUp(editor);
            const QString file = QStringLiteral("screenshot-editor-%1-%2.png").arg(shot.name, QLatin1String(palette));
            if (!saveWidgetPng(editor, out.filePath(file), lines, err, 50))
                return false;
        }
    }
    return true;
}

} // namespace velotrine::tool
