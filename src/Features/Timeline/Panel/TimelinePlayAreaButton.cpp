#include "Features/Timeline/Panel/TimelinePlayAreaButton.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ClipSelectionExtent.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

namespace velotrine {

namespace TimelinePlayArea {

void cancelSetting(TimelinePanelModel& model)
{
    model.state().playAreaSetOrigin.reset();
    const bool keep = model.hasPlayRange();
    model.session().mutate([keep](EditorState& state) {
        if (!keep) {
            state.playRangeStart.reset();
            state.playRangeEnd.reset();
        }
        state.isSettingPlayArea = false;
    });
}

void clear(TimelinePanelModel& model)
{
    model.state().playAreaSetOrigin.reset();
    model.session().mutate([](EditorState& state) {
        state.playRangeStart.reset();
        state.playRangeEnd.reset();
        state.isSettingPlayArea = false;
    });
}

void startSetting(TimelinePanelModel& model)
{
    model.state().playAreaSetOrigin.reset();
    model.session().mutate([](EditorState& state) { state.isSettingPlayArea = true; });
}

bool isActive(const TimelinePanelModel& model)
{
    return model.hasPlayRange() || model.session().state().isSettingPlayArea;
}

} // namespace TimelinePlayArea

namespace {

// The extent of the selected clips of the project's timeline; none without one.
std::optional<std::pair<double, double>> playAreaSelectionExtent(const TimelinePanelModel& model)
{
    const VelotrineProject* project = model.project();
    return project ? clipSelectionExtent(project->timeline.clips, model.session().selection().clipIDs()) : std::nullopt;
}

} // namespace

void applyPlayAreaFromSelection(TimelinePanelModel& model)
{
    const std::optional<std::pair<double, double>> extent = playAreaSelectionExtent(model);
    if (!extent)
        return;
    model.state().playAreaSetOrigin.reset();
    model.session().mutate([&extent](EditorState& state) {
        state.playRangeStart = extent->first;
        state.playRangeEnd = extent->second;
        state.isSettingPlayArea = false;
        state.playbackLoop = true;
    });
}

void togglePlayAreaFromTimeline(TimelinePanelModel& model)
{
    if (model.session().state().isSettingPlayArea) {
        TimelinePlayArea::cancelSetting(model);
        return;
    }
    // Alt is read now, not from the click: a menu or a key may have run the action.
    if (model.hasPlayRange() || model.keyboardModifiers().testFlag(Qt::AltModifier)) {
        TimelinePlayArea::clear(model);
        return;
    }
    if (playAreaSelectionExtent(model)) {
        applyPlayAreaFromSelection(model);
        return;
    }
    TimelinePlayArea::startSetting(model);
}

TimelinePlayAreaButton::TimelinePlayAreaButton(TimelinePanelModel& model, QWidget* parent)
    : TimelineToolbarButton(Lucide::Icon::squareDashed, {}, parent)
    , m_model(model)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("playArea"));
    setTileColor([this]() -> std::optional<QColor> {
        if (!TimelinePlayArea::isActive(m_model))
            return std::nullopt;
        return withOpacity(VelotrineChromeContext::palette().brandAccent, 0.14);
    });
    setLabelColor([this] {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        return TimelinePlayArea::isActive(m_model) ? palette.brandAccent : palette.primaryLabel;
    });
    connect(this, &QAbstractButton::clicked, this, [this] { togglePlayAreaFromTimeline(m_model); });

    m_setting = m_menu->addAction(QString());
    connect(m_setting, &QAction::triggered, this, [this] {
        if (m_model.session().state().isSettingPlayArea)
            TimelinePlayArea::cancelSetting(m_model);
        else
            TimelinePlayArea::startSetting(m_model);
    });
    m_loopSelection = m_menu->addAction(tr("Loop Selected Clips"));
    connect(m_loopSelection, &QAction::triggered, this, [this] { applyPlayAreaFromSelection(m_model); });
    m_menu->addSeparator();
    m_clear = m_menu->addAction(tr("Clear Loop Region"));
    connect(m_clear, &QAction::triggered, this, [this] { TimelinePlayArea::clear(m_model); });
    connect(m_menu, &QMenu::aboutToShow, this, &TimelinePlayAreaButton::sync);
    sync();
}

void TimelinePlayAreaButton::sync()
{
    const bool setting = m_model.session().state().isSettingPlayArea;
    const bool hasRange = m_model.hasPlayRange();
    if (setting) {
        setPlatformHelp(tr("Drag the timeline ruler to set the loop · Esc to cancel"));
        setInstantHelp(tr("Drag ruler to set loop · Esc cancel"));
    } else if (hasRange) {
        setPlatformHelp(tr("Play area on — click to clear. Export can use this window for highlights / B-roll."));
        setInstantHelp(tr("Play area on — click to clear"));
    } else {
        setPlatformHelp(tr("Set a play area for looping and for exporting a highlight or B-roll clip. Right-click for "
                           "more options."));
        setInstantHelp(tr("Set play area for loop / export"));
    }
    m_setting->setText(setting ? tr("Cancel Set Loop") : tr("Drag Ruler to Set Loop"));
    m_loopSelection->setEnabled(!m_model.session().selection().clipIDs().isEmpty());
    m_clear->setEnabled(hasRange || setting);
    update();
}

void TimelinePlayAreaButton::contextMenuEvent(QContextMenuEvent* event)
{
    sync();
    m_menu->popup(event->globalPos());
    event->accept();
}

} // namespace velotrine

#include "moc_TimelinePlayAreaButton.cpp"
