#pragma once
// The launcher's folder layout. The current directory is the launcher's folder, so
// every name here is relative to it.

namespace orv {

inline constexpr const char* kSaveFolder = "./save";
inline constexpr const char* kUpdateFolder = "./update";
inline constexpr const char* kExceptionFolder = "./exception";
inline constexpr const char* kPreDownloadFolder = "./update/predownload";
inline constexpr const char* kDefaultGameFolderName = "Orvanta Game";
inline constexpr const char* kBrowserRuntimeFolder = "cef";
inline constexpr const char* kBrowserDataFolder = "cef_temp/";
inline constexpr const char* kGameClientName = "ZEMA.exe";

}  // namespace orv
