#pragma once

#include "Core/Commands/ClipLinkUndo.h"
#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"

#include <QList>
#include <QUuid>

namespace velotrine {

// Puts the selected top-level clips into one link group: the one group they already share,
// or a new group that also takes in every top-level member of the groups being merged.
// Clips inside groups are never linked.
class LinkClipsCommand final : public EditorCommand {
public:
    explicit LinkClipsCommand(QList<QUuid> clipIDs);

    QString name() const override { return QStringLiteral("LinkClips"); }
    EditorCommandKind kind() const override { return EditorCommandKind::linkClips; }
    // "Select at least two clips to link" with fewer than two selected top-level clips.
    void validate(const VelotrineProject& project) const override;
    // A new link group made by a redo has the id of the first execution's.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const PreviousLinkGroups& previousLinkGroups() const { return m_previousLinkGroups; }

private:
    QList<QUuid> m_clipIDs;
    // Not emptied by a redo: a redo overwrites the entries of the clips it changes.
    PreviousLinkGroups m_previousLinkGroups;
    CreatedIds m_ids;
};

} // namespace velotrine
