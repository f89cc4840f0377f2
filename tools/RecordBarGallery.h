#pragma once

#include <QDir>
#include <QString>
#include <QTextStream>

namespace velotrine::tool {

// Renders the record bar to PNG files in `dir`, each name ending in `-tag`: collapsed
// (72 × 560), the screen panel (632 × 600), the window panel with a message (916 × 600)
// and recording (72 × 180). False when a file cannot be written.
bool saveRecordBarGallery(const QDir& dir, const QString& tag, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
