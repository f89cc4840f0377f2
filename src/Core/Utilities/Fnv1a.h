#pragma once

#include <QByteArrayView>

#include <bit>
#include <cstdint>

namespace velotrine {

// 64-bit FNV-1a with the published offset basis and prime. Content ids that are stored in
// files (captured cursor images) are made with it, so the constants and the byte order of
// `fnv1aMixWord` must never change.
inline constexpr std::uint64_t kFnv1aOffsetBasis = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t kFnv1aPrime = 0x100000001b3ULL;

constexpr std::uint64_t fnv1a64(QByteArrayView bytes, std::uint64_t hash = kFnv1aOffsetBasis)
{
    for (const char byte : bytes) {
        hash ^= std::uint8_t(byte);
        hash *= kFnv1aPrime;
    }
    return hash;
}

// Folds a whole 64-bit word in one step (exclusive-or, then multiply), as the cursor id does
// with the bit patterns of its hot-spot values.
constexpr std::uint64_t fnv1aMixWord(std::uint64_t hash, std::uint64_t word) { return (hash ^ word) * kFnv1aPrime; }

constexpr std::uint64_t fnv1aMixDouble(std::uint64_t hash, double value)
{
    return fnv1aMixWord(hash, std::bit_cast<std::uint64_t>(value));
}

} // namespace velotrine
