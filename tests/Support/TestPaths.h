#pragma once

#include <QString>

namespace velotrine::test {

// The velotrine-tool of this build. The build writes its path into a source of its own, so
// that no other test object holds a path of the checkout and every one is the same in any
// checkout.
QString toolPath();
// The application binary (velotrine) of this build.
QString appPath();
// A file of the checkout, given relative to its root (the desktop entry, the icon, ...).
QString sourcePath(const QString& relative);

} // namespace velotrine::test
