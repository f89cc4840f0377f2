#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/WebcamLayout.h"

#include <QHash>
#include <QUuid>

#include <optional>

namespace velotrine {

// Replaces the project's webcam layout and, when asked, moves the clips of the camera track
// (whatever their lane) that sit at the old layout's picture-in-picture place to the new one;
// a clip posed by hand keeps its pose.
class SetWebcamLayoutCommand final : public EditorCommand {
public:
    // `previous`: the layout from before a live drag's first step, which undo puts back.
    SetWebcamLayoutCommand(
        WebcamLayout layout, bool applyToCameraClips, std::optional<WebcamLayout> previous = std::nullopt);

    const WebcamLayout& layout() const { return m_layout; }
    bool appliesToCameraClips() const { return m_applyToCameraClips; }
    const std::optional<WebcamLayout>& previous() const { return m_previous; }

    QString name() const override { return QStringLiteral("SetWebcamLayout"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setWebcamLayout; }
    // "Webcam size out of range" outside 0.04 ... 2.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    WebcamLayout m_layout;
    bool m_applyToCameraClips;
    std::optional<WebcamLayout> m_previous;
    QHash<QUuid, LayerTransform> m_previousCameraTransforms;
};

} // namespace velotrine
