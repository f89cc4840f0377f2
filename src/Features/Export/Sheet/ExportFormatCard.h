#pragma once

#include "Core/Models/ExportSettings.h"

#include <QAbstractButton>

namespace velotrine {

// One format of the export dialog's grid: title, badge, and a selected or over-limit look.
class ExportFormatCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit ExportFormatCard(ExportSettings::Container container, QWidget* parent = nullptr);

    ExportSettings::Container container() const { return m_container; }
    void setState(const QString& badge, bool selected, bool overLimit);

    QSize sizeHint() const override { return QSize(200, 54); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ExportSettings::Container m_container;
    QString m_badge;
    bool m_selected = false;
    bool m_overLimit = false;
};

} // namespace velotrine
