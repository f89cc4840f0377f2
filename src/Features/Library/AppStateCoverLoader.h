#pragma once

#include "Core/Models/VelotrineProject.h"

#include <QString>

#include <optional>

namespace velotrine {

// The project of a package as a library card needs it to make a missing cover: the library's
// one load road (current documents migrated, older ones imported, media recovered), held in
// memory only. Blocks while it reads: call it off the main thread. Thread-safe.
namespace AppStateCoverLoader {

// Nothing when the package cannot be read or is not a project this version can open.
std::optional<VelotrineProject> load(const QString& packageURL);

} // namespace AppStateCoverLoader

} // namespace velotrine
