#pragma once

#include "Core/Persistence/ProjectPackageStore.h"

namespace velotrine {

// What the application state and the recording controller give their package stores: the
// projects folder of ProjectsLocationStore::shared() (resolved on the main thread) and the
// FFmpeg media probe for the orphan media of older packages. Call on the main thread.
ProjectPackageStore::Services defaultProjectPackageStoreServices();

} // namespace velotrine
