#pragma once

#include "Core/Models/CanvasGradientSpec.h"

#include <QSize>
#include <QWidget>

#include <optional>

namespace velotrine {

// The on-screen views of a gradient or mesh background. They draw with the on-screen look
// of CanvasGradientPainter (its own blob falloff, view colour reader and grain), keep no
// state beyond their inputs, repaint when an input changes, and let every mouse event
// through to what lies under them. Main thread only, like every widget.

// Fills its area with the spec, clipped to rounded corners (negative radii count as 0).
class CanvasGradientBackground : public QWidget {
    Q_OBJECT
public:
    explicit CanvasGradientBackground(QWidget* parent = nullptr);

    const CanvasGradientSpec& spec() const { return m_spec; }
    void setSpec(const CanvasGradientSpec& spec);
    bool showGrain() const { return m_showGrain; }
    void setShowGrain(bool show);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasGradientSpec m_spec;
    bool m_showGrain = true;
    double m_cornerRadius = 0;
};

// The mesh of a spec (whatever its kind): base colour, blobs and, when shown and the spec's
// grain exceeds 0.02, the grain. Drawn at the fixed size when one is set (centred),
// otherwise at the widget's size.
class CanvasGradientMeshContent : public QWidget {
    Q_OBJECT
public:
    explicit CanvasGradientMeshContent(QWidget* parent = nullptr);

    const CanvasGradientSpec& spec() const { return m_spec; }
    void setSpec(const CanvasGradientSpec& spec);
    bool showGrain() const { return m_showGrain; }
    void setShowGrain(bool show);
    std::optional<QSize> fixedContentSize() const { return m_fixedSize; }
    void setFixedContentSize(std::optional<QSize> size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasGradientSpec m_spec;
    bool m_showGrain = true;
    std::optional<QSize> m_fixedSize;
};

// A preset chip's strip: as wide as it is laid out, 32 high, the background drawn at the
// strip's size (at least 1 by 1) inside rounded corners.
class CanvasGradientThumbnail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;

    explicit CanvasGradientThumbnail(QWidget* parent = nullptr);

    const CanvasGradientSpec& spec() const { return m_spec; }
    void setSpec(const CanvasGradientSpec& spec);
    bool showGrain() const { return m_showGrain; }
    void setShowGrain(bool show);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasGradientSpec m_spec;
    bool m_showGrain = true;
    double m_cornerRadius = 8;
};

// Film grain over whatever is painted under the widget, in the overlay blend mode.
class CanvasGradientGrainOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CanvasGradientGrainOverlay(QWidget* parent = nullptr);

    double amount() const { return m_amount; }
    void setAmount(double amount);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_amount = 0;
};

} // namespace velotrine
