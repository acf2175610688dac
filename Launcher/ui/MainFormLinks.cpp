// The main window's settings window, news view and community links.
#include "app/AppContext.h"
#include "ui/LinkOpener.h"
#include "ui/MainForm.h"
#include "ui/NewsView.h"
#include "ui/SettingForm.h"
#include "uikit/qt/Container.h"

namespace orv {

void MainForm::OpenSettings() {
    if (settings_) {
        return;
    }
    SettingHost host;
    host.flow = [this] { return flow_; };
    host.refreshMain = [this] { UpdateGameButton(); };
    host.hideMain = [this] { HideMain(); };
    host.openLink = [this](const std::string& key) { OpenLink(key, true); };
    auto* form = new SettingForm(GetToolkit(), context_, std::move(host), nullptr);
    if (form->Open(this)) {
        settings_ = form;
        HoldWhileOpen(form);
    }
}

void MainForm::OpenLink(const std::string& keyOrUrl, bool resolve) {
    orv::OpenLink(context_, keyOrUrl, resolve);
}

void MainForm::BuildLinks() {
    auto* row = qobject_cast<uikit::Container*>(FindControl("jump_links"));
    BuildLinkButtons(row, context_, [this](const std::string& key) {
        OpenLink(key, true);
        context_.PostReport("community", CommunityAction(key));
    });
}

void MainForm::SetUpNewsViews() {
    news_ = dynamic_cast<NewsView*>(FindControl("webview"));
    // A fixed news address (ActivityURL) is a developer's setting: the layout's second
    // view then shows the developer tools of the news page.
    auto* debug = dynamic_cast<NewsView*>(FindControl("webview_debug"));
    if (news_ != nullptr && debug != nullptr && !context_.gate.ActivityURL.empty()) {
        news_->ShowDevToolsIn(debug);
    }
}

void MainForm::LoadNews() {
    newsActivityAddr_ = flow_.activityAddr;
    if (news_ != nullptr) {
        news_->Load(
            NewsAddress(context_.gate.ActivityURL, flow_.activityAddr, context_.env.languageCode));
    }
}

}  // namespace orv
