#pragma once

#include <QWidget>

class QHBoxLayout;

namespace velotrine {

// One row of the caller's chips, `spacing` apart, centred vertically, at the leading
// edge of the full width; items never wrap.
class InspectorChipRow : public QWidget {
    Q_OBJECT

public:
    explicit InspectorChipRow(int spacing = 6, QWidget* parent = nullptr);
    void addChip(QWidget* chip);
    // A chip that shares the row's whole width evenly with the other even chips (the row
    // then keeps no space at its trailing edge).
    void addEvenChip(QWidget* chip);

private:
    QHBoxLayout* m_layout;
    bool m_even = false;
};

} // namespace velotrine
