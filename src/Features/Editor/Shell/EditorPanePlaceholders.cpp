#include "Features/Editor/Shell/EditorPanePlaceholders.h"

#include "App/AppState.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/TrackKind.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Editor/Shell/EditorController.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>
#include <cmath>

namespace velotrine {

namespace {

constexpr int kHeaderHeight = 40;

const std::array<EditorLeftPanel, 5>& kPanels = kEditorLeftPanels;

// The open panel's header sits first, its body fills what the other four headers leave.
QRect rowRect(int index, int openIndex, int width, int height)
{
    const int closedRows = openIndex >= 0 ? int(kPanels.size()) - 1 : int(kPanels.size());
    const int body = openIndex >= 0 ? std::max(0, height - closedRows * kHeaderHeight - kHeaderHeight) : 0;
    int y = 0;
    for (int i = 0; i < index; ++i)
        y += kHeaderHeight + (i == openIndex ? body : 0);
    return QRect(0, y, width, kHeaderHeight + (index == openIndex ? body : 0));
}

// The open panel's place in the list, or -1.
int openPanelIndex(const EditorState& state)
{
    for (int i = 0; i < int(kPanels.size()); ++i)
        if (state.expandedPanel == kPanels[size_t(i)])
            return i;
    return -1;
}

void drawText(QPainter& painter, const QRectF& box, const QString& text, int pixelSize, const QColor& color,
    Qt::Alignment alignment, QFont::Weight weight = QFont::Normal)
{
    painter.setFont(VelotrineTheme::systemFont(pixelSize, weight));
    painter.setPen(color);
    painter.drawText(box, int(alignment) | Qt::TextSingleLine,
        QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, box.width()));
}

void connectRepaint(QWidget* widget, EditorController& controller)
{
    QObject::connect(&controller, &EditorController::stateChanged, widget, qOverload<>(&QWidget::update));
    QObject::connect(
        &VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, widget, qOverload<>(&QWidget::update));
}

} // namespace

EditorSidebarPlaceholder::EditorSidebarPlaceholder(EditorController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("editorSidebar"));
    connectRepaint(this, controller);
}

void EditorSidebarPlaceholder::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), withOpacity(palette.elevated, 0.5 * palette.elevated.alphaF()));
    const int openIndex = openPanelIndex(m_controller.state());
    for (int i = 0; i < int(kPanels.size()); ++i) {
        const QRect row = rowRect(i, openIndex, width(), height());
        const QRect header(row.left(), row.top(), row.width(), kHeaderHeight);
        if (i == openIndex)
            painter.fillRect(header, withOpacity(palette.brandAccent, 0.10));
        drawText(painter, header.adjusted(16, 0, -16, 0), EditorLeftPanels::title(kPanels[size_t(i)]), 13,
            palette.primaryLabel, Qt::AlignLeft | Qt::AlignVCenter, QFont::DemiBold);
        if (i == openIndex && row.height() > kHeaderHeight + 24)
            drawText(painter, QRectF(row.left() + 16, header.bottom() + 12, row.width() - 32, 20),
                QStringLiteral("This panel is on its way."), 12, palette.secondaryLabel, Qt::AlignLeft | Qt::AlignTop);
        painter.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), palette.hairline);
    }
}

void EditorSidebarPlaceholder::mousePressEvent(QMouseEvent* event)
{
    const int openIndex = openPanelIndex(m_controller.state());
    for (int i = 0; i < int(kPanels.size()); ++i) {
        const QRect row = rowRect(i, openIndex, width(), height());
        if (!QRect(row.left(), row.top(), row.width(), kHeaderHeight).contains(event->position().toPoint()))
            continue;
        const EditorLeftPanel panel = kPanels[size_t(i)];
        m_controller.mutate([panel](EditorState& state) {
            state.expandedPanel = state.expandedPanel == panel ? std::nullopt : std::optional(panel);
        });
        return;
    }
}

EditorPreviewPlaceholder::EditorPreviewPlaceholder(EditorController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("editorPreview"));
    connectRepaint(this, controller);
    connect(&controller, &EditorController::playheadChanged, this, qOverload<>(&QWidget::update));
    connect(&controller.app(), &AppState::currentProjectChanged, this, qOverload<>(&QWidget::update));
}

QString EditorPreviewPlaceholder::clockText(double seconds)
{
    const double clamped = std::max(0.0, seconds);
    const int minutes = int(clamped / 60);
    const double rest = clamped - minutes * 60;
    const QString secondsText = fixedQText(rest, 2);
    return QString::number(minutes) + QLatin1Char(':') + (rest < 10 ? QStringLiteral("0") : QString()) + secondsText;
}

void EditorPreviewPlaceholder::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette.canvasGutter);
    constexpr int kBarHeight = 44;
    const QRectF stage(16, 16, width() - 32, height() - kBarHeight - 32);
    const double aspect = m_controller.sheets().canvasAspect();
    if (stage.width() > 8 && stage.height() > 8 && aspect > 0) {
        QSizeF plate(stage.width(), stage.width() / aspect);
        if (plate.height() > stage.height())
            plate = QSizeF(stage.height() * aspect, stage.height());
        const QRectF box(stage.center().x() - plate.width() / 2, stage.center().y() - plate.height() / 2, plate.width(),
            plate.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.previewPlate);
        painter.drawRoundedRect(box, 6, 6);
        drawText(painter, box.adjusted(0, 0, 0, -14), QStringLiteral("Preview"), 15,
            withOpacity(palette.primaryLabel, 0.75 * palette.primaryLabel.alphaF()), Qt::AlignCenter, QFont::DemiBold);
        drawText(painter, box.adjusted(0, 22, 0, 0), clockText(m_controller.state().playhead), 13,
            palette.secondaryLabel, Qt::AlignCenter);
    }
    const QRectF bar(0, height() - kBarHeight, width(), kBarHeight);
    painter.fillRect(bar, palette.surface);
    painter.fillRect(QRectF(0, bar.top(), width(), 1), palette.hairline);
    const EditorState& state = m_controller.state();
    drawText(painter, bar.adjusted(16, 0, -16, 0),
        clockText(state.playhead) + (state.isPlaying ? QStringLiteral("  ·  Playing") : QStringLiteral("  ·  Paused")),
        12, palette.primaryLabel, Qt::AlignLeft | Qt::AlignVCenter);
    drawText(painter, bar.adjusted(16, 0, -16, 0), QStringLiteral("Pointer over canvas: no"), 12,
        palette.secondaryLabel, Qt::AlignRight | Qt::AlignVCenter);
}

EditorInspectorPlaceholder::EditorInspectorPlaceholder(EditorController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("editorInspector"));
    connectRepaint(this, controller);
    connect(&controller, &EditorController::stateChanged, this, &EditorInspectorPlaceholder::syncTitle);
    connect(&controller.app(), &AppState::currentProjectChanged, this, &EditorInspectorPlaceholder::syncTitle);
    // The lines read the project too: an undo that keeps the title still changes them.
    connect(&controller.app(), &AppState::currentProjectChanged, this, qOverload<>(&QWidget::update));
    m_title = titleFor(controller);
}

QString EditorInspectorPlaceholder::titleFor(const EditorController& controller)
{
    const std::optional<QUuid> focused = controller.state().selection.focusedClipID();
    const std::optional<VelotrineProject>& project = controller.app().currentProject();
    if (!focused || !project)
        return QStringLiteral("Project");
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.id == *focused)
            return clip.label.value_or(displayName(clip.kind));
    return QStringLiteral("Project");
}

QList<std::pair<QString, QString>> EditorInspectorPlaceholder::linesFor(const EditorController& controller)
{
    const EditorState& state = controller.state();
    const std::optional<VelotrineProject>& project = controller.app().currentProject();
    if (!project)
        return {};
    QStringList picked;
    const auto count = [&picked](qsizetype n, const char* one, const char* many) {
        if (n > 0)
            picked.append(QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many));
    };
    count(state.selection.clipIDs().size(), "clip", "clips");
    count(state.selection.zoomIDs().size(), "zoom", "zooms");
    count(state.selection.markerIDs().size(), "bookmark", "bookmarks");
    count(state.selection.keyframeIDs().size(), "keyframe", "keyframes");
    count(state.selection.transitionID() ? 1 : 0, "transition", "transitions");
    const QString selection = picked.isEmpty() ? QStringLiteral("Nothing") : picked.join(QStringLiteral(" · "));

    const auto clock = [](double seconds) { return EditorPreviewPlaceholder::clockText(seconds); };
    if (state.selection.focusedClipID())
        for (const TimelineClip& clip : project->timeline.clips) {
            if (clip.id != *state.selection.focusedClipID())
                continue;
            const QString lane = displayName(clip.track)
                + (clip.layerIndex > 0 ? QStringLiteral(" · layer ") + QString::number(clip.layerIndex) : QString());
            return { { QStringLiteral("Kind"), displayName(clip.kind) }, { QStringLiteral("Lane"), lane },
                { QStringLiteral("Start"), clock(clip.start.seconds) },
                { QStringLiteral("Duration"), clock(clip.duration.seconds) },
                { QStringLiteral("Selected"), selection } };
        }
    return { { QStringLiteral("Canvas"),
                 QString::number(project->canvas.width) + QStringLiteral(" × ")
                     + QString::number(project->canvas.height) },
        { QStringLiteral("Duration"), clock(project->timeline.duration().seconds) },
        { QStringLiteral("Clips"), QString::number(project->timeline.clips.size()) },
        { QStringLiteral("Selected"), selection } };
}

void EditorInspectorPlaceholder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_controller.resetInspectorSections();
}

void EditorInspectorPlaceholder::syncTitle()
{
    const QString title = titleFor(m_controller);
    if (title == m_title)
        return;
    m_title = title;
    m_controller.resetInspectorSections();
    update();
}

void EditorInspectorPlaceholder::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(palette.elevated, 0.5 * palette.elevated.alphaF()));
    const QRectF header(0, 0, width(), 44);
    drawText(painter, header.adjusted(16, 0, -16, 0), m_title, 14, palette.primaryLabel,
        Qt::AlignLeft | Qt::AlignVCenter, QFont::DemiBold);
    painter.fillRect(QRectF(0, header.bottom(), width(), 1), palette.hairline);
    constexpr double kNameWidth = 84;
    constexpr double kLineHeight = 24;
    double y = header.bottom() + 14;
    for (const auto& [name, value] : linesFor(m_controller)) {
        drawText(painter, QRectF(16, y, kNameWidth, kLineHeight), name, 12, palette.secondaryLabel,
            Qt::AlignLeft | Qt::AlignVCenter);
        drawText(painter, QRectF(16 + kNameWidth, y, width() - 32 - kNameWidth, kLineHeight), value, 12,
            palette.primaryLabel, Qt::AlignLeft | Qt::AlignVCenter);
        y += kLineHeight;
    }
    drawText(painter, QRectF(16, y + 12, width() - 32, 20),
        QStringLiteral("The inspector for the selection shows here."), 12, palette.secondaryLabel,
        Qt::AlignLeft | Qt::AlignTop);
}

} // namespace velotrine

#include "moc_EditorPanePlaceholders.cpp"
