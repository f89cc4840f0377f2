#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QUuid>

#include <set>

namespace velotrine {

// Retimes clips: each plays the same source span at the new speed, so its duration and its
// keyframes scale. With ripple, later clips of the same tracks move by the change, the zoom
// blocks follow a retimed main screen clip, and the edited lanes close their gaps (the clips
// of the main-linkage tracks following the main screen clips). Undo restores the whole clip
// and zoom lists.
class SetPlaybackSpeedCommand final : public EditorCommand {
public:
    SetPlaybackSpeedCommand(QList<QUuid> clipIDs, double speed, bool ripple);
    SetPlaybackSpeedCommand(const QUuid& clipID, double speed, bool ripple);

    QString name() const override { return QStringLiteral("SetPlaybackSpeed"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setPlaybackSpeed; }
    // "Speed out of range" unless 0.05 < speed <= 20, then "Clip not found" when no id names a clip.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // "Nothing to undo" before any execution.
    void undo(VelotrineProject& project) override;

    // The editor sets these from its main-linkage preferences after construction.
    bool mainLinkageEnabled = false;
    std::set<TrackKind> mainLinkageTracks { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio,
        TrackKind::interactionSounds, TrackKind::overlays, TrackKind::captions, TrackKind::images, TrackKind::broll,
        TrackKind::music, TrackKind::soundEffects, TrackKind::effects };

private:
    QList<QUuid> m_clipIDs;
    double m_speed;
    bool m_ripple;
    TimelineSnapshot m_previous;
};

} // namespace velotrine
