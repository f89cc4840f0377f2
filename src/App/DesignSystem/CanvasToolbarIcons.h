#pragma once

#include "Core/UI/Lucide.h"

#include <QToolButton>

#include <functional>

namespace velotrine {

// One canvas tool chip: a 26-px square with a radius-6 tile behind a centred glyph, in the
// selected look (controlFill, the glyph in controlAccent) or not (toolbarInactiveFill, the
// primary label colour at 85 %). The help text is an instant tooltip. Main thread.
class CanvasToolChip : public QToolButton {
    Q_OBJECT

public:
    CanvasToolChip(Lucide::Icon icon, qreal glyphSize, bool selected, const QString& help, QWidget* parent = nullptr);

    Lucide::Icon glyph() const { return m_icon; }
    bool isSelectedLook() const { return m_selected; }
    void setSelectedLook(bool selected);
    QString help() const { return m_help; }
    // The tile's and the glyph's colours as drawn now.
    QColor tileColor() const;
    QColor glyphColor() const;

    QSize sizeHint() const override { return { kSide, kSide }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kSide = 26;
    static constexpr qreal kRadius = 6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide::Icon m_icon;
    qreal m_glyphSize;
    bool m_selected;
    QString m_help;
};

// The builders that make every tool chip look the same.
namespace CanvasToolbarIcons {

// The select tool's chip: the pointer glyph at 12 px.
CanvasToolChip* selectChip(bool selected, const QString& help, std::function<void()> action, QWidget* parent = nullptr);
// Any other tool's chip: `icon` at 14 px, stroke 2.2.
CanvasToolChip* chip(
    Lucide::Icon icon, bool selected, const QString& help, std::function<void()> action, QWidget* parent = nullptr);

} // namespace CanvasToolbarIcons

} // namespace velotrine
