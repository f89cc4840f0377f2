#include "Features/Editor/Preview/TextEditing/CanvasInlineTextPainter.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Preview/TextEditing/CanvasInlineTextEditor.h"

#include <QPainter>
#include <QPainterPath>

namespace velotrine::CanvasInlineTextPainter {

QColor selectionColor()
{
    QColor accent = VelotrineChromeContext::palette().controlAccent;
    accent.setAlphaF(float(kSelectionAlpha));
    return accent;
}

void paint(QPainter& painter, const CanvasInlineTextEditor& editor, bool caretShown, double caretWidth)
{
    const TextBoxLayout& layout = editor.layout();
    const QColor ink = editor.look().text.foreground;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRectF& rect : editor.selectionRects())
        painter.fillRect(rect, selectionColor());
    QPainterPath glyphs = layout.frame->glyphPath().translated(layout.origin);
    glyphs.setFillRule(Qt::WindingFill);
    painter.fillPath(glyphs, ink);
    for (const QRectF& rect : editor.preeditUnderlines())
        painter.fillRect(rect, ink);
    if (caretShown && (editor.preedit().text.isEmpty() || editor.preedit().cursorVisible))
        painter.fillRect(editor.caretRect(caretWidth), ink);
    painter.restore();
}

} // namespace velotrine::CanvasInlineTextPainter
