#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/CanvasSettings.h"
#include "Core/Models/TimelineClip.h"

#include <QList>

#include <optional>

namespace velotrine {

// Replaces the canvas settings. A new size keeps the look of the picture: graphic layers keep
// their shape in pixels, framed screen layers too under a small change of aspect, and under a
// real change of aspect (0.04 or more) the screen, camera and b-roll plates go back to filling
// the canvas and a covering canvas fits instead. An export size that followed the canvas
// follows it. A new fit mode is carried to the full-canvas main screen layers.
// A live drag that ends in this command hands in `previous`, the settings from before its
// first step: the execution works from it, keeps it, and undo puts exactly it back.
class SetCanvasCommand final : public EditorCommand {
public:
    explicit SetCanvasCommand(CanvasSettings canvas, std::optional<CanvasSettings> previous = std::nullopt);

    QString name() const override { return QStringLiteral("SetCanvas"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setCanvas; }
    void validate(const VelotrineProject&) const override { }
    void execute(VelotrineProject& project) override;
    // Restores the canvas and the clips; an export size the execution changed stays.
    void undo(VelotrineProject& project) override;

    const CanvasSettings& canvas() const { return m_canvas; }
    const std::optional<CanvasSettings>& previous() const { return m_previous; }

    // The aspect of a canvas, with each side at least 1.
    static double aspect(const CanvasSettings& canvas);

private:
    CanvasSettings m_canvas;
    std::optional<CanvasSettings> m_previous;
    std::optional<QList<TimelineClip>> m_previousClips;
};

} // namespace velotrine
