#include "Features/Editor/Style/CanvasGradientEditor.h"

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "Features/Editor/Style/GradientPresetGrid.h"
#include "Features/Editor/Style/GradientStopBar.h"
#include "Features/Editor/Style/GradientStopPanel.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Features/Editor/Style/MeshBlobMap.h"
#include "Features/Editor/Style/MeshBlobPanel.h"

#include <QVBoxLayout>

#include <algorithm>

namespace velotrine {

namespace Model = CanvasGradientEditorModel;

namespace {

const CanvasGradientStop* stopWithID(const CanvasGradientSpec& spec, const std::optional<QUuid>& id)
{
    if (!id)
        return nullptr;
    const auto found = std::find_if(
        spec.stops.begin(), spec.stops.end(), [&](const CanvasGradientStop& stop) { return stop.id == *id; });
    return found == spec.stops.end() ? nullptr : &*found;
}

const CanvasMeshPoint* blobWithID(const CanvasGradientSpec& spec, const std::optional<QUuid>& id)
{
    if (!id)
        return nullptr;
    const auto found = std::find_if(
        spec.meshPoints.begin(), spec.meshPoints.end(), [&](const CanvasMeshPoint& point) { return point.id == *id; });
    return found == spec.meshPoints.end() ? nullptr : &*found;
}

QVBoxLayout* gradientColumn(QWidget* widget, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

CanvasGradientEditor::CanvasGradientEditor(QWidget* parent)
    : QWidget(parent)
{
    QVBoxLayout* column = gradientColumn(this, 12);
    m_type = new InspectorSegmentedPicker(QStringLiteral("Type"),
        { { QVariant(int(CanvasGradientSpec::Kind::mesh)), QStringLiteral("Mesh") },
            { QVariant(int(CanvasGradientSpec::Kind::linear)), QStringLiteral("Linear") },
            { QVariant(int(CanvasGradientSpec::Kind::radial)), QStringLiteral("Radial") } },
        this);
    m_type->setFocusPolicy(Qt::ClickFocus);
    m_type->track()->setFocusPolicy(Qt::ClickFocus);
    column->addWidget(m_type);
    m_presets = new GradientPresetGrid(this);
    column->addWidget(m_presets);

    m_axis = new QWidget(this);
    QVBoxLayout* axis = gradientColumn(m_axis, 10);
    m_angle
        = new InspectorSlider({ QStringLiteral("Angle"), 0, 360, 1.0, 0, QStringLiteral("°"), QString(), 1 }, m_axis);
    axis->addWidget(m_angle);
    auto* stops = new QVBoxLayout();
    stops->setSpacing(6);
    stops->addWidget(new InspectorRowLabel(QStringLiteral("Stops"), std::nullopt, m_axis));
    m_bar = new GradientStopBar(m_axis);
    stops->addWidget(m_bar);
    axis->addLayout(stops);
    m_stopPanel = new GradientStopPanel(m_axis);
    axis->addWidget(m_stopPanel);
    m_stopHint = new InspectorHint(QStringLiteral("Tap a stop on the bar, or click the bar to add one."), m_axis);
    axis->addWidget(m_stopHint);
    column->addWidget(m_axis);

    m_mesh = new QWidget(this);
    QVBoxLayout* mesh = gradientColumn(m_mesh, 10);
    m_map = new MeshBlobMap(m_mesh);
    mesh->addWidget(m_map);
    m_blobPanel = new MeshBlobPanel(m_mesh);
    mesh->addWidget(m_blobPanel);
    m_baseWash = new InAppColorSelector({ QStringLiteral("Base wash") }, m_mesh);
    mesh->addWidget(m_baseWash);
    m_grain = new InspectorSlider(
        { QStringLiteral("Grain"), 0, 0.8, 0.01, 0, QStringLiteral("%"), QString(), 100 }, m_mesh);
    mesh->addWidget(m_grain);
    mesh->addWidget(new InspectorHint(
        QStringLiteral("Drag blobs on the map. Mesh blends soft color poles with film grain."), m_mesh));
    column->addWidget(m_mesh);
    column->addStretch(1);

    connect(m_type, &InspectorChoiceBar::picked, this,
        [this](const QVariant& value) { apply(Model::switchKind(m_spec, CanvasGradientSpec::Kind(value.toInt()))); });
    connect(m_presets, &GradientPresetGrid::presetPicked, this,
        [this](const CanvasGradientPreset& preset) { apply(Model::applyPreset(preset)); });
    connect(
        m_angle, &InspectorSlider::valueEdited, this, [this](double angle) { write(Model::withAngle(m_spec, angle)); });
    connect(m_bar, &GradientStopBar::barClicked, this,
        [this](double x, double width) { apply(Model::clickBar(m_spec, m_selection, x, width)); });
    connect(m_bar, &GradientStopBar::stopDragged, this,
        [this](const QUuid& id, double x, double width) { apply(Model::dragStop(m_spec, m_selection, id, x, width)); });
    connect(m_stopPanel, &GradientStopPanel::colorEdited, this, [this](const QString& hex) {
        if (m_selection.stopID)
            apply(Model::updateStop(
                m_spec, m_selection, *m_selection.stopID, [&hex](CanvasGradientStop& stop) { stop.colorHex = hex; }));
    });
    connect(m_stopPanel, &GradientStopPanel::positionEdited, this, [this](double location) {
        if (m_selection.stopID)
            apply(Model::updateStop(m_spec, m_selection, *m_selection.stopID,
                [location](CanvasGradientStop& stop) { stop.location = location; }));
    });
    connect(m_stopPanel, &GradientStopPanel::removeRequested, this, [this] {
        if (m_selection.stopID)
            apply(Model::removeStop(m_spec, m_selection, *m_selection.stopID));
    });
    connect(
        m_stopPanel, &GradientStopPanel::addRequested, this, [this] { apply(Model::addStop(m_spec, m_selection)); });

    connect(m_map, &MeshBlobMap::mapClicked, this,
        [this](QPointF point, QSizeF size) { apply(Model::clickMap(m_spec, m_selection, point, size)); });
    connect(m_map, &MeshBlobMap::blobDragged, this, [this](const QUuid& id, QPointF point, QSizeF size) {
        apply(Model::dragBlob(m_spec, m_selection, id, point, size));
    });
    connect(m_blobPanel, &MeshBlobPanel::colorEdited, this, [this](const QString& hex) {
        if (m_selection.meshID)
            apply(Model::updateBlob(
                m_spec, m_selection, *m_selection.meshID, [&hex](CanvasMeshPoint& blob) { blob.colorHex = hex; }));
    });
    connect(m_blobPanel, &MeshBlobPanel::fieldEdited, this, [this](MeshBlobPanel::Field field, double value) {
        if (!m_selection.meshID)
            return;
        apply(Model::updateBlob(m_spec, m_selection, *m_selection.meshID, [field, value](CanvasMeshPoint& blob) {
            switch (field) {
            case MeshBlobPanel::Field::x:
                blob.x = value;
                break;
            case MeshBlobPanel::Field::y:
                blob.y = value;
                break;
            case MeshBlobPanel::Field::radius:
                blob.radius = value;
                break;
            case MeshBlobPanel::Field::intensity:
                blob.intensity = value;
                break;
            }
        }));
    });
    connect(m_blobPanel, &MeshBlobPanel::removeRequested, this, [this] {
        if (m_selection.meshID)
            apply(Model::removeBlob(m_spec, m_selection, *m_selection.meshID));
    });
    connect(m_blobPanel, &MeshBlobPanel::addRequested, this, [this] { apply(Model::addBlob(m_spec, m_selection)); });
    connect(m_baseWash, &InAppColorSelector::colorEdited, this,
        [this](const ColorEdit& edit) { write(Model::withBaseWash(m_spec, edit.hex)); });
    connect(
        m_grain, &InspectorSlider::valueEdited, this, [this](double grain) { write(Model::withGrain(m_spec, grain)); });

    forwardDrags(m_angle);
    forwardDrags(m_bar);
    forwardDrags(m_stopPanel);
    forwardDrags(m_map);
    forwardDrags(m_blobPanel);
    forwardDrags(m_baseWash);
    forwardDrags(m_grain);
    refresh();
}

// Each inner control finishes its own pair while this editor's signals still reach the host.
CanvasGradientEditor::~CanvasGradientEditor() = default;

template <typename Source> void CanvasGradientEditor::forwardDrags(Source* source)
{
    connect(source, &Source::dragStarted, this, &CanvasGradientEditor::dragStarted);
    connect(source, &Source::dragFinished, this, &CanvasGradientEditor::dragFinished);
}

void CanvasGradientEditor::setSpec(const CanvasGradientSpec& spec)
{
    m_spec = spec;
    if (!m_appeared) {
        m_selection = Model::appeared(m_spec, m_selection);
        m_appeared = true;
    }
    refresh();
}

void CanvasGradientEditor::apply(const GradientEdit& edit)
{
    m_selection = edit.selection;
    if (edit.spec)
        emit specEdited(*edit.spec);
    refresh();
}

void CanvasGradientEditor::write(const CanvasGradientSpec& spec) { emit specEdited(spec); }

void CanvasGradientEditor::refresh()
{
    const bool mesh = m_spec.kind == CanvasGradientSpec::Kind::mesh;
    m_type->setSelection(QVariant(int(m_spec.kind)));
    m_presets->setPresets(Model::presetsFor(m_spec.kind));
    m_presets->setSelectedID(m_spec.presetID);
    m_axis->setVisible(!mesh);
    m_mesh->setVisible(mesh);
    if (!mesh) {
        m_angle->setVisible(m_spec.kind == CanvasGradientSpec::Kind::linear);
        m_angle->setValue(m_spec.angle);
        m_bar->setSpec(m_spec);
        m_bar->setSelectedStopID(m_selection.stopID);
        const CanvasGradientStop* stop = stopWithID(m_spec, m_selection.stopID);
        if (stop)
            m_stopPanel->showStop(*stop, Model::canRemoveStop(m_spec));
        m_stopPanel->setVisible(stop != nullptr);
        m_stopHint->setVisible(stop == nullptr);
    } else {
        m_map->setSpec(m_spec);
        m_map->setSelectedMeshID(m_selection.meshID);
        const CanvasMeshPoint* blob = blobWithID(m_spec, m_selection.meshID);
        if (blob)
            m_blobPanel->showBlob(*blob, Model::canRemoveBlob(m_spec));
        m_blobPanel->setVisible(blob != nullptr);
        m_baseWash->setHex(m_spec.meshBaseHex);
        m_grain->setValue(m_spec.grain);
    }
}

} // namespace velotrine

#include "moc_CanvasGradientEditor.cpp"
