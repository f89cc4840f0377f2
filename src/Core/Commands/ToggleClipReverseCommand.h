#pragma once

#include "Core/Commands/EditorCommand.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace velotrine {

struct TimelineClip;

// Turns reverse playback of each listed video clip (screen, camera, b-roll) on or off, each
// on its own: a mixed list ends with every flag inverted.
class ToggleClipReverseCommand final : public EditorCommand {
public:
    explicit ToggleClipReverseCommand(QList<QUuid> clipIDs);

    QString name() const override { return QStringLiteral("Reverse Clip"); }
    EditorCommandKind kind() const override { return EditorCommandKind::toggleClipReverse; }
    // "Select a video clip to reverse" unless a listed clip is a video clip.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    static bool isEligible(const TimelineClip& clip);

private:
    QList<QUuid> m_clipIDs;
    QHash<QUuid, bool> m_previous;
};

} // namespace velotrine
