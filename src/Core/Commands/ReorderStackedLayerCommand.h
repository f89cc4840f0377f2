#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TrackKind.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>

namespace velotrine {

// Moves one lane of a stacked track to another slot among the track's lanes and renumbers
// the track's lanes (in every group) to close the gaps.
class ReorderStackedLayerCommand final : public EditorCommand {
public:
    ReorderStackedLayerCommand(TrackKind track, std::int64_t fromLayer, qsizetype toSlot);

    QString name() const override { return QStringLiteral("ReorderStackedLayer"); }
    EditorCommandKind kind() const override { return EditorCommandKind::reorderStackedLayer; }
    // "This track doesn’t stack layers", "Layer not on the timeline", "Invalid layer position".
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    // The distinct layers of the track's clips longer than 0.001 s over the whole timeline,
    // as the timeline shows them: ascending for the sound tracks and b-roll (first slot is
    // layer 0), descending for the others (first slot is the top lane).
    static QList<std::int64_t> displayedLayers(TrackKind track, const VelotrineProject& project);

private:
    TrackKind m_track;
    std::int64_t m_fromLayer;
    qsizetype m_toSlot;
    QHash<QUuid, std::int64_t> m_previousLayers;
};

} // namespace velotrine
