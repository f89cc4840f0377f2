#include "Core/Persistence/ProjectMigrator.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/VelotrineError.h"

namespace velotrine {

void ProjectMigrator::migrate(VelotrineProject& project)
{
    const std::int64_t version = project.schemaVersion;
    if (version > VelotrineProject::kCurrentSchemaVersion)
        throw VelotrineError::projectCorrupt(
            QStringLiteral("This project requires a newer Zephyrcut (schema %1).").arg(version));
    if (version == VelotrineProject::kCurrentSchemaVersion)
        return;
    for (TimelineClip& clip : project.timeline.clips) {
        if (clip.kind == ClipKind::group && !clip.isMaskGroup)
            clip.clipsToBounds = false;
    }
    project.schemaVersion = VelotrineProject::kCurrentSchemaVersion;
}

} // namespace velotrine
