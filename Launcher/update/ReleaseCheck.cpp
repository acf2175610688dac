#include "update/ReleaseCheck.h"

#include <ctime>

#include "app/AppContext.h"
#include "manifest/ReleaseKeys.h"
#include "transfer/DownloadEngine.h"
#include "update/Flow.h"

namespace orv {

namespace {

// Fetches one companion file; false with *error set when it cannot be had.
bool FetchCompanion(Flow& flow, const std::string& path, std::string* text, std::string* error) {
    const RequestAnswer answer = flow.Engine().Requests().DownloadMemory(path, "");
    if (!answer.answered || answer.code < 0) {
        *error = path + " could not be fetched (" + answer.message + ")";
        return false;
    }
    *text = answer.body;
    return true;
}

}  // namespace

bool ReleasesSigned(const Flow& flow) {
    const GateConfig& gate = flow.Context().gate;
    return gate.ReleaseKeysSet || !gate.ReleaseKeys.empty();
}

bool FetchSignedRelease(Flow& flow, const std::string& path, const ExpectedDocument& expected,
                        const std::string& document, const std::string& installed,
                        SignedRelease* release, std::string* error) {
    const std::string& fileName = expected.file;
    if (!AnyReleaseKey(flow.Context().gate.ReleaseKeys)) {
        // An empty list or object would otherwise switch the check off unnoticed.
        *error = fileName +
                 ": setting.json \"ReleaseKeys\" is malformed (it gives no Ed25519 public key)";
        return false;
    }
    std::string statement;
    std::string list;
    if (!FetchCompanion(flow, path + kStatementSuffix, &statement, error) ||
        !FetchCompanion(flow, path + kHashListSuffix, &list, error)) {
        return false;
    }
    if (!CheckSignedDocument(flow.Context().gate.ReleaseKeys, expected, document, statement, list,
                             int64_t(std::time(nullptr)), release, error)) {
        return false;
    }
    if (installed.empty()) {
        return true;
    }
    const int order = CompareReleaseVersions(release->version, installed);
    if (order == -1) {
        *error = fileName + ": signed version " + release->version +
                 " is older than the installed version " + installed;
        return false;
    }
    if (order == -2) {
        *error = fileName + ": signed version " + release->version +
                 " cannot be ordered against the installed version " + installed;
        return false;
    }
    return true;
}

}  // namespace orv
