#include "update/MoveGroup.h"

#include <algorithm>
#include <filesystem>

#include "base/FileUtil.h"
#include "platform/FileSync.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// Renames `from` over `to`, keeping the mode of the file it replaces. No sync.
bool RenameKeepingMode(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!TakeModeOf(to, from)) {
        return false;
    }
    fs::rename(from, to, ec);
    return !ec;
}

}  // namespace

void MoveGroup::Add(Move move, int64_t bytes) {
    moves_.push_back(std::move(move));
    bytes_ += bytes;
}

void MoveGroup::Commit(std::vector<Move>* done, std::vector<std::string>* failed) {
    std::vector<Move> moves;
    moves.swap(moves_);
    bytes_ = 0;
    const auto first = std::find_if(moves.begin(), moves.end(),
                                    [](const Move& move) { return !move.from.empty(); });
    // The bytes reach the disk before any name replaces an old file.
    const bool bytesDurable =
        first == moves.end() || platform::SyncVolume(fs::path(first->from).parent_path().string());
    // Per move: 1 in place, 0 renamed and waiting for the flush of the names, -1 failed.
    std::vector<int> outcome(moves.size(), 1);
    bool renamed = false;
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& move = moves[i];
        if (move.from.empty()) {
            continue;
        }
        if (bytesDurable && RenameKeepingMode(move.from, move.to)) {
            outcome[i] = 0;
            renamed = true;
        } else {
            // No volume flush here (Windows), or another volume: synced on its own.
            outcome[i] = MoveFileReplacing(move.from, move.to) ? 1 : -1;
        }
    }
    const bool namesDurable =
        !renamed || platform::SyncVolume(fs::path(first->to).parent_path().string());
    for (size_t i = 0; i < moves.size(); ++i) {
        if (outcome[i] == 1 || (outcome[i] == 0 && namesDurable)) {
            done->push_back(std::move(moves[i]));
        } else {
            failed->push_back(moves[i].name);
        }
    }
}

}  // namespace orv
