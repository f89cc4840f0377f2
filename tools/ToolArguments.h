#pragma once

#include "Core/Models/VelotrineProject.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace velotrine::tool {

// "WIDTHxHEIGHT", each at least 1; none for anything else.
std::optional<QSize> sizeFrom(const QString& text);

// PACKAGE TIME OUT.png [--size WxH] of a command that writes one frame.
struct FrameArguments {
    QString package;
    double seconds = 0;
    QString out;
    std::optional<QSize> size;
};
// None, after writing the usage or the reason to `err`, when the arguments do not read; the
// size is in `sizeUnit` ("pixels", "points").
std::optional<FrameArguments> frameArguments(
    const QStringList& arguments, const QString& command, const char* sizeUnit, QTextStream& err);

// The project of a package, read and repaired as the application reads it. Throws
// VelotrineError.
VelotrineProject loadProject(const QString& package);

// Writes the project's document to `path` whole or not at all; false, with a line on `err`,
// when it cannot.
bool writeProjectDocument(const VelotrineProject& project, const QString& path, QTextStream& err);

} // namespace velotrine::tool
