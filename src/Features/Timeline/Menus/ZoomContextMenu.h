#pragma once

#include "Core/Models/ZoomBlock.h"

#include <QPoint>

#include <functional>
#include <memory>

class QMenu;

namespace velotrine {

class TimelinePanelModel;

// The menus of the zoom lane: a block's (zoom amount, animation speed, adding and deleting) and
// the empty lane's (adding a zoom). Built afresh over a copy of the block each time one opens;
// every entry is always shown and enabled, also on a locked lane, and none carries a check
// mark. Main thread.
namespace ZoomContextMenu {

std::unique_ptr<QMenu> build(TimelinePanelModel& model, const ZoomBlock& zoom);
std::unique_ptr<QMenu> buildEmptyLane(TimelinePanelModel& model);
void show(TimelinePanelModel& model, const ZoomBlock& zoom, QPoint global);
void showEmptyLane(TimelinePanelModel& model, QPoint global);
// Runs a built menu at a screen position; tests replace it. The default runs it modally.
using Presenter = std::function<void(QMenu&, QPoint global)>;
void setPresenter(Presenter presenter);

// The stored strength of a magnification: min(max((max(m, 1.05) − 1) / 1.35, 0.1), 3).
double strengthForMagnification(double magnification);
// The block with the strength of `magnification` and transitions suggested for it, grown to fit
// them; the zoom alone becomes selected, then the block is reported through onModifyZooms.
void applyZoomMagnification(TimelinePanelModel& model, double magnification, const ZoomBlock& zoom);
void applyZoomAnimationSpeed(TimelinePanelModel& model, ZoomSpeedPreset preset, const ZoomBlock& zoom);
// The selection "Delete Zoom" leaves for the editor's delete: the zoom selection when it holds
// the block, else the block, and nothing of any other kind.
void prepareZoomDeletion(TimelinePanelModel& model, const ZoomBlock& zoom);

} // namespace ZoomContextMenu

} // namespace velotrine
