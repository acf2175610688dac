#pragma once
// Opening a web address in the user's default browser through xdg-open, or on Windows
// ShellExecuteW "open".
#include <string>

namespace platform {

// True when `url` is an http or https address (scheme case-insensitive, followed by
// "://" and a host) without control characters or spaces: the only addresses handed
// to the browser.
bool IsBrowserUrl(const std::string& url);

// Starts "xdg-open" (found through PATH) with `url` as its one argument, without a
// shell, and returns at once; a detached thread reaps the child. False when `url` is
// refused by IsBrowserUrl or xdg-open could not be started.
bool OpenUrlInBrowser(const std::string& url);

}  // namespace platform
