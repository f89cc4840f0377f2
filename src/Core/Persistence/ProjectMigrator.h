#pragma once

namespace velotrine {

struct VelotrineProject;

// Brings a freshly decoded project up to the current schema (VelotrineProject::
// kCurrentSchemaVersion) or refuses one written by a newer program. Pure; any thread.
namespace ProjectMigrator {

// Schema 2 stopped group clips from clipping to their frame unless they are mask groups,
// so older documents (any version below 2, also 0 and negatives) get `clipsToBounds`
// false on those groups and are marked current. A version above the current one throws
// VelotrineError::projectCorrupt "This project requires a newer Zephyrcut (schema N)."
// and leaves the project unchanged.
void migrate(VelotrineProject& project);

} // namespace ProjectMigrator

} // namespace velotrine
