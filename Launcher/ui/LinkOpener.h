#pragma once
// Links of the launcher's windows: a link key of the presentation configuration's URL
// table (or an address) opened in the player's browser, and the row of community
// buttons built from its link list. UI thread.
#include <functional>
#include <string>

namespace uikit {
class Container;
}  // namespace uikit

namespace orv {

class AppContext;

// The address `keyOrUrl` stands for: with `resolve` the entry of the context's URL table of that
// key
// ("" when the table has none), otherwise the argument itself.
std::string LinkAddress(const AppContext& context, const std::string& keyOrUrl, bool resolve);

// Opens LinkAddress in the browser. False when there was nothing to open or the address
// was refused (only http and https addresses are opened; a refusal is logged).
bool OpenLink(const AppContext& context, const std::string& keyOrUrl, bool resolve);

// The report action of a link button named `name`: the name without a leading "Forum_".
std::string CommunityAction(const std::string& name);

// Replaces the children of `row` with one button per entry of the link list: named by
// its link key, with its normal and hot images and its tooltip; a click runs `clicked`
// with the key.
void BuildLinkButtons(uikit::Container* row, const AppContext& context,
                      const std::function<void(const std::string& key)>& clicked);

}  // namespace orv
