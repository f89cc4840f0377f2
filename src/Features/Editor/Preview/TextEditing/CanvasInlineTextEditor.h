#pragma once

#include "Core/Text/AttributedText.h"
#include "Render/Text/TextBoxLayout.h"

#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <optional>

class QKeyEvent;

namespace velotrine {

// The state of typing a text clip's text on the canvas: the draft, the caret and the
// selection's anchor, the input method's preedit, an undo stack of its own and the layout of
// what is shown. It never touches the project; whoever holds it reads the draft at the end.
// All geometry is in the text box's coordinates (the box's top-left is 0, 0), in the
// renderer's device pixels. Main thread only.
class CanvasInlineTextEditor {
public:
    // How the text is set: the style's attributed text (font, alignment, kern, line height,
    // colour), the box, the padded rect the lines break in, and the vertical anchor.
    struct Look {
        AttributedText text; // its `text` is ignored: the draft is laid out
        QSizeF box;
        QRectF textRect;
        TextClipStyle::VerticalAnchor vertical = TextClipStyle::VerticalAnchor::middle;
        bool operator==(const Look& other) const;
    };

    struct Preedit {
        QString text;
        int cursor = 0; // within `text`
        bool cursorVisible = true;
        QList<QInputMethodEvent::Attribute> attributes;
    };

    // What a key did.
    enum class KeyResult {
        ignored, // not an editing key
        handled,
        endRequested, // Escape: end the edit, keeping the text
    };

    // Starts with `text`, the caret after its last character and nothing selected.
    CanvasInlineTextEditor(QString text, Look look);

    const QString& draft() const { return m_draft; }
    const QString& initialText() const { return m_initial; }
    qsizetype caret() const { return m_caret; }
    qsizetype anchor() const { return m_anchor; }
    qsizetype selectionStart() const { return std::min(m_caret, m_anchor); }
    qsizetype selectionEnd() const { return std::max(m_caret, m_anchor); }
    bool hasSelection() const { return m_caret != m_anchor; }
    QString selectedText() const;
    const Preedit& preedit() const { return m_preedit; }
    const Look& look() const { return m_look; }
    // Lays out again only when the look changed.
    void setLook(Look look);

    // The draft with the preedit at the caret, laid out in the text rect; laid out again only
    // when the draft, the preedit or the look changed.
    const TextBoxLayout& layout() const;
    // The layout's glyph runs, in box coordinates; made again with the layout.
    const QList<QGlyphRun>& glyphRuns() const;
    // How many times the text was laid out.
    int layoutCount() const { return m_layoutCount; }
    // The box shows only the start of the draft: the rest is kept, but not laid out.
    bool showsOnlyPart() const;
    // Draft positions in the layout's text (the preedit pushes what follows the caret).
    qsizetype shownPosition(qsizetype draftPosition) const;
    // The caret as drawn, box coordinates: after the preedit's own cursor while one is open.
    QRectF caretRect(double width) const;
    // The selection's rectangles, one per line, box coordinates.
    QList<QRectF> selectionRects() const;
    // The preedit's underline, one rectangle per line, box coordinates.
    QList<QRectF> preeditUnderlines() const;

    // What a paint draws, box coordinates: each line's text where it stands, and the
    // selection's and the preedit's rectangles.
    struct Ink {
        struct Row {
            QString text;
            QPointF origin; // the baseline's left end
            QRectF band; // where its glyphs may reach
            bool operator==(const Row&) const = default;
        };
        QList<Row> rows;
        QList<QRectF> marks;
        QRectF caret;
    };
    Ink ink(double caretWidth) const;
    // The box area drawn differently once `before` shows as `after` (the carets always).
    static QRectF changedArea(const Ink& before, const Ink& after);

    KeyResult keyPress(const QKeyEvent& event);
    // Whether a key is one the editor takes (so shortcuts stand down for it).
    static bool takesKey(const QKeyEvent& event);
    void inputMethod(const QInputMethodEvent& event);
    // The answers about the draft; ImCursorRectangle and ImFont are the caller's.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const;
    // Folds an open preedit into the draft as typed.
    void commitPreedit();

    // The mouse, box coordinates.
    void pressAt(QPointF point, bool extend);
    void dragTo(QPointF point);
    void selectWordAt(QPointF point);

    void insert(const QString& text);
    void selectAll();
    bool undo();
    bool redo();
    // Plain text for the draft: CR LF and CR become LF; control characters other than tab
    // and line feed go.
    static QString plainTyped(const QString& text);

    // True the first time only: the edit ends once.
    bool takeEnd();
    bool hasEnded() const { return m_ended; }

private:
    enum class EditKind { other, typing, deleting };
    struct Snapshot {
        QString text;
        qsizetype caret = 0;
        qsizetype anchor = 0;
    };

    void replaceSelection(const QString& text, EditKind kind);
    void removeRange(qsizetype from, qsizetype to, EditKind kind);
    void remember(EditKind kind, const QString& inserted);
    void moveTo(qsizetype position, bool extend);
    void changed();
    qsizetype positionAt(QPointF point) const;
    const TextFrame& frame() const { return *layout().frame; }
    // A draft position from a position of the laid-out text.
    qsizetype draftPosition(qsizetype shown) const;
    QList<QRectF> rangeRects(qsizetype from, qsizetype to, bool underline) const;

    QString m_initial;
    QString m_draft;
    qsizetype m_caret = 0;
    qsizetype m_anchor = 0;
    std::optional<double> m_goalX; // up and down keep to this x
    Preedit m_preedit;
    Look m_look;
    QList<Snapshot> m_undo;
    QList<Snapshot> m_redo;
    EditKind m_lastEdit = EditKind::other;
    bool m_ended = false;
    mutable std::optional<TextBoxLayout> m_layout;
    mutable std::optional<QList<QGlyphRun>> m_glyphRuns;
    mutable int m_layoutCount = 0;
};

} // namespace velotrine
