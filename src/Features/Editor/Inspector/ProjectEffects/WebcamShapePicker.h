#pragma once

#include "Core/Models/WebcamLayout.h"

#include <QList>
#include <QWidget>

namespace velotrine {

class WebcamShapeGlyph;

// The webcam shape picker: the four shapes in declaration order, one WebcamShapeGlyph tile
// each, in a row 6 px apart at the leading edge. A press emits shapePicked also for the
// selected tile, so its pose is sent again; the selection is the caller's. Main thread.
class WebcamShapePicker final : public QWidget {
    Q_OBJECT

public:
    explicit WebcamShapePicker(QWidget* parent = nullptr);

    void setSelection(WebcamLayout::Shape shape);
    WebcamLayout::Shape selection() const { return m_selection; }
    WebcamShapeGlyph* glyph(WebcamLayout::Shape shape) const;

signals:
    void shapePicked(WebcamLayout::Shape shape);

private:
    QList<WebcamShapeGlyph*> m_glyphs;
    WebcamLayout::Shape m_selection = WebcamLayout::Shape::rounded;
};

} // namespace velotrine
