#pragma once

#include "App/AppState.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace velotrine {

// The open project's media in the application state: the watching of the open package's media
// folders, the catalogue brought into line with them, and the work after an opening (the media
// reconciled, the edit proxies, the cover, the first smart zooms).
//
// Threads: main thread only. Owned by the AppState whose open project it serves; every late
// result applies only while the package and the open-project generation it started for are
// still the open ones.
class AppProjectMedia {
public:
    AppProjectMedia(AppState& state, const AppState::Services& services);

    // Brings the open project's media catalogue into line with its package; an edit made during
    // the scan stays, and files found meanwhile are still added.
    QCoro::Task<> reconcileProjectMediaFromDisk();
    // Once per opening: media reconciled, edit proxies, the cover, the first smart zooms; ends
    // with the state's postOpenAutomationFinished, whatever it did or skipped.
    QCoro::Task<> runPostOpenAutomation();
    // Watches the media folders of the package open now (none without one).
    void syncPackageMediaWatcher();
    // The package whose media folders are watched.
    const std::optional<QString>& packageWatchURL() const { return m_packageWatchURL; }

private:
    void startBackgroundProxies(
        const QString& package, std::uint64_t generation, const QStringList& videos, int maxEdge);
    QCoro::Task<> generateFirstSmartZooms(QString package, std::uint64_t generation);

    AppState& m_state;
    const AppState::Services& m_services;
    std::optional<QString> m_packageWatchURL;
};

} // namespace velotrine
