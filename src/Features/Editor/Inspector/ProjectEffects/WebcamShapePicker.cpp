#include "Features/Editor/Inspector/ProjectEffects/WebcamShapePicker.h"

#include "Features/Editor/Inspector/ProjectEffects/WebcamInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamPickerTile.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamShapeGlyph.h"

#include <QHBoxLayout>

namespace velotrine {

WebcamShapePicker::WebcamShapePicker(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(WebcamPickerTile::kSpacing);
    for (WebcamLayout::Shape shape : WebcamInspectorEdits::shapes()) {
        auto* glyph = new WebcamShapeGlyph(shape);
        connect(glyph, &QAbstractButton::clicked, this, [this, shape] { emit shapePicked(shape); });
        row->addWidget(glyph, 0, Qt::AlignVCenter);
        m_glyphs.append(glyph);
    }
    row->addStretch(1);
    setSelection(m_selection);
}

void WebcamShapePicker::setSelection(WebcamLayout::Shape shape)
{
    m_selection = shape;
    for (WebcamShapeGlyph* glyph : std::as_const(m_glyphs))
        glyph->setSelected(glyph->shape() == shape);
}

WebcamShapeGlyph* WebcamShapePicker::glyph(WebcamLayout::Shape shape) const
{
    for (WebcamShapeGlyph* glyph : m_glyphs)
        if (glyph->shape() == shape)
            return glyph;
    return nullptr;
}

} // namespace velotrine

#include "moc_WebcamShapePicker.cpp"
