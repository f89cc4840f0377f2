#pragma once

#include <QWidget>

class QVBoxLayout;

namespace velotrine {

// A plain full-width column of inspector content, items at the leading edge, no spacing.
class InspectorPanel : public QWidget {
    Q_OBJECT

public:
    explicit InspectorPanel(QWidget* parent = nullptr);
    void addItem(QWidget* item);

private:
    QVBoxLayout* m_column;
};

} // namespace velotrine
