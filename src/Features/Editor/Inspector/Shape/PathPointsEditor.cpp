#include "Features/Editor/Inspector/Shape/PathPointsEditor.h"

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspectorModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velotrine {

QString PathPointsEditor::hintText()
{
    return QStringLiteral("Double-click a segment to add a point. Double-click a point to convert corner/curve. Drag "
                          "the handle bars to bend. Alt-drag breaks symmetry. Backspace deletes the selected point.");
}

PathPointsEditor::PathPointsEditor(ShapeClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_header(new InspectorRowLabel(QString()))
    , m_add(new InspectorSmallButton(QStringLiteral("Add point")))
    , m_delete(new InspectorSmallButton(QStringLiteral("Delete point")))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_header);
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_add);
    row->addWidget(m_delete);
    row->addStretch(1);
    column->addWidget(buttons);
    // A hint holds two lines: the gestures take two hints, split between sentences.
    const QString hint = hintText();
    const qsizetype split = hint.indexOf(QStringLiteral(" Drag the handle"));
    column->addWidget(new InspectorHint(hint.left(split)));
    column->addWidget(new InspectorHint(hint.mid(split + 1)));
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_model.addPoint(); });
    connect(m_delete, &QAbstractButton::clicked, this, [this] { m_model.deletePoint(); });
    refresh();
}

void PathPointsEditor::refresh()
{
    m_header->setTitle(m_model.pointsHeader());
    m_add->setEnabled(m_model.canAddPoint());
    m_delete->setEnabled(m_model.canDeletePoint());
}

} // namespace velotrine

#include "moc_PathPointsEditor.cpp"
