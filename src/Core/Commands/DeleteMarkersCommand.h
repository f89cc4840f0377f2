#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/TimelineMarker.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Deletes bookmarks by id; ids that name no marker are passed over.
class DeleteMarkersCommand final : public EditorCommand {
public:
    explicit DeleteMarkersCommand(QList<QUuid> markerIDs);

    QString name() const override { return QStringLiteral("DeleteMarkers"); }
    EditorCommandKind kind() const override { return EditorCommandKind::deleteMarkers; }
    // "No markers to delete" unless some id names a marker.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    // Appends the deleted markers and sorts by time (a deleted marker goes after one that
    // stayed at the same time).
    void undo(VelotrineProject& project) override;

private:
    QList<QUuid> m_markerIDs;
    QList<TimelineMarker> m_removed; // in list order
};

} // namespace velotrine
