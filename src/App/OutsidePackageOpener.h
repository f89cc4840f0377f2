#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace velotrine {

class AppState;

// Packages named from outside the application (the command line, the file manager's "Open
// With", a second start handing its paths over) open through the library's own road:
// AppState's open, with its checks and its alert. Main thread.
namespace OutsidePackageOpener {

// Why `path` cannot be opened before anything is read, or none: it must exist and be a
// package folder (".zephyrcut", or the older ".velotrine") or the project.json inside one.
std::optional<QString> refusal(const QString& path);

// The package folder `path` names: itself, or the folder of its project.json.
QString packageFolder(const QString& path);

// Opens each package in turn, so the last that opens stays in the editor; the package already
// open is left as it is (its history kept). Refused paths open nothing and are told in the
// alert "Something went wrong", all of them at once; a package that fails to load raises the
// alert through AppState's open.
QCoro::Task<> open(AppState& state, QStringList paths);

} // namespace OutsidePackageOpener

} // namespace velotrine
