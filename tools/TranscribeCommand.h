#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// transcribe PACKAGE [--language ID] [--source NAME]: transcribes the project's speech on
// this computer as the transcript panel does (the source offered first unless named, the
// edited-timeline mix, slicing, alignment, timeline mapping), stores
// Transcript/transcript.json and prints one line per cue (start, end, text). With no speech
// it says so and stores nothing. 0 on success, 1 on failure or no speech, 2 on bad usage.
int runTranscribe(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
