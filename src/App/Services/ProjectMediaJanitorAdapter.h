#pragma once

#include "App/Services/ProjectMediaServices.h"

#include <memory>

namespace velotrine {

class MediaProbe;

// The application state's janitor over the package media reconcile: each scan runs on the
// thread pool with its own copy of the project.
class ProjectMediaJanitorAdapter final : public app::ProjectMediaJanitor {
public:
    // The probe reads the tracks of newly found files (FFmpegMediaProbe when none is given).
    explicit ProjectMediaJanitorAdapter(std::shared_ptr<const MediaProbe> probe = {});

    QFuture<ReconcileResult> reconcile(VelotrineProject project, const QString& packageURL) override;

private:
    std::shared_ptr<const MediaProbe> m_probe;
};

} // namespace velotrine
