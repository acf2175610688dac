#include "update/ReleaseCheck.h"

#include <ctime>

#include "app/AppContext.h"
#include "base/FileUtil.h"
#include "manifest/KeysStatement.h"
#include "manifest/ReleaseKeys.h"
#include "manifest/ReleaseStatement.h"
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

// The highest keys statement version accepted so far (0 when none), and its record.
int64_t AcceptedKeysVersion() {
    std::string text;
    int64_t version = 0;
    if (!ReadWholeFile(kAcceptedKeysRecord, &text, 64) || text.empty() || text.back() != '\n' ||
        !ParsePositiveDecimal(text.substr(0, text.size() - 1), &version)) {
        return 0;
    }
    return version;
}

// The release keys a document must be signed with: setting.json's "ReleaseKeys", or
// with root keys those of the current keys statement. False with *error set when there
// are none to trust.
bool TrustedKeys(Flow& flow, const std::string& fileName, std::vector<std::string>* keys,
                 std::string* error) {
    const GateConfig& gate = flow.Context().gate;
    const bool rooted = gate.ReleaseRootKeysSet || !gate.ReleaseRootKeys.empty();
    // An empty list or object would otherwise switch the check off unnoticed.
    if (!AnyReleaseKey(rooted ? gate.ReleaseRootKeys : gate.ReleaseKeys)) {
        *error = fileName + ": setting.json \"" + (rooted ? "ReleaseRootKeys" : "ReleaseKeys") +
                 "\" is malformed (it gives no Ed25519 public key)";
        return false;
    }
    if (!rooted) {
        *keys = gate.ReleaseKeys;
        return true;
    }
    std::string text;
    KeysStatement statement;
    if (!FetchCompanion(flow, kKeysStatementFile, &text, error) ||
        !CheckKeysStatement(gate.ReleaseRootKeys, text, int64_t(std::time(nullptr)), &statement,
                            error)) {
        *error = fileName + ": " + *error;
        return false;
    }
    // A replayed older statement would bring back the keys a rotation retired.
    const int64_t accepted = AcceptedKeysVersion();
    if (statement.version < accepted) {
        *error = fileName + ": keys statement version " + std::to_string(statement.version) +
                 " is older than the accepted version " + std::to_string(accepted);
        return false;
    }
    if (statement.version > accepted &&
        !WriteRecordFile(kAcceptedKeysRecord, std::to_string(statement.version) + "\n")) {
        *error = fileName + ": cannot write " + kAcceptedKeysRecord;
        return false;
    }
    *keys = statement.keys;
    return true;
}

}  // namespace

bool ReleasesSigned(const Flow& flow) {
    const GateConfig& gate = flow.Context().gate;
    return gate.ReleaseKeysSet || !gate.ReleaseKeys.empty() || gate.ReleaseRootKeysSet ||
           !gate.ReleaseRootKeys.empty();
}

bool FetchSignedRelease(Flow& flow, const std::string& path, const ExpectedDocument& expected,
                        const std::string& document, const std::string& installed,
                        SignedRelease* release, std::string* error) {
    const std::string& fileName = expected.file;
    std::vector<std::string> keys;
    if (!TrustedKeys(flow, fileName, &keys, error)) {
        return false;
    }
    std::string statement;
    std::string list;
    if (!FetchCompanion(flow, path + kStatementSuffix, &statement, error) ||
        !FetchCompanion(flow, path + kHashListSuffix, &list, error)) {
        return false;
    }
    if (!CheckSignedDocument(keys, expected, document, statement, list, int64_t(std::time(nullptr)),
                             release, error)) {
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
