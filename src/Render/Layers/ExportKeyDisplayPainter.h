#pragma once

#include "Render/Frame/ExportRenderSnapshot.h"

#include <QFont>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

namespace velotrine::ExportFrameRenderer {

// The key display: the chips of the keys pressed around the time (oldest on the left), one
// row centred on (width x, height y), each a rounded chip with its label, faded by its
// sample's opacity. Sizes are points of a 1080-high frame times the settings' scale; the
// label is the bold system font of max(fontSize x scale x k, 12) pixels whatever the
// settings' font name. Nothing when the display is off or no key shows. Any thread; the
// painter's state is restored.
void drawKeyDisplay(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize);

// The label font of a frame height, for measuring.
QFont keyDisplayFont(const KeyDisplaySettings& settings, double canvasHeight);

// Where the chips of a row lie on a canvas (oldest on the left), the row's bounds (empty
// without chips) and the chips' corner radius: the one layout the painter, the canvas's hit
// test and its selection outline share.
struct KeyDisplayRow {
    QList<QRectF> chips;
    QList<double> labelHeights; // of each chip's label wrapped to the chip's width
    QRectF bounds;
    double chipRadius = 0;
};
KeyDisplayRow keyDisplayRow(
    const QList<InteractionTrack::KeyChipSample>& chips, const KeyDisplaySettings& settings, const QSizeF& canvasSize);

} // namespace velotrine::ExportFrameRenderer
