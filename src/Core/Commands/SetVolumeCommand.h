#pragma once

#include "Core/Commands/EditorCommand.h"

#include <QUuid>

namespace velotrine {

// Sets one clip's volume (linear gain, 0 ... 2); a volume of 0.0001 or less mutes the clip,
// any other unmutes it.
class SetVolumeCommand final : public EditorCommand {
public:
    SetVolumeCommand(const QUuid& clipID, double volume);

    // The loudest volume that still mutes.
    static constexpr double kSilentVolume = 0.0001;

    QString name() const override { return QStringLiteral("SetVolume"); }
    EditorCommandKind kind() const override { return EditorCommandKind::setVolume; }
    // "Volume out of range" outside 0 ... 2 (the clip is not looked up here).
    void validate(const VelotrineProject& project) const override;
    // "Clip not found" when the clip has gone.
    void execute(VelotrineProject& project) override;
    // A clip that has gone is passed over.
    void undo(VelotrineProject& project) override;

private:
    QUuid m_clipID;
    double m_volume;
    double m_previousVolume = 0;
    bool m_previousMuted = false;
};

} // namespace velotrine
