#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Features/Editor/Framing/CropSheetBase.h"

#include <QRectF>

namespace velotrine {

// "Crop Recording": the crop of the main screen recording under the playhead, drawn on a
// still of the picture the main clip plays there. Apply hands out the sanitised rectangle
// and the pixel aspect of the crop the host will store; nothing changes the project here.
// Main thread.
class CropEditorSheet : public CropSheetBase {
    Q_OBJECT

public:
    using ApplyCallback = std::function<void(const QRectF& rect, double cropPixelAspect)>;

    CropEditorSheet(const QString& packageURL, const VelotrineProject& project, double playhead, ApplyCallback onApply,
        std::function<void()> onCancel, QWidget* parent = nullptr);

    void apply() override;

    // The file the stage shows, if any (the source, else its proxy), and the size it is
    // measured at.
    const std::optional<QString>& picturePath() const { return m_picturePath; }
    double sourceSeconds() const { return m_sourceSeconds; }

    // The opening crop: the main clip's crop, else the canvas crop, else (0.08, 0.08, 0.84, 0.84).
    static QRectF initialCropRect(const VelotrineProject& project, double playhead);
    // The main clip the stage shows at the playhead (freeze frames aside), and its media.
    static std::optional<TimelineClip> pictureClip(const VelotrineProject& project, double playhead);
    static std::optional<MediaReference> pictureMedia(const VelotrineProject& project, double playhead);
    // W × H of the media shown, else the capture size (each at least 2).
    static QSizeF mediaSize(const VelotrineProject& project, const std::optional<MediaReference>& media);

protected:
    std::optional<double> ratioOf(const QString& raw) const override;

private:
    void loadPicture(const QString& packageURL, double playhead);

    VelotrineProject m_project;
    ApplyCallback m_onApply;
    std::optional<QString> m_picturePath;
    double m_sourceSeconds = 0;
};

} // namespace velotrine
