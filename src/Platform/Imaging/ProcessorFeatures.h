#pragma once

namespace velotrine {

// Whether the processor runs AVX2, for code with a hand-written AVX2 road beside a portable
// one (detected once; false off x86).
bool processorHasAvx2();

} // namespace velotrine
