#pragma once
// Which base addresses requests and downloads go to: the directory service's (gate)
// addresses, or the content network's download addresses, one list current at a time.
//
// Lives on the worker thread, like every part of the engine.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Attempts at one address before the next one is tried (files and blocking requests).
inline constexpr int32_t kAttemptsPerAddress = 3;

class AddressBook {
  public:
    // The gate addresses (the built-in ones when `gateAddresses` is empty) and the
    // configured download addresses, which replace those of directory answers when not
    // empty. The current list is left as it is.
    void Configure(const std::vector<std::string>& gateAddresses,
                   const std::vector<std::string>& configuredDownload);

    // Download addresses := the configured ones when not empty, else `addresses`.
    void SetDownloadAddresses(const std::vector<std::string>& addresses);
    // Current addresses := the gate addresses / the download addresses.
    void SelectGate() { current_ = gate_; }
    void SelectDownload() { current_ = download_; }

    const std::vector<std::string>& Current() const { return current_; }
    const std::vector<std::string>& Gate() const { return gate_; }

  private:
    std::vector<std::string> gate_;        // worker thread
    std::vector<std::string> configured_;  // worker thread
    std::vector<std::string> download_;    // worker thread
    std::vector<std::string> current_;     // worker thread
};

}  // namespace orv
