#pragma once
// Downloaded files moved into the game folder as one group, so the disk is flushed
// twice per group instead of twice per file: the group's bytes are made durable
// together (one flush of the update folder's volume), then every file is renamed over
// its target, then the renames are made durable together (one flush of the game
// volume). Only after Commit may a record name the moved files. Where the volume cannot
// be flushed (Windows) or a file cannot be renamed (another volume), the file goes in
// through MoveFileReplacing, synced on its own.
// Worker thread.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class MoveGroup {
  public:
    // A group is committed once it holds this many bytes (the apply's time slice bounds
    // it too).
    static constexpr int64_t kMaxBytes = int64_t(256) << 20;

    struct Move {
        std::string name;  // the map name, reported back
        std::string from;  // the verified download; empty: the file is in place already
        std::string to;    // its place in the game folder
    };

    // `bytes` count towards Full. A name already in place (no `from`) passes through
    // the group only to be reported in its order.
    void Add(Move move, int64_t bytes);
    bool Empty() const { return moves_.empty(); }
    bool Full() const { return bytes_ >= kMaxBytes; }

    // Moves the group in. The files that are in place and durable go to *done, in the
    // order they were added; the names of the others to *failed (their downloads stay
    // where they were, or the file is in place but its rename may not have reached the
    // disk). Empties the group.
    void Commit(std::vector<Move>* done, std::vector<std::string>* failed);

  private:
    std::vector<Move> moves_;
    int64_t bytes_ = 0;
};

}  // namespace orv
