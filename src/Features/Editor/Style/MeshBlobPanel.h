#pragma once

#include "Core/Models/CanvasGradientSpec.h"

#include <QWidget>

class QAbstractButton;

namespace velotrine {

class InAppColorSelector;
class InspectorSlider;

// The controls of the selected blob: "Blob color", "X", "Y", "Size", "Intensity" and the
// "Remove blob" / "Add blob" row. Built once; showBlob retargets it to another blob's
// values. Each control emits the user's edit; the editor applies it to the blob it has
// selected. Every drag inside (the hue strip, each slider) is forwarded as this panel's
// dragStarted/dragFinished.
class MeshBlobPanel : public QWidget {
    Q_OBJECT

public:
    enum class Field { x, y, radius, intensity };

    explicit MeshBlobPanel(QWidget* parent = nullptr);

    void showBlob(const CanvasMeshPoint& blob, bool canRemove);

    InAppColorSelector* colorSelector() const { return m_color; }
    InspectorSlider* slider(Field field) const;
    QAbstractButton* removeButton() const { return m_remove; }
    QAbstractButton* addButton() const { return m_add; }

signals:
    void colorEdited(const QString& hex);
    void fieldEdited(MeshBlobPanel::Field field, double value);
    void removeRequested();
    void addRequested();
    void dragStarted();
    void dragFinished();

private:
    InAppColorSelector* m_color;
    InspectorSlider* m_sliders[4];
    QAbstractButton* m_remove;
    QAbstractButton* m_add;
};

} // namespace velotrine
