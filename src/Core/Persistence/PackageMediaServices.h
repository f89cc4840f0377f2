#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace velotrine {

class MediaProbe;
struct VelotrineProject;

// What loading a package needs of the media layers above the core. Both are optional: an
// absent probe registers orphan files without duration and size, absent repairs do nothing.
struct PackageMediaServices {
    // Reads duration and picture size of media files found in an older package. Called on
    // the package store's worker thread.
    std::shared_ptr<const MediaProbe> probe;
    // The project media repairs every loaded project goes through, in this order: fix
    // catalogue paths, register discovered media, relink timeline media, rebuild an empty
    // timeline. Changes the project in place, must not throw; called on the worker thread
    // (and again by the application state when it opens the package) with the package
    // folder. Tells whether it changed the project, so an opened project is written back
    // only when it did.
    std::function<bool(VelotrineProject& project, const QString& packageURL)> repairMedia;
};

} // namespace velotrine
