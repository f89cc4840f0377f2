#pragma once

#include "Core/Models/ClipLook.h"
#include "Features/Editor/PreviewFrameTask.h"
#include "Features/Editor/StillPainting.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace velotrine {

// A graded still frame of a video file at a time, drawn in the view's rectangle (stretched
// without a content mode). The frame is fetched again whenever its key changes: the file,
// the time in eighths of a second, the look and the edge; until it arrives the previous
// frame stays, and a failed fetch clears the view. Mouse events pass through. Main thread.
class SampledVideoFrameView : public QWidget {
    Q_OBJECT
public:
    explicit SampledVideoFrameView(QWidget* parent = nullptr);

    void setFrame(const QString& path, double seconds, const ClipLook& look, double maxEdge);
    void setContentMode(std::optional<ContentMode> mode);
    const QImage& image() const { return m_image; }

    // path#round(8 x seconds)#look#maxEdge truncated.
    static QString taskKey(const QString& path, double seconds, const ClipLook& look, double maxEdge);

signals:
    void frameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreviewFrameTask m_task;
    std::optional<ContentMode> m_contentMode;
    QImage m_image;
};

} // namespace velotrine
