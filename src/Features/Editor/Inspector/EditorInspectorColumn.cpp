#include "Features/Editor/Inspector/EditorInspectorColumn.h"

#include "App/AppState.h"
#include "App/DesignSystem/GlyphHitButton.h"
#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorColumnHost.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorOpenCard.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/PanelPlaceholder.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/LiveEditKey.h"
#include "Core/EditorSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Inspector/InspectorMediaFacts.h"
#include "Features/Editor/Shell/EditorController.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velotrine {

using InspectorRouting::InspectorForm;
using InspectorRouting::InspectorRule;
using InspectorRouting::InspectorSlotKey;
using InspectorRouting::InspectorType;

namespace {

constexpr int kInspectorHeaderPadding = 14;

// Collapsed sections offer to expand them, open ones to collapse them.
void showBulkButtonCollapsed(GlyphHitButton& button, bool collapsed)
{
    button.setGlyph(collapsed ? Lucide::Icon::unfoldVertical : Lucide::Icon::foldVertical);
    const QString tip = collapsed ? QStringLiteral("Expand all sections") : QStringLiteral("Collapse all sections");
    button.setToolTip(tip);
    button.setAccessibleName(tip);
}

QLabel* inspectorCaptionLabel(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(
        text, VelotrineTheme::systemFont(11, QFont::Normal), VelotrineChromeContext::palette().secondaryLabel, parent);
    label->setWordWrap(true);
    return label;
}
} // namespace

QWidget* makeInspectorPlaceholderContent(const QString& name, QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* section = new InspectorOpenCard(parent);
    layout->addWidget(section);
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QLabel* title = plainLabel(name, VelotrineTheme::systemFont(13, QFont::DemiBold), palette.primaryLabel, section);
    title->setObjectName(QStringLiteral("inspectorPlaceholderName"));
    QLabel* message = plainLabel(QStringLiteral("This inspector is not in this build yet."),
        VelotrineTheme::systemFont(12, QFont::Normal), palette.secondaryLabel, section);
    message->setWordWrap(true);
    section->card()->addRow(title);
    section->card()->addRow(message);
    return section;
}

EditorInspectorColumn::EditorInspectorColumn(
    EditorController& controller, InspectorFactory factory, QWidget* parent, InspectorMediaFacts* facts)
    : QWidget(parent)
    , m_controller(controller)
    , m_factory(std::move(factory))
    , m_operations(controller.app(), controller)
    , m_facts(facts ? facts : new InspectorMediaFacts(nullptr, this))
    , m_inputs(controller, m_operations, *m_facts)
{
    setObjectName(QStringLiteral("editorInspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("inspectorHeader"));
    header->setFixedHeight(kHeaderHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kInspectorHeaderPadding, 0, kInspectorHeaderPadding, 0);
    row->setSpacing(8);
    m_titleLabel = plainLabel(QString(), VelotrineTheme::systemFont(13, QFont::DemiBold),
        VelotrineChromeContext::palette().primaryLabel, header);
    m_titleLabel->setObjectName(QStringLiteral("inspectorTitle"));
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_titleLabel, 1);
    row->addSpacing(4);
    // A 14-px glyph in a 24 × 24 hit area.
    auto* button = new GlyphHitButton(Lucide::Icon::foldVertical, 14, 2.2, QString(), header);
    button->setFixedSize(24, 24);
    showBulkButtonCollapsed(*button, false);
    m_bulkButton = button;
    row->addWidget(button);
    column->addWidget(header);

    auto* rule = new QWidget(this);
    rule->setObjectName(QStringLiteral("inspectorHairline"));
    rule->setFixedHeight(1);
    column->addWidget(rule);

    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Whichever of the two shows takes the column's height: the scroll area to its foot, the
    // empty message at its top.
    m_host = new InspectorColumnHost(m_body);
    body->addWidget(m_host, 1);
    m_emptyMessage = new PanelPlaceholder(
        QStringLiteral("Nothing selected"), QStringLiteral("Select a clip or zoom on the timeline."), m_body);
    body->addWidget(m_emptyMessage, 1, Qt::AlignTop);
    column->addWidget(m_body, 1);

    m_lockNotice = new QWidget;
    m_lockNotice->setObjectName(QStringLiteral("inspectorLockNotice"));
    auto* lockRow = new QHBoxLayout(m_lockNotice);
    lockRow->setContentsMargins(14, 10, 14, 10);
    lockRow->setSpacing(8);
    auto* lockIcon = new LucideIcon(Lucide::Icon::lock, 12, 2.2, m_lockNotice);
    lockIcon->setColor(VelotrineChromeContext::palette().secondaryLabel);
    lockRow->addWidget(lockIcon);
    lockRow->addWidget(plainLabel(QStringLiteral("Layer is locked"), VelotrineTheme::systemFont(12, QFont::Medium),
        VelotrineChromeContext::palette().secondaryLabel, m_lockNotice));
    lockRow->addStretch(1);
    m_host->addSection(m_lockNotice);

    m_slotBox = new QWidget;
    m_slotLayout = new QVBoxLayout(m_slotBox);
    m_slotLayout->setContentsMargins(0, 0, 0, 0);
    m_slotLayout->setSpacing(0);
    m_host->addSection(m_slotBox);

    m_placementHint = inspectorCaptionLabel(QStringLiteral("Or click the main preview to place."), nullptr);
    m_placementHint->setContentsMargins(14, 0, 14, 8);
    m_host->addSection(m_placementHint);
    m_transitionHint = inspectorCaptionLabel(
        QStringLiteral("Transitions live on the cut between Main clips — click the handle on the timeline to add or "
                       "edit."),
        nullptr);
    m_transitionHint->setContentsMargins(12, 10, 12, 10);
    m_host->addSection(m_transitionHint);

    connect(button, &QAbstractButton::clicked, this, &EditorInspectorColumn::pressBulkButton);
    connect(&controller, &EditorController::stateChanged, this, &EditorInspectorColumn::refresh);
    connect(&controller, &EditorController::playheadChanged, this, &EditorInspectorColumn::refresh);
    AppState& app = controller.app();
    connect(&app, &AppState::currentProjectChanged, this, &EditorInspectorColumn::refresh);
    connect(&app, &AppState::currentPackageURLChanged, this, &EditorInspectorColumn::refresh);
    connect(m_facts, &InspectorMediaFacts::learned, this, &EditorInspectorColumn::refresh);
    EditorSettingsStore& settings = app.editorSettings();
    connect(&settings, &EditorSettingsStore::previewUsesOriginalChanged, this, &EditorInspectorColumn::refresh);
    connect(&settings, &EditorSettingsStore::proxyMaxEdgeChanged, this, &EditorInspectorColumn::refresh);
    connect(&settings, &EditorSettingsStore::captionStyleAppliesToAllChanged, this, &EditorInspectorColumn::refresh);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this,
        &EditorInspectorColumn::syncChrome);
    syncChrome();
    refresh();
}

EditorInspectorColumn::~EditorInspectorColumn()
{
    for (const Slot& slot : std::as_const(m_slots))
        if (slot.view)
            slot.view->prepareForRemoval();
}

QList<InspectorView*> EditorInspectorColumn::inspectors() const
{
    QList<InspectorView*> views;
    for (const Slot& slot : m_slots)
        views.append(slot.view);
    return views;
}

void EditorInspectorColumn::refresh()
{
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
        const EditorState& state = m_controller.state();
        InspectorRouting::InspectorRoute next = InspectorRouting::route(project, state);
        const bool sameKey = next.rule == m_route.rule && next.key() == m_route.key() && !m_slots.isEmpty();
        m_route = std::move(next);
        if (sameKey) {
            // Index-based: an update may run a nested refresh that changes nothing here.
            for (qsizetype i = 0; i < m_slots.size(); ++i)
                m_slots[i].update();
        } else {
            rebuild();
        }
        m_lockNotice->setVisible(InspectorRouting::inspectorSelectionLocked(project, state));
        m_placementHint->setVisible(m_route.rule == InspectorRule::zoomPlacement);
        m_transitionHint->setVisible(m_route.showsTransitionHint);
        const bool nothing = m_route.rule == InspectorRule::nothing;
        m_host->setVisible(!nothing);
        m_emptyMessage->setVisible(nothing);
        showBulkButtonCollapsed(*m_bulkButton, state.inspectorSectionsCollapsed);

        const QString title = InspectorRouting::title(project, state);
        const bool titleChanged = m_titleKnown && title != m_title;
        if (!m_titleKnown || titleChanged) {
            m_titleKnown = true;
            m_title = title;
            m_titleLabel->setText(title);
        }
        if (titleChanged)
            m_controller.resetInspectorSections();
        applyBulkToken();
    } while (m_refreshAgain);
    m_refreshing = false;
}

void EditorInspectorColumn::applyBulkToken()
{
    const std::optional<InspectorBulkExpandToken>& token = m_controller.state().inspectorBulkExpand;
    if (!token || m_appliedToken == token->id)
        return;
    m_appliedToken = token->id;
    m_host->applyBulkRequest(*token, m_buttonToken == token->id);
}

void EditorInspectorColumn::pressBulkButton()
{
    const bool collapse = !m_controller.state().inspectorSectionsCollapsed;
    const InspectorBulkExpandToken token { QUuid::createUuid(),
        collapse ? InspectorBulkExpandToken::Action::collapseAll : InspectorBulkExpandToken::Action::expandAll };
    m_buttonToken = token.id;
    m_controller.mutate([collapse, token](EditorState& state) {
        state.inspectorSectionsCollapsed = collapse;
        state.inspectorBulkExpand = token;
    });
}

void EditorInspectorColumn::removeSlots()
{
    for (const Slot& slot : std::as_const(m_slots)) {
        slot.view->prepareForRemoval();
        slot.view->hide();
        m_slotLayout->removeWidget(slot.view);
        // Later: the inspector may be inside one of its own control's signals.
        slot.view->deleteLater();
    }
    m_slots.clear();
}

void EditorInspectorColumn::rebuild()
{
    removeSlots();
    for (const InspectorSlotKey& key : m_route.panes)
        addSlotFor(key);
}

template <typename Inputs>
void EditorInspectorColumn::addSlot(const InspectorSlotKey& key, const InspectorFactory::Maker<Inputs>& maker,
    std::function<std::optional<Inputs>()> inputs)
{
    const std::optional<Inputs> now = inputs();
    if (!now)
        return;
    InspectorViewOf<Inputs>* view = maker ? maker(*now, m_slotBox) : nullptr;
    if (!view)
        view = new InspectorPlaceholderCard<Inputs>(InspectorRouting::displayName(key.type), m_slotBox);
    ++m_made;
    m_slotLayout->addWidget(view);
    view->show();
    for (InspectorAccordion* accordion : view->accordions())
        m_host->connectAccordion(accordion);
    QPointer<InspectorViewOf<Inputs>> living(view);
    m_slots.append({ key, view, [living, inputs = std::move(inputs)] {
                        if (!living)
                            return;
                        if (std::optional<Inputs> next = inputs())
                            living->setInputs(*next);
                    } });
}

void EditorInspectorColumn::addSlotFor(const InspectorSlotKey& key)
{
    switch (key.type) {
    case InspectorType::zoomPlacement:
        addSlot<ZoomPlacementInspectorInputs>(
            key, m_factory.zoomPlacement, [this] { return m_inputs.zoomPlacementInputs(); });
        break;
    case InspectorType::batch:
        addSlot<BatchInspectorInputs>(key, m_factory.batch, [this] { return m_inputs.batchInputs(); });
        break;
    case InspectorType::transition:
        addSlot<TransitionInspectorInputs>(key, m_factory.transition, [this] { return m_inputs.transitionInputs(); });
        break;
    case InspectorType::zoom:
        addSlot<ZoomInspectorInputs>(key, m_factory.zoom, [this] { return m_inputs.zoomInputs(); });
        break;
    case InspectorType::keyDisplay:
        addSlot<KeyDisplayInspectorInputs>(key, m_factory.keyDisplay, [this] { return m_inputs.keyDisplayInputs(); });
        break;
    case InspectorType::text:
        addSlot<TextInspectorInputs>(key, m_factory.text, [this] { return m_inputs.textInputs(); });
        break;
    case InspectorType::group:
        addSlot<GroupInspectorInputs>(key, m_factory.group, [this] { return m_inputs.groupInputs(); });
        break;
    case InspectorType::shape:
        addSlot<ShapeInspectorInputs>(key, m_factory.shape, [this] { return m_inputs.shapeInputs(); });
        break;
    case InspectorType::overlay: {
        const bool main = key.form == InspectorForm::main;
        addSlot<OverlayInspectorInputs>(key, m_factory.overlay, [this, main] { return m_inputs.overlayInputs(main); });
        break;
    }
    case InspectorType::webcam:
        addSlot<WebcamInspectorInputs>(key, m_factory.webcam, [this] { return m_inputs.webcamInputs(); });
        break;
    case InspectorType::clip:
        addSlot<ClipInspectorInputs>(key, m_factory.clip, [this] { return m_inputs.clipInputs(); });
        break;
    case InspectorType::canvas:
        addSlot<CanvasInspectorInputs>(key, m_factory.canvas, [this] { return m_inputs.canvasInputs(); });
        break;
    case InspectorType::cursor:
        addSlot<CursorInspectorInputs>(key, m_factory.cursor, [this] { return m_inputs.cursorInputs(); });
        break;
    case InspectorType::interactionSounds:
        addSlot<InteractionSoundsInspectorInputs>(
            key, m_factory.interactionSounds, [this] { return m_inputs.interactionSoundsInputs(); });
        break;
    }
}

void EditorInspectorColumn::syncChrome()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    setLabelColor(m_titleLabel, palette.primaryLabel);
    for (QLabel* label : { m_placementHint, m_transitionHint })
        setLabelColor(label, palette.secondaryLabel);
    m_bulkButton->setColor(palette.secondaryLabel);
    for (QLabel* label : m_lockNotice->findChildren<QLabel*>())
        setLabelColor(label, palette.secondaryLabel);
    for (LucideIcon* icon : m_lockNotice->findChildren<LucideIcon*>())
        icon->setColor(palette.secondaryLabel);
    update();
}

void EditorInspectorColumn::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(palette.elevated, 0.5 * palette.elevated.alphaF()));
    painter.fillRect(QRectF(0, kHeaderHeight, width(), 1), palette.hairline);
}

void EditorInspectorColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_controller.resetInspectorSections();
}

void EditorInspectorColumn::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        for (const Slot& slot : std::as_const(m_slots))
            slot.view->prepareForRemoval();
    QWidget::hideEvent(event);
}

} // namespace velotrine

#include "moc_EditorInspectorColumn.cpp"
