#pragma once
// Problems found in skin files (bad XML, unknown elements, missing classes, fonts,
// colours or images). Each distinct problem is written to stderr once, as
// "uikit: FILE:LINE: MESSAGE", and kept for inspection. UI thread only.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace uikit {

// Where a control or attribute came from: a layout file and line, or empty for code.
struct SourcePlace {
    std::string file;
    int64_t line = 0;
};

class ProblemLog {
  public:
    // Reports `message` at `place` unless this exact problem was reported before.
    void Report(const SourcePlace& place, const std::string& message);

    // Every problem reported so far, formatted as written.
    const std::vector<std::string>& Reported() const { return reported_; }

    // Forgets the problems seen (a reloaded skin reports its problems afresh).
    void Clear();

  private:
    std::set<std::string> seen_;
    std::vector<std::string> reported_;
};

}  // namespace uikit
