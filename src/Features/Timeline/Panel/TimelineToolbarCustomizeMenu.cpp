#include "Features/Timeline/Panel/TimelineToolbarCustomizeMenu.h"

#include "Core/EditorSettingsStore.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

namespace velotrine {

const std::array<TimelineToolbarSection, 7>& TimelineToolbarCustomizeMenu::sections()
{
    using S = TimelineToolbarSection;
    static const std::array<S, 7> all { S::addZoom, S::layerMenu, S::voiceover, S::bookmark, S::editTools, S::playback,
        S::rippleMagnet };
    return all;
}

QString TimelineToolbarCustomizeMenu::label(TimelineToolbarSection section)
{
    switch (section) {
    case TimelineToolbarSection::addZoom:
        return tr("Zoom");
    case TimelineToolbarSection::layerMenu:
        return tr("Layer");
    case TimelineToolbarSection::voiceover:
        return tr("Voiceover");
    case TimelineToolbarSection::bookmark:
        return tr("Bookmark");
    case TimelineToolbarSection::editTools:
        return tr("Edit tools");
    case TimelineToolbarSection::playback:
        return tr("Playback");
    case TimelineToolbarSection::rippleMagnet:
        break;
    }
    return tr("Ripple & snap");
}

TimelineToolbarCustomizeMenu::TimelineToolbarCustomizeMenu(TimelinePanelModel& model, QWidget* parent)
    : QMenu(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("timelineToolbarCustomizeMenu"));
    addSection(tr("Timeline toolbar"));
    for (TimelineToolbarSection section : sections()) {
        // "&" would mark a mnemonic.
        QAction* item = addAction(label(section).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this,
            [this, section](bool visible) { m_model.settings().setTimelineToolbarSectionVisible(section, visible); });
        m_items.append(item);
    }
    m_showAll = addAction(tr("Show all toolbar icons"));
    connect(m_showAll, &QAction::triggered, this, [this] { m_model.settings().setHiddenTimelineToolbarSections({}); });
    connect(this, &QMenu::aboutToShow, this, &TimelineToolbarCustomizeMenu::sync);
    sync();
}

void TimelineToolbarCustomizeMenu::sync()
{
    const std::set<TimelineToolbarSection>& hidden = m_model.settings().hiddenTimelineToolbarSections();
    for (TimelineToolbarSection section : sections())
        sectionItem(section)->setChecked(!hidden.contains(section));
}

} // namespace velotrine

#include "moc_TimelineToolbarCustomizeMenu.cpp"
