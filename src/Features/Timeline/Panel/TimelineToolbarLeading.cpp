#include "Features/Timeline/Panel/TimelineToolbarLeading.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Panel/TimelineLinkageControl.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelinePlayAreaButton.h"
#include "Features/Timeline/Panel/TimelineToolbarButtons.h"
#include "Features/Timeline/Panel/TimelineTrimGlyph.h"
#include "Features/Timeline/Panel/TimelineVoiceoverButton.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// Keys as the menus show them on this desktop ("Ctrl+Z", "Backspace").
QString leadingKeyText(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

QString leadingActionKey(EditorActionID id) { return EditorActionCatalog::tooltipKey(EditorActionCatalog::entry(id)); }

QColor leadingPrimary(qreal factor)
{
    const QColor primary = VelotrineChromeContext::palette().primaryLabel;
    return withOpacity(primary, primary.alphaF() * factor);
}

// A row of controls on one rounded tile in the inactive fill.
class TimelineToolbarTile : public QWidget {
public:
    explicit TimelineToolbarTile(QWidget* parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
    }
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(tile, VelotrineChromeContext::palette().toolbarInactiveFill);
    }
};

// The 1 x 16 separator inside a tile.
class TimelineToolbarTileSeparator : public QWidget {
public:
    explicit TimelineToolbarTileSeparator(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(1, 28);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, (height() - 16) / 2.0, 1, 16), leadingPrimary(0.12));
    }
};

// A label drawn over a button that lets the clicks through.
class TimelineToolbarOverlay : public QWidget {
public:
    TimelineToolbarOverlay(QWidget* parent, std::function<void(QPainter&, const QRectF&)> paint)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_paint;
};

// The window of the bookmark browser: a popup under the bookmark tile that clears the flag
// of the panel when it goes away, however it is closed.
class TimelineBookmarkPopup : public QWidget {
public:
    TimelineBookmarkPopup(QWidget* anchor, std::function<void()> onHide)
        : QWidget(anchor, Qt::Popup)
        , m_onHide(std::move(onHide))
    {
        setObjectName(QStringLiteral("bookmarkBrowserPopup"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (m_onHide)
            std::exchange(m_onHide, {})();
        deleteLater();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), VelotrineChromeContext::palette().elevated);
        painter.fillRect(QRectF(0, 0, width(), 1), VelotrineChromeContext::palette().hairline);
    }

private:
    std::function<void()> m_onHide;
};

// Without the browser of the ruler's bookmarks, the popup lists them as text.
QWidget* plainBookmarkList(QWidget* popup, const VelotrineProject* project)
{
    QStringList lines;
    if (project)
        for (const TimelineMarker& marker : project->timeline.markers)
            lines << QStringLiteral("%1  %2").arg(TimelineVoiceoverTime::text(marker.time.seconds), marker.label);
    auto* label = new QLabel(lines.isEmpty() ? QObject::tr("No bookmarks") : lines.join(QLatin1Char('\n')), popup);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFont leadingCaptionFont()
{
    QFont font;
    font.setPixelSize(10);
    return font;
}

} // namespace

TimelineToolbarLeading::TimelineToolbarLeading(TimelinePanelModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("timelineToolbarLeading"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    for (int index = 0; index < 7; ++index)
        m_sections.append(nullptr);
    buildZoomGroup();
    buildLayerGroup();
    m_voiceover = new TimelineVoiceoverButton(m_model, this);
    addSection(TimelineToolbarSection::voiceover, m_voiceover);
    buildBookmarkGroup();
    buildEditTools();
    buildPlaybackTools();
    buildRippleTools();

    m_aimingHint = new QLabel(tr("Click preview…"), this);
    m_aimingHint->setObjectName(QStringLiteral("aimingHint"));
    m_aimingHint->setFont(leadingCaptionFont());
    row->addWidget(m_aimingHint);
    m_trailingSpace = new QWidget(this);
    m_trailingSpace->setObjectName(QStringLiteral("trailingSpace"));
    m_trailingSpace->setMinimumWidth(12);
    m_trailingSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_trailingSpace, 1);

    connect(&m_model, &TimelinePanelModel::inputsChanged, this, &TimelineToolbarLeading::sync);
    // The playhead and the zoom level move often and change nothing of the row.
    EditorSession& session = m_model.session();
    for (auto signal :
        { &EditorSession::selectionChanged, &EditorSession::playAreaChanged, &EditorSession::addingZoomChanged })
        connect(&session, signal, this, &TimelineToolbarLeading::sync);
    connect(&m_model, &TimelinePanelModel::preferencesChanged, this, &TimelineToolbarLeading::sync);
    connect(&m_model.settings(), &EditorSettingsStore::hiddenTimelineToolbarSectionsChanged, this,
        &TimelineToolbarLeading::sync);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        sync();
        for (QWidget* child : findChildren<QWidget*>())
            child->update();
    });
    sync();
}

QWidget* TimelineToolbarLeading::addSection(TimelineToolbarSection section, QWidget* content)
{
    static_cast<QHBoxLayout*>(layout())->addWidget(content);
    m_sections[int(section)] = content;
    return content;
}

TimelineToolbarButton* TimelineToolbarLeading::keep(TimelineToolbarButton* button)
{
    m_buttons.append(button);
    return button;
}

void TimelineToolbarLeading::buildZoomGroup()
{
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("zoomGroup"));
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* add = new VelotrineSecondaryButton(QString(), group);
    add->setObjectName(QStringLiteral("addZoom"));
    add->setFixedSize(28, 28);
    add->setToolTip(tr("Add zoom at playhead (%1) — follows the cursor unless you aim it")
                        .arg(leadingActionKey(EditorActionID::addZoomAtPlayhead)));
    add->setAccessibleName(add->toolTip());
    add->setFocusPolicy(Qt::NoFocus);
    // Tinted as the secondary style's title: white would vanish on Light's white `elevated` fill.
    new TimelineToolbarOverlay(add, [add](QPainter& painter, const QRectF& frame) {
        const QPointF c = frame.center();
        LucideIcon::paint(painter, Lucide::Icon::zoomIn, QRectF(c.x() - 6, c.y() - 6, 12, 12), 2.4,
            VelotrineSecondaryButton::labelColor(add->isEnabled()));
    });
    EditorWindowActions& actions = m_model.windowActions();
    actions.drive(*add, EditorActionID::addZoomAtPlayhead);
    row->addWidget(add);

    m_zoomMenu = new QMenu(this);
    m_zoomMenu->setObjectName(QStringLiteral("zoomMenu"));
    actions.addToMenu(*m_zoomMenu, EditorActionID::addZoomAtPlayhead, EditorActionMenu::toolbarZoom);
    actions.addToMenu(*m_zoomMenu, EditorActionID::beginPlaceZoom, EditorActionMenu::toolbarZoom);
    auto* pull = new VelotrineSecondaryButton(QString(), group);
    pull->setObjectName(QStringLiteral("zoomMenuButton"));
    pull->setFixedSize(18, 28);
    pull->setToolTip(
        tr("Aim a zoom by clicking the preview (%1)").arg(leadingActionKey(EditorActionID::beginPlaceZoom)));
    pull->setAccessibleName(pull->toolTip());
    pull->setFocusPolicy(Qt::NoFocus);
    new TimelineToolbarOverlay(pull, [](QPainter& painter, const QRectF& frame) {
        SystemSymbol::paint(painter, SystemSymbol::Name::chevronDown, frame, 9, SystemSymbol::Weight::semibold,
            VelotrineChromeContext::palette().primaryLabel);
    });
    connect(pull, &QAbstractButton::pressed, this,
        [this, pull] { m_zoomMenu->popup(pull->mapToGlobal(QPoint(0, pull->height()))); });
    m_zoomMenuButton = pull;
    row->addWidget(pull);
    addSection(TimelineToolbarSection::addZoom, group);
}

void TimelineToolbarLeading::buildLayerGroup()
{
    auto* tile = new TimelineToolbarTile(this);
    tile->setObjectName(QStringLiteral("layerGroup"));
    auto* title = keep(new TimelineToolbarButton(Lucide::Icon::layers, tr("Add a title at the playhead"), tile));
    title->setObjectName(QStringLiteral("addTitle"));
    title->setFrameSize(QSize(28, 28));
    title->setIconSize(12, 2.4);
    connect(title, &QAbstractButton::clicked, this, [this] { emit m_model.events().titleAddRequested(); });
    tile->row()->addWidget(title);
    tile->row()->addWidget(new TimelineToolbarTileSeparator(tile));

    m_layerMenu = new QMenu(this);
    m_layerMenu->setObjectName(QStringLiteral("layerMenu"));
    connect(m_layerMenu->addAction(tr("Title")), &QAction::triggered, this,
        [this] { emit m_model.events().titleAddRequested(); });
    connect(m_layerMenu->addAction(tr("Subtitle")), &QAction::triggered, this,
        [this] { emit m_model.events().subtitleAddRequested(); });
    m_layerMenu->addSeparator();
    connect(m_layerMenu->addAction(tr("Image Overlay…")), &QAction::triggered, this,
        [this] { emit m_model.events().imageOverlayAddRequested(); });
    auto* pull = new TimelineToolbarMenuButton(
        SystemSymbol::Name::chevronDown, 9, SystemSymbol::Weight::semibold, QSize(18, 28), m_layerMenu, tile);
    pull->setObjectName(QStringLiteral("layerMenuButton"));
    pull->setToolTip(tr("Add a text or image layer"));
    pull->setSymbolColor([] { return leadingPrimary(0.75); });
    tile->row()->addWidget(pull);
    addSection(TimelineToolbarSection::layerMenu, tile);
}

void TimelineToolbarLeading::buildBookmarkGroup()
{
    auto* tile = new TimelineToolbarTile(this);
    tile->setObjectName(QStringLiteral("bookmarkGroup"));
    m_bookmarkTile = tile;
    auto* add = keep(new TimelineToolbarButton(Lucide::Icon::bookmarkPlus, {}, tile));
    add->setObjectName(QStringLiteral("addBookmark"));
    add->setFrameSize(QSize(28, 28));
    add->setIconSize(12, 2.4);
    add->setInstantHelp(tr("Add bookmark at playhead (%1)").arg(leadingActionKey(EditorActionID::addMarkerAtPlayhead)));
    EditorWindowActions& actions = m_model.windowActions();
    actions.drive(*add, EditorActionID::addMarkerAtPlayhead);
    tile->row()->addWidget(add);
    tile->row()->addWidget(new TimelineToolbarTileSeparator(tile));

    m_bookmarkMenu = new QMenu(this);
    m_bookmarkMenu->setObjectName(QStringLiteral("bookmarkMenu"));
    // No item is ever disabled: with no bookmarks, previous and next do nothing.
    const auto addItem = [&](EditorActionID id) {
        actions.addToMenu(
            *m_bookmarkMenu, id, EditorActionMenu::toolbarBookmarks, EditorWindowActions::PullDownEnabling::always);
    };
    addItem(EditorActionID::addMarkerAtPlayhead);
    addItem(EditorActionID::addRangeMarkerFromPlayArea);
    m_bookmarkMenu->addSeparator();
    addItem(EditorActionID::jumpToPreviousMarker);
    addItem(EditorActionID::jumpToNextMarker);
    m_bookmarkMenu->addSeparator();
    connect(m_bookmarkMenu->addAction(tr("Browse bookmarks…")), &QAction::triggered, this,
        [this] { setBookmarkBrowserOpen(true); });
    auto* pull = new TimelineToolbarMenuButton(
        SystemSymbol::Name::chevronDown, 9, SystemSymbol::Weight::semibold, QSize(18, 28), m_bookmarkMenu, tile);
    pull->setObjectName(QStringLiteral("bookmarkMenuButton"));
    pull->setSymbolColor([] { return leadingPrimary(0.75); });
    FastTooltip::install(pull, tr("Jump, range bookmark, browse"), 0.08);
    tile->row()->addWidget(pull);
    addSection(TimelineToolbarSection::bookmark, tile);
}

void TimelineToolbarLeading::setBookmarkBrowserOpen(bool open)
{
    m_model.state().showMarkerList = open;
    if (!open) {
        if (m_bookmarkPopup)
            m_bookmarkPopup->hide();
        return;
    }
    if (m_bookmarkPopup && m_bookmarkPopup->isVisible())
        return;
    auto* popup = new TimelineBookmarkPopup(m_bookmarkTile, [this] { m_model.state().showMarkerList = false; });
    QWidget* content = m_browserFactory ? m_browserFactory(popup) : plainBookmarkList(popup, m_model.project());
    popup->layout()->addWidget(content);
    popup->adjustSize();
    // The popup hangs from the tile's bottom edge, kept on the tile's screen.
    QPoint at = m_bookmarkTile->mapToGlobal(QPoint(0, m_bookmarkTile->height()));
    if (const QScreen* screen = m_bookmarkTile->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
    }
    popup->move(at);
    m_bookmarkPopup = popup;
    popup->show();
}

void TimelineToolbarLeading::buildEditTools()
{
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("editTools"));
    auto* outer = new QHBoxLayout(section);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(10);
    outer->addWidget(toolbarDivider(section, 18));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    outer->addLayout(row);
    const TimelinePanelModel* m = &m_model;
    EditorWindowActions& actions = m_model.windowActions();
    const auto key = [](EditorActionID id) { return leadingActionKey(id); };

    m_undo = keep(toolbarIconButton(section, Lucide::Icon::undo2,
        tr("Undo (%1)").arg(leadingKeyText(QKeySequence(Qt::CTRL | Qt::Key_Z))), true, {},
        [m] { emit m->events().undoRequested(); }));
    m_undo->setObjectName(QStringLiteral("undo"));
    m_redo = keep(toolbarIconButton(section, Lucide::Icon::redo2,
        tr("Redo (%1)").arg(leadingKeyText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))), true, {},
        [m] { emit m->events().redoRequested(); }));
    m_redo->setObjectName(QStringLiteral("redo"));
    row->addWidget(m_undo);
    row->addWidget(m_redo);
    row->addWidget(toolbarDivider(section, 14, 4));
    m_addKeyframe = keep(
        toolbarIconButton(section, Lucide::Icon::diamondPlus, tr("Add keyframe at the playhead on the selected clip"),
            true, {}, [m] { emit m->events().keyframeAddRequested(); }));
    m_addKeyframe->setObjectName(QStringLiteral("addKeyframe"));
    row->addWidget(m_addKeyframe);
    auto* split = keep(toolbarIconButton(section, Lucide::Icon::scissors,
        tr("Split — cut clips at the playhead (%1)").arg(key(EditorActionID::split)), false, {}, {}));
    actions.drive(*split, EditorActionID::split);
    row->addWidget(split);
    const auto glyph = [](TimelineToolIcons::TrimSide side) {
        return [side](QPainter& painter, const QRectF& frame, const QColor& color) {
            TimelineToolIcons::paintTrimGlyph(painter, side, frame, color);
        };
    };
    auto* trimLeft = keep(toolbarIconButton(section,
        tr("Trim left (%1) — delete media before the playhead on clips under the needle / selection")
            .arg(key(EditorActionID::deleteBeforePlayhead)),
        false, {}, {}, glyph(TimelineToolIcons::TrimSide::before)));
    actions.drive(*trimLeft, EditorActionID::deleteBeforePlayhead);
    trimLeft->setObjectName(QStringLiteral("trimLeft"));
    row->addWidget(trimLeft);
    auto* trimRight = keep(toolbarIconButton(section,
        tr("Trim right (%1) — delete media after the playhead on clips under the needle / selection")
            .arg(key(EditorActionID::deleteAfterPlayhead)),
        false, {}, {}, glyph(TimelineToolIcons::TrimSide::after)));
    actions.drive(*trimRight, EditorActionID::deleteAfterPlayhead);
    trimRight->setObjectName(QStringLiteral("trimRight"));
    row->addWidget(trimRight);
    auto* freeze = keep(toolbarIconButton(section, Lucide::Icon::snowflake,
        tr("Freeze Frame (%1) — hold the frame under the playhead on selected clips, or every visible video clip "
           "when nothing is selected")
            .arg(key(EditorActionID::freezeFrame)),
        false, {}, {}));
    actions.drive(*freeze, EditorActionID::freezeFrame);
    row->addWidget(freeze);
    m_delete
        = keep(toolbarIconButton(section, Lucide::Icon::trash2, QString(), true, QStringLiteral("destructive"), {}));
    actions.drive(*m_delete, EditorActionID::deleteSelection, [this] { return deleteHasTarget(); });
    m_delete->setObjectName(QStringLiteral("delete"));
    row->addWidget(m_delete);
    addSection(TimelineToolbarSection::editTools, section);
}

void TimelineToolbarLeading::buildPlaybackTools()
{
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("playback"));
    auto* row = new QHBoxLayout(section);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(toolbarDivider(section, 18));
    auto* jump = keep(new TimelineToolbarButton(
        Lucide::Icon::skipBack, tr("Jump playhead to the start of the play area (or the timeline start)"), section));
    jump->setObjectName(QStringLiteral("jumpStart"));
    jump->setFrameSize(QSize(28, 28));
    jump->setIconSize(12, 2.5);
    jump->setTileColor([]() -> std::optional<QColor> { return VelotrineChromeContext::palette().toolbarInactiveFill; });
    m_model.windowActions().drive(*jump, EditorActionID::jumpStart);
    row->addWidget(jump);
    m_loop = keep(
        toolbarToggleButton(section, Lucide::Icon::repeatIcon, m_model.session().state().playbackLoop, QString(), {}));
    m_model.windowActions().drive(*m_loop, EditorActionID::toggleLoop);
    m_loop->setObjectName(QStringLiteral("loop"));
    row->addWidget(m_loop);
    m_playArea = new TimelinePlayAreaButton(m_model, section);
    keep(m_playArea);
    row->addWidget(m_playArea);
    m_settingHint = new QLabel(tr("Drag the ruler to set the loop"), section);
    m_settingHint->setObjectName(QStringLiteral("settingHint"));
    m_settingHint->setFont(leadingCaptionFont());
    row->addWidget(m_settingHint);
    auto* cancel = new VelotrineSecondaryButton(tr("Cancel"), section);
    cancel->setObjectName(QStringLiteral("settingCancel"));
    QFont small = cancel->font();
    small.setPixelSize(11);
    cancel->setFont(small);
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QAbstractButton::clicked, this, [this] { TimelinePlayArea::cancelSetting(m_model); });
    m_settingCancel = cancel;
    row->addWidget(cancel);
    addSection(TimelineToolbarSection::playback, section);
}

void TimelineToolbarLeading::buildRippleTools()
{
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("rippleMagnet"));
    auto* row = new QHBoxLayout(section);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(toolbarDivider(section, 18));
    m_gaps = keep(toolbarIconButton(section, Lucide::Icon::columns3, QString(), true, {}, {}));
    m_model.windowActions().drive(*m_gaps, EditorActionID::magnetGaps, [this] { return gapsHaveTarget(); });
    m_gaps->setObjectName(QStringLiteral("gaps"));
    row->addWidget(m_gaps);
    EditorSettingsStore* settings = &m_model.settings();
    m_ripple = keep(toolbarToggleButton(section, Lucide::Icon::unfoldHorizontal, settings->rippleEditsEnabled(),
        tr("Ripple — when on, delete, trim, and speed changes shift later clips and zooms"),
        [settings] { settings->setRippleEditsEnabled(!settings->rippleEditsEnabled()); }));
    m_ripple->setObjectName(QStringLiteral("ripple"));
    row->addWidget(m_ripple);
    m_snap = keep(toolbarToggleButton(section, Lucide::Icon::magnet, settings->snapEnabled(),
        tr("Snap — clip edges and the playhead stick to cuts and neighbors while dragging"),
        [this, settings] { emit m_model.events().snapEnabledRequested(!settings->snapEnabled()); }));
    m_snap->setObjectName(QStringLiteral("snap"));
    row->addWidget(m_snap);
    m_linkage = new TimelineLinkageControl(m_model, section);
    row->addWidget(m_linkage);
    addSection(TimelineToolbarSection::rippleMagnet, section);
}

bool TimelineToolbarLeading::deleteHasTarget() const
{
    const EditorSelection& selection = m_model.session().selection();
    return !(selection.clipIDs().isEmpty() && selection.zoomIDs().isEmpty() && selection.keyframeIDs().isEmpty());
}

bool TimelineToolbarLeading::gapsHaveTarget() const { return !m_model.session().selection().clipIDs().isEmpty(); }

TimelineToolbarButton* TimelineToolbarLeading::button(const QString& help) const
{
    for (TimelineToolbarButton* button : m_buttons)
        if (button->help() == help)
            return button;
    return nullptr;
}

void TimelineToolbarLeading::sync()
{
    const TimelinePanelInputs& inputs = m_model.inputs();
    const EditorState& state = m_model.session().state();
    const EditorSelection& selection = state.selection;
    const EditorSettingsStore& settings = m_model.settings();
    const std::set<TimelineToolbarSection>& hidden = settings.hiddenTimelineToolbarSections();
    for (int index = 0; index < m_sections.size(); ++index)
        m_sections.at(index)->setVisible(!hidden.contains(TimelineToolbarSection(index)));

    m_undo->setEnabled(inputs.canUndo);
    m_redo->setEnabled(inputs.canRedo);
    m_addKeyframe->setEnabled(selection.focusedClipID() || !selection.clipIDs().isEmpty());
    const QString deleteKey = leadingActionKey(EditorActionID::deleteSelection);
    m_delete->setInstantHelp(!selection.keyframeIDs().isEmpty() ? tr("Delete selected keyframes (%1)").arg(deleteKey)
            : settings.rippleEditsEnabled() ? tr("Delete selection and close gaps (%1)").arg(deleteKey)
                                            : tr("Delete selection, leave gaps (%1)").arg(deleteKey));
    m_model.windowActions().followEnabled(*m_delete, EditorActionID::deleteSelection, deleteHasTarget());

    m_loop->setActive(state.playbackLoop);
    m_loop->setInstantHelp(state.playbackLoop ? tr("Looping on — click to turn off")
                                              : tr("Loop playback (play area if set, otherwise the whole timeline)"));
    m_playArea->sync();
    const bool setting = state.isSettingPlayArea;
    m_settingHint->setVisible(setting);
    m_settingCancel->setVisible(setting);

    const bool noClips = selection.clipIDs().isEmpty();
    m_model.windowActions().followEnabled(*m_gaps, EditorActionID::magnetGaps, gapsHaveTarget());
    m_gaps->setInstantHelp(noClips ? tr("Remove gaps — select clips first · %1 packs the main timeline")
                                         .arg(leadingActionKey(EditorActionID::magnetGaps))
                                   : tr("Remove gaps on the selected layer"));
    m_ripple->setActive(settings.rippleEditsEnabled());
    m_snap->setActive(settings.snapEnabled());
    m_linkage->sync();
    m_voiceover->sync();
    m_aimingHint->setVisible(state.addingZoom);

    QPalette text = m_aimingHint->palette();
    text.setColor(QPalette::WindowText, VelotrineChromeContext::palette().primaryLabel);
    m_aimingHint->setPalette(text);
    m_settingHint->setPalette(text);
}

} // namespace velotrine
