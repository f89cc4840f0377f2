#include "Features/Editor/Preview/TextEditing/CanvasInlineTextPainter.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Preview/TextEditing/CanvasInlineTextEditor.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace velotrine::CanvasInlineTextPainter {

QColor selectionColor()
{
    QColor accent = VelotrineChromeContext::palette().controlAccent;
    accent.setAlphaF(float(kSelectionAlpha));
    return accent;
}

void paint(QPainter& painter, const CanvasInlineTextEditor& editor, bool caretShown, double caretWidth)
{
    const QColor ink = editor.look().text.foreground;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRectF& rect : editor.selectionRects())
        painter.fillRect(rect, selectionColor());
    // The glyphs through the font's cache: filling the outlines of a long caption on every
    // keystroke took a tenth of a second.
    painter.setPen(ink);
    // Only the lines the paint exposes: a key repaints one line of a long text, and Qt would
    // still blit every glyph of the others against the clip.
    const QRegion exposed = painter.paintEngine() ? painter.paintEngine()->systemClip() : QRegion();
    const QRectF shown = exposed.isEmpty()
        ? QRectF()
        : painter.deviceTransform().inverted().mapRect(QRectF(exposed.boundingRect().adjusted(-2, -2, 2, 2)));
    for (const QGlyphRun& run : editor.glyphRuns()) {
        if (shown.isNull() || run.boundingRect().intersects(shown))
            painter.drawGlyphRun(QPointF(0, 0), run);
    }
    for (const QRectF& rect : editor.preeditUnderlines())
        painter.fillRect(rect, ink);
    if (caretShown && (editor.preedit().text.isEmpty() || editor.preedit().cursorVisible))
        painter.fillRect(editor.caretRect(caretWidth), ink);
    painter.restore();
}

} // namespace velotrine::CanvasInlineTextPainter
