#include "Features/Editor/Actions/PreviewToolActions.h"

#include "App/AppState.h"
#include "Core/Commands/AddShapeClipCommand.h"
#include "Features/Editor/Shell/EditorController.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace velotrine {

PreviewToolActions::PreviewToolActions(EditorController& controller)
    : m_controller(controller)
{
}

void PreviewToolActions::choosePenTool()
{
    m_controller.mutate([](EditorState& s) {
        s.canvasTool = CanvasEditTool::pen;
        s.penDraftPoints.clear();
    });
}

void PreviewToolActions::addPrivacyBlur()
{
    m_controller.mutate([](EditorState& s) { s.canvasTool = CanvasEditTool::select; });
    addShapeAtPlayhead(privacyBlurStyle());
}

void PreviewToolActions::addShapeOfKind(ShapeClipStyle::Kind kind)
{
    m_controller.rememberShapeKind(enumName(kind));
    addShapeAtPlayhead(ShapeClipStyle::solid(kind));
}

void PreviewToolActions::addShapeAtPlayhead(const ShapeClipStyle& style)
{
    m_controller.mutate([](EditorState& s) {
        s.isPlaying = false;
        s.editorFocused = true;
        s.canvasTool = CanvasEditTool::select;
    });
    emit m_controller.focusRequested();
    if (style.kind != ShapeClipStyle::Kind::path)
        m_controller.rememberShapeKind(
            style.kind == ShapeClipStyle::Kind::roundedRectangle ? QStringLiteral("rectangle") : enumName(style.kind));
    AppState& app = m_controller.app();
    auto command = std::make_shared<AddShapeClipCommand>(style, MediaTime(m_controller.state().playhead),
        MediaTime(kShapeDurationSeconds), std::nullopt, ClipKind::shape, std::nullopt,
        m_controller.state().editingCompoundID());
    app.perform(command);
    if (!command->createdID()) {
        return;
    }
    const QUuid created = *command->createdID();
    m_controller.selectNewlyCreatedClip(created);
    // Once more on the next turn: the stage's own selection answer to the new project comes
    // in between and must not win.
    QPointer<EditorController> controller(&m_controller);
    m_controller.post([controller, created] {
        if (!controller)
            return;
        controller->selectNewlyCreatedClip(created);
    });
}

void PreviewToolActions::zoomPreviewIn()
{
    const double scale = zoomedIn(m_controller.state().previewViewScale);
    m_controller.mutate([scale](EditorState& s) { s.previewViewScale = scale; });
}

void PreviewToolActions::zoomPreviewOut()
{
    const double scale = zoomedOut(m_controller.state().previewViewScale);
    m_controller.mutate([scale](EditorState& s) { s.previewViewScale = scale; });
}

void PreviewToolActions::fitPreview()
{
    m_controller.mutate([](EditorState& s) {
        s.previewViewScale = 1;
        s.previewViewOffset = QSizeF(0, 0);
    });
}

ShapeClipStyle::Kind PreviewToolActions::preferredShapeKind(const QString& lastShapeKindRaw)
{
    const std::optional<ShapeClipStyle::Kind> parsed = enumFromName<ShapeClipStyle::Kind>(lastShapeKindRaw);
    if (!parsed || *parsed == ShapeClipStyle::Kind::roundedRectangle)
        return ShapeClipStyle::Kind::rectangle;
    return ShapeClipStyle::creationCases().contains(*parsed) ? *parsed : ShapeClipStyle::Kind::rectangle;
}

ShapeClipStyle PreviewToolActions::privacyBlurStyle()
{
    ShapeClipStyle style;
    style.kind = ShapeClipStyle::Kind::roundedRectangle;
    style.fillHex = QStringLiteral("#8E8E93");
    style.fillOpacity = 0.28;
    style.blurRadius = 32;
    style.strokeHex = QStringLiteral("#FFFFFF");
    style.strokeOpacity = 0;
    style.strokeWidth = 0;
    style.strokeAlignment = ShapeClipStyle::StrokeAlignment::center;
    style.feather = 0;
    style.strokeJoin = ShapeClipStyle::StrokeJoin::round;
    style.cornerRadius = 0.22;
    style.polygonSides = 6;
    style.starPoints = 5;
    style.starInnerRadius = 0.45;
    return style;
}

double PreviewToolActions::zoomedIn(double scale) { return std::min(scale * kZoomStep, kMaximumScale); }
double PreviewToolActions::zoomedOut(double scale) { return std::max(scale / kZoomStep, kMinimumScale); }

QString PreviewToolActions::zoomReadout(double scale)
{
    return QString::number(static_cast<long long>(std::round(scale * 100))) + QStringLiteral("%");
}

} // namespace velotrine
