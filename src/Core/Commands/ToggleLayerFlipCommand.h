#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/LayerFlipAxis.h"
#include "Core/Models/LayerTransform.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace velotrine {

struct TimelineClip;

// Mirrors each listed visual layer horizontally or vertically, each on its own; sound clips
// and zoom items are passed over.
class ToggleLayerFlipCommand final : public EditorCommand {
public:
    ToggleLayerFlipCommand(QList<QUuid> clipIDs, LayerFlipAxis axis);

    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::toggleLayerFlip; }
    // "Select a layer to flip" unless a listed clip is a visual layer.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    static bool isEligible(const TimelineClip& clip);

private:
    QList<QUuid> m_clipIDs;
    LayerFlipAxis m_axis;
    QHash<QUuid, LayerTransform> m_previous; // whole poses before the execute
};

} // namespace velotrine
