#pragma once

#include <QHashFunctions>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brevora {

// A hash of short byte strings (names, addresses) for the tables a full read of the library fills: Qt's
// own string hash is several times slower on them and was the largest single cost of that read. Seeded
// with the process's hash seed, so that names chosen to collide in one process do not collide in another.
inline size_t hashBytes(const void *data, size_t size)
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    const auto *bytes = static_cast<const unsigned char *>(data);
    std::uint64_t hash = std::uint64_t(qGlobalQHashSeed()) ^ (size * multiplier);
    const auto fold = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 32;
    };
    for (; size >= 8; size -= 8, bytes += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        fold(word);
    }
    if (size > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, size);
        fold(word);
    }
    // The final mix of MurmurHash3: every input bit reaches the low bits that pick a table slot.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33;
    return size_t(hash);
}

// For standard containers keyed by views into text that the stored values hold.
struct StringViewHash
{
    size_t operator()(QStringView text) const noexcept
    {
        return hashBytes(text.data(), size_t(text.size()) * sizeof(QChar));
    }
};

} // namespace brevora
