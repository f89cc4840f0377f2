#include "Core/Commands/AddShapeClipCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/NewClipPlacement.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine {

namespace {

// A style blurring more than this is a privacy blur.
constexpr double kPrivacyBlurRadius = 0.5;
constexpr double kShortestShape = 0.2;
// Style corner radii are in points of a 12.5-point unit box.
constexpr double kCornerRadiusScale = 0.08;

using Kind = ShapeClipStyle::Kind;

bool isPrivacyBlur(const ShapeClipStyle& style) { return style.blurRadius > kPrivacyBlurRadius; }

} // namespace

AddShapeClipCommand::AddShapeClipCommand(ShapeClipStyle style, MediaTime at, MediaTime duration,
    std::optional<LayerTransform> transform, ClipKind kind, std::optional<QString> label, std::optional<QUuid> parentID)
    : m_style(std::move(style))
    , m_at(at)
    , m_duration(duration)
    , m_transform(std::move(transform))
    , m_kind(kind)
    , m_label(std::move(label))
    , m_parentID(parentID)
{
}

QString AddShapeClipCommand::name() const
{
    if (m_style.kind == Kind::path)
        return QStringLiteral("AddPenPath");
    return isPrivacyBlur(m_style) ? QStringLiteral("AddPrivacyBlur") : QStringLiteral("AddShape");
}

void AddShapeClipCommand::validate(const VelotrineProject&) const
{
    if (!(m_duration.seconds >= kShortestShape))
        CommandSupport::fail(QStringLiteral("Shape duration too short"));
    if (m_style.kind == Kind::path && m_style.pathPoints.size() < 2)
        CommandSupport::fail(QStringLiteral("Pen path needs at least 2 points"));
}

LayerTransform AddShapeClipCommand::defaultPose(const ShapeClipStyle& style, double canvasWidth, double canvasHeight)
{
    LayerTransform pose = LayerTransform::identity;
    pose.x = 0.5;
    pose.y = 0.5;
    if (isPrivacyBlur(style)) {
        pose.y = 0.48;
        pose.width = 0.42;
        pose.height = 0.08;
    } else if (style.kind == Kind::circle || style.kind == Kind::polygon || style.kind == Kind::star) {
        pose.width = 0.22;
        pose.height = 0.22 * std::max(canvasWidth, 1.0) / std::max(canvasHeight, 1.0);
        pose.aspectLocked = true;
    } else if (style.kind == Kind::line) {
        pose.width = 0.42;
        pose.height = 0.04;
    } else {
        pose.width = 0.28;
        pose.height = 0.18;
    }
    const bool round = style.kind == Kind::ellipse || style.kind == Kind::circle;
    pose.maskShape = round ? LayerTransform::MaskShape::circle : LayerTransform::MaskShape::rounded;
    pose.cornerRadius = ShapeClipStyle::supportsCornerRadius(style.kind) ? style.cornerRadius * kCornerRadiusScale : 0;
    return pose;
}

void AddShapeClipCommand::execute(VelotrineProject& project)
{
    TimelineClip clip = NewClipPlacement::blankClip(m_ids.run().next(), m_kind, TrackKind::overlays, m_at, m_duration);
    clip.transform
        = m_transform.value_or(defaultPose(m_style, double(project.canvas.width), double(project.canvas.height)));
    clip.label = m_label ? *m_label : defaultLabel(m_style);
    clip.layerIndex = NewClipPlacement::topLane(project, TrackKind::overlays, m_parentID);
    clip.shapeStyle = m_style;
    clip.parentID = m_parentID;
    m_createdID = NewClipPlacement::insert(project, std::move(clip));
}

QString AddShapeClipCommand::defaultLabel(const ShapeClipStyle& style)
{
    if (style.kind == Kind::path)
        return QStringLiteral("Pen");
    return isPrivacyBlur(style) ? QStringLiteral("Blur") : ShapeClipStyle::kindDisplayName(style.kind);
}

void AddShapeClipCommand::undo(VelotrineProject& project) { NewClipPlacement::remove(project, m_createdID); }

} // namespace velotrine
