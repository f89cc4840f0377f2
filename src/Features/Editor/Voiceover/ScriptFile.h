#pragma once

#include <QByteArray>
#include <QString>

namespace velotrine {

// The voiceover script as a file gives it and as the sheet counts it. Pure, any thread.
namespace ScriptFile {

// Larger files are refused before they are read.
constexpr qint64 kMaxBytes = 16ll * 1024 * 1024;
// Deeper RTF groups make the file corrupt.
constexpr int kMaxRtfDepth = 256;

// The text of a .txt, .md or .rtf script (the extension in any letter case), trimmed of white
// space and line breaks at both ends; Markdown stays as written, RTF keeps its text only.
// Other extensions read as UTF-8 (a BOM dropped), else as UTF-16 (the BOM decides the byte
// order, little-endian without one). Throws VelotrineError::commandValidation whose payload,
// the user's text, is "That file is too large for a script.", the corrupt-file text
// (corruptFileMessage) or "The file “<name>” couldn’t be opened." when it cannot be read.
QString loadScript(const QString& path);

// The plain text of an RTF document: destinations (\*, fonttbl, colortbl, stylesheet, info,
// pict, header, footer) skipped, \par and \line as line breaks, \tab as a tab, \'hh through
// \ansicpg (1252 by default), \uN with its \ucN skip, and the escapes \{, \} and \\. Reads
// with an explicit group stack; throws the corrupt-file error for `name` when the bytes do not
// start with "{\rtf" or nest deeper than kMaxRtfDepth.
QString rtfPlainText(const QByteArray& bytes, const QString& name);

QString corruptFileMessage(const QString& name);

// The trimmed script split at white space (U+0085, U+2028 and U+2029 included), empty pieces
// dropped.
qsizetype wordCount(const QString& script);
// User-perceived characters (grapheme clusters) of the trimmed script.
qsizetype characterCount(const QString& script);
// "2 words · 11 chars", "1 word · 1 char".
QString countsText(qsizetype words, qsizetype characters);
// "3 words", "1 word".
QString wordsText(qsizetype words);

} // namespace ScriptFile

} // namespace velotrine
