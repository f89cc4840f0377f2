#pragma once

class QWidget;

namespace velotrine {

// A layer's width and height controls stacked beside the aspect lock that ties them, as the
// layout sections of the shape and media inspectors show them. The row takes no ownership
// until it is added to a layout. Main thread.
QWidget* layerSizeRow(QWidget* width, QWidget* height, QWidget* aspectLock);

} // namespace velotrine
