#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// velotrine-tool preview-play PACKAGE [--from S] [--for S]: builds the package's preview item
// and plays it through the real preview player on the default sound output, printing every
// 0.25 s the host time, the player time and their difference, then the frames presented and
// dropped.
int runPreviewPlay(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
