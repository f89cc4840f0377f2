#pragma once

#include "App/Services/ProjectMediaServices.h"
#include "Platform/Desktop/DirectoryChangeWatcher.h"

namespace velotrine {

// The application state's folder watcher over the inotify watcher. Main thread only.
class DirectoryChangeWatcherAdapter final : public app::DirectoryChangeWatcher {
public:
    void start(const QStringList& paths, double latencySeconds) override { m_watcher.start(paths, latencySeconds); }
    void stop() override { m_watcher.stop(); }
    void setOnChange(std::function<void()> onChange) override { m_watcher.setOnChange(std::move(onChange)); }

private:
    velotrine::DirectoryChangeWatcher m_watcher;
};

} // namespace velotrine
