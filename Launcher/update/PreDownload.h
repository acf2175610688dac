#pragma once
// The pieces of the pre-download of the next game version that the poll of the resting
// state and the pre-download state share: the request path, the folder of a version,
// what is offered to the player, and starting the pre-download state. Worker thread
// unless a comment says otherwise.
#include <cstdint>
#include <string>

#include "manifest/VersionMap.h"

namespace orv {

class Flow;

// The pre-download information path: "pre_download?channel=TW&udid=" + `udid`, every
// white-space character removed.
std::string PreDownloadInfoPath(const std::string& udid);

// The folder of the pre-download of `version` below the pre-download folder; "" when
// the version cannot be a folder name there (only digits and "_" are; a version comes
// from the content network and must not lead outside the folder).
std::string PreDownloadFolderOf(const std::string& version);

// Bytes a pre-download of `update` fetches: the patch's size where patches are used
// (`patchOption` > 0, a patch list, a patch for the name), the file's size otherwise.
uint64_t PreDownloadBytes(const VersionMap& update, const VersionMap& patches, int32_t patchOption);

// What the panel offers for the announced next version: page 0 (nothing), 3
// (finished) or 1 (offer, with the pre-download size); a wanted, unfinished
// pre-download is started again instead.
void OfferPreDownload(Flow& flow);

// True when a pre-download of `version` was begun: its folder holds the temporary map.
bool PreDownloadStarted(const std::string& version);

// The pre-download panel's request (kPreDownload* of app/FlowHooks.h): sets the
// player's choices and starts the pre-download, or toggles the transfers' pause while
// it downloads. The confirmed start also queues the "pre_install" report.
void HandlePreDownloadRequest(Flow& flow, int request);

// Creates the pre-download state in its slot and enters it, when the slot is empty.
// With `now` the calling thread must be the worker; otherwise it is posted there (any
// thread).
void StartPreDownload(Flow& flow, bool now);

}  // namespace orv
