#include "Features/Editor/Actions/PenShapeActions.h"

#include "App/AppState.h"
#include "Core/Commands/AddShapeClipCommand.h"
#include "Core/Commands/CompoundSelection.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ShapeBooleanCommand.h"
#include "Core/Commands/UseAsMaskCommand.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Shell/EditorController.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace Rules = EditorSelectionRules;

namespace {

constexpr double kPenPaddingFraction = 0.04;
constexpr double kPenMinimumPadding = 0.003;
constexpr double kPenFlatExtent = 0.0001;
constexpr double kPenSmallestDivisor = 0.0001;
constexpr double kPenShortest = 4;
constexpr double kPenLongest = 8;
constexpr double kPenDurationWithoutProject = 4;

// The two ends of one axis, padded.
std::pair<double, double> paddedPenAxis(double low, double high)
{
    const double extent = high - low;
    const double padding
        = extent > kPenFlatExtent ? std::max(kPenPaddingFraction * extent, kPenMinimumPadding) : kPenMinimumPadding;
    return { low - padding, high + padding };
}

} // namespace

PenShapeActions::PenShapeActions(EditorController& controller)
    : m_controller(controller)
{
}

PenShapeActions::PenClip PenShapeActions::penClip(const QList<PathPoint>& canvasPoints, bool closePath)
{
    QList<PathPoint> points = canvasPoints;
    if (closePath && !points.isEmpty()) {
        const PathPoint first = points.first();
        PathPoint& last = points.last();
        if (points.size() > 1 && std::hypot(last.x - first.x, last.y - first.y) < kClosingSnap) {
            last.x = first.x;
            last.y = first.y;
            last.handleOut = first.handleOut;
        } else {
            PathPoint closing;
            closing.x = first.x;
            closing.y = first.y;
            closing.handleOut = first.handleOut;
            points.append(closing);
        }
    }

    PenClip made;
    ShapeClipStyle& style = made.style;
    style.kind = ShapeClipStyle::Kind::path;
    style.fillHex = closePath ? QStringLiteral("#1A7AED") : QStringLiteral("#FFFFFF");
    style.fillOpacity = closePath ? 0.28 : 0;
    style.strokeHex = QStringLiteral("#1A7AED");
    style.strokeOpacity = 1;
    style.strokeWidth = 4.5;
    style.strokeAlignment = ShapeClipStyle::StrokeAlignment::center;
    style.strokeJoin = ShapeClipStyle::StrokeJoin::round;
    style.blurRadius = 0;
    style.feather = 0;
    style.cornerRadius = 0.18;
    style.cornerRadiusTL.reset();
    style.cornerRadiusTR.reset();
    style.cornerRadiusBL.reset();
    style.cornerRadiusBR.reset();
    style.polygonSides = 6;
    style.starPoints = 5;
    style.starInnerRadius = 0.45;

    ShapeClipStyle::ContentBounds bounds;
    if (const std::optional<ShapeClipStyle::ContentBounds> sampled = ShapeClipStyle::sampledContentBounds(points)) {
        bounds = *sampled;
    } else if (!points.isEmpty()) {
        bounds = { points.first().x, points.first().y, points.first().x, points.first().y };
        for (const PathPoint& point : points) {
            bounds.minX = std::min(bounds.minX, point.x);
            bounds.minY = std::min(bounds.minY, point.y);
            bounds.maxX = std::max(bounds.maxX, point.x);
            bounds.maxY = std::max(bounds.maxY, point.y);
        }
    }
    const auto [minX, maxX] = paddedPenAxis(bounds.minX, bounds.maxX);
    const auto [minY, maxY] = paddedPenAxis(bounds.minY, bounds.maxY);
    const double width = maxX - minX;
    const double height = maxY - minY;
    const double divisorX = std::max(width, kPenSmallestDivisor);
    const double divisorY = std::max(height, kPenSmallestDivisor);
    for (PathPoint& point : points) {
        point.x = (point.x - minX) / divisorX;
        point.y = (point.y - minY) / divisorY;
        for (std::optional<PathTangent>* handle : { &point.handleIn, &point.handleOut })
            if (*handle) {
                (*handle)->dx /= divisorX;
                (*handle)->dy /= divisorY;
            }
    }
    style.pathPoints = std::move(points);

    LayerTransform& transform = made.transform;
    transform = LayerTransform::identity;
    transform.x = (minX + maxX) / 2;
    transform.y = (minY + maxY) / 2;
    transform.width = std::max(width, kSmallestBoxSide);
    transform.height = std::max(height, kSmallestBoxSide);
    transform.cornerRadius = 0;
    transform.maskShape = LayerTransform::MaskShape::rectangle;
    return made;
}

double PenShapeActions::penClipDuration(double timelineDuration, double playhead)
{
    return std::min(std::max(timelineDuration - playhead, kPenShortest), kPenLongest);
}

void PenShapeActions::finishPenStroke(bool closePath)
{
    const QList<PathPoint> draft = m_controller.state().penDraftPoints;
    const auto leavePen = [this] {
        m_controller.mutate([](EditorState& s) {
            s.penDraftPoints.clear();
            s.canvasTool = CanvasEditTool::select;
        });
    };
    if (draft.size() < 2) {
        leavePen();
        return;
    }
    m_controller.mutate([](EditorState& s) {
        s.isPlaying = false;
        s.editorFocused = true;
    });
    emit m_controller.focusRequested();

    AppState& app = m_controller.app();
    const PenClip made = penClip(draft, closePath);
    const double playhead = m_controller.state().playhead;
    const double timelineDuration
        = app.currentProject() ? app.currentProject()->timeline.duration().seconds : kPenDurationWithoutProject;
    auto command = std::make_shared<AddShapeClipCommand>(made.style, MediaTime(playhead),
        MediaTime(penClipDuration(timelineDuration, playhead)), made.transform, ClipKind::path,
        closePath ? QStringLiteral("Pen shape") : QStringLiteral("Pen"), m_controller.state().editingCompoundID());
    // A refused path selects nothing: the command leaves no id then.
    if (app.perform(command) && command->createdID())
        m_controller.selectNewlyCreatedClip(*command->createdID());
    leavePen();
}

bool PenShapeActions::deleteSelectedPathPoint()
{
    const EditorState& state = m_controller.state();
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (state.canvasTool != CanvasEditTool::select || state.selection.clipIDs().size() != 1
        || !state.selectedPathPointIndex || !project)
        return false;
    const QUuid clipID = *state.selection.clipIDs().cbegin();
    const TimelineClip* clip = nullptr;
    for (const TimelineClip& candidate : project->timeline.clips)
        if (candidate.id == clipID)
            clip = &candidate;
    if (!clip)
        return false;
    const double playhead = state.playhead;
    std::optional<ShapeClipStyle> style = LayerKeyframeSampler::shapeStyle(
        playhead - clip->start.seconds, clip->shapeStyle, clip->keyframes, clip->autoAnimate);
    if (!style)
        style = clip->shapeStyle;
    if (!style || style->kind != ShapeClipStyle::Kind::path || style->pathPoints.size() < 3)
        return false;
    const qsizetype editable = ShapeClipStyle::editablePointCount(style->pathPoints);
    const int index = *state.selectedPathPointIndex;
    std::optional<QList<PathPoint>> kept = ShapeClipStyle::removingPoint(index, style->pathPoints);
    if (!kept)
        return false;
    style->pathPoints = std::move(*kept);
    TimelineClip edited = *clip;
    edited.applyShapeStyleEdit(*style, state.selection.keyframeIDs(), playhead);
    app.perform(std::make_shared<ModifyClipCommand>(std::move(edited)));
    const int selected = int(std::min<qsizetype>(index, editable - 2));
    m_controller.mutate([selected](EditorState& s) { s.selectedPathPointIndex = selected; });
    return true;
}

bool PenShapeActions::canBooleanSelectedShapes() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return false;
    int shapes = 0;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline))
        if (clip->shapeStyle && ++shapes > 1)
            return true;
    return false;
}

bool PenShapeActions::canUseSelectedAsMask() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return false;
    const QList<const TimelineClip*> selected
        = Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline);
    return selected.size() >= 2
        && std::any_of(selected.cbegin(), selected.cend(), [](const TimelineClip* c) { return c->shapeStyle; });
}

void PenShapeActions::applyShapeBoolean(ShapeBooleanOp op)
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    QList<const TimelineClip*> operands;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline))
        if (clip->shapeStyle)
            operands.append(clip);
    if (operands.size() < 2)
        return;
    std::stable_sort(operands.begin(), operands.end(),
        [](const TimelineClip* a, const TimelineClip* b) { return a->layerIndex > b->layerIndex; });
    QList<QUuid> ids;
    for (const TimelineClip* clip : operands)
        ids.append(clip->id);
    auto command = std::make_shared<ShapeBooleanCommand>(
        ids, op, QSizeF(double(project->canvas.width), double(project->canvas.height)));
    if (app.perform(command) && command->createdID()) {
        const QUuid created = *command->createdID();
        m_controller.mutate([created](EditorState& s) { s.selection.selectClips({ created }, created); });
    }
}

void PenShapeActions::applyUseAsMask()
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    QList<QUuid> members;
    for (const TimelineClip* clip : Rules::clipsInOrder(m_controller.state().selection.clipIDs(), project->timeline))
        if (CompoundSelection::isVisualLayer(*clip))
            members.append(clip->id);
    if (members.size() < 2)
        return;
    auto command = std::make_shared<UseAsMaskCommand>(members);
    if (app.perform(command) && command->createdGroupID()) {
        const QUuid group = *command->createdGroupID();
        m_controller.mutate([group](EditorState& s) { s.selection.selectClips({ group }, group); });
    }
}

} // namespace velotrine
