#pragma once
// The web engine stands in for the embedded browser runtime. It is used only when it
// was found at build time and a folder "cef" exists beside the executable.
#include <string>

class QWebEngineProfile;

namespace orv {

// True when the launcher was built with the web engine.
bool WebEngineBuiltIn();

// Before the application object: when `launcherFolder` holds "cef", prepares the web
// engine (shared GL contexts; the sandbox off only when running as root, where it
// cannot start) and creates "cef_temp/". Returns whether the web engine is to be used.
bool PrepareWebEngine(const std::string& launcherFolder);

// After the application object: creates the launcher's web profile (a child of the
// application) with its storage and cache in "cef_temp/".
void CreateWebProfile(const std::string& launcherFolder);

// The profile made by CreateWebProfile, or null when the web engine is not in use.
// UI thread.
QWebEngineProfile* LauncherWebProfile();

}  // namespace orv
