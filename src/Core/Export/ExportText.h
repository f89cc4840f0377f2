#pragma once

#include <QString>

namespace velotrine {

// User text (marker labels, project titles) made safe for one line of a text file: line
// breaks (a CR LF pair counts as one), tabs and other white-space controls become spaces
// and every other control character is dropped, so a label cannot split a chapter line or
// a cue, or make XML invalid. Nothing else changes.
QString singleLineText(const QString& text);

// Text for an XML attribute value in double quotes: &, <, > and " become entities, in that
// order; the apostrophe stays. Characters XML cannot hold are dropped.
QString xmlAttributeText(const QString& text);

} // namespace velotrine
