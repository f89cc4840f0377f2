#pragma once

#include <QString>
#include <QTextStream>

class QWidget;

namespace velotrine::tool {

// Lets the event loop run for `settleMilliseconds` (animations, timers and queued work), then
// writes `widget` as it draws to the PNG file `path` and prints the path on `out`; false, with
// a line on `err`, when the file cannot be written.
bool saveWidgetPng(
    QWidget& widget, const QString& path, QTextStream& out, QTextStream& err, int settleMilliseconds = 0);

// Runs the event loop for `milliseconds`, so what is moving or loading settles before a picture.
void settleEvents(int milliseconds);

} // namespace velotrine::tool
