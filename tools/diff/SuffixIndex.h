#pragma once
// A suffix array over the old file (32-bit entries, sorted by libdivsufsort) with a
// table of bucket starts by the first two or three bytes, so a longest-match query
// binary-searches only the suffixes that share the target's first bytes. Built and
// queried on one thread; the queries are const.
#include <cstdint>
#include <memory>

namespace orv {

class SuffixIndex {
  public:
    // Largest text the 32-bit suffix array (and the patch format) can describe.
    static constexpr int64_t kMaxTextBytes = INT32_MAX - 1;

    // Sorts the suffixes of text[0, size). The text is kept by pointer and must outlive
    // the index. False when the size is out of range or memory runs out.
    bool Build(const uint8_t* text, int64_t size);

    // Length of the longest prefix of target[0, length) found in the text; *pos is where
    // it starts (0 when nothing matches).
    int64_t LongestMatch(const uint8_t* target, int64_t length, int64_t* pos) const;

    // Hints to the processor the memory a later LongestMatch for `target` reads first.
    // Step 0 fetches its bucket entry, step 1 the suffix entries, step 2 the text at
    // them; a step helps when the previous one was issued a while before. Does not
    // change any result.
    void Prefetch(const uint8_t* target, int64_t length, int step) const;

  private:
    int64_t Common(int64_t suffix, const uint8_t* target, int64_t length, int64_t from) const;
    uint32_t KeyAt(const uint8_t* bytes, int64_t available) const;

    const uint8_t* text_ = nullptr;
    int64_t size_ = 0;
    int prefixBytes_ = 2;
    std::unique_ptr<int32_t[]> suffixes_;
    // bucketStart_[k]: index in suffixes_ of the first suffix whose zero-padded first
    // prefixBytes_ bytes are k or more.
    std::unique_ptr<uint32_t[]> bucketStart_;
};

}  // namespace orv
