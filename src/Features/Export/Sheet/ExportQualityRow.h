#pragma once

#include "Core/Models/ExportSettings.h"

#include <QAbstractButton>

namespace velotrine {

// One quality profile: radio dot, icon tile, title with its badge, and the description;
// the whole rounded rectangle takes the click.
class ExportQualityRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit ExportQualityRow(ExportSettings::QualityProfile quality, QWidget* parent = nullptr);

    ExportSettings::QualityProfile quality() const { return m_quality; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The frame rate choosing this row exports at, shown in its description.
    void setFrameRate(double frameRate);
    QString description() const;

    QSize sizeHint() const override { return QSize(360, 56); }
    QSize minimumSizeHint() const override { return QSize(220, 56); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ExportSettings::QualityProfile m_quality;
    bool m_selected = false;
    double m_frameRate = 0;
};

} // namespace velotrine
