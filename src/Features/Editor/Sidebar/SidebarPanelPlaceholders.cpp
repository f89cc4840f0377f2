#include "Features/Editor/Sidebar/SidebarPanelPlaceholders.h"

#include "App/AppState.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QLabel* wrappedLabel(const QString& text, QWidget* parent, bool secondary = false)
{
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(true);
    if (secondary)
        setLabelColor(label, VelotrineChromeContext::palette().secondaryLabel);
    return label;
}

void clear(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

QVBoxLayout* paddedColumn(QWidget* widget)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    return column;
}

} // namespace

MediaBinPlaceholder::MediaBinPlaceholder(
    AppState& state, std::function<void(const MediaReference&)> onRemove, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_onRemove(std::move(onRemove))
{
    m_rows = paddedColumn(this);
    connect(&m_state, &AppState::currentProjectChanged, this, &MediaBinPlaceholder::rebuild);
    rebuild();
}

void MediaBinPlaceholder::rebuild()
{
    clear(m_rows);
    const auto& project = m_state.currentProject();
    if (!project || project->media.isEmpty())
        m_rows->addWidget(wrappedLabel(QStringLiteral("No media in this project"), this, true));
    if (project) {
        for (const MediaReference& media : project->media) {
            auto* row = new QWidget(this);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(wrappedLabel(media.relativePath.section(u'/', -1), row), 1);
            auto* remove = new QPushButton(QStringLiteral("Remove\u2026"), row);
            connect(remove, &QPushButton::clicked, this, [this, media] {
                if (m_onRemove)
                    m_onRemove(media);
            });
            line->addWidget(remove);
            m_rows->addWidget(row);
        }
    }
    m_rows->addStretch(1);
}

} // namespace velotrine

#include "moc_SidebarPanelPlaceholders.cpp"
