#pragma once

#include <QWidget>

namespace velotrine {

// A 1-px hairline with 2 px above and below, between groups.
class InspectorGroupDivider : public QWidget {
    Q_OBJECT

public:
    explicit InspectorGroupDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velotrine
