#pragma once

#include "Core/Models/ShapePathBoolean.h"

#include <QWidget>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QMenu;

namespace velotrine {

class FastTooltip;

// Picks one of the five shape boolean operations and applies it at once: as a row of icon
// tiles (the selected one highlighted) or as a chip showing the selected glyph, whose menu
// opens on a press. The host owns the operation: setSelectedOp shows it without a signal. A
// click, also of the current operation, emits selectedOpEdited and then applyRequested.
// Disabled, the row is drawn at 40 % and ignores clicks, and the chip does not open.
// Main thread only.
class CombineOpControl : public QWidget {
    Q_OBJECT

public:
    enum class Style { iconRow, toolbarChip };

    explicit CombineOpControl(Style style, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    ShapeBooleanOp selectedOp() const { return m_selected; }
    void setSelectedOp(ShapeBooleanOp op);

    // The row's tiles in order (none for the chip).
    QList<QAbstractButton*> tiles() const { return m_tiles; }
    QAbstractButton* chip() const { return m_chip; }
    QMenu* menu() const { return m_menu; }
    QString chipTooltip() const;

signals:
    void selectedOpEdited(ShapeBooleanOp op);
    void applyRequested(ShapeBooleanOp op);

protected:
    void changeEvent(QEvent* event) override;

private:
    void choose(ShapeBooleanOp op);

    Style m_style;
    ShapeBooleanOp m_selected = ShapeBooleanOp::union_;
    QList<QAbstractButton*> m_tiles;
    QAbstractButton* m_chip = nullptr;
    FastTooltip* m_chipTooltip = nullptr;
    QMenu* m_menu = nullptr;
    QGraphicsOpacityEffect* m_dimming = nullptr;
};

} // namespace velotrine
