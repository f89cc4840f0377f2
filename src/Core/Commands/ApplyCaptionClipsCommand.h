#pragma once

#include "Core/Commands/CaptionApplyMode.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Puts a finished set of caption clips on the timeline, in place of the existing top-level
// captions or on one lane above them, optionally in the look and place of the first existing
// caption; every new text box is refitted to its text. Undo puts the clip list back whole.
class ApplyCaptionClipsCommand final : public EditorCommand {
public:
    ApplyCaptionClipsCommand(QList<TimelineClip> clips, bool inheritExistingLook, CaptionApplyMode applyMode);

    QString name() const override { return QStringLiteral("ApplyCaptions"); }
    EditorCommandKind kind() const override { return EditorCommandKind::applyCaptionClips; }
    // "No captions to apply".
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const QList<TimelineClip>& removed() const { return m_removed; }
    const QList<QUuid>& addedIDs() const { return m_addedIDs; }

    // The box fitted to its text by the style's sizing, keeping the aligned edges, then kept
    // on the canvas.
    static LayerTransform fittedBox(
        const TextClipStyle& style, const LayerTransform& transform, double canvasWidth, double canvasHeight);

private:
    QList<TimelineClip> m_clips;
    bool m_inheritExistingLook;
    CaptionApplyMode m_applyMode;
    QList<TimelineClip> m_removed;
    QList<QUuid> m_addedIDs;
    TimelineSnapshot m_before;
};

} // namespace velotrine
