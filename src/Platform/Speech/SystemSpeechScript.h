#pragma once

#include <QString>

namespace velotrine {

// A script as the system voices are given it.
namespace SystemSpeechScript {

// A run of punctuation longer than this becomes its first mark. flite corrupts its heap on a
// few hundred marks in a row of its punctuation, mixed or not (400 dots, 400 closing
// brackets, a dot and a quote 200 times over), and no voice speaks a long run as more than
// one mark.
inline constexpr qsizetype kLongestPunctuationRun = 3;

// True for the marks a run is made of, flite's whole punctuation before and after a word:
// . ! ? , ; : the quotes " ' ` and the brackets ( ) [ ] { }.
bool isRunPunctuation(QChar mark);

// The script trimmed of white space at both ends, its punctuation runs shortened.
QString prepared(const QString& script);

} // namespace SystemSpeechScript

} // namespace velotrine
