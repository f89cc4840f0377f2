// The library's project grid: 300 cards with 1920×1080 JPEG covers in a 1480×920 window.
// Prints the time until every card in view shows its cover, the longest main-thread stall
// then and while scrolling through the whole grid, and how many covers were decoded.
#include "BenchOptions.h"
#include "Features/Library/ProjectCoverThumbs.h"
#include "Features/Library/ProjectGridView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace velotrine;

namespace {

// The library's projects.
int rowCount() { return bench::fullOrSmoke(300, 6); }
// The grid's share of a 1480×920 library window: the sidebar and its divider, the header.
constexpr int kGridWidth = 1480 - 228 - 1;
constexpr int kGridHeight = 920 - 61;

QByteArray coverJpeg(int index)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 160, 220));
    gradient.setColorAt(1, QColor::fromHsv((index * 37 + 120) % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 82);
    return bytes;
}

QList<ProjectSummary> writeRows(const QString& folder)
{
    // A few distinct pictures, written under every package.
    QList<QByteArray> covers;
    for (int index = 0; index < 6; ++index)
        covers.append(coverJpeg(index));
    QList<ProjectSummary> rows;
    for (int index = 0; index < rowCount(); ++index) {
        const QString package = QDir(folder).filePath(QStringLiteral("Project %1.zephyrcut").arg(index));
        QDir().mkpath(package + QStringLiteral("/Thumbnails"));
        QFile file(package + QStringLiteral("/Thumbnails/cover.jpg"));
        if (file.open(QIODevice::WriteOnly))
            file.write(covers.at(index % covers.size()));
        rows.append(ProjectSummary { package, QStringLiteral("Project %1").arg(index),
            QDateTime::currentDateTime().addSecs(-index * 3600), true, 12'345'678 + index, 61.0 + index });
    }
    return rows;
}

// The main thread's processor time in milliseconds: on a shared machine the wall-clock
// stalls also hold the time other programs ran.
double threadMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Stall {
    double wallMs = 0;
    double cpuMs = 0;
    void note(double wall, double cpu)
    {
        wallMs = std::max(wallMs, wall);
        cpuMs = std::max(cpuMs, cpu);
    }
};

// Runs the event loop once, painting what is due.
void turn(Stall& stall)
{
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadMs();
    QApplication::processEvents();
    stall.note(double(clock.nsecsElapsed()) / 1e6, threadMs() - cpu);
}

bool allVisibleShown(ProjectGridView& grid, ProjectCoverThumbs& thumbs)
{
    const auto [first, last] = grid.visibleRange();
    for (int index = first; index < last; ++index) {
        const QSize size = grid.cardRect(index).size();
        if (thumbs.cover(grid.rows().at(index), QSize(size.width() - 52, ProjectGridView::kCoverHeight)).isNull())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QList<ProjectSummary> rows = writeRows(folder.path());

    ProjectGridView grid;
    ProjectCoverThumbs thumbs;
    QObject::connect(&thumbs, &ProjectCoverThumbs::coverReady, &grid, &ProjectGridView::refreshCovers);
    QObject::connect(&grid, &ProjectGridView::visibleRowsChanged, &thumbs, &ProjectCoverThumbs::setVisibleRows);
    grid.setCoverSource([&](const ProjectSummary& row, QSize size) { return thumbs.cover(row, size); });
    grid.resize(kGridWidth, kGridHeight);

    QElapsedTimer clock;
    clock.start();
    grid.setRows(rows);
    grid.show();
    Stall opening;
    while (!allVisibleShown(grid, thumbs) && clock.elapsed() < 20000)
        turn(opening);
    const double shownMs = double(clock.nsecsElapsed()) / 1e6;
    const auto [first, last] = grid.visibleRange();
    std::printf("visible cards: %d\n", last - first);
    std::printf("time until every visible card shows its cover: %.1f ms\n", shownMs);
    std::printf("longest main-thread stall until then: %.2f ms\n", opening.wallMs);
    std::printf("longest main-thread processor time in one turn until then: %.2f ms\n", opening.cpuMs);
    std::printf("covers decoded for the first view: %d\n", thumbs.readCount());

    // Scroll through the whole grid a wheel step at a time, painting each position.
    QScrollBar* bar = grid.verticalScrollBar();
    Stall scroll;
    int steps = 0;
    for (int position = 0; position <= bar->maximum(); position += 120) {
        QElapsedTimer step;
        step.start();
        const double cpu = threadMs();
        bar->setValue(position);
        grid.viewport()->repaint();
        QApplication::processEvents();
        scroll.note(double(step.nsecsElapsed()) / 1e6, threadMs() - cpu);
        ++steps;
    }
    // Let the last reads land.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < bench::fullOrSmoke(1500, 100))
        turn(scroll);
    std::printf("longest main-thread stall while scrolling (%d steps): %.2f ms\n", steps, scroll.wallMs);
    std::printf("longest main-thread processor time in one scroll step: %.2f ms\n", scroll.cpuMs);
    std::printf("covers decoded after scrolling through %d cards: %d\n", rowCount(), thumbs.readCount());
    return 0;
}
