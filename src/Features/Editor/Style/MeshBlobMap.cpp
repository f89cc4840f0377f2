#include "Features/Editor/Style/MeshBlobMap.h"

#include "App/DesignSystem/Inspector/InspectorDragPair.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/ColorHex.h"
#include "Features/Editor/Style/CanvasGradientEditorModel.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace velotrine {

namespace {

// What the map's picture depends on: the mesh fields alone.
CanvasGradientSpec meshPart(const CanvasGradientSpec& spec)
{
    CanvasGradientSpec mesh;
    mesh.kind = CanvasGradientSpec::Kind::mesh;
    mesh.meshPoints = spec.meshPoints;
    mesh.meshBaseHex = spec.meshBaseHex;
    mesh.grain = spec.grain;
    mesh.stops.clear();
    return mesh;
}

} // namespace

MeshBlobMap::MeshBlobMap(QWidget* parent)
    : QWidget(parent)
    , m_drag(new InspectorDragPair(this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::ClickFocus);
    connect(m_drag, &InspectorDragPair::started, this, &MeshBlobMap::dragStarted);
    connect(m_drag, &InspectorDragPair::finished, this, [this] {
        m_draggingMeshID.reset();
        emit dragFinished();
    });
}

MeshBlobMap::~MeshBlobMap() { m_drag->finish(); }

void MeshBlobMap::setSpec(const CanvasGradientSpec& spec)
{
    if (spec == m_spec)
        return;
    m_spec = spec;
    update();
}

void MeshBlobMap::setSelectedMeshID(const std::optional<QUuid>& id)
{
    if (id == m_selectedMeshID)
        return;
    m_selectedMeshID = id;
    update();
}

bool MeshBlobMap::isDragging() const { return m_drag->isActive(); }

const QImage& MeshBlobMap::meshPicture()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    CanvasGradientSpec mesh = meshPart(m_spec);
    if (!m_memoSpec || *m_memoSpec != mesh || m_memoSize != pixels) {
        m_memo = CanvasGradientPainter::renderMesh(mesh, pixels, GradientLook::onScreen, true);
        m_memo.setDevicePixelRatio(ratio);
        m_memoSpec = std::move(mesh);
        m_memoSize = pixels;
        ++m_renders;
    }
    return m_memo;
}

void MeshBlobMap::paintEvent(QPaintEvent*)
{
    if (width() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    const qreal corner = CanvasGradientEditorModel::kMapCornerRadius;
    QPainterPath shape;
    shape.addRoundedRect(area, corner, corner);
    painter.setClipPath(shape);
    painter.fillPath(shape, QColor(0, 0, 0, qRound(0.08 * 255)));
    painter.drawImage(QPointF(0, 0), meshPicture());
    painter.setPen(QPen(withOpacity(VelotrineChromeContext::primaryLabel(), 0.14), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), corner - 0.5, corner - 0.5);

    for (const CanvasMeshPoint& blob : m_spec.meshPoints) {
        const bool selected = m_selectedMeshID == blob.id;
        const qreal radius
            = (selected ? CanvasGradientEditorModel::kSelectedBlobDiameter : CanvasGradientEditorModel::kBlobDiameter)
            / 2;
        const QPointF centre(blob.x * width(), blob.y * height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, qRound(0.35 * 255)));
        painter.drawEllipse(centre + QPointF(0, 1), radius + 1, radius + 1);
        painter.setBrush(ColorHex::color(blob.colorHex).value_or(QColor(Qt::white)));
        painter.drawEllipse(centre, radius, radius);
        const qreal border = selected ? 2.5 : 1.5;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(selected ? VelotrineChromeContext::palette().brandAccent : QColor(255, 255, 255, 178), border));
        painter.drawEllipse(centre, radius - border / 2, radius - border / 2);
    }
}

void MeshBlobMap::mousePressEvent(QMouseEvent* event)
{
    m_pressedOnMap = false;
    const QSizeF size(width(), height());
    if (event->button() != Qt::LeftButton || !CanvasGradientEditorModel::mapTakes(event->position(), size)) {
        event->ignore();
        return;
    }
    const std::optional<QUuid> hit
        = CanvasGradientEditorModel::blobHandleAt(m_spec, { std::nullopt, m_selectedMeshID }, event->position(), size);
    if (!hit) {
        m_pressedOnMap = true; // a click on the map is decided on release
        return;
    }
    m_draggingMeshID = hit;
    m_drag->begin();
    emit blobDragged(*hit, event->position(), size);
}

void MeshBlobMap::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag->isActive() || !m_draggingMeshID || !(event->buttons() & Qt::LeftButton))
        return;
    emit blobDragged(*m_draggingMeshID, event->position(), QSizeF(width(), height()));
}

void MeshBlobMap::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_drag->isActive()) {
        m_drag->finish();
        return;
    }
    const bool pressed = std::exchange(m_pressedOnMap, false);
    const QSizeF size(width(), height());
    if (pressed && CanvasGradientEditorModel::mapTakes(event->position(), size))
        emit mapClicked(event->position(), size);
}

} // namespace velotrine

#include "moc_MeshBlobMap.cpp"
