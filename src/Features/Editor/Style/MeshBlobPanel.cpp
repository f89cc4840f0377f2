#include "Features/Editor/Style/MeshBlobPanel.h"

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Features/Editor/Style/RemoveAddButtonRow.h"

#include <QVBoxLayout>

namespace velotrine {

MeshBlobPanel::MeshBlobPanel(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_color = new InAppColorSelector({ QStringLiteral("Blob color") }, this);
    column->addWidget(m_color);
    const InspectorSlider::Options options[] = {
        { QStringLiteral("X"), 0, 1, std::nullopt, 2 },
        { QStringLiteral("Y"), 0, 1, std::nullopt, 2 },
        { QStringLiteral("Size"), 0.25, 1.4, 0.01, 0, QStringLiteral("%"), QString(), 100 },
        { QStringLiteral("Intensity"), 0.15, 1, 0.01, 0, QStringLiteral("%"), QString(), 100 },
    };
    for (int i = 0; i < 4; ++i) {
        m_sliders[i] = new InspectorSlider(options[i], this);
        column->addWidget(m_sliders[i]);
        const Field field = Field(i);
        connect(m_sliders[i], &InspectorSlider::valueEdited, this,
            [this, field](double value) { emit fieldEdited(field, value); });
        connect(m_sliders[i], &InspectorSlider::dragStarted, this, &MeshBlobPanel::dragStarted);
        connect(m_sliders[i], &InspectorSlider::dragFinished, this, &MeshBlobPanel::dragFinished);
    }
    const RemoveAddButtons buttons
        = addRemoveAddButtonRow(column, QStringLiteral("Remove blob"), QStringLiteral("Add blob"), this);
    m_remove = buttons.remove;
    m_add = buttons.add;

    connect(
        m_color, &InAppColorSelector::colorEdited, this, [this](const ColorEdit& edit) { emit colorEdited(edit.hex); });
    connect(m_color, &InAppColorSelector::dragStarted, this, &MeshBlobPanel::dragStarted);
    connect(m_color, &InAppColorSelector::dragFinished, this, &MeshBlobPanel::dragFinished);
    connect(m_remove, &QAbstractButton::clicked, this, &MeshBlobPanel::removeRequested);
    connect(m_add, &QAbstractButton::clicked, this, &MeshBlobPanel::addRequested);
}

InspectorSlider* MeshBlobPanel::slider(Field field) const { return m_sliders[int(field)]; }

void MeshBlobPanel::showBlob(const CanvasMeshPoint& blob, bool canRemove)
{
    m_color->setHex(blob.colorHex);
    m_sliders[int(Field::x)]->setValue(blob.x);
    m_sliders[int(Field::y)]->setValue(blob.y);
    m_sliders[int(Field::radius)]->setValue(blob.radius);
    m_sliders[int(Field::intensity)]->setValue(blob.intensity);
    m_remove->setEnabled(canRemove);
}

} // namespace velotrine

#include "moc_MeshBlobPanel.cpp"
