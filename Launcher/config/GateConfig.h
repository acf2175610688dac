#pragma once
// Where the launcher finds its servers (setting.json), the package label
// (extra_config.txt), and the address lists of directory answers.
#include <cstdint>
#include <string>
#include <vector>

#include "config/LanguageTable.h"

namespace orv {

struct GateConfig {
    // The distribution channel: "TW" (the default) or "Global" (see LanguageTable.h);
    // any other value keeps the default.
    std::string Channel = kDefaultChannel;
    std::string GateKey;
    std::vector<std::string> GateURLs;
    bool QaGate = false;
    bool DisableAutoEnterGame = false;
    std::vector<std::string> DlcURLs;
    std::string ActivityURL;
    int32_t RefreshInterval = 0;
    int32_t UpdateInterval = 0;
    std::string TrackURL;
    // Replace the built-in attribution and public IP-echo endpoints when not empty (a
    // private deployment, tests). Absent keys leave them empty.
    std::string AttributionURL;
    std::string IpEchoURL;
    // A CA bundle file the transfer engine trusts instead of the system's store (for
    // tests and private content networks). TLS verification stays on either way.
    std::string CaBundle;
    // Ed25519 public keys (PEM text or base64 of the raw 32 bytes) of which one must
    // have signed every version map and patch list the launcher accepts.
    std::vector<std::string> ReleaseKeys;
    // True when setting.json has the key "ReleaseKeys" at all, whatever its value: then
    // releases are checked, and a value that gives no usable key refuses every one.
    // Without the key releases are not checked beyond their MD5.
    bool ReleaseKeysSet = false;
    // Ed25519 public keys of the root keys kept offline (same forms). When the key
    // "ReleaseRootKeys" is there, the release keys are those of the keys statement the
    // root keys signed ("release_keys.txt" beside the maps), and "ReleaseKeys" is not
    // used; a value that gives no usable key refuses every release.
    std::vector<std::string> ReleaseRootKeys;
    bool ReleaseRootKeysSet = false;
};

// Reads setting.json into *config; a missing or damaged file, and every key that is
// absent, null or of a type that cannot be converted, keep the defaults. Strings take
// a string, number or boolean (as text); lists take an array or one such value (see
// StringList); booleans take only a JSON boolean; intervals only an integer that fits
// in 32 bits; "Channel" only a known channel name. Objects and arrays where a single
// value is expected are ignored.
void ReadGateConfig(const std::string& path, GateConfig* config);

// Reads "install_package_type" from extra_config.txt when it is a string. False when
// the file cannot be read or parsed.
bool ReadExtraConfig(const std::string& path, std::string* installPackageType);

// Content-network addresses of a directory answer: "DlcAddr" (array or one value)
// into *addresses; with `wantPreDownload`, also "PreDlcAddr" of the JSON text held in
// "Others" into *preDownload (left empty when "Others" is missing or unparsable).
// False with *error set when the answer does not parse or gives no address
// ("Get DlcAddr failed"), or when an address list is malformed (see AddressList).
bool AnswerAddresses(const std::string& answer, std::vector<std::string>* addresses,
                     std::vector<std::string>* preDownload, std::string* error,
                     bool wantPreDownload);

// Channel addresses: the first entry of "info" parsed as JSON, its "TW_pc_addr" list.
// True when that list is not empty and well formed; otherwise false with *error set
// (the parser's messages, "Get info failed", "Get TW_pc_addr failed" or AddressList's).
bool ChannelAnswerAddresses(const std::string& answer, std::vector<std::string>* addresses,
                            std::string* error);

}  // namespace orv
