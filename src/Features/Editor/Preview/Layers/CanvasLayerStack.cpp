#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"

#include <map>
#include <utility>

namespace velotrine {

namespace {

QString entryName(TrackKind track, const QString& identity) { return QString::number(int(track)) + u'/' + identity; }

// The kept records by identity and kind: one clip may have two records in a lane (a title
// with a shape style is drawn as its shape and as its text).
using KeptRecords = std::map<std::pair<QString, CanvasLayerKind>, std::unique_ptr<CanvasLayerView>>;

void keep(KeptRecords& kept, std::unique_ptr<CanvasLayerView> record)
{
    std::pair<QString, CanvasLayerKind> key { record->identity(), record->kind() };
    kept.emplace(std::move(key), std::move(record));
}

// `kept`, the record of `fresh`'s identity and kind, with the fresh inputs.
std::unique_ptr<CanvasLayerView> adopted(
    std::unique_ptr<CanvasLayerView> kept, std::unique_ptr<CanvasLayerView> fresh, CanvasStackReport& report)
{
    kept->adopt(std::move(*fresh));
    ++report.kept;
    return kept;
}

// Moves `fresh` into the kept record of its identity and kind (adopting its inputs) or keeps
// it as a new record.
std::unique_ptr<CanvasLayerView> reconciled(
    std::unique_ptr<CanvasLayerView> fresh, KeptRecords& previous, const QString& name, CanvasStackReport& report)
{
    const auto found = previous.find({ fresh->identity(), fresh->kind() });
    if (found != previous.end() && found->second) {
        std::unique_ptr<CanvasLayerView> kept = std::move(found->second);
        previous.erase(found);
        return adopted(std::move(kept), std::move(fresh), report);
    }
    report.made.append(name);
    return fresh;
}

bool sameRecord(const CanvasLayerView& kept, const CanvasLayerView& fresh)
{
    return kept.kind() == fresh.kind() && kept.identity() == fresh.identity();
}

} // namespace

CanvasStackReport CanvasLayerStack::reconcile(CanvasStackPlan plan)
{
    CanvasStackReport report;
    if (!m_hasIdentity || plan.identity != m_identity) {
        report.discardedAll = m_hasIdentity;
        for (auto& [track, records] : m_tracks) {
            for (const auto& record : records)
                report.dropped.append(entryName(track, record->identity()));
        }
        if (m_top)
            report.dropped.append(QStringLiteral("top/") + m_top->identity());
        m_tracks.clear();
        m_top.reset();
        m_identity = plan.identity;
        m_hasIdentity = true;
    }

    std::map<TrackKind, std::vector<std::unique_ptr<CanvasLayerView>>> tracks;
    m_order.clear();
    for (CanvasStackPlan::Track& track : plan.tracks) {
        m_order.append(track.track);
        std::vector<std::unique_ptr<CanvasLayerView>> old;
        if (auto found = m_tracks.find(track.track); found != m_tracks.end()) {
            old = std::move(found->second);
            m_tracks.erase(found);
        }
        std::vector<std::unique_ptr<CanvasLayerView>> records;
        records.reserve(track.elements.size());
        // A step keeps the track's records in their order: each is taken where it lies until
        // one differs, and the rest are found by identity.
        std::size_t next = 0;
        KeptRecords previous;
        const auto keepTheRest = [&] {
            for (; next < old.size(); ++next)
                if (old[next])
                    keep(previous, std::move(old[next]));
        };
        for (auto& fresh : track.elements) {
            if (!fresh)
                continue;
            if (next < old.size() && old[next] && sameRecord(*old[next], *fresh)) {
                records.push_back(adopted(std::move(old[next++]), std::move(fresh), report));
                continue;
            }
            keepTheRest();
            const QString name = entryName(track.track, fresh->identity());
            records.push_back(reconciled(std::move(fresh), previous, name, report));
        }
        keepTheRest();
        for (auto it = previous.begin(); it != previous.end(); ++it) {
            if (it->second)
                report.dropped.append(entryName(track.track, it->first.first));
        }
        tracks[track.track] = std::move(records);
    }
    for (auto& [track, records] : m_tracks) {
        for (const auto& record : records)
            report.dropped.append(entryName(track, record->identity()));
    }
    m_tracks = std::move(tracks);

    if (plan.top) {
        KeptRecords previous;
        if (m_top)
            keep(previous, std::move(m_top));
        const QString name = QStringLiteral("top/") + plan.top->identity();
        m_top = reconciled(std::move(plan.top), previous, name, report);
        for (auto it = previous.begin(); it != previous.end(); ++it) {
            if (it->second)
                report.dropped.append(QStringLiteral("top/") + it->first.first);
        }
    } else if (m_top) {
        report.dropped.append(QStringLiteral("top/") + m_top->identity());
        m_top.reset();
    }
    return report;
}

QList<const CanvasLayerView*> CanvasLayerStack::trackLayers(TrackKind track) const
{
    QList<const CanvasLayerView*> layers;
    if (auto found = m_tracks.find(track); found != m_tracks.end()) {
        for (const auto& record : found->second)
            layers.append(record.get());
    }
    return layers;
}

QList<const CanvasLayerView*> CanvasLayerStack::layers() const
{
    QList<const CanvasLayerView*> all;
    for (TrackKind track : m_order)
        all += trackLayers(track);
    if (m_top)
        all.append(m_top.get());
    return all;
}

QList<FrameLayer> CanvasLayerStack::frameLayers() const
{
    QList<FrameLayer> frame;
    for (const CanvasLayerView* layer : layers())
        layer->appendFrameLayers(frame);
    return frame;
}

int CanvasLayerStack::size() const
{
    int count = m_top ? 1 : 0;
    for (const auto& [track, records] : m_tracks)
        count += int(records.size());
    return count;
}

} // namespace velotrine
