#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QPainter;

namespace velotrine {

class InspectorSegmentTrack;

// A row of the 64-px label and a segmented bar of the caller's values, each shown by
// its label text (inset 4, shrinking like the platform's text); an empty title leaves the
// label out and the bar fills the row. Where the labels would shrink beside the title, the
// title wraps above the bar, which then takes the whole row. The row's tooltip is
// `help`, or else the title. Segments whose value equals the selection show selected.
// A press emits `picked`; the caller owns the selection.
class InspectorChoiceBar : public QWidget {
    Q_OBJECT

public:
    struct Choice {
        QVariant value;
        QString label;
        // Draws the label in place of its text (the text stays its accessible name).
        std::function<void(QPainter& painter, const QRectF& rect, const QColor& color)> paintLabel = {};
    };

    InspectorChoiceBar(const QString& title, std::vector<Choice> values, std::optional<QString> help = std::nullopt,
        QWidget* parent = nullptr);

    void setSelection(const QVariant& selection);
    InspectorSegmentTrack* track() const { return m_track; }
    bool isStacked() const;

signals:
    void picked(const QVariant& value);

protected:
    InspectorChoiceBar(const QString& title, std::vector<Choice> values, std::optional<QString> help, qreal minScale,
        int labelInset, QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<Choice> m_values;
    InspectorSegmentTrack* m_track;
    QBoxLayout* m_row;
    QWidget* m_label = nullptr;
};

} // namespace velotrine
