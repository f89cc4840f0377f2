#pragma once

#include "Core/Models/CanvasGradientPresets.h"

#include <QWidget>

#include <optional>

class QAbstractButton;

namespace velotrine {

// The preset chips of one kind: 4 equal columns 6 px apart, a 32-px thumbnail (radius 7,
// no grain) per preset under its border (brandAccent 2 px when it is the spec's preset,
// else primary at 14 %, 1 px), its name as the tooltip. The chips are built once and
// retargeted when the list changes. A chip takes focus on a click, so a draft typed in
// the editor is committed before the preset replaces it. Main thread only.
class GradientPresetGrid : public QWidget {
    Q_OBJECT

public:
    explicit GradientPresetGrid(QWidget* parent = nullptr);

    void setPresets(const QList<CanvasGradientPreset>& presets);
    void setSelectedID(const std::optional<QString>& presetID);

    QList<QAbstractButton*> chips() const { return m_chips; }
    // The index of the marked chip, if any.
    std::optional<int> selectedIndex() const;

signals:
    void presetPicked(const CanvasGradientPreset& preset);

private:
    void refreshMarks();

    QList<CanvasGradientPreset> m_presets;
    std::optional<QString> m_selectedID;
    QList<QAbstractButton*> m_chips;
};

} // namespace velotrine
