#pragma once

#include "Core/Models/InteractionTrack.h"

#include <QByteArray>
#include <QString>

namespace velotrine {

// The recorded track as pretty-printed JSON whose top-level keys keep their declaration
// order (events, captureWidth, captureHeight, cursorSprites); each element in its own
// encoding.
QByteArray interactionsFileData(const InteractionTrack& track);

// Writes it atomically (temporary file, then renamed). Throws VelotrineError: diskFull when
// the disk is full, else recordingFailed naming the file and the system's reason.
void writeInteractionsFile(const InteractionTrack& track, const QString& path);

} // namespace velotrine
