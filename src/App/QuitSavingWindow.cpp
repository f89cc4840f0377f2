#include "App/QuitSavingWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

QuitSavingWindow::QuitSavingWindow(const QString& projectName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(objectNameText));
    setWindowTitle(tr("Saving…"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(tr("Saving…"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* detail = new QLabel(this);
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    detail->setText(projectName.isEmpty()
            ? tr("Zephyrcut quits as soon as your edits are written.")
            : tr("Zephyrcut quits as soon as your edits to “%1” are written.").arg(projectName));
    layout->addWidget(detail);
    auto* progress = new QProgressBar(this);
    progress->setRange(0, 0); // how long a write takes is not known
    progress->setTextVisible(false);
    progress->setMaximumHeight(6);
    layout->addWidget(progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_quit = new QPushButton(tr("Quit Without Saving"), this);
    m_quit->setAutoDefault(false);
    m_quit->setToolTip(tr("Quits now: the edits since the last save are lost."));
    buttons->addWidget(m_quit);
    layout->addLayout(buttons);
    connect(m_quit, &QPushButton::clicked, this, &QuitSavingWindow::quitWithoutSavingChosen);
    setFixedWidth(360);
}

} // namespace velotrine

#include "moc_QuitSavingWindow.cpp"
