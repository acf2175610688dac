#pragma once
// WindowImplBase: the base of every window built from a layout. A subclass names its
// skin folder, layout file and window class; Create builds the control tree from the
// open skin package, calls InitWindow once the tree exists and adds the window to the
// toolkit's window list. System commands (close), the Return and Escape keys and every
// custom message reach HandleMessage first; DefaultHandler does the standard thing.
// The window is frameless: the layout's "caption" band drags it and, with the
// thick-frame style, its "sizebox" border resizes it. A closed window deletes itself
// once control returns to the event loop. UI thread only.
#include <QWidget>
#include <map>
#include <vector>

#include "uikit/qt/Control.h"
#include "uikit/qt/Messages.h"

namespace uikit {

class Toolkit;

class WindowImplBase : public QWidget {
    Q_OBJECT
  public:
    explicit WindowImplBase(Toolkit* toolkit);
    ~WindowImplBase() override;

    virtual QString SkinFolder() const = 0;
    virtual QString SkinFile() const = 0;
    virtual QString WindowClassName() const = 0;

    // Builds the window with `owner` (may be null: a free window), the title and the
    // style bits (kStyle*). False when the layout gave no control at all; the window
    // then exists, empty, and is still listed.
    bool Create(QWidget* owner, const QString& title, uint32_t style = kStyleDialog);

    // Called once, after the control tree exists and before the window is listed.
    virtual void InitWindow() {}
    // Makes a control for an element name the toolkit does not know; nullptr if none.
    virtual Control* CreateControl(const QString& element);
    // Every message comes here first. The default passes it to DefaultHandler.
    virtual int64_t HandleMessage(uint32_t code, WParam wParam, LParam lParam);
    // System close closes the window with result 0, system minimise minimises; every
    // other message is left alone (0).
    int64_t DefaultHandler(uint32_t code, WParam wParam, LParam lParam);
    // Delivers a message now and returns the handler's result.
    int64_t SendMessage(uint32_t code, WParam wParam, LParam lParam);
    // Delivers a message once control returns to the event loop (dropped if the window
    // is gone by then).
    void PostMessage(uint32_t code, WParam wParam, LParam lParam);

    // Every click of a control of this window ends here when its own handlers let it
    // go on. The default runs the handlers attached for the control's name.
    virtual bool OnClick(Control* sender);
    void AttachClick(const QString& controlName, EventHandler handler);

    Control* Root() const { return root_; }
    // The first control named `name` in this window, or nullptr.
    Control* FindControl(const QString& name) const;
    Toolkit* GetToolkit() const { return toolkit_; }

    void CenterWindow();
    void ShowWindow(bool show = true);
    // Shows the window modal to the application; returns at once (see Closed).
    void ShowModal();
    // Closes with `result`: leaves the window list, emits Closed, hides, and deletes
    // itself later. Further calls do nothing.
    void Close(int result = 0);
    int Result() const { return result_; }
    bool IsClosing() const { return closing_; }

    // An attribute of the layout's Window element.
    void SetLayoutAttribute(const QString& name, const QString& value);
    // Whether a point (window coordinates) lies in the caption band.
    bool InCaption(const QPoint& point) const;

    // Re-resolves text ids and language images of this window's controls.
    void Retranslate();
    void RefreshFonts();

  signals:
    void Closed(int result);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::vector<Control*> OwnControls() const;
    Qt::Edges SizingEdges(const QPoint& point) const;

    Toolkit* toolkit_;
    Control* root_ = nullptr;
    uint32_t style_ = 0;
    QMargins caption_;  // left and right insets, top and bottom rows of the band
    QMargins sizeBox_;
    bool closing_ = false;
    bool listed_ = false;
    int result_ = 0;
    std::map<QString, std::vector<EventHandler>> clickHandlers_;
};

}  // namespace uikit
