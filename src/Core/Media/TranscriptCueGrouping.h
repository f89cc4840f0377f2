#pragma once

#include "Core/Models/TranscriptCue.h"

#include <QList>

namespace velotrine {

// Joins a recogniser's word cues into sentence cues with per-word timings. Pure; any thread.
namespace TranscriptCueGrouping {

// A cue ends after ".", "!" or "?", before a word that would make it span more than this from
// its start, or hold more than kMaximumCharacters user-perceived characters.
inline constexpr double kMaximumSpanSeconds = 4.2;
inline constexpr qsizetype kMaximumCharacters = 90;

// The cues sorted by start (stable), empty texts dropped, joined into sentence cues. A
// sentence keeps the id and start of its first word cue and ends at the latest end; a word
// cue without timings adds an even split of its own text over its own duration.
QList<TranscriptCue> groupedCues(QList<TranscriptCue> cues);

// The base cue's timings (an even split when it has none) followed by the incoming cue's,
// shifted from the incoming cue's start to the base cue's.
QList<CaptionWordTiming> mergedWordTimings(const TranscriptCue& base, const TranscriptCue& incoming);

// Grapheme clusters: an emoji or a letter with a combining mark counts once.
qsizetype userPerceivedLength(const QString& text);

} // namespace TranscriptCueGrouping

} // namespace velotrine
