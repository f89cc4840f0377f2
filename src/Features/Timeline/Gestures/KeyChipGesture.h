#pragma once

#include "Core/Models/InteractionTrack.h"
#include "Features/Timeline/Panel/TimelineGesture.h"

#include <QMenu>
#include <QPoint>

#include <functional>
#include <memory>

namespace velotrine {

class TimelinePanelModel;

// A press on a key chip: a release within the click slop selects the chip alone, clears the
// clip, zoom and bookmark selections and their focus, and puts the playhead on the chip.
// Drags do nothing. Main thread.
class KeyChipGesture : public TimelineGesture {
public:
    KeyChipGesture(TimelinePanelModel& model, InteractionTrack::MappedKeyChip chip);

    double minimumDistance() const override;
    void change(const TimelinePointer& pointer) override;
    void click(const TimelinePointer& pointer) override;

    static void selectChip(TimelinePanelModel& model, const InteractionTrack::MappedKeyChip& chip);

private:
    TimelinePanelModel& m_model;
    InteractionTrack::MappedKeyChip m_chip;
};

// The chip's context menu: "Delete Shortcut", which makes the chip the only selected key press,
// empties every other selection the editor's delete would act on first, and runs the delete
// after the menu has closed. Main thread.
namespace KeyChipMenu {

std::unique_ptr<QMenu> build(TimelinePanelModel& model, const InteractionTrack::MappedKeyChip& chip);
// Runs a built menu at a screen position; tests replace it. The default runs it modally.
using Presenter = std::function<void(QMenu&, QPoint global)>;
void setPresenter(Presenter presenter);
void show(TimelinePanelModel& model, const InteractionTrack::MappedKeyChip& chip, QPoint global);

} // namespace KeyChipMenu

} // namespace velotrine
