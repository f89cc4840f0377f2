#include "Features/Timeline/Panel/TimelineKeyframeSidebar.h"

#include "Core/EditorSettingsStore.h"

#include "App/DesignSystem/Motion/KeyframeBulkList.h"
#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/EditorNotifications.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QCheckBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velotrine {

namespace {

const QFont& sidebarCaptionFont()
{
    static const QFont font = VelotrineTheme::systemFont(11, QFont::Normal);
    return font;
}

QLabel* sidebarNote(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, sidebarCaptionFont(), &VelotrinePalette::secondaryLabel, parent);
    label->setWordWrap(true);
    return label;
}

// A page of the sidebar's content: its widgets at the top, the rest empty. A wrapping note
// takes the page's width and the height of its lines; the others keep their own width.
QWidget* sidebarPage(std::initializer_list<QWidget*> widgets, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (QWidget* widget : widgets) {
        widget->setParent(page);
        const auto* note = qobject_cast<QLabel*>(widget);
        column->addWidget(widget, 0, note && note->wordWrap() ? Qt::Alignment() : Qt::AlignLeft);
    }
    column->addStretch(1);
    return page;
}

// A checkbox whose text reads in the chrome's primary colour on the sidebar's surface, as
// the appearance changes.
void sidebarToggleColors(QCheckBox* toggle)
{
    const auto recolor = [toggle] {
        QPalette colors = toggle->palette();
        const QColor text = VelotrineChromeContext::palette().primaryLabel;
        colors.setColor(QPalette::WindowText, text);
        colors.setColor(QPalette::ButtonText, text);
        colors.setColor(QPalette::Text, text);
        toggle->setPalette(colors);
    };
    recolor();
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, toggle, recolor);
}

enum SidebarPage { kNoClipPage = 0, kNoKeysPage = 1, kKeysPage = 2 };

} // namespace

TimelineKeyframeSidebar::TimelineKeyframeSidebar(TimelinePanelModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("timelineKeyframeSidebar"));
    setFixedWidth(kWidth);
    setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(plainLabel(QStringLiteral("Animation"), VelotrineTheme::systemFont(13, QFont::DemiBold),
        &VelotrinePalette::primaryLabel, this));
    header->addStretch(1);
    m_ghost = new QCheckBox(QStringLiteral("Ghost"), this);
    m_ghost->setFont(sidebarCaptionFont());
    m_ghost->setToolTip(QStringLiteral("Show previous keyframe poses as dashed guides on the canvas"));
    sidebarToggleColors(m_ghost);
    header->addWidget(m_ghost);
    m_ghostCount = new QSpinBox(this);
    m_ghostCount->setRange(1, 10);
    m_ghostCount->setFont(VelotrineTheme::systemFont(11, QFont::Normal, true));
    m_ghostCount->setMinimumWidth(44);
    m_ghostCount->setToolTip(QStringLiteral("How many previous keys to fade on the canvas (1–10)"));
    header->addWidget(m_ghostCount);
    column->addLayout(header);

    m_pages = new QStackedWidget(this);
    m_note = sidebarNote(QStringLiteral("Select a clip to see its animation keys."), this);
    m_pages->addWidget(sidebarPage({ m_note }, m_pages));
    QLabel* empty
        = sidebarNote(QStringLiteral("No keyframes yet. Pose the layer, then add a key at the playhead."), this);
    m_add = new QPushButton(QStringLiteral("Add at playhead"), this);
    m_pages->addWidget(sidebarPage({ empty, m_add }, m_pages));

    m_scroll = new QScrollArea(m_pages);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* keys = new QWidget;
    auto* keyColumn = new QVBoxLayout(keys);
    keyColumn->setContentsMargins(0, 0, 0, 0);
    keyColumn->setSpacing(12);
    m_list = new KeyframeBulkList(keys);
    keyColumn->addWidget(m_list);
    m_autoAnimate = new QCheckBox(QStringLiteral("Auto-animate"), keys);
    m_autoAnimate->setToolTip(QStringLiteral("On: ease between keys. Off: hold each pose until the next key."));
    sidebarToggleColors(m_autoAnimate);
    keyColumn->addWidget(m_autoAnimate);
    m_easingNote = sidebarNote(QString(), keys);
    keyColumn->addWidget(m_easingNote);
    m_heading = plainLabel(
        QString(), VelotrineTheme::systemFont(11, QFont::DemiBold), &VelotrinePalette::secondaryLabel, keys);
    keyColumn->addWidget(m_heading);
    MotionEasingEditor::Options options;
    options.paceLower = 0.35;
    options.paceUpper = 3.0;
    options.showPace = true;
    options.footer = QStringLiteral(
        "Controls the transition into this destination key. Preview and export use the same A → B curve.");
    m_editor = new MotionEasingEditor(options, keys);
    keyColumn->addWidget(m_editor);
    keyColumn->addStretch(1);
    m_scroll->setWidget(keys);
    m_scroll->viewport()->setAutoFillBackground(false);
    keys->setAutoFillBackground(false);
    m_pages->addWidget(m_scroll);
    column->addWidget(m_pages, 1);

    connect(m_ghost, &QCheckBox::clicked, this, [this](bool on) { m_model.settings().setShowKeyframeGhost(on); });
    connect(m_ghostCount, &QSpinBox::valueChanged, this, [this](int value) {
        if (value != m_model.settings().keyframeGhostCount())
            m_model.settings().setKeyframeGhostCount(value);
    });
    connect(m_add, &QPushButton::clicked, this, [this] { emit m_model.events().keyframeAddRequested(); });
    connect(m_list, &KeyframeBulkList::selectionEdited, this, [this](const QSet<QUuid>& ids) {
        m_model.session().changeSelection([&ids](EditorSelection& s) { s.selectKeyframes(ids); });
    });
    connect(m_list, &KeyframeBulkList::jumpRequested, this, &TimelineKeyframeSidebar::jumpTo);
    connect(m_list, &KeyframeBulkList::addRequested, this, [this] { emit m_model.events().keyframeAddRequested(); });
    connect(m_list, &KeyframeBulkList::deleteRequested, this,
        [this] { emit m_model.events().actionTriggered(EditorActionID::deleteSelection); });
    connect(m_autoAnimate, &QCheckBox::clicked, this, &TimelineKeyframeSidebar::setAutoAnimate);
    connect(m_editor, &MotionEasingEditor::easingChanged, this, &TimelineKeyframeSidebar::editEasing);

    connect(&m_model, &TimelinePanelModel::inputsChanged, this, &TimelineKeyframeSidebar::refresh);
    EditorSession& session = m_model.session();
    connect(&session, &EditorSession::playheadChanged, this, &TimelineKeyframeSidebar::refresh);
    connect(&session, &EditorSession::selectionChanged, this, [this] {
        refresh();
        if (m_model.session().selection().keyframeIDs() != m_heardKeyframeIDs)
            selectionChanged();
        m_heardKeyframeIDs = m_model.session().selection().keyframeIDs();
    });
    for (auto signal :
        { &EditorSettingsStore::showKeyframeGhostChanged, &EditorSettingsStore::keyframeGhostCountChanged })
        connect(&m_model.settings(), signal, this, &TimelineKeyframeSidebar::refresh);
    m_heardKeyframeIDs = session.selection().keyframeIDs();
    refresh();
}

void TimelineKeyframeSidebar::refresh()
{
    const EditorSettingsStore& settings = m_model.settings();
    m_ghost->setChecked(settings.showKeyframeGhost());
    m_ghostCount->setVisible(settings.showKeyframeGhost());
    {
        const QSignalBlocker quiet(m_ghostCount);
        m_ghostCount->setValue(std::clamp(settings.keyframeGhostCount(), 1, 10));
    }

    const std::optional<TimelineClip> clip = m_model.animationClip();
    const QList<LayerKeyframe> keysBefore = m_view.keys;
    m_clip = clip;
    const EditorSession& session = m_model.session();
    m_view = TimelineKeyframeSidebarModel::make(clip, session.playhead(), session.selection().keyframeIDs());
    using TimelineKeyframeSidebarModel::Case;
    m_pages->setCurrentIndex(m_view.kind == Case::noClip ? kNoClipPage
            : m_view.kind == Case::noKeys                ? kNoKeysPage
                                                         : kKeysPage);
    const bool keysShown = m_view.kind == Case::keys;
    if (keysShown != m_keysShown) {
        m_keysShown = keysShown;
        // The scroll requests reach only a shown key list.
        if (keysShown)
            m_notification = connect(&EditorNotifications::shared(), &EditorNotifications::scrollToKeyframeRequested,
                this, [this](QUuid id) {
                    if (!id.isNull())
                        scrollToKey(id);
                });
        else
            disconnect(m_notification);
    }
    if (!keysShown || !clip)
        return;
    if (!(keysBefore == m_view.keys)) {
        m_list->setKeys(m_view.keys);
        const TimelineClip shown = *clip;
        m_list->setSummary(
            [shown](const LayerKeyframe& key) { return TimelineKeyframeSidebarModel::keyframeSummary(key, shown); });
    }
    m_list->setSelectedIDs(
        TimelineKeyframeSidebarModel::listedSelection(session.selection().keyframeIDs(), m_view.keys));
    m_autoAnimate->setChecked(clip->autoAnimate);
    using TimelineKeyframeSidebarModel::EasingSection;
    const EasingSection section = m_view.easing;
    m_easingNote->setVisible(section == EasingSection::stepMode || section == EasingSection::needsSecondKey);
    m_easingNote->setText(section == EasingSection::stepMode
            ? QStringLiteral("Step mode — each key holds until the next.")
            : QStringLiteral("Add a second key to edit easing between poses."));
    const bool editor = section == EasingSection::editor && m_view.destination;
    m_heading->setVisible(editor);
    m_editor->setVisible(editor);
    if (editor) {
        m_heading->setText(m_view.heading);
        const QSignalBlocker quiet(m_editor);
        m_editor->setValues(m_view.destination->easing, m_view.destination->pace, m_view.destination->bezier);
    }
}

void TimelineKeyframeSidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VelotrineChromeContext::palette().surface);
}

void TimelineKeyframeSidebar::selectionChanged()
{
    // Only while the key section shows: refresh() ran first and tells.
    if (!m_keysShown)
        return;
    const QSet<QUuid> selected
        = TimelineKeyframeSidebarModel::listedSelection(m_model.session().selection().keyframeIDs(), m_view.keys);
    if (selected.size() == 1 && m_model.session().selection().keyframeIDs().size() == 1)
        scrollToKey(*selected.cbegin());
}

void TimelineKeyframeSidebar::scrollToKey(const QUuid& keyID)
{
    if (!m_keysShown)
        return;
    const auto row = std::find_if(
        m_view.keys.cbegin(), m_view.keys.cend(), [&](const LayerKeyframe& key) { return key.id == keyID; });
    if (row == m_view.keys.cend())
        return;
    m_scroll->widget()->layout()->activate();
    const QRect rect = m_list->rowRect(int(row - m_view.keys.cbegin()));
    const QPoint top = m_list->rows()->mapTo(m_scroll->widget(), rect.topLeft());
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int target
        = std::clamp(top.y() + rect.height() / 2 - m_scroll->viewport()->height() / 2, bar->minimum(), bar->maximum());
    m_scrollTarget = target;
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(150);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TimelineKeyframeSidebar::jumpTo(const QUuid& keyID)
{
    if (!m_clip)
        return;
    for (const LayerKeyframe& key : m_view.keys)
        if (key.id == keyID) {
            const TimelineClip clip = *m_clip;
            // Exactly on the key: a snapping jump could land on a neighbouring edge instead.
            m_model.commitExactPlayheadJump(TimelineKeyframeSidebarModel::jumpTime(clip, key));
            m_model.session().changeSelection([&clip](EditorSelection& s) { s.selectClips({ clip.id }, clip.id); });
            return;
        }
}

void TimelineKeyframeSidebar::setAutoAnimate(bool on)
{
    if (!m_clip)
        return;
    const TimelineKeyframeSidebarModel::AutoAnimateEdit edit
        = TimelineKeyframeSidebarModel::setAutoAnimate(*m_clip, on, m_model.session().playhead());
    if (edit.selectKey)
        m_model.session().changeSelection([&edit](EditorSelection& s) { s.selectKeyframes({ *edit.selectKey }); });
    emit m_model.events().animatedClipEdited(edit.clip);
}

void TimelineKeyframeSidebar::editEasing(const EasingChange& change)
{
    if (!m_clip)
        return;
    const QSet<QUuid> selected
        = TimelineKeyframeSidebarModel::listedSelection(m_model.session().selection().keyframeIDs(), m_view.keys);
    emit m_model.events().animatedClipEdited(TimelineKeyframeSidebarModel::applyEasing(
        *m_clip, change, selected, m_view.destination, m_model.session().playhead()));
}

} // namespace velotrine
