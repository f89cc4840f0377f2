#pragma once

#include <QImage>
#include <QWidget>

namespace velotrine {

// The still of a finished image export, fitted into the preview area; "Preview unavailable"
// when it cannot be read. Reads PNG, JPEG and WebP through the bounded reader and AVIF
// through libavif.
class ExportStillPreview : public QWidget {
    Q_OBJECT
public:
    explicit ExportStillPreview(const QString& path, QWidget* parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }
    static QImage readStill(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace velotrine
