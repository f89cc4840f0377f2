#pragma once

#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Features/Editor/Framing/CropSheetBase.h"

namespace velotrine {

// "Crop Image" or "Crop Layer": the content crop of one image or movie layer. Apply hands
// back the clip with the crop in its pose and every keyframe, its fit set to cover and its
// frame reshaped to the stored crop's pixel aspect; nothing changes the project here.
// Main thread.
class LayerCropEditorSheet : public CropSheetBase {
    Q_OBJECT

public:
    using ApplyCallback = std::function<void(const TimelineClip& edited)>;

    LayerCropEditorSheet(const QString& packageURL, const MediaReference& media, const TimelineClip& clip,
        double playhead, double canvasAspect, ApplyCallback onApply, std::function<void()> onCancel,
        QWidget* parent = nullptr);

    void apply() override;

    const std::optional<QString>& picturePath() const { return m_picturePath; }
    double sourceSeconds() const { return m_sourceSeconds; }

    // The media's size, each side at least 2; 1920 × 1080 where it has none.
    static QSizeF mediaSize(const MediaReference& media);
    // The crop the sheet opens on: the sampled pose's, the base pose's, the first keyed one's,
    // else (0.05, 0.05, 0.9, 0.9).
    static QRectF initialCropRect(const TimelineClip& clip, double playhead);
    // sourceIn + max(playhead − start, 0) × max(speed, 0.05).
    static double sourceSeconds(const TimelineClip& clip, double playhead);
    // The edited clip for a sanitised selection on a W × H picture.
    static TimelineClip croppedClip(const TimelineClip& clip, const QRectF& rect, QSizeF media, double canvasAspect);

protected:
    std::optional<double> ratioOf(const QString& raw) const override;

private:
    MediaReference m_media;
    TimelineClip m_clip;
    double m_canvasAspect;
    ApplyCallback m_onApply;
    std::optional<QString> m_picturePath;
    double m_sourceSeconds = 0;
};

} // namespace velotrine
