/*
 * Builds the news address and shows it either in an embedded web page or, without the web engine,
 * behind a centred button that hands the address to openExternal_. Load resets address_, loaded_
 * and the automation properties and hides the view. Finished runs on the page's loadFinished
 * signal and records success or failure. resizeEvent keeps the web view filling the control, or
 * keeps the button centred.
 */
#include "ui/NewsView.h"

#include <QPushButton>
#include <cstdio>

#include "ui/WebEngineSetup.h"
#include "uikit/qt/Toolkit.h"

#ifdef ORV_WEB_ENGINE
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

namespace orv {

std::string NewsAddress(const std::string& activityUrl, const std::string& activityAddr,
                        const std::string& languageCode) {
    if (!activityUrl.empty()) {
        return activityUrl;
    }
    if (activityAddr.empty()) {
        return "";
    }
    // Example: activityAddr "news?id=7" with an empty languageCode gives "news?id=7&lang=en". A
    // non-empty activityUrl wins over both.
    return activityAddr + "&lang=" + (languageCode.empty() ? std::string("en") : languageCode);
}

NewsView::NewsView(std::function<void(const std::string&)> openExternal)
    : openExternal_(std::move(openExternal)) {
    // 0 means not yet loaded, and it stays 0 until Finished runs.
    setProperty("orvValue", 0);
#ifdef ORV_WEB_ENGINE
    QWebEngineProfile* profile = LauncherWebProfile();
    // Without the launcher's profile no view is created. HasWebView is then false and Load loads
    // nothing, so the control stays hidden.
    if (profile == nullptr) {
        return;
    }
    view_ = new QWebEngineView(this);
    // The page is a child of view_, so it goes with the view.
    auto* page = new QWebEnginePage(profile, view_);
    view_->setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) { Finished(ok); });
    // The automation reads the address the page is at, so a navigation shows.
    connect(page, &QWebEnginePage::urlChanged, this,
            [this](const QUrl& url) { setProperty("orvText", url.toString()); });
    // A new window is never opened here: its address goes to the player's browser.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                const std::string url = request.requestedUrl().toString().toStdString();
                if (!url.empty() && openExternal_) {
                    openExternal_(url);
                }
            });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                std::fprintf(stderr, "launcher: news view renderer ended (%d)\n", code);
            });
    // Fills the control from the start; later sizes arrive through resizeEvent.
    view_->setGeometry(rect());
#else
    openButton_ = new QPushButton(this);
    openButton_->setObjectName("webview_open");
    openButton_->hide();
    connect(openButton_, &QPushButton::clicked, this, [this] {
        if (!address_.empty() && openExternal_) {
            openExternal_(address_);
        }
    });
#endif
}

NewsView::~NewsView() = default;

bool NewsView::OpensInBrowser() {
#ifdef ORV_WEB_ENGINE
    return false;
#else
    return true;
#endif
}

void NewsView::Load(const std::string& url) {
    address_ = url;
    // A new load counts as not loaded until Finished reports, so Loaded stays false for a page
    // that fails.
    loaded_ = false;
    setProperty("orvText", QString::fromStdString(url));
    setProperty("orvValue", 0);
    SetVisible(false);
#ifdef ORV_WEB_ENGINE
    if (view_ != nullptr && !url.empty()) {
        view_->load(QUrl(QString::fromStdString(url)));
    }
#else
    // Nothing is missing for the player: the news opens in the browser.
    openButton_->setVisible(!url.empty());
    if (!url.empty()) {
        // Without a toolkit, the button shows the address itself as its text.
        openButton_->setText(GetToolkit() != nullptr ? GetToolkit()->Text("STRING_NEWS_OPEN")
                                                     : QString::fromStdString(url));
        openButton_->adjustSize();
        CenterOpenButton();
        SetVisible(true);
    }
#endif
}

void NewsView::ShowDevToolsIn(NewsView* tools) {
#ifdef ORV_WEB_ENGINE
    if (view_ == nullptr || tools == nullptr || tools->view_ == nullptr) {
        return;
    }
    view_->page()->setDevToolsPage(tools->view_->page());
    tools->SetVisible(true);
#else
    (void)tools;
#endif
}

void NewsView::Finished(bool ok) {
    // A page that failed leaves the view hidden; the rest of the window goes on.
    if (!ok) {
        // The view stays hidden, as Load left it, and loaded_ stays false.
        setProperty("orvValue", -1);
        return;
    }
    loaded_ = true;
    setProperty("orvValue", 1);
    SetVisible(true);
}

void NewsView::CenterOpenButton() {
    if (openButton_ != nullptr) {
        // Example: a 400-px-wide view and a 120-px button put the button at x = 140.
        openButton_->move((width() - openButton_->width()) / 2,
                          (height() - openButton_->height()) / 2);
    }
}

void NewsView::resizeEvent(QResizeEvent* event) {
#ifdef ORV_WEB_ENGINE
    if (view_ != nullptr) {
        view_->setGeometry(rect());
    }
#else
    CenterOpenButton();
#endif
    uikit::Control::resizeEvent(event);
}

}  // namespace orv
