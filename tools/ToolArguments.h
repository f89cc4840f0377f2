#pragma once

#include "Core/Models/VelotrineProject.h"

#include <QSize>
#include <QString>

#include <optional>

namespace velotrine::tool {

// "WIDTHxHEIGHT", each at least 1; none for anything else.
std::optional<QSize> sizeFrom(const QString& text);

// The project of a package, read with the FFmpeg probe. Throws VelotrineError.
VelotrineProject loadProject(const QString& package);

} // namespace velotrine::tool
