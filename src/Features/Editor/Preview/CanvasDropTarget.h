#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <optional>

class QMimeData;

namespace velotrine {

struct PreviewPlayerInputs;

// Media-bin items and files dropped on the canvas. Media-bin items travel as the plain text
// "velotrine-media:" and their ids; files as local file URLs (URLs of any other scheme are
// not taken). Ids win over files when a drag carries both. Pure; main thread.
namespace CanvasDropTarget {

struct Drop {
    QList<QUuid> mediaIDs; // empty when files were dropped
    QStringList filePaths;
    double x = 0; // fractions of the canvas, 0...1
    double y = 0;
};

// The media-bin ids of a drag's plain text: "velotrine-media:" followed by UUIDs (any letter
// case) separated by commas; anything else, and every part that does not read, gives nothing.
QList<QUuid> mediaIDsFromDragText(QStringView text);

// Whether the canvas takes drops: not in presentation, not while placing a zoom, with the
// select or rotate tool, and with a callback for at least one of the two kinds.
bool isEnabled(const PreviewPlayerInputs& inputs, bool addingZoom);

// Whether the data carries something a drop could use (plain text or URLs).
bool offersDroppable(const QMimeData& data);

// What a drop at `position` gives: the point measured from the canvas's top-left corner in
// fractions of its size (each axis divided only when the canvas is wider than 1 point there,
// then clamped to 0...1, NaN as 0), with the ids or else the local files; nothing when it
// carries neither.
std::optional<Drop> read(const QMimeData& data, const QPointF& position, const QRectF& canvas);

} // namespace CanvasDropTarget

} // namespace velotrine
