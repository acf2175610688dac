#include "SuffixIndex.h"

#include <divsufsort.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace orv {

namespace {

// Texts of this size or more use three-byte buckets (a 64 MiB table); smaller ones two.
constexpr int64_t kThreeByteBucketsFrom = int64_t(1) << 24;

// Number of equal bytes at the start of a[0, length) and b[0, length), eight at a time.
int64_t CommonPrefix(const uint8_t* a, const uint8_t* b, int64_t length) {
    int64_t i = 0;
    while (i + 8 <= length) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            return i + __builtin_ctzll(x ^ y) / 8;
        }
        i += 8;
    }
    while (i < length && a[i] == b[i]) {
        ++i;
    }
    return i;
}

}  // namespace

uint32_t SuffixIndex::KeyAt(const uint8_t* bytes, int64_t available) const {
    uint32_t key = 0;
    for (int j = 0; j < prefixBytes_; ++j) {
        key = key << 8 | (j < available ? bytes[j] : 0u);
    }
    return key;
}

bool SuffixIndex::Build(const uint8_t* text, int64_t size) {
    if (size < 0 || size > kMaxTextBytes) {
        return false;
    }
    text_ = text;
    size_ = size;
    prefixBytes_ = size >= kThreeByteBucketsFrom ? 3 : 2;
    const size_t buckets = size_t(1) << (8 * prefixBytes_);
    suffixes_.reset(new (std::nothrow) int32_t[size_t(size) + 1]);
    bucketStart_.reset(new (std::nothrow) uint32_t[buckets + 1]());
    if (!suffixes_ || !bucketStart_) {
        return false;
    }
    if (size > 0 && divsufsort(text, suffixes_.get(), saidx_t(size)) != 0) {
        return false;
    }
    // Zero-padded keys never decrease along the sorted suffixes, so counting the keys and
    // summing them gives each bucket's first index. The key rolls along the text.
    const uint32_t mask = uint32_t(buckets - 1);
    uint32_t key = KeyAt(text, size);
    for (int64_t i = 0; i < size; ++i) {
        ++bucketStart_[key + 1];
        const int64_t next = i + prefixBytes_;
        key = ((key << 8) | (next < size ? text[next] : 0u)) & mask;
    }
    for (size_t k = 1; k <= buckets; ++k) {
        bucketStart_[k] += bucketStart_[k - 1];
    }
    return true;
}

void SuffixIndex::Prefetch(const uint8_t* target, int64_t length, int step) const {
    if (size_ == 0 || length < prefixBytes_) {
        return;
    }
    const uint32_t key = KeyAt(target, length);
    if (step == 0) {
        __builtin_prefetch(&bucketStart_[key]);
        return;
    }
    const int64_t lo = bucketStart_[key];
    const int64_t hi = int64_t(bucketStart_[key + 1]) - 1;
    if (hi < lo) {
        return;
    }
    const int64_t mid = lo + (hi - lo) / 2;
    if (step == 1) {
        __builtin_prefetch(&suffixes_[lo]);
        __builtin_prefetch(&suffixes_[mid]);
        __builtin_prefetch(&suffixes_[hi]);
        return;
    }
    // The bounds, the middle and the two probes that can follow it.
    __builtin_prefetch(text_ + suffixes_[lo]);
    __builtin_prefetch(text_ + suffixes_[lo + (mid - lo) / 2]);
    __builtin_prefetch(text_ + suffixes_[mid]);
    __builtin_prefetch(text_ + suffixes_[mid + (hi - mid) / 2]);
    __builtin_prefetch(text_ + suffixes_[hi]);
}

int64_t SuffixIndex::Common(int64_t suffix, const uint8_t* target, int64_t length,
                            int64_t from) const {
    const int64_t start = suffixes_[suffix];
    const int64_t limit = std::min(size_ - start, length);
    return from + CommonPrefix(text_ + start + from, target + from, limit - from);
}

int64_t SuffixIndex::LongestMatch(const uint8_t* target, int64_t length, int64_t* pos) const {
    *pos = 0;
    if (size_ == 0 || length <= 0) {
        return 0;
    }
    int64_t lo = 0;
    int64_t hi = size_ - 1;
    if (length >= prefixBytes_) {
        const uint32_t key = KeyAt(target, length);
        if (bucketStart_[key] < bucketStart_[key + 1]) {
            lo = bucketStart_[key];
            hi = int64_t(bucketStart_[key + 1]) - 1;
        }
    }
    // Binary search for the target's place between lo and hi; the longest match is one
    // of the two neighbours of that place. Bytes both bounds share with the target are
    // not compared again.
    int64_t lcpLo = Common(lo, target, length, 0);
    int64_t lcpHi = lo == hi ? lcpLo : Common(hi, target, length, 0);
    while (hi - lo > 1 && lcpLo < length && lcpHi < length) {
        const int64_t mid = lo + (hi - lo) / 2;
        const int64_t lcp = Common(mid, target, length, std::min(lcpLo, lcpHi));
        const int64_t at = suffixes_[mid] + lcp;
        if (lcp < length && (at == size_ || text_[at] < target[lcp])) {
            lo = mid;
            lcpLo = lcp;
        } else {
            hi = mid;
            lcpHi = lcp;
        }
    }
    if (lcpHi > lcpLo) {
        *pos = suffixes_[hi];
        return lcpHi;
    }
    *pos = suffixes_[lo];
    return lcpLo;
}

}  // namespace orv
