#include "DiffScan.h"

#include <algorithm>

namespace orv {

namespace {

// A new match must beat the current alignment by more than this many bytes to start a
// new tuple (bsdiff's rule).
constexpr int64_t kMinGain = 8;
// After this many searches in a row that find nothing past the end of an earlier match
// (a match sliding along repetitive data), the scan skips to that end. Without the cap
// such data costs time quadratic in the match length.
constexpr int kMaxSlides = 64;
// Positions between the stages of fetching a search's memory ahead.
constexpr int64_t kPrefetchDistance = 6;
// A stretch of the add range where new and old differ almost everywhere (changed
// content, not shifted numbers) goes to the extra block as it is: the diff of unrelated
// bytes compresses no better than the new bytes, and zlib codes long runs of such bytes
// far better in one piece than scattered between the zero runs of the diff block.
constexpr int64_t kMinStretch = 256;
constexpr int64_t kStretchGap = 16;  // this many equal bytes in a row end a stretch

class Scanner {
  public:
    Scanner(const uint8_t* oldBytes, int64_t oldSize, const uint8_t* newBytes, int64_t newSize,
            const SuffixIndex& index, std::vector<DiffTuple>* tuples)
        : old_(oldBytes),
          oldSize_(oldSize),
          new_(newBytes),
          newSize_(newSize),
          index_(index),
          tuples_(tuples) {}

    void Run() {
        while (scan_ < newSize_) {
            scan_ += len_;
            const int64_t oldScore = FindNextMatch();
            if (len_ != oldScore || scan_ == newSize_) {
                EmitTuple();
            }
        }
    }

  private:
    // True when new[i] equals the old byte at the current alignment.
    bool Aligned(int64_t i) const {
        const int64_t o = i + lastOffset_;
        return o >= 0 && o < oldSize_ && old_[o] == new_[i];
    }

    // Moves scan_ to the next match worth a tuple (or one the current alignment already
    // covers); returns the number of bytes the current alignment gets right over it.
    int64_t FindNextMatch() {
        int64_t oldScore = 0;
        int64_t scored = scan_;  // oldScore covers [scan_, scored)
        int64_t spanEnd = 0;
        int slides = 0;
        while (scan_ < newSize_) {
            PrefetchAhead();
            len_ = index_.LongestMatch(new_ + scan_, newSize_ - scan_, &pos_);
            for (; scored < scan_ + len_; ++scored) {
                oldScore += Aligned(scored) ? 1 : 0;
            }
            if ((len_ == oldScore && len_ != 0) || len_ > oldScore + kMinGain) {
                break;
            }
            oldScore -= Aligned(scan_) ? 1 : 0;
            if (len_ > 0 && scan_ + len_ <= spanEnd) {
                ++slides;
            } else {
                slides = 0;
                spanEnd = std::max(spanEnd, scan_ + len_);
            }
            if (slides < kMaxSlides) {
                ++scan_;
                continue;
            }
            for (int64_t i = scan_ + 1; i < spanEnd; ++i) {
                oldScore -= Aligned(i) ? 1 : 0;
            }
            scan_ = spanEnd;
            slides = 0;
        }
        return oldScore;
    }

    // Searches at consecutive positions touch unrelated memory; fetching it in stages a
    // few positions ahead hides most of the waiting.
    void PrefetchAhead() const {
        for (int step = 0; step < 3; ++step) {
            const int64_t at = scan_ + kPrefetchDistance * (3 - step);
            if (at < newSize_) {
                index_.Prefetch(new_ + at, newSize_ - at, step);
            }
        }
    }

    // Length of the best forward extension from the last match: bytes that agree with
    // the old file more often than not.
    int64_t ForwardLength() const {
        int64_t same = 0;
        int64_t best = 0;
        int64_t length = 0;
        for (int64_t i = 0; lastScan_ + i < scan_ && lastPos_ + i < oldSize_;) {
            same += old_[lastPos_ + i] == new_[lastScan_ + i] ? 1 : 0;
            ++i;
            if (same * 2 - i > best * 2 - length) {
                best = same;
                length = i;
            }
        }
        return length;
    }

    // Length of the best backward extension of the new match.
    int64_t BackwardLength() const {
        if (scan_ >= newSize_) {
            return 0;
        }
        int64_t same = 0;
        int64_t best = 0;
        int64_t length = 0;
        for (int64_t i = 1; scan_ >= lastScan_ + i && pos_ >= i; ++i) {
            same += old_[pos_ - i] == new_[scan_ - i] ? 1 : 0;
            if (same * 2 - i > best * 2 - length) {
                best = same;
                length = i;
            }
        }
        return length;
    }

    // Emits a tuple for each changed stretch of the add range [lastScan_, lastScan_ +
    // length): the bytes before it are added, the stretch is copied, and the old
    // position skips it, so the alignment goes on after it. Returns the length of the
    // add range the emitted tuples cover.
    int64_t SplitChangedStretches(int64_t length) {
        int64_t done = 0;
        int64_t i = 0;
        while (i < length) {
            if (new_[lastScan_ + i] == old_[lastPos_ + i]) {
                ++i;
                continue;
            }
            const int64_t start = i;
            int64_t end = i;
            int64_t differing = 0;
            for (int64_t same = 0; i < length && same < kStretchGap; ++i) {
                if (new_[lastScan_ + i] == old_[lastPos_ + i]) {
                    ++same;
                } else {
                    same = 0;
                    ++differing;
                    end = i + 1;
                }
            }
            if (end - start >= kMinStretch && differing * 4 >= (end - start) * 3) {
                tuples_->push_back({start - done, end - start, end - start});
                done = end;
            }
            i = end;
        }
        return done;
    }

    void EmitTuple() {
        int64_t lenf = ForwardLength();
        int64_t lenb = BackwardLength();
        // Where both extensions claim the same new bytes, split them where the forward
        // one stops being the better fit.
        if (lastScan_ + lenf > scan_ - lenb) {
            const int64_t overlap = (lastScan_ + lenf) - (scan_ - lenb);
            int64_t score = 0;
            int64_t best = 0;
            int64_t split = 0;
            for (int64_t i = 0; i < overlap; ++i) {
                score +=
                    new_[lastScan_ + lenf - overlap + i] == old_[lastPos_ + lenf - overlap + i];
                score -= new_[scan_ - lenb + i] == old_[pos_ - lenb + i];
                if (score > best) {
                    best = score;
                    split = i + 1;
                }
            }
            lenf += split - overlap;
            lenb -= split;
        }
        const int64_t split = SplitChangedStretches(lenf);
        tuples_->push_back(
            {lenf - split, (scan_ - lenb) - (lastScan_ + lenf), (pos_ - lenb) - (lastPos_ + lenf)});
        lastScan_ = scan_ - lenb;
        lastPos_ = pos_ - lenb;
        lastOffset_ = pos_ - scan_;
    }

    const uint8_t* old_;
    const int64_t oldSize_;
    const uint8_t* new_;
    const int64_t newSize_;
    const SuffixIndex& index_;
    std::vector<DiffTuple>* tuples_;
    int64_t scan_ = 0;
    int64_t len_ = 0;
    int64_t pos_ = 0;
    int64_t lastScan_ = 0;
    int64_t lastPos_ = 0;
    int64_t lastOffset_ = 0;
};

}  // namespace

void ScanDiff(const uint8_t* oldBytes, int64_t oldSize, const uint8_t* newBytes, int64_t newSize,
              const SuffixIndex& index, std::vector<DiffTuple>* tuples) {
    tuples->clear();
    Scanner(oldBytes, oldSize, newBytes, newSize, index, tuples).Run();
}

}  // namespace orv
