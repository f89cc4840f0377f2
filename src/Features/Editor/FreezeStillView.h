#pragma once

#include "Core/Models/ClipLook.h"
#include "Features/Editor/StillPainting.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace velotrine {

// A still image file (the picture of a freeze-frame clip) graded with the clip's look, drawn
// in the view's rectangle (stretched without a content mode). Loaded when the file or the
// look changes, synchronously; a file that cannot be read leaves the view clear. Mouse
// events pass through. Main thread.
class FreezeStillView : public QWidget {
public:
    explicit FreezeStillView(QWidget* parent = nullptr);

    void setStill(const QString& path, const ClipLook& look);
    void setContentMode(std::optional<ContentMode> mode);
    const QImage& image() const { return m_image; } // the graded still; null when none

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    ClipLook m_look;
    std::optional<ContentMode> m_contentMode;
    QImage m_image;
    bool m_loaded = false;
};

} // namespace velotrine
