#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace velotrine {

class AppState;

// What a flow that waits (a copy, a probe, an extraction) checks once its result is there: it
// applies only while the project it started for is still the open one. Main thread.
namespace LateResultGuard {

// True while the same package and opening (AppState::openProjectGeneration) are current.
bool isStillOpen(const AppState& app, const QString& package, std::uint64_t generation);
// Takes out files a dropped import copied into the package (each resolved inside it).
void removeCopiedFiles(const QString& package, const QStringList& relativePaths);

} // namespace LateResultGuard

} // namespace velotrine
