#pragma once

#include "Core/Models/CaptionWordTiming.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TextClipStyle.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Layers/ExportLayerSupport.h"

#include <QList>
#include <QPainter>
#include <QPointF>
#include <QSizeF>

#include <cstddef>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// One text item's look at a time and its drawing from that look. A look holds everything the
// drawing reads that changes with time, so two times whose looks are equal (number by number)
// draw the same pixels, and a writer that draws a text at many times draws each look once.
// drawTextItem draws through it: there is one drawing of a text.
// Threads: look() keeps what it measured last (the text's words, the fitted box, the words its
// box draws) and is for one thread at a time; draw() only reads, on any threads at once. The
// snapshot and the item must outlive it.
class TextItemLooks {
public:
    struct Look {
        bool shown = false; // the clip is in the snapshot and visible then; else nothing is set
        TextClipStyle style; // sampled at the time
        LayerTransform pose; // sampled, fitted to the text, with its groups' opacity
        QList<QPointF> path; // canvas points of the pen path it follows; empty: in its box
        TextClipStyle::MotionSample motion; // entrance or exit (none while held)
        // The active word as drawn: any word past those its box draws is the first of them
        // (StyledTextPainter::drawnWordCount).
        std::optional<qsizetype> activeWord;
        std::optional<double> groupTime; // under a clipping group: the time the group cuts it at
        bool operator==(const Look& other) const; // exact: the path's points too
    };
    struct LookHash {
        std::size_t operator()(const Look& look) const;
    };

    // Drawn onto a canvas of `canvasSize`: laid out at the snapshot's render size and scaled
    // when that differs (font metrics do not scale in proportion, and the lines break where the
    // export breaks them).
    TextItemLooks(const ExportRenderSnapshot& snapshot, const TextExportItem& item, const QSizeF& canvasSize,
        const LayerDrawOptions& options);

    // The look at `time`, posed whether or not the item is active then.
    Look look(double time);
    // Draws a look of this item (from look()); the painter's state is restored.
    void draw(QPainter& painter, const Look& look) const;

private:
    void drawLaidOut(QPainter& painter, const Look& look) const;
    const QList<WordRange>& wordsOf(const TextClipStyle& style);
    LayerTransform fitted(const TextClipStyle& style, const LayerTransform& pose);
    std::optional<qsizetype> shownWord(const Look& look, double time);

    const ExportRenderSnapshot& m_snapshot;
    const TextExportItem& m_item;
    QSizeF m_canvasSize;
    QSizeF m_laidOutSize;
    bool m_scaled = false;
    LayerDrawOptions m_options;

    // look() only: what it measured last.
    struct Words {
        QString text;
        TextClipStyle::TextCase textCase = TextClipStyle::TextCase::none;
        QList<WordRange> ranges;
    };
    struct Fit {
        TextClipStyle style;
        LayerTransform pose;
        LayerTransform fitted;
    };
    struct DrawnWords {
        TextClipStyle style;
        QSizeF box;
        qsizetype count = 0;
    };
    std::optional<Words> m_words;
    std::optional<Fit> m_fit;
    std::optional<DrawnWords> m_drawnWords;
};

} // namespace velotrine::ExportFrameRenderer
