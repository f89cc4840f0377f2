#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Models/ClipKind.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/ShapeClipStyle.h"

#include <QUuid>

#include <optional>

namespace velotrine {

// Adds a vector shape, a pen path or a privacy blur (a style blurring more than 0.5) on the
// overlays track at a time, on a free lane of the group open for editing.
class AddShapeClipCommand final : public EditorCommand {
public:
    AddShapeClipCommand(ShapeClipStyle style, MediaTime at, MediaTime duration, std::optional<LayerTransform> transform,
        ClipKind kind, std::optional<QString> label, std::optional<QUuid> parentID);

    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::addShapeClip; }
    // "Shape duration too short" under 0.2 s; "Pen path needs at least 2 points".
    void validate(const VelotrineProject& project) const override;
    // A redo makes the clip again under the id of the first execution.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const std::optional<QUuid>& createdID() const { return m_createdID; }

    // The name of a shape clip of that style: "Pen" for a path, "Blur" for a privacy blur,
    // else the kind's name.
    static QString defaultLabel(const ShapeClipStyle& style);
    // The pose of a new shape on a canvas of that size when none is given.
    static LayerTransform defaultPose(const ShapeClipStyle& style, double canvasWidth, double canvasHeight);

private:
    ShapeClipStyle m_style;
    MediaTime m_at;
    MediaTime m_duration;
    std::optional<LayerTransform> m_transform;
    ClipKind m_kind;
    std::optional<QString> m_label;
    std::optional<QUuid> m_parentID;
    std::optional<QUuid> m_createdID;
    CreatedIds m_ids;
};

} // namespace velotrine
