#pragma once

#include <QWidget>

class QVBoxLayout;

namespace velotrine {

// The rounded card that frames a stack of inspector rows: rows 12 apart, 10 from the
// card's sides and 12 from its top and bottom, on a radius-8 fill of the primary label
// colour at 0.055, 12 px in from the column's edges.
class InspectorFormCard : public QWidget {
    Q_OBJECT

public:
    explicit InspectorFormCard(QWidget* parent = nullptr);
    void addRow(QWidget* row);
    QVBoxLayout* rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
};

} // namespace velotrine
