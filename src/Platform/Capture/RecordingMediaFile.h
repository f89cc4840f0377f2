#pragma once

#include <QString>

namespace velotrine {

// The path of `fileName` in the package's Media folder, made ready for a new recording: the
// folder is created (with its parents) and an old file of that name deleted. Throws
// SystemError when either fails.
QString prepareRecordingMediaFile(const QString& packageURL, const QString& fileName);

} // namespace velotrine
