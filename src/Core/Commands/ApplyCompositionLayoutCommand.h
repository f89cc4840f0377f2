#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Models/CanvasGuide.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/WebcamLayout.h"
#include "Core/Timeline/CompositionLayoutPreset.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

// Lays out the screen recording, a second picture (b-roll, else the camera, else a second
// screen clip) and the camera at the playhead after a layout preset, with its guides and
// webcam style, the default stacking order, a screen scale of 1 and the polished canvas.
class ApplyCompositionLayoutCommand final : public EditorCommand {
public:
    ApplyCompositionLayoutCommand(CompositionLayoutPreset preset, double playheadSeconds);

    QString name() const override { return QStringLiteral("ApplyLayout"); }
    EditorCommandKind kind() const override { return EditorCommandKind::applyCompositionLayout; }
    // "No screen clip to layout" unless some clip is on the screen track.
    void validate(const VelotrineProject& project) const override;
    // A redo gives the layout's guides the ids of the first execution.
    void execute(VelotrineProject& project) override;
    // Puts back the whole posed clips and the seven webcam, canvas and stacking fields.
    void undo(VelotrineProject& project) override;

    // The camera's slot pose with the mask of the layout's webcam: a circle for the circle
    // shape (corner radius 0.5), rounded otherwise, with the rounded shape's radius in
    // 1080ths of its side and none for the rectangle and portrait shapes.
    static LayerTransform cameraPose(LayerTransform slot, const WebcamLayout& webcam);

private:
    QList<TimelineClip> clipsAtPlayhead(const VelotrineProject& project, TrackKind track) const;
    void pose(QList<TimelineClip>& clips, const QUuid& id, const LayerTransform& transform);

    CompositionLayoutPreset m_preset;
    double m_playheadSeconds;
    QHash<QUuid, TimelineClip> m_previousClips;
    std::optional<WebcamLayout> m_previousWebcam;
    std::optional<QList<CanvasGuide>> m_previousGuides;
    std::optional<bool> m_previousShowGuides;
    std::optional<bool> m_previousSnap;
    std::optional<double> m_previousScreenScale;
    std::optional<bool> m_previousPolished;
    std::optional<QList<TrackKind>> m_previousVisualStackOrder;
    CreatedIds m_guideIds;
};

} // namespace velotrine
