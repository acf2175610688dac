#pragma once
// The news view ("CefControl" of the main layout): a web view on the launcher's web
// profile when the web engine is in use, an empty stand-in otherwise. A build without the
// web engine (Windows: there is none for its compiler) shows a button in its place that
// opens the news address in the player's browser. The view shows itself when a page has
// loaded; a page's request for a new window opens the address in the player's browser and
// never navigates the view. For the automation, "orvText" holds the address the view is at
// (the one asked for until the page reports its own) and "orvValue" 1 once a page has
// loaded, -1 when loading failed, else 0. UI thread.
#include <functional>
#include <string>

#include "uikit/qt/Control.h"

class QPushButton;
class QWebEngineView;

namespace orv {

// The news address: `activityUrl` unchanged when set; otherwise `activityAddr` followed
// by "&lang=" and the language code ("en" when empty), or "" without `activityAddr`.
std::string NewsAddress(const std::string& activityUrl, const std::string& activityAddr,
                        const std::string& languageCode);

class NewsView : public uikit::Control {
  public:
    // `openExternal` gets the address of a new-window request.
    explicit NewsView(std::function<void(const std::string& url)> openExternal);
    ~NewsView() override;

    // Hides the view and loads `url` ("" leaves it hidden and loads nothing).
    void Load(const std::string& url);
    const std::string& Address() const { return address_; }
    bool Loaded() const { return loaded_; }
    // Shows this view's developer tools in `tools` (both need the web engine; nothing
    // happens otherwise). `tools` then shows at once and loads nothing of its own.
    void ShowDevToolsIn(NewsView* tools);
    // True when a web view is inside (the web engine is in use).
    bool HasWebView() const { return view_ != nullptr; }
    // True in a build without the web engine: an address is opened in the browser from
    // the view's button ("webview_open"), shown while there is an address.
    static bool OpensInBrowser();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Finished(bool ok);
    void CenterOpenButton();

    std::function<void(const std::string&)> openExternal_;
    QWebEngineView* view_ = nullptr;
    QPushButton* openButton_ = nullptr;
    std::string address_;
    bool loaded_ = false;
};

}  // namespace orv
