#pragma once

#include "Core/Commands/ClipPropertiesSnapshot.h"
#include "Core/Commands/ClipPropertyChannels.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace velotrine {

// Pastes the chosen channels of copied clip properties onto clips. A pasted speed rescales
// the duration, so the lane repair can move later clips: undo puts the clip list back whole.
class PasteClipPropertiesCommand final : public EditorCommand {
public:
    PasteClipPropertiesCommand(ClipPropertiesSnapshot snapshot, ClipPropertyChannels channels, QList<QUuid> targetIDs,
        bool adjustDurationForSpeed, double canvasWidth, double canvasHeight);

    QString name() const override { return QStringLiteral("PasteClipProperties"); }
    EditorCommandKind kind() const override { return EditorCommandKind::pasteClipProperties; }
    // "Choose at least one property"; "No clips selected".
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    // The channels of the snapshot applied to one clip: layout fields, volume, speed (with
    // the duration and keyframes rescaled when asked), text style with the box refitted.
    static void apply(const ClipPropertiesSnapshot& snapshot, ClipPropertyChannels channels, TimelineClip& clip,
        bool adjustDurationForSpeed, double canvasWidth, double canvasHeight);

    // The pasted clips as the last execute found them.
    const QHash<QUuid, TimelineClip>& previous() const { return m_previous; }

    // The targets of a paste in the editor: the given ids, else the selection, else the
    // focused clip.
    static QList<QUuid> targets(
        const QList<QUuid>& given, const QList<QUuid>& selected, const std::optional<QUuid>& focused);

private:
    ClipPropertiesSnapshot m_snapshot;
    ClipPropertyChannels m_channels;
    QList<QUuid> m_targetIDs;
    bool m_adjustDurationForSpeed;
    double m_canvasWidth;
    double m_canvasHeight;
    QHash<QUuid, TimelineClip> m_previous;
    TimelineSnapshot m_before;
};

} // namespace velotrine
