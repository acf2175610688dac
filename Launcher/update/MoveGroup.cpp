#include "update/MoveGroup.h"

#include <filesystem>

#include "base/FileUtil.h"
#include "platform/FileSync.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// Renames `from` over `to`, keeping the mode of the file it replaces. No sync.
bool RenameKeepingMode(const std::string& from, const std::string& to) {
    std::error_code ec;
    const fs::file_status old = fs::status(to, ec);
    if (fs::is_regular_file(old)) {
        fs::permissions(from, old.permissions(), ec);
        if (ec) {
            return false;
        }
    }
    fs::rename(from, to, ec);
    return !ec;
}

}  // namespace

void MoveGroup::Add(Move move, int64_t bytes) {
    moves_.push_back(std::move(move));
    bytes_ += bytes;
}

void MoveGroup::Commit(std::vector<std::string>* moved, std::vector<std::string>* failed) {
    std::vector<Move> moves;
    moves.swap(moves_);
    bytes_ = 0;
    if (moves.empty()) {
        return;
    }
    // The bytes reach the disk before any name replaces an old file.
    if (!platform::SyncVolume(fs::path(moves.front().from).parent_path().string())) {
        for (const Move& move : moves) {
            failed->push_back(move.name);
        }
        return;
    }
    std::vector<const Move*> renamed;
    for (const Move& move : moves) {
        if (RenameKeepingMode(move.from, move.to)) {
            renamed.push_back(&move);
        } else if (MoveFileReplacing(move.from, move.to)) {
            moved->push_back(move.name);
        } else {
            failed->push_back(move.name);
        }
    }
    if (renamed.empty()) {
        return;
    }
    const bool durable =
        platform::SyncVolume(fs::path(renamed.front()->to).parent_path().string());
    for (const Move* move : renamed) {
        (durable ? moved : failed)->push_back(move->name);
    }
}

}  // namespace orv
