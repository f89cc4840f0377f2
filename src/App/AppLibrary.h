#pragma once

#include "App/AppState.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPromise>

#include <qcoro/qcorotask.h>

#include <memory>

namespace velotrine {

// The library of the application state: the listing of the projects folder into the state's
// projects and load failures, and the covers of the rows. One listing runs at a time: requests
// made while one runs are served together by one more listing after it, and each returns when
// the listing that serves it has ended. A row without a cover gets one made in the background,
// once per version of its project when that fails.
//
// Threads: main thread only. Owned by the AppState whose library it lists.
class AppLibrary {
public:
    AppLibrary(AppState& state, const AppState::Services& services);
    ~AppLibrary();

    QCoro::Task<> refreshLibrary();
    // The open project was written: its row takes its title, date, length, cover and size (a
    // listing when it has no row yet).
    void touchOpenProjectLibraryRow(const QString& packageURL, const VelotrineProject& project);

private:
    // One listing of the projects folder into the library.
    QCoro::Task<> listLibrary();
    void refreshLibraryCoversOnly();
    bool packageHasCover(const QString& packageURL) const;
    void startCoverJob(const QString& packageURL, const VelotrineProject& project);

    AppState& m_state;
    const AppState::Services& m_services;
    // Packages whose cover could not be made, with the modification date of the project it
    // was tried for: a refresh tries again only once the project changed.
    QHash<QString, QDateTime> m_coverFailures;
    bool m_isListingLibrary = false;
    // Requests waiting for the next listing; fulfilled when it ends.
    QList<std::shared_ptr<QPromise<void>>> m_libraryRefreshWaiters;
};

} // namespace velotrine
