// A large project: 2,000 clips, 100,000 recorded events and 50 cursor images. Encode and
// decode as the package store runs them on every autosave and open, and the copy and
// comparison every edit makes.
#include "BenchOptions.h"
#include "LargeProject.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/ParsedJson.h"
#include "Core/Utilities/Uuid.h"

#include <QByteArray>
#include <QJsonDocument>

#include <chrono>
#include <cstdio>
#include <ctime>

using namespace velotrine;
using velotrine::bench::largeProject;

namespace {

// Of every thread: long lists are read and written in parts on several threads.
double processCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The processor time of the last measurement: a shared machine's load inflates the wall time
// but not the processor time.
double lastCpuMilliseconds = 0;

template <typename Body> double milliseconds(int repeats, Body&& body)
{
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = processCpuMilliseconds();
    repeats = bench::fullOrSmoke(repeats, 1);
    for (int i = 0; i < repeats; ++i)
        body();
    const auto end = std::chrono::steady_clock::now();
    lastCpuMilliseconds = (processCpuMilliseconds() - cpuBegin) / repeats;
    return std::chrono::duration<double, std::milli>(end - begin).count() / repeats;
}

void print(const char* label, double value, const char* unit)
{
    std::printf(
        "%s: %s %s (cpu %s ms)\n", label, fixedText(value, 4).c_str(), unit, fixedText(lastCpuMilliseconds, 4).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    bench::printLoadAverage("machine load average before");
    const VelotrineProject project = largeProject();
    QByteArray text;
    // The first document of the process has no last size to go by, the autosaves after it do.
    print("encode: first records to project.json text of the process",
        milliseconds(1, [&] { text = project.toDocumentData(); }), "ms");
    // Each text let go before the next, as the package store lets go of each once written.
    print("encode: records to project.json text (2000 clips, 100000 events, 50 sprites)",
        milliseconds(5,
            [&] {
                text.clear();
                text = project.toDocumentData();
            }),
        "ms");
    std::printf("project.json size: %s MB\n", fixedText(text.size() / 1e6, 2).c_str());
    {
        JsonTextWriter writer;
        JsonWriter::write(writer, project);
        std::printf("objects whose keys were put in order while writing: %lld\n",
            static_cast<long long>(writer.reorderedObjects()));
    }
    std::shared_ptr<const ParsedJson> parsed;
    print("decode: parse the text", milliseconds(5, [&] { parsed = ParsedJson::parse(text); }), "ms");
    VelotrineProject decoded;
    print("decode: parsed text to records",
        milliseconds(5, [&] { decoded = VelotrineProject::fromJson(JsonReader::rootOf(parsed)); }), "ms");
    parsed.reset();
    print("decode from project.json text (parse and records)",
        milliseconds(5, [&] { decoded = VelotrineProject::fromDocumentData(text); }), "ms");
    if (!(decoded == project)) {
        std::printf("decoded project differs\n");
        return 1;
    }
    // The tests only ask that such a text fails; how soon is this figure.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    print("decode: refuse a text nested 100000 deep",
        milliseconds(5,
            [&] {
                try {
                    (void)ParsedJson::parse(deep);
                } catch (const std::exception&) {
                }
            }),
        "ms");
    // The tree forms, for callers that need one.
    QJsonObject tree;
    print("tree: records to JSON tree", milliseconds(3, [&] { tree = project.toJson(); }), "ms");
    print("tree: project.json text to JSON tree", milliseconds(3, [&] { tree = parseJsonDocument(text).object(); }),
        "ms");

    bool same = false;
    print("copy the project",
        milliseconds(10000,
            [&] {
                const VelotrineProject copy = project;
                same ^= copy.schemaVersion == 2;
            }),
        "ms");
    print("copy and rename (metadata.title)",
        milliseconds(10000,
            [&] {
                VelotrineProject copy = project;
                copy.metadata.title = QStringLiteral("Renamed");
                same ^= copy.metadata.title.size() == 7;
            }),
        "ms");
    print("copy and change one clip (detaches the clip list only)",
        milliseconds(200,
            [&] {
                VelotrineProject copy = project;
                copy.timeline.clips[1000].volume = 0.5;
                same ^= copy.timeline.clips[1000].volume == 0.5;
            }),
        "ms");
    print("compare a copy with the original (nothing changed)",
        milliseconds(10000,
            [&] {
                const VelotrineProject copy = project;
                same ^= copy == project;
            }),
        "ms");
    VelotrineProject changed = project;
    changed.timeline.clips[1999].volume = 0.25;
    print("compare after changing the last clip (lists compared element by element)",
        milliseconds(50, [&] { same ^= changed == project; }), "ms");
    std::printf("(checksum %d)\n", int(same));
    bench::printLoadAverage("machine load average after");
    return 0;
}
