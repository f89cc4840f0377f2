#pragma once

#include "App/DesignSystem/VelotrineMenuPicker.h"

#include <QWidget>

class QLabel;

namespace velotrine {

// A titled menu picker for settings forms: the title (11 px, secondary) above the picker
// in the form-field box, 4 px apart.
class VelotrineSettingsMenuPicker : public QWidget {
    Q_OBJECT

public:
    VelotrineSettingsMenuPicker(
        const QString& title, std::vector<VelotrineMenuPicker::Option> options, QWidget* parent = nullptr);

    VelotrineMenuPicker* picker() const { return m_picker; }

private:
    void applyPalette();

    QLabel* m_title;
    VelotrineMenuPicker* m_picker;
};

} // namespace velotrine
