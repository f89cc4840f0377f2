#pragma once

#include <QString>

namespace velotrine::test {

// The velotrine-tool of this build. The build writes its path into a source of its own, so
// that no other test object holds a path of the checkout and every one is the same in any
// checkout.
QString toolPath();
// The application binary (velotrine) of this build.
QString appPath();

} // namespace velotrine::test
