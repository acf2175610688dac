/*
 * Turns link keys into addresses through the presentation URL table and opens only addresses that
 * platform::IsBrowserUrl accepts. BuildLinkButtons clears the row and adds one 44-unit square
 * button for each linkButtons entry. Each button captures its key, so a click hands that key to
 * the caller's function.
 */
#include "ui/LinkOpener.h"

#include <cstdio>

#include "app/AppContext.h"
#include "platform/OpenUrl.h"
#include "uikit/qt/Button.h"
#include "uikit/qt/Container.h"
#include "uikit/qt/Toolkit.h"

namespace orv {

namespace {

constexpr const char* kForumPrefix = "Forum_";

}  // namespace

std::string LinkAddress(const AppContext& context, const std::string& keyOrUrl, bool resolve) {
    if (!resolve) {
        return keyOrUrl;
    }
    // An unknown key gives an empty address, which OpenLink treats as nothing to open.
    auto found = context.presentation.urls.find(keyOrUrl);
    return found != context.presentation.urls.end() ? found->second : std::string();
}

bool OpenLink(const AppContext& context, const std::string& keyOrUrl, bool resolve) {
    // Empty input is rejected before any lookup.
    if (keyOrUrl.empty()) {
        return false;
    }
    const std::string url = LinkAddress(context, keyOrUrl, resolve);
    if (url.empty()) {
        return false;
    }
    if (!platform::IsBrowserUrl(url)) {
        // At most 200 characters of the refused address are logged.
        std::fprintf(stderr, "launcher: link refused (not an http or https address): %.200s\n",
                     url.c_str());
        return false;
    }
    if (!platform::OpenUrlInBrowser(url)) {
        std::fprintf(stderr, "launcher: could not start xdg-open\n");
        return false;
    }
    return true;
}

std::string CommunityAction(const std::string& name) {
    // rfind at position 0 is a prefix test: "Forum_News" gives "News", and a name without the
    // prefix is returned unchanged.
    return name.rfind(kForumPrefix, 0) == 0
               ? name.substr(std::char_traits<char>::length(kForumPrefix))
               : name;
}

void BuildLinkButtons(uikit::Container* row, const AppContext& context,
                      const std::function<void(const std::string& key)>& clicked) {
    if (row == nullptr) {
        return;
    }
    // Earlier buttons are removed first, so rebuilding after a language change does not duplicate
    // the row.
    row->RemoveAll();
    for (const PresentationLink& link : context.presentation.linkButtons) {
        auto* button = new uikit::Button;
        button->SetContext(row->GetToolkit(), row->SkinFolder());
        button->SetNameUtf8(link.urlKey);
        // The 44-unit size is passed through ScaledLength, so it follows the display scale.
        button->SetFixedWidth(button->ScaledLength(44));
        button->SetFixedHeight(button->ScaledLength(44));
        button->SetStateImage(QStringLiteral("normalimage"),
                              QString::fromStdString(link.normalImage));
        button->SetStateImage(QStringLiteral("hotimage"), QString::fromStdString(link.hotImage));
        // The presentation configuration gives the tooltip as a text id or as the text
        // itself in the link list's language.
        const QString tip = QString::fromStdString(link.tooltip);
        if (tip.startsWith(QLatin1String("STRING_"))) {
            button->SetToolTipId(tip);
        } else if (!tip.isEmpty()) {
            button->SetToolTipText(tip);
        }
        const std::string key = link.urlKey;
        // The handler copies both the callback and the key, so it does not depend on the link list
        // after the row is built.
        button->AttachEvent(uikit::EventType::kClick, [clicked, key](uikit::Control*) {
            if (clicked) {
                clicked(key);
            }
            return false;
        });
        row->Add(button);
    }
}

}  // namespace orv
