#pragma once

#include <QDir>
#include <QString>
#include <QTextStream>

namespace velotrine::tool {

// Renders the style editors at the inspector's width of 360 to PNG files in `dir`, each name
// ending in `-tag`: the colour rows (labelled, unlabelled, transparent, half-transparent,
// with a bound opacity, the optional row at "None" and at "Color"), the custom colour sheet,
// and the gradient editor at linear with a stop selected, at radial and at mesh with a blob
// selected, and the keyframe list of 6 keys with 2 selected. False when a file cannot be
// written.
bool saveStyleEditorsGallery(const QDir& dir, const QString& tag, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
