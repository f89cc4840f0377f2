#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>

namespace velotrine {

struct PreviewPlayerInputs;

// The message the canvas shows while no preview player exists: only for a project with
// screen capture media. Pure rules and plain-text painting; main thread.
namespace PreviewStatusMessage {

// "No project package open"; "Missing file:" and the relative path on the next line when the
// recording is not a file inside the package (a refused path counts as missing); else
// "No preview".
QString missingPreviewReason(const PreviewPlayerInputs& inputs, const std::optional<QString>& screenRelativePath);

// Whether the message shows: no player, and screen capture media in the project.
bool isShown(bool hasScreenCapture, bool hasPlayer);

// What the message says: "Loading preview…" while a load runs, else the reason.
QString text(bool loading, const QString& reason);

// `message` under the film icon, or under a spinner while a load runs, centred in `canvas` in
// the palette's secondary colour. `spinnerPhase` (0...1) turns the spinner; the stage advances
// it while the loading notice shows.
void paint(QPainter& painter, const QRectF& canvas, bool loading, const QString& message, double spinnerPhase = 0);

} // namespace PreviewStatusMessage

} // namespace velotrine
