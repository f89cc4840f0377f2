#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QWidget;

namespace velotrine::tool {

// Lets the event loop run for `settleMilliseconds` (animations, timers and queued work), then
// writes `widget` as it draws to the PNG file `path` and prints the path on `out`; false, with
// a line on `err`, when the file cannot be written.
bool saveWidgetPng(
    QWidget& widget, const QString& path, QTextStream& out, QTextStream& err, int settleMilliseconds = 0);

// The start of a picture command that takes one OUT_DIR: the arguments, the widget application
// and the folder, made when missing. `exitCode` is 0 when the command can go on; otherwise a line
// on `err` says why (2 for a wrong call, 1 for the rest).
struct PictureFolder {
    QDir dir;
    int exitCode = 0;
};
PictureFolder openPictureFolder(const QStringList& arguments, const char* command, QTextStream& err);

// Runs the event loop for `milliseconds`, so what is moving or loading settles before a picture.
void settleEvents(int milliseconds);

} // namespace velotrine::tool
