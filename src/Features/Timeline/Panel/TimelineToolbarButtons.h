#pragma once

#include "App/DesignSystem/SystemSymbol.h"
#include "Core/UI/Lucide.h"

#include <QAbstractButton>
#include <QColor>
#include <QToolButton>

#include <functional>
#include <optional>

class QMenu;

namespace velotrine {

class FastTooltip;

// One button of the timeline's toolbar: a label painted centred in a frame (32 x 28 unless
// told otherwise) that takes clicks over its whole rectangle, no border and no hover look.
// Its label is a line icon or a painter of its own; a tile behind it and the label's colour
// may follow the button's state. Its text is an instant tooltip or the platform's.
class TimelineToolbarButton : public QAbstractButton {
    Q_OBJECT

public:
    using LabelPainter = std::function<void(QPainter& painter, const QRectF& frame, const QColor& color)>;

    TimelineToolbarButton(Lucide::Icon icon, const QString& help, QWidget* parent = nullptr);

    // A toggle draws its tile in controlFill or toolbarInactiveFill and its icon in
    // controlAccent or the primary colour at 85 %; `active` says which.
    void setToggle(bool toggle);
    void setActive(bool active);
    bool isActive() const { return m_active; }

    void setIcon(Lucide::Icon icon);
    Lucide::Icon icon() const { return m_icon; }
    void setIconSize(qreal size, qreal weight);
    void setFrameSize(QSize size);
    // Replaces the icon.
    void setLabelPainter(LabelPainter painter);
    // Either overrides the toggle's look; empty: none.
    void setTileColor(std::function<std::optional<QColor>()> tile);
    void setLabelColor(std::function<QColor()> color);
    void setTileRadius(qreal radius) { m_radius = radius; }

    // The text the user reads over the button, whichever way it shows.
    QString help() const;
    // The instant tooltip, shown 0.08 s after the pointer rests.
    void setInstantHelp(const QString& text);
    // The platform's tooltip only.
    void setPlatformHelp(const QString& text);
    bool hasInstantHelp() const { return m_fastTooltip != nullptr; }
    // The platform role, such as destructive; Linux draws no look for it.
    void setRole(const QString& role) { m_role = role; }
    QString role() const { return m_role; }

    // The tile the button draws now (none: no tile) and its label's colour.
    std::optional<QColor> tileColor() const;
    QColor labelColor() const;

    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide::Icon m_icon;
    qreal m_iconSize = 13;
    qreal m_weight = 2;
    QSize m_frame { 32, 28 };
    qreal m_radius = 6;
    bool m_toggle = false;
    bool m_active = false;
    LabelPainter m_painter;
    std::function<std::optional<QColor>()> m_tile;
    std::function<QColor()> m_labelColor;
    FastTooltip* m_fastTooltip = nullptr;
    QString m_role;
};

// A borderless push button of the leading row: a 13-point icon at stroke 2 in the primary
// colour, the instant tooltip, dimmed and blind to clicks while disabled.
TimelineToolbarButton* toolbarIconButton(QWidget* parent, Lucide::Icon icon, const QString& help, bool disabled,
    const QString& role, std::function<void()> action);
// The same with a label drawn by `label` into the button's frame.
TimelineToolbarButton* toolbarIconButton(QWidget* parent, const QString& help, bool disabled, const QString& role,
    std::function<void()> action, TimelineToolbarButton::LabelPainter label);
// A toggle of the leading row: never disabled; `action` runs on every press and flips the
// state the caller then shows with setActive().
TimelineToolbarButton* toolbarToggleButton(
    QWidget* parent, Lucide::Icon icon, bool isActive, const QString& help, std::function<void()> action);

// A pull-down of the toolbar: a system symbol in a frame that takes clicks as a whole, its
// menu opening at once on a press, with no indicator.
class TimelineToolbarMenuButton : public QToolButton {
    Q_OBJECT

public:
    TimelineToolbarMenuButton(SystemSymbol::Name symbol, qreal pointSize, SystemSymbol::Weight weight, QSize frame,
        QMenu* menu, QWidget* parent = nullptr);

    void setSymbolColor(std::function<QColor()> color);
    QColor symbolColor() const;

    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SystemSymbol::Name m_symbol;
    qreal m_pointSize;
    SystemSymbol::Weight m_weight;
    QSize m_frame;
    std::function<QColor()> m_color;
};

// A vertical hairline of the toolbar's row: `height` points of the hairline colour, with
// `padding` on each side.
QWidget* toolbarDivider(QWidget* parent, int height, int padding = 0);

} // namespace velotrine
