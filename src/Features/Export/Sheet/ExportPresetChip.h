#pragma once

#include <QAbstractButton>

namespace velotrine {

// One chip of the preset bar. The title is painted, never parsed, so a typed "R&D" shows as
// written.
class ExportPresetChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit ExportPresetChip(const QString& title, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
};

} // namespace velotrine
