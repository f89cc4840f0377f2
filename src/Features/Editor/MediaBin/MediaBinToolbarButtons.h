#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>

namespace velotrine {

// A 28×24 capsule with a 12-px glyph (stroke 2.2): the checked one draws it in controlAccent
// on controlFill, the others in the primary colour at 85 % on toolbarInactiveFill. The media
// bin's kind chips and its Grid and List buttons.
class CapsuleGlyphButton : public QAbstractButton {
    Q_OBJECT

public:
    CapsuleGlyphButton(Lucide::Icon icon, const QString& tooltip, QWidget* parent = nullptr);
    Lucide::Icon icon() const { return m_icon; }
    QSize sizeHint() const override { return QSize(28, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide::Icon m_icon;
};

// A borderless one-line text button of the breadcrumb, in the system font at 11: `emphasised`
// is semibold, otherwise medium; in the given colour.
class BreadcrumbTextButton : public QAbstractButton {
    Q_OBJECT

public:
    BreadcrumbTextButton(const QString& text, QWidget* parent = nullptr);
    void setLook(bool emphasised, QColor color);
    bool isEmphasised() const { return m_emphasised; }
    QColor textColor() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont buttonFont() const;

    bool m_emphasised = false;
    QColor m_color;
};

} // namespace velotrine
