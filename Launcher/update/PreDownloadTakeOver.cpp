// Taking files over from a pre-download of the target version: a rename within the
// volume, with the resume record of a partial file, so the engine continues it.
#include <cstdio>

#include "base/FileUtil.h"
#include "base/PathUtil.h"
#include "manifest/FileMd5.h"
#include "manifest/MapPath.h"
#include "transfer/ResumeRecord.h"
#include "update/DownloadFilesState.h"

namespace orv {

namespace {

void RemoveWithRecord(const std::string& path) {
    std::remove(path.c_str());
    std::remove(ResumeRecordPath(path).c_str());
}

// Moves S (complete or partial) to D. A complete S counts when moved (and verified);
// a partial one brings its record along and still needs the transfer. The record reaches
// D before the file does and leaves S after it, so a crash never leaves a partial file
// without its record, where it would pass for a complete one.
bool MoveOver(const std::string& source, const std::string& target, const std::string& md5,
              bool complete, bool verify) {
    CreateParentDirectories(target);
    std::remove(ResumeRecordPath(target).c_str());
    if (!complete && !CopyFileReplacing(ResumeRecordPath(source), ResumeRecordPath(target))) {
        return false;
    }
    if (!MoveFileReplacing(source, target)) {
        if (!complete) {
            std::remove(ResumeRecordPath(target).c_str());
        }
        return false;
    }
    if (!complete) {
        std::remove(ResumeRecordPath(source).c_str());
        return false;
    }
    return !verify || FileHasMd5(target, md5);
}

}  // namespace

bool TakeFromPreDownload(const std::string& preDownloadFolder, const std::string& updateFolder,
                         const std::string& localName, const std::string& md5, bool verify) {
    std::string target;
    // Pre-download files are named by their MD5; anything else is no such file.
    if (!IsMd5Text(md5) || !ResolveMapPath(updateFolder, localName, &target, nullptr)) {
        return false;
    }
    const std::string source = JoinPath(preDownloadFolder, md5);
    if (!FileExists(source)) {
        return false;
    }
    const bool complete = !FileExists(ResumeRecordPath(source));
    if (!FileExists(target)) {
        return MoveOver(source, target, md5, complete, verify);
    }
    if (HasMatchingResumeRecord(target, md5)) {
        if (!complete) {
            return false;
        }
        RemoveWithRecord(target);
        return MoveOver(source, target, md5, true, verify);
    }
    if (FileExists(ResumeRecordPath(target))) {
        RemoveWithRecord(target);
        return MoveOver(source, target, md5, complete, verify);
    }
    return false;
}

bool HoldsTakenFile(const std::string& path, const std::string& md5) {
    return FileExists(path) && !FileExists(ResumeRecordPath(path)) && FileHasMd5(path, md5);
}

}  // namespace orv
