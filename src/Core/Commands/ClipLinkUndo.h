#pragma once

#include <QHash>
#include <QUuid>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// The former link group of every clip a link or unlink command changed (absent: none).
using PreviousLinkGroups = QHash<QUuid, std::optional<QUuid>>;

// The undo of both link commands: puts each recorded link group back on the first clip with
// that id; clips that are gone are passed over.
void restoreLinkGroups(const PreviousLinkGroups& previous, VelotrineProject& project);

} // namespace velotrine
