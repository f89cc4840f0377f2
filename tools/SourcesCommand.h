#pragma once

#include "Features/Recording/DisplayPreviewStore.h"

#include <QList>
#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// sources [--thumbnails DIR] [--include-own]: lists the displays (numbered from 1, the main
// one first, as the record panel lists them: name, size, main) and the windows that can be
// recorded (id, application and title, frame, score), and writes their pictures to DIR as
// display-<number>.png and window-<id>.png. 0 on success, 1 when the lists cannot be read or
// a picture cannot be written, 2 on bad usage.
int runSources(const QStringList& arguments, QTextStream& out, QTextStream& err);

// The displays in the order `sources` numbers them (display N is element N - 1), once the
// store has listed them (at most 30 s); a listing error is written to `err`.
QList<CaptureDisplayInfo> listedDisplays(QTextStream& err);

} // namespace velotrine::tool
