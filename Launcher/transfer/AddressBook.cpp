/*
 * Keeps the gate and download address lists and copies either one into the current list on
 * request.
 */
#include "transfer/AddressBook.h"

#include "transfer/Addresses.h"

namespace orv {

void AddressBook::Configure(const std::vector<std::string>& gateAddresses,
                            const std::vector<std::string>& configuredDownload) {
    gate_ = gateAddresses.empty() ? BuiltInGateAddresses() : gateAddresses;
    // Only the stored configuration changes here; download_ keeps its old value until the next
    // SetDownloadAddresses.
    configured_ = configuredDownload;
}

void AddressBook::SetDownloadAddresses(const std::vector<std::string>& addresses) {
    download_ = configured_.empty() ? addresses : configured_;
}

}  // namespace orv
