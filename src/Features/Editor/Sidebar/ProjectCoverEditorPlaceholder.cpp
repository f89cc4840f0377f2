#include "Features/Editor/Sidebar/ProjectCoverEditorPlaceholder.h"

#include "App/AppState.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Library/ProjectCoverService.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

namespace {

constexpr QSize kPreviewSize(232, 130);

} // namespace

ProjectCoverEditorPlaceholder::ProjectCoverEditorPlaceholder(AppState& state, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* caption = new QLabel(QStringLiteral("Cover"), this);
    QPalette secondary = caption->palette();
    secondary.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
    caption->setPalette(secondary);
    column->addWidget(caption);
    m_preview = new QLabel(this);
    m_preview->setFixedHeight(kPreviewSize.height());
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAutoFillBackground(true);
    QPalette plate = m_preview->palette();
    plate.setColor(QPalette::Window, VelotrineChromeContext::palette().previewPlate);
    plate.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
    m_preview->setPalette(plate);
    column->addWidget(m_preview);
    const auto button = [&](const QString& title, std::function<void()> action) {
        auto* control = new QPushButton(title, this);
        connect(control, &QPushButton::clicked, this, [action] {
            if (action)
                action();
        });
        column->addWidget(control);
    };
    button(QStringLiteral("Use Current Frame"), actions.usePlayhead);
    button(QStringLiteral("Reset to First Frame"), actions.useFirstFrame);
    button(QStringLiteral("Choose Image\u2026"), actions.chooseImage);
    connect(&m_state, &AppState::coverRevisionChanged, this, &ProjectCoverEditorPlaceholder::reload);
    connect(&m_state, &AppState::currentPackageURLChanged, this, &ProjectCoverEditorPlaceholder::reload);
    reload();
}

void ProjectCoverEditorPlaceholder::reload()
{
    ++m_loads;
    const auto& package = m_state.currentPackageURL();
    const QImage cover = package ? ProjectCoverService::loadThumbnail(*package) : QImage();
    if (cover.isNull()) {
        m_preview->setPixmap({});
        m_preview->setText(QStringLiteral("No cover yet"));
        return;
    }
    m_preview->setText({});
    m_preview->setPixmap(QPixmap::fromImage(
        cover.scaled(kPreviewSize * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace velotrine

#include "moc_ProjectCoverEditorPlaceholder.cpp"
