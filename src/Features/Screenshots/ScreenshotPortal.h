#pragma once

#include <QImage>
#include <QString>

namespace velotrine {

// A picture of the whole desktop from the desktop's Screenshot portal (Wayland), taken
// without its dialog. The returned location is outside input: only a local regular file is
// read, through the bounded image reader. Main thread (the call waits in a local event loop).
struct ScreenshotPortalResult {
    QImage image; // null on failure
    QString failure; // the status text then
};

ScreenshotPortalResult takeDesktopPortalScreenshot();

} // namespace velotrine
