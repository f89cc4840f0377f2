#pragma once

#include <QtGlobal>

#include <functional>

namespace velotrine {

// Long lists of records (a recording's pointer events) are read and written in parts on
// several threads at once. Lists shorter than kParallelListMinimum stay on the caller's thread.
inline constexpr qsizetype kParallelListMinimum = 4096;

// How many parts a list of `count` items is worth: 1 below kParallelListMinimum, else up to
// four (leaving the other cores to the user interface and the recorder), never more than the
// machine's cores.
int parallelPartsFor(qsizetype count);

// The items [begin, end) of part `part` of `parts` over `count` items: near-equal, in order.
struct PartRange {
    qsizetype begin;
    qsizetype end;
};
PartRange partRange(qsizetype count, int parts, int part);

// Runs body(part) for every part in [0, parts), each on its own thread (part 0 on the caller's),
// and waits for all. A part's exception is kept; once all finished, the one of the lowest
// part that failed is rethrown: as a loop over the parts in order would have failed.
void runInParts(int parts, const std::function<void(int part)>& body);

} // namespace velotrine
