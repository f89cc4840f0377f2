#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace velotrine {

// A rounded rectangle behind its children: a fill and, when given, a 1-px outline inside
// its edge. The children's layout is the caller's.
class RecordBarCardFrame final : public QWidget {
    Q_OBJECT

public:
    RecordBarCardFrame(QColor fill, std::optional<QColor> outline, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    std::optional<QColor> m_outline;
    double m_radius;
};

} // namespace velotrine
