// Webcam pipeline cost per frame: MJPEG frames of the generated camera at 1080p and 4K are
// decoded (movie picture and preview picture), converted and encoded by the webcam writer,
// one thread as the sample thread runs them; the preview window's paint of the latest
// picture. VELOTRINE_BENCH_FRAMES overrides the frames per size (default 90).

#include "BenchOptions.h"
#include "Features/Recording/WebcamPreviewWindow.h"
#include "Platform/Capture/Camera/CameraFrameDecoder.h"
#include "Platform/Capture/Camera/CameraPreviewFeed.h"
#include "Platform/Capture/Camera/GeneratedCameraBackend.h"
#include "Platform/Capture/Camera/WebcamWriterState.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;
using Clock = std::chrono::steady_clock;

namespace {

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void runSize(const char* label, QSize size, int frames)
{
    std::vector<CameraSample> samples;
    for (int index = 0; index < 8; ++index)
        samples.push_back(GeneratedCameraBackend::makeSample(size, CameraPixelFormat::mjpeg, index));
    qint64 jpegBytes = 0;
    for (const CameraSample& sample : samples)
        jpegBytes += sample.data.size();

    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("camera.mov"));
    CameraFrameDecoder decoder;
    WebcamWriterState writer;
    writer.beginWriting(path);
    double decodeMs = 0;
    double writeMs = 0;
    for (int index = 0; index < frames; ++index) {
        const CameraSample& sample = samples[std::size_t(index) % samples.size()];
        auto started = Clock::now();
        CameraFrameDecoder::Pictures pictures;
        if (!decoder.decode(sample, true, true, pictures)) {
            std::printf("%s: decode failed\n", label);
            return;
        }
        decodeMs += millisecondsSince(started);
        started = Clock::now();
        writer.append(pictures.full, index / 30.0);
        writeMs += millisecondsSince(started);
    }
    const auto finishing = Clock::now();
    const WebcamWriterState::Finished finished = writer.finishWriting();
    const double finishMs = millisecondsSince(finishing);
    const QSize movie = WebcamWriterState::movieSize(size);

    std::printf("%s: camera %dx%d MJPEG, %.0f KB/frame\n", label, size.width(), size.height(),
        double(jpegBytes) / samples.size() / 1024);
    std::printf("%s: movie %dx%d, %s\n", label, movie.width(), movie.height(),
        finished.completed ? "completed" : "NOT completed");
    std::printf("%s: decode %.2f ms/frame\n", label, decodeMs / frames);
    std::printf("%s: convert+encode %.2f ms/frame\n", label, writeMs / frames);
    std::printf("%s: total %.2f ms/frame\n", label, (decodeMs + writeMs) / frames);
    std::printf("%s: sustainable %.1f fps\n", label, 1000.0 * frames / (decodeMs + writeMs));
    std::printf("%s: writer finish %.1f ms\n", label, finishMs);
}

void runPreviewPaint(int repeats)
{
    CameraFrameDecoder decoder;
    CameraFrameDecoder::Pictures pictures;
    decoder.decode(
        GeneratedCameraBackend::makeSample(QSize(1920, 1080), CameraPixelFormat::mjpeg, 1), false, true, pictures);
    auto feed = std::make_shared<CameraPreviewFeed>();
    feed->publish(pictures.preview);
    WebcamPreviewWindow window;
    window.attach(feed, true);
    for (const int scale : { 1, 2 }) {
        QImage target(
            QSize(WebcamPreviewWindow::kSide, WebcamPreviewWindow::kSide) * scale, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(scale);
        const auto started = Clock::now();
        for (int i = 0; i < repeats; ++i) {
            QPainter painter(&target);
            window.paintPreview(painter, QRectF(0, 0, WebcamPreviewWindow::kSide, WebcamPreviewWindow::kSide));
        }
        std::printf("preview: paint at scale %d (picture %dx%d) %.3f ms\n", scale, pictures.preview.width(),
            pictures.preview.height(), millisecondsSince(started) / repeats);
    }
    window.detach();
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = std::max(8, qEnvironmentVariableIntValue("VELOTRINE_BENCH_FRAMES"));
    const int count = qEnvironmentVariableIsSet("VELOTRINE_BENCH_FRAMES") ? frames : bench::fullOrSmoke(90, 2);
    runSize("1080p", QSize(1920, 1080), count);
    if (!bench::smokeRun())
        runSize("4K", QSize(3840, 2160), count);
    runPreviewPaint(bench::fullOrSmoke(200, 1));
    return 0;
}
