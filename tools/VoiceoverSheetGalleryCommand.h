#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// voiceover-sheet-gallery OUT_DIR: renders the Generate Voiceover sheet offscreen at 520 × 520
// and grown to 520 × 760, in the light and the dark palette, over staged speech services and
// an in-memory keyring (voiceover-STATE-SIZE-PALETTE.png): the system engine with voices and
// with none, ElevenLabs loading and with both voice sections, the key setup with its hint and
// with "Enter a valid API key.", and a generation running. Prints each PNG's path. 0 on
// success, 1 when a file cannot be written, 2 on bad usage.
int runVoiceoverSheetGallery(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
