#include "Features/Editor/Sidebar/ProjectCoverEditor.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/LucideImage.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/NumberText.h"
#include "Features/MediaPreviews/ProjectCoverService.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// The cover picture filling a rounded box, cropped and centred, or the image icon.
class ProjectCoverPreviewBox : public QWidget {
public:
    ProjectCoverPreviewBox(const QImage* image, QWidget* parent)
        : QWidget(parent)
        , m_image(image)
    {
        setFixedHeight(ProjectCoverEditor::kPreviewHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, 8, 8);
        painter.fillPath(shape, palette.elevated);
        if (!m_image->isNull()) {
            painter.save();
            painter.setClipPath(shape);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QSizeF filled = QSizeF(m_image->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(box.center().x() - filled.width() / 2, box.center().y() - filled.height() / 2,
                                  filled.width(), filled.height()),
                *m_image);
            painter.restore();
        } else {
            LucideIcon::paint(painter, Lucide::Icon::image, QRectF(box.center() - QPointF(12, 12), QSizeF(24, 24)), 2,
                palette.secondaryLabel);
        }
        QPainterPath inner;
        inner.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        painter.setPen(QPen(palette.hairline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(inner);
    }

private:
    const QImage* m_image;
};

QPushButton* coverButton(Lucide::Icon icon, const QString& title, const std::function<void()>& action, QWidget* parent)
{
    auto* button = new QPushButton(LucideImage::make(icon, 14), title, parent);
    button->setIconSize(QSize(14, 14));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFont(VelotrineTheme::systemFont(11, QFont::Normal));
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action)
            action();
    });
    return button;
}

} // namespace

ProjectCoverEditor::ProjectCoverEditor(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("projectCoverEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(plainLabel(QStringLiteral("Cover"), VelotrineTheme::systemFont(11, QFont::Normal),
        &VelotrinePalette::secondaryLabel, this));
    m_box = new ProjectCoverPreviewBox(&m_preview, this);
    m_box->setObjectName(QStringLiteral("coverPreview"));
    column->addWidget(m_box);
    m_source
        = plainLabel(QString(), VelotrineTheme::systemFont(10, QFont::Normal), &VelotrinePalette::tertiaryLabel, this);
    m_source->setObjectName(QStringLiteral("coverSource"));
    column->addWidget(m_source);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    m_usePlayhead = coverButton(Lucide::Icon::scan, QStringLiteral("Use Current Frame"), m_actions.usePlayhead, this);
    m_usePlayhead->setToolTip(QStringLiteral("Set the library cover to the frame under the playhead"));
    m_chooseImage
        = coverButton(Lucide::Icon::images, QStringLiteral("Choose Image\u2026"), m_actions.chooseImage, this);
    m_useFirstFrame
        = coverButton(Lucide::Icon::rotateCcw, QStringLiteral("Reset to First Frame"), m_actions.useFirstFrame, this);
    for (QPushButton* button : { m_usePlayhead, m_chooseImage, m_useFirstFrame })
        buttons->addWidget(button);
    column->addLayout(buttons);
    setInputs(std::nullopt, ProjectCover {}, 0);
}

QString ProjectCoverEditor::coverIdentity(
    const std::optional<QString>& packageURL, const ProjectCover& cover, int revision)
{
    return QStringList { enumName(cover.source), shortestFractionalQText(cover.frameTime),
        cover.customRelativePath.value_or(QString()), packageURL.value_or(QString()), QString::number(revision) }
        .join(QLatin1Char('-'));
}

QString ProjectCoverEditor::sourceText(const ProjectCover& cover)
{
    switch (cover.source) {
    case ProjectCover::Source::frame:
        return QStringLiteral("Scene at ") + fixedQText(cover.frameTime, 1) + QStringLiteral("s");
    case ProjectCover::Source::custom:
        return QStringLiteral("Custom image");
    case ProjectCover::Source::automatic:
        break;
    }
    return QStringLiteral("Default \u00B7 first frame of the timeline");
}

void ProjectCoverEditor::setInputs(const std::optional<QString>& packageURL, const ProjectCover& cover, int revision)
{
    m_packageURL = packageURL;
    m_cover = cover;
    m_revision = revision;
    m_source->setText(sourceText(cover));
    m_useFirstFrame->setVisible(cover.source != ProjectCover::Source::automatic);
    m_identity = coverIdentity(packageURL, cover, revision);
    if (isVisible())
        scheduleReload();
}

void ProjectCoverEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleReload();
}

void ProjectCoverEditor::scheduleReload()
{
    if (m_loadedIdentity == m_identity || m_reloadScheduled)
        return;
    // Several changes within one turn load once.
    m_reloadScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_reloadScheduled = false;
        if (m_loadedIdentity != m_identity)
            reloadPreview();
    });
}

void ProjectCoverEditor::reloadPreview()
{
    ++m_loads;
    m_loadedIdentity = m_identity;
    m_preview = m_packageURL ? ProjectCoverService::loadThumbnail(*m_packageURL) : QImage();
    m_box->update();
}

} // namespace velotrine

#include "moc_ProjectCoverEditor.cpp"
