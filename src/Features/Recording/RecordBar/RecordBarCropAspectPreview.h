#pragma once

#include <QWidget>

#include <cstdint>

namespace velotrine {

// The typed crop drawn to scale on its display, centred, with its size on a capsule
// below: the layout of RecordBarCropSize::previewGeometry.
class RecordBarCropAspectPreview final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarCropAspectPreview(QWidget* parent = nullptr);

    void setSizes(std::int64_t width, std::int64_t height, int displayWidth, int displayHeight);
    QSize sizeHint() const override { return { 188, 108 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    int m_displayWidth = 1920;
    int m_displayHeight = 1080;
};

} // namespace velotrine
