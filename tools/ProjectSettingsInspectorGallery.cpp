#include "tools/ProjectSettingsInspectorGallery.h"

#include "Features/Editor/Inspector/ProjectEffects/InteractionSoundsInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/KeyDisplayInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamInspector.h"

namespace velotrine::tool {

namespace {

WebcamInspector* galleryWebcamInspector(const WebcamLayout& layout)
{
    WebcamInspectorInputs inputs;
    inputs.layout = layout;
    inputs.clip.id = QUuid::createUuid();
    inputs.clip.track = TrackKind::camera;
    inputs.clip.kind = ClipKind::cameraVideo;
    inputs.clip.duration = MediaTime(6);
    inputs.clip.transform = layout.transform(inputs.canvasAspect);
    return new WebcamInspector(inputs);
}

InteractionSoundsInspector* gallerySoundsInspector(bool clicks, bool typing)
{
    InteractionSoundsInspectorInputs inputs;
    inputs.settings.clicksEnabled = clicks;
    inputs.settings.clickStyle = ClickSoundStyle::soft;
    inputs.settings.typingEnabled = typing;
    inputs.settings.typingStyle = TypingSoundStyle::mechanical;
    return new InteractionSoundsInspector(inputs);
}

} // namespace

QList<InspectorGalleryFixture> projectSettingsInspectorGalleryFixtures()
{
    QList<InspectorGalleryFixture> fixtures;
    fixtures.append({ QStringLiteral("webcam-defaults"), [] { return galleryWebcamInspector(WebcamLayout {}); } });
    fixtures.append({ QStringLiteral("webcam-sync-grow"), [] {
                         WebcamLayout layout;
                         layout.syncWithZoom = true;
                         layout.invertZoomSync = true;
                         layout.corner = WebcamLayout::Corner::topLeft;
                         layout.shape = WebcamLayout::Shape::portrait;
                         layout.size = 0.29;
                         return galleryWebcamInspector(layout);
                     } });
    fixtures.append({ QStringLiteral("webcam-no-motion"), [] {
                         WebcamLayout layout;
                         layout.entrance = WebcamLayout::Motion::none;
                         layout.exit = WebcamLayout::Motion::none;
                         layout.shape = WebcamLayout::Shape::circle;
                         return galleryWebcamInspector(layout);
                     } });
    fixtures.append({ QStringLiteral("key-display"), [] {
                         KeyDisplayInspectorInputs inputs;
                         return new KeyDisplayInspector(inputs);
                     } });
    fixtures.append({ QStringLiteral("sounds-both-on"), [] { return gallerySoundsInspector(true, true); } });
    fixtures.append({ QStringLiteral("sounds-typing-off"), [] { return gallerySoundsInspector(true, false); } });
    fixtures.append({ QStringLiteral("sounds-both-off"), [] { return gallerySoundsInspector(false, false); } });
    return fixtures;
}

} // namespace velotrine::tool
