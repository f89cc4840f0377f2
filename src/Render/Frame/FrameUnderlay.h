#pragma once

#include "Platform/Media/UnderlayNote.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// What a frame holds before its layers: the transparent fill of a bleed band or of cut
// corners, and the canvas background. `draw` paints it into the destination; equal keys must
// paint equal pixels, so a frame whose background stands still copies them from memory
// instead (a preview redrawn every tick, every frame of an export). An empty key draws every
// time. A copy from memory leaves the pixels inside `covered` as they were: the caller paints
// every one of them opaque; and, given `held` (a destination drawn before, clear outside it), it
// writes none of its clear pixels outside `held`. `drawnAs` is a picture the drawing may be
// byte for byte (the cached gradient of a plain frame): then that picture is kept, shared, in
// place of a copy. With a `note` (a pooled destination, UnderlayNote.h) that names the kept
// picture, a copy from memory writes only the rows' spans it names, and the note's `laidKey`
// is set to the kept picture's key (left as it is when nothing kept is laid). Thread-safe; a
// few entries, bounded by bytes.
void drawUnderlay(QImage& destination, const QString& key, const std::function<void(QImage&)>& draw,
    const QRect& covered = {}, const std::optional<QRect>& held = std::nullopt, const QImage& drawnAs = {},
    UnderlayNote* note = nullptr);

// The same for an underlay that may change from frame to frame (a background with the
// shadow of a plate that moves): it is drawn and kept only from its second request on, so a
// run of different ones costs no copies. False, with nothing drawn, for a first request. Of one
// `family` (the background beneath, itself the key of its plain underlay) only the last kept is
// held, instead of its plain underlay.
bool drawSteadyUnderlay(QImage& destination, const QString& family, const QString& key,
    const std::function<void(QImage&)>& draw, const QRect& covered = {},
    const std::optional<QRect>& held = std::nullopt, UnderlayNote* note = nullptr);

// Forgets every kept underlay.
void clearUnderlays();

// For tests and benchmarks: how many copies from memory have left pixels out, in this process.
std::size_t underlayCopiesLeavingOut();
// For tests: how many kept underlays share the picture given as `drawnAs`, in this process.
std::size_t underlaysSharingTheirPicture();
// For tests and benchmarks: how many copies from memory have written only the rows a note
// names, in this process.
std::size_t underlayCopiesOfDifferingRows();

} // namespace velotrine::ExportFrameRenderer
