#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

class QMimeData;

namespace velotrine {

// What the editor's views exchange in drags and drops. Media bin items travel as the plain
// text "velotrine-media:" followed by upper-case ids separated by commas; files as local
// file URLs. Pure; any thread.
namespace MediaImportService {

// The payload of the ids, each once in the order of first appearance.
QString mediaDragPayload(const QList<QUuid>& ids);
// The ids a text names, in order, repeats kept; empty when it does not begin with the
// prefix exactly. Pieces are trimmed of spaces and tabs; empty and unparsable ones are
// skipped.
QList<QUuid> mediaIDs(const QString& text);

// The local files of a drop that exist, in URL order; other URLs (http:, smb:, missing
// files) are passed over.
QStringList loadFileURLs(const QMimeData& data);
// The ids the drop's text names, each once.
QList<QUuid> loadMediaIDs(const QMimeData& data);

} // namespace MediaImportService

} // namespace velotrine
