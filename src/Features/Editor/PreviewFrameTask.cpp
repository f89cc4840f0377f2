#include "Features/Editor/PreviewFrameTask.h"

#include "Platform/Imaging/BoundedImageReader.h"
#include "Render/Layers/ClipLookFilters.h"

namespace velotrine {

PreviewFrameTask::PreviewFrameTask(QWidget* owner)
    : m_owner(owner)
{
}

QString PreviewFrameTask::lookText(const ClipLook& look)
{
    QString text = QStringLiteral("ClipLook(");
    const std::pair<const char*, double> values[] = { { "brightness", look.brightness }, { "contrast", look.contrast },
        { "saturation", look.saturation }, { "warmth", look.warmth }, { "vignette", look.vignette },
        { "blur", look.blur }, { "fisheye", look.fisheye } };
    for (const auto& [name, value] : values) {
        if (text.size() > 9)
            text += QStringLiteral(", ");
        text += QLatin1String(name) + QStringLiteral(": ") + QString::number(value, 'g', 17);
    }
    return text + u')';
}

void PreviewFrameTask::request(const QString& key, Source source, const QString& path, double seconds, double maxEdge,
    const ClipLook& look, std::function<void(const QImage&)> done)
{
    if (m_asked && key == m_key)
        return;
    m_key = key;
    m_asked = true;
    const std::uint64_t ticket = m_generation.next();
    QPointer<QWidget> owner = m_owner;
    const auto deliver = [owner, look, done = std::move(done)](const QImage& frame) {
        if (!owner)
            return;
        done(frame.isNull() ? QImage() : ClipLookFilters::gradedNSImage(frame, look));
    };
    if (source == Source::imageFile) {
        const std::optional<QImage> still = readBoundedImageFile(path);
        deliver(still.value_or(QImage()));
        return;
    }
    PreviewFrameGrabber::shared().request(path, seconds, maxEdge, m_generation, ticket, deliver);
}

void PreviewFrameTask::cancel()
{
    m_generation.next();
    m_asked = false;
    m_key.clear();
}

} // namespace velotrine
