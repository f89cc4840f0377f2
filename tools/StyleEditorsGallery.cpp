#include "tools/StyleEditorsGallery.h"

#include "App/DesignSystem/Motion/KeyframeBulkList.h"
#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "Core/Models/CanvasGradientPresets.h"
#include "Features/Editor/Style/CanvasGradientEditor.h"
#include "Features/Editor/Style/CombineOpControl.h"
#include "Features/Editor/Style/CustomColorSheet.h"
#include "Features/Editor/Style/GradientStopBar.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Features/Editor/Style/InAppOptionalColorSelector.h"
#include "tools/WidgetPng.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace velotrine::tool {

namespace {

constexpr int kGalleryInspectorWidth = 360;

std::unique_ptr<QWidget> galleryColumn()
{
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(18);
    return page;
}

bool saveGalleryPage(QWidget& page, int height, const QString& path, QTextStream& out, QTextStream& err)
{
    page.setFixedWidth(kGalleryInspectorWidth);
    page.layout()->activate();
    page.resize(kGalleryInspectorWidth, height > 0 ? height : page.sizeHint().height());
    page.show();
    QApplication::processEvents();
    page.layout()->activate();
    // No field shows a caret: the picture is of the controls at rest.
    if (QWidget* focused = page.focusWidget())
        focused->clearFocus();
    return saveWidgetPng(page, path, out, err, 50);
}

InAppColorSelector* gallerySelector(
    QWidget* page, const QString& label, const QString& hex, std::optional<double> opacity = std::nullopt)
{
    InAppColorSelector::Options options;
    options.label = label;
    options.bindsOpacity = opacity.has_value();
    auto* selector = new InAppColorSelector(options, page);
    selector->setHex(hex);
    if (opacity)
        selector->setOpacity(*opacity);
    page->layout()->addWidget(selector);
    return selector;
}

// The gradient editor of `spec`, echoing its own edits like a host.
std::unique_ptr<QWidget> galleryEditor(
    const CanvasGradientSpec& spec, const std::function<void(CanvasGradientEditor&)>& select = {})
{
    std::unique_ptr<QWidget> page = galleryColumn();
    auto* editor = new CanvasGradientEditor(page.get());
    editor->setSpec(spec);
    QObject::connect(editor, &CanvasGradientEditor::specEdited, editor,
        [editor](const CanvasGradientSpec& edited) { editor->setSpec(edited); });
    page->layout()->addWidget(editor);
    page->setFixedWidth(kGalleryInspectorWidth);
    page->show();
    page->layout()->activate();
    if (select)
        select(*editor);
    return page;
}

QLabel* galleryCaption(QWidget* page, const QString& text)
{
    auto* label = new QLabel(text, page);
    label->setTextFormat(Qt::PlainText);
    page->layout()->addWidget(label);
    return label;
}

// The easing editors at 320 (with "Bounce", its first handle above the plot; without the
// pace and with an empty footer), the combine row enabled and disabled, and the chip with
// its menu open.
bool saveMotionGallery(const std::function<QString(const char*)>& file, QTextStream& out, QTextStream& err)
{
    std::unique_ptr<QWidget> easingPage = galleryColumn();
    MotionEasingEditor::Options paced;
    paced.footer = QStringLiteral("Easing shapes the move into this key.");
    auto* bounce = new MotionEasingEditor(paced, easingPage.get());
    bounce->setFixedWidth(320);
    bounce->setValues(ZoomEasing::bezier, 1.4, { 0.34, 1.4, 0.64, 1 });
    easingPage->layout()->addWidget(bounce);
    MotionEasingEditor::Options plain;
    plain.showPace = false;
    auto* noPace = new MotionEasingEditor(plain, easingPage.get());
    noPace->setFixedWidth(320);
    noPace->setValues(ZoomEasing::easeInOut, 1, {});
    easingPage->layout()->addWidget(noPace);
    if (!saveGalleryPage(*easingPage, 0, file("style-easing"), out, err))
        return false;

    std::unique_ptr<QWidget> combinePage = galleryColumn();
    galleryCaption(combinePage.get(), QStringLiteral("Combine"));
    auto* row = new CombineOpControl(CombineOpControl::Style::iconRow, combinePage.get());
    row->setSelectedOp(ShapeBooleanOp::subtract);
    combinePage->layout()->addWidget(row);
    auto* dimmed = new CombineOpControl(CombineOpControl::Style::iconRow, combinePage.get());
    dimmed->setSelectedOp(ShapeBooleanOp::intersect);
    dimmed->setEnabled(false);
    combinePage->layout()->addWidget(dimmed);
    auto* chip = new CombineOpControl(CombineOpControl::Style::toolbarChip, combinePage.get());
    chip->setSelectedOp(ShapeBooleanOp::exclude);
    combinePage->layout()->addWidget(chip);
    if (!saveGalleryPage(*combinePage, 0, file("style-combine"), out, err))
        return false;
    chip->menu()->popup(chip->chip()->mapToGlobal(QPoint(0, chip->chip()->height() + 2)));
    QApplication::processEvents();
    const bool saved = saveWidgetPng(*chip->menu(), file("style-combine-menu"), out, err, 50);
    chip->menu()->hide();
    return saved;
}

} // namespace

bool saveStyleEditorsGallery(const QDir& dir, const QString& tag, QTextStream& out, QTextStream& err)
{
    auto file
        = [&](const char* name) { return dir.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name), tag)); };

    std::unique_ptr<QWidget> colors = galleryColumn();
    gallerySelector(colors.get(), QStringLiteral("Fill"), QStringLiteral("#FF8800"));
    gallerySelector(colors.get(), QString(), QStringLiteral("#3366CC"));
    gallerySelector(colors.get(), QStringLiteral("Stroke"), QStringLiteral("#00000000"));
    gallerySelector(colors.get(), QStringLiteral("Shadow"), QStringLiteral("#FF000080"));
    gallerySelector(colors.get(), QStringLiteral("Opacity"), QStringLiteral("#FFFFFF"), 0.4);
    auto* none = new InAppOptionalColorSelector(QStringLiteral("Outline"), QStringLiteral("#FFFFFF"), colors.get());
    colors->layout()->addWidget(none);
    auto* color = new InAppOptionalColorSelector(QString(), QStringLiteral("#FFFFFF"), colors.get());
    color->setHex(QStringLiteral("#7DD3FC"));
    colors->layout()->addWidget(color);
    if (!saveGalleryPage(*colors, 0, file("style-colors"), out, err))
        return false;

    auto holder = std::make_unique<QWidget>();
    auto* sheet = new CustomColorSheet(holder.get());
    sheet->setColor(QColor(255, 120, 40, 160));
    sheet->setWindowModality(Qt::NonModal);
    sheet->show();
    QApplication::processEvents();
    if (!saveWidgetPng(*sheet, file("style-sheet"), out, err, 50))
        return false;

    CanvasGradientSpec linear = CanvasGradientPresets::linear().at(2).spec;
    linear.presetID = CanvasGradientPresets::linear().at(2).id;
    linear.stops.append(CanvasGradientStop(QStringLiteral("#FFFFFF80"), 0.62));
    linear.stops = linear.sortedStops();
    double translucent = 0;
    for (const CanvasGradientStop& stop : linear.stops) {
        if (stop.colorHex == QLatin1String("#FFFFFF80"))
            translucent = stop.location;
    }
    std::unique_ptr<QWidget> linearPage = galleryEditor(linear, [translucent](CanvasGradientEditor& editor) {
        // Select the translucent stop as a press on its handle does.
        GradientStopBar* bar = editor.stopBar();
        const QPointF at = CanvasGradientEditorModel::stopHandleCentre(translucent, bar->width());
        for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &event);
        }
    });
    if (!saveGalleryPage(*linearPage, 0, file("style-gradient-linear"), out, err))
        return false;

    CanvasGradientSpec radial = CanvasGradientPresets::radial().at(4).spec;
    std::unique_ptr<QWidget> radialPage = galleryEditor(radial);
    if (!saveGalleryPage(*radialPage, 0, file("style-gradient-radial"), out, err))
        return false;

    CanvasGradientSpec mesh = CanvasGradientPresets::mesh().at(1).spec;
    mesh.presetID = CanvasGradientPresets::mesh().at(1).id;
    if (mesh.meshPoints.size() > 1)
        mesh.meshPoints[1].x = 1; // a handle cut at the map's edge
    std::unique_ptr<QWidget> meshPage = galleryEditor(mesh);
    if (!saveGalleryPage(*meshPage, 0, file("style-gradient-mesh"), out, err))
        return false;

    std::unique_ptr<QWidget> keysPage = galleryColumn();
    auto* keyList = new KeyframeBulkList(keysPage.get());
    QList<LayerKeyframe> keys;
    const double times[] = { 0, 1.5, 3.25, 5, 62.4, 75.25 };
    for (double time : times) {
        LayerKeyframe key;
        key.id = QUuid::createUuid();
        key.time = time;
        keys.append(key);
    }
    keyList->setKeys(keys);
    keyList->setSummary([](const LayerKeyframe& key) {
        return key.time < 4 ? QStringLiteral("Position · Scale 100%") : QStringLiteral("Rotation −12° · Opacity 80%");
    });
    keyList->setSelectedIDs({ keys[1].id, keys[4].id });
    keysPage->layout()->addWidget(keyList);
    if (!saveGalleryPage(*keysPage, 0, file("style-keyframes"), out, err))
        return false;
    return saveMotionGallery(file, out, err);
}

} // namespace velotrine::tool
