#pragma once

#include "Platform/Update/UpdateChecker.h"

class QWidget;

namespace velotrine {

class UserDefaults;

// What the user sees of the update check: a small dialog that says the application is up to
// date, offers the page of a newer version in the browser, or gives the failure. Nothing is
// downloaded or installed. Main thread.
namespace UpdatePrompt {

inline constexpr const char* kLastCheckKey = "velotrine.update.lastCheck";

// "Check for Updates…": checks and always shows the outcome.
void checkForUpdates(UpdateChecker& checker, QWidget* parent);
// At launch: at most once a day, quietly; only a newer version is shown.
void checkQuietlyAtLaunch(UpdateChecker& checker, UserDefaults& defaults, QWidget* parent);
// The dialog for an outcome; null when a quiet check has nothing to tell.
void showOutcome(const UpdateChecker::Outcome& outcome, const QString& currentVersion, QWidget* parent, bool quiet);

} // namespace UpdatePrompt

} // namespace velotrine
