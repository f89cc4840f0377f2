#include "Features/Timeline/Gestures/KeyChipGesture.h"

#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

namespace velotrine {

KeyChipGesture::KeyChipGesture(TimelinePanelModel& model, InteractionTrack::MappedKeyChip chip)
    : m_model(model)
    , m_chip(std::move(chip))
{
}

double KeyChipGesture::minimumDistance() const { return TimelinePanelMetrics::kClickSlop; }

void KeyChipGesture::change(const TimelinePointer&) { }

void KeyChipGesture::click(const TimelinePointer&) { selectChip(m_model, m_chip); }

void KeyChipGesture::selectChip(TimelinePanelModel& model, const InteractionTrack::MappedKeyChip& chip)
{
    model.session().changeSelection([&](EditorSelection& s) {
        // Shift and Ctrl do the same: the chip selection never grows by clicking.
        s.selectKeyEvents({ chip.id });
        s.focusKeyEvent(chip.id);
        s.selectKeyDisplay(false);
        s.selectClips({});
        s.selectZooms({});
        s.selectMarkers({});
        s.focusClip(std::nullopt);
        s.focusZoom(std::nullopt);
        s.focusMarker(std::nullopt);
    });
    model.commitExactPlayheadJump(chip.timelineTime);
}

namespace KeyChipMenu {

namespace {

Presenter& keyChipMenuPresenter()
{
    static Presenter presenter;
    return presenter;
}

} // namespace

std::unique_ptr<QMenu> build(TimelinePanelModel& model, const InteractionTrack::MappedKeyChip& chip)
{
    auto menu = std::make_unique<QMenu>();
    TimelinePanelModel* target = &model;
    const auto selectOnlyChip = [target, chip] {
        target->session().changeSelection([&](EditorSelection& s) {
            s.selectKeyEvents({ chip.id });
            s.focusKeyEvent(chip.id);
            // The editor's delete takes keyframes first, and clips, zoom blocks and bookmarks
            // with the key presses: only the chip may be left for it.
            s.selectKeyframes({});
            s.selectClips({});
            s.selectZooms({});
            s.selectMarkers({});
        });
    };
    model.windowActions().plug(*menu, EditorActionID::deleteSelection, EditorActionMenu::keyChipContext, selectOnlyChip,
        EditorWindowActions::ContextRun::afterMenuCloses);
    return menu;
}

void setPresenter(Presenter presenter) { keyChipMenuPresenter() = std::move(presenter); }

void show(TimelinePanelModel& model, const InteractionTrack::MappedKeyChip& chip, QPoint global)
{
    const std::unique_ptr<QMenu> menu = build(model, chip);
    if (const Presenter& presenter = keyChipMenuPresenter())
        presenter(*menu, global);
    else
        menu->exec(global);
}

} // namespace KeyChipMenu

} // namespace velotrine
