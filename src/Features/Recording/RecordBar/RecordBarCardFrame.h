#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace velotrine {

// A rounded rectangle behind its children: a fill and, when given, a 1-px outline inside
// its edge. The children's layout is the caller's.
class RecordBarCardFrame final : public QWidget {
    Q_OBJECT

public:
    RecordBarCardFrame(QColor fill, std::optional<QColor> outline, double radius, QWidget* parent = nullptr);

    // Fills `owner` with an outlined elevated card of radius 8 and returns its rows, padded
    // 10 px, `spacing` apart, under a caption in the secondary colour.
    static QVBoxLayout* outlinedRows(
        QWidget* owner, int spacing, const QString& caption, qreal captionSize, QFont::Weight captionWeight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    std::optional<QColor> m_outline;
    double m_radius;
};

} // namespace velotrine
