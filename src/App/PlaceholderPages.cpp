#include "App/PlaceholderPages.h"

#include "App/AppState.h"
#include "App/DesignSystem/EmptyStateView.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel* quiet(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

LibraryPlaceholderPage::LibraryPlaceholderPage(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("libraryPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(16);
    auto* header = new QHBoxLayout();
    header->addWidget(heading(tr("Projects"), this));
    header->addStretch(1);
    auto* create = new QPushButton(tr("New Project…"), this);
    create->setObjectName(QStringLiteral("newProjectButton"));
    connect(create, &QPushButton::clicked, this, [this] { m_state.setNewProjectPresented(true); });
    header->addWidget(create);
    layout->addLayout(header);

    m_rows = new QListWidget(this);
    m_rows->setObjectName(QStringLiteral("projectRows"));
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setUniformItemSizes(true);
    QPalette rowsPalette = m_rows->palette();
    rowsPalette.setColor(QPalette::Base, rowsPalette.color(QPalette::Window));
    m_rows->setPalette(rowsPalette);
    connect(m_rows, &QListWidget::itemActivated, this,
        [this](QListWidgetItem* item) { m_state.openProject(item->data(Qt::UserRole).toString()); });
    layout->addWidget(m_rows, 1);
    m_empty = new EmptyStateView(
        tr("No Projects Yet"), tr("Record your screen or start a blank project."), tr("New Project…"),
        [this] { m_state.setNewProjectPresented(true); }, this);
    layout->addWidget(m_empty, 1);

    connect(&m_state, &AppState::projectsChanged, this, &LibraryPlaceholderPage::refreshRows);
    refreshRows();
}

void LibraryPlaceholderPage::refreshRows()
{
    m_rows->clear();
    for (const ProjectSummary& row : m_state.projects()) {
        auto* item = new QListWidgetItem(row.title.isEmpty() ? tr("Untitled") : row.title, m_rows);
        item->setData(Qt::UserRole, row.url);
        item->setToolTip(row.url);
        item->setSizeHint(QSize(0, 36));
    }
    m_rows->setVisible(!m_state.projects().isEmpty());
    m_empty->setVisible(m_state.projects().isEmpty());
}

EditorPlaceholderPage::EditorPlaceholderPage(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("editorPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    m_title = heading(QString(), this);
    layout->addWidget(m_title);
    layout->addWidget(quiet(tr("The editor opens here."), this), 1);
    const auto showTitle
        = [this] { m_title->setText(m_state.currentProject() ? m_state.currentProject()->metadata.title : QString()); };
    connect(&m_state, &AppState::currentProjectChanged, this, showTitle);
    showTitle();
}

NewProjectPlaceholderSheet::NewProjectPlaceholderSheet(
    std::function<void(const NewProjectRequest&)> create, QWidget* parent)
    : QDialog(parent)
    , m_create(std::move(create))
{
    setObjectName(QStringLiteral("newProjectSheet"));
    setWindowTitle(tr("New Project"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* form = new QFormLayout();
    m_title = new QLineEdit(tr("Untitled Project"), this);
    m_width = new QSpinBox(this);
    m_width->setRange(2, 7680);
    m_width->setValue(1920);
    m_height = new QSpinBox(this);
    m_height->setRange(2, 4320);
    m_height->setValue(1080);
    m_duration = new QDoubleSpinBox(this);
    m_duration->setRange(1, 3600);
    m_duration->setValue(10);
    m_duration->setSuffix(tr(" s"));
    form->addRow(tr("Title"), m_title);
    form->addRow(tr("Width"), m_width);
    form->addRow(tr("Height"), m_height);
    form->addRow(tr("Duration"), m_duration);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* confirm = buttons->addButton(tr("Create"), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("createButton"));
    confirm->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const NewProjectRequest request { m_title->text(), m_width->value(), m_height->value(), m_duration->value() };
        accept();
        if (m_create)
            m_create(request);
    });
    layout->addWidget(buttons);
}

} // namespace velotrine

#include "moc_PlaceholderPages.cpp"
