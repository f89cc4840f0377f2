#pragma once

#include <QPaintDevice>
#include <QRect>
#include <QSize>

#include <memory>

namespace velotrine::ExportFrameRenderer {

// A paint device that paints nothing and keeps the device bounds of what is painted on it: each
// shape, image and text item through the painter's transform, its pen's width around it,
// ignoring clips (so the bounds may be larger than what the same drawing touches on an image,
// never smaller but for antialiasing's one pixel, which callers add). Metrics as an image's of
// `size`. For one thread.
class PaintedBounds final : public QPaintDevice {
public:
    explicit PaintedBounds(QSize size);
    ~PaintedBounds() override;
    PaintedBounds(const PaintedBounds&) = delete;
    PaintedBounds& operator=(const PaintedBounds&) = delete;

    QPaintEngine* paintEngine() const override;
    // Empty when nothing was painted.
    QRect bounds() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    std::unique_ptr<Engine> m_engine;
};

} // namespace velotrine::ExportFrameRenderer
