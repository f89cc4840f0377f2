#pragma once

#include <QWidget>

namespace velotrine {

class InspectorFormCard;

// A section that is always open: its card with 6 px above and 12 below, then a hairline.
class InspectorOpenCard : public QWidget {
    Q_OBJECT

public:
    explicit InspectorOpenCard(QWidget* parent = nullptr);
    InspectorFormCard* card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InspectorFormCard* m_card;
};

} // namespace velotrine
