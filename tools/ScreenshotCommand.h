#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// screenshot [--display N | --window ID | --region X,Y,W,H] OUT.png|jpg|jpeg|webp|avif
// [--quality Q]: captures as the Screenshots page does (the same controller, geometry and
// encoders; the main display without a source) and writes the file; prints the status. N is
// the display's number as `sources` lists them; a number that names none says which do.
// 0 on success, 1 when the capture or the save fails or there is no display N, 2 on bad usage.
int runScreenshot(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
