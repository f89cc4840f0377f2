#pragma once

#include <QWidget>

#include <functional>
#include <vector>

namespace velotrine {

// The segmented track shared by the choice bar and the segmented picker: segments share
// the width of a radius-8 controlFill track inset 2; a selected segment shows its label
// in controlAccent on a radius-6 fill of the primary label colour at 0.12, the others in
// the secondary label colour. Labels use the 11-px semibold font, shrinking to
// `minScale`, then elided. Segments share the width evenly unless that would cut a text
// label; then each gets what its label needs. A press emits `segmentPressed`; the caller
// owns the selection.
class InspectorSegmentTrack : public QWidget {
    Q_OBJECT

public:
    InspectorSegmentTrack(qreal minScale, int labelInset, QWidget* parent = nullptr);

    void setLabels(std::vector<QString> labels);
    // Draws a segment's label in its rectangle (less the inset) and colour in place of its
    // text; an empty painter leaves the text.
    using LabelPainter = std::function<void(QPainter& painter, const QRectF& rect, const QColor& color)>;
    void setLabelPainters(std::vector<LabelPainter> painters);
    // Indices drawn as selected (several when the values repeat, none when absent).
    void setSelected(std::vector<bool> selected);
    const std::vector<QString>& labels() const { return m_labels; }
    bool isSelected(int index) const
    {
        return index >= 0 && std::size_t(index) < m_selected.size() && m_selected[std::size_t(index)];
    }

    // The segment's rectangle and the text it shows at the current size.
    QRectF segmentRect(int index) const;
    QString shownLabel(int index) const;
    qreal labelScale(int index) const;
    // The width at which every text label shows at full size.
    qreal naturalWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void segmentPressed(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<qreal> segmentWidths(qreal trackWidth) const;

    std::vector<QString> m_labels;
    std::vector<LabelPainter> m_painters;
    std::vector<bool> m_selected;
    qreal m_minScale;
    int m_labelInset;
};

} // namespace velotrine
