/*
 * Implements the frameless window base. Create sets the flags, the direction and identifying
 * properties, builds the control tree through LayoutBuilder, fits the root to the window, runs
 * InitWindow and joins the toolkit's window list. Keys and outside close requests become messages
 * for HandleMessage, and left presses become system moves or resizes. Close and the destructor
 * both leave the list through listed_, so removal happens once.
 */
#include "uikit/qt/WindowImplBase.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "uikit/qt/AttributeText.h"
#include "uikit/qt/LayoutBuilder.h"
#include "uikit/qt/TextDirection.h"
#include "uikit/qt/Toolkit.h"

namespace uikit {

WindowImplBase::WindowImplBase(Toolkit* toolkit) : QWidget(nullptr), toolkit_(toolkit) {
    setAttribute(Qt::WA_DeleteOnClose);
}

WindowImplBase::~WindowImplBase() {
    // A window deleted without Close still leaves the list, so the list keeps no pointer to it.
    if (listed_) {
        listed_ = false;
        toolkit_->Windows().Remove(this);
    }
}

bool WindowImplBase::Create(QWidget* owner, const QString& title, uint32_t style) {
    style_ = style;
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint;
    if (style & kStyleMinimizeBox) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    setParent(owner, flags);
    setWindowTitle(title);
    // Right-to-left languages mirror the whole window (boxes and text alignment).
    setLayoutDirection(DirectionOfLanguage(toolkit_->LanguageCode()));
    setProperty("orvWindowClass", WindowClassName());
    setProperty("orvScale", toolkit_->Scale());
    setProperty("orvWindowOrder", static_cast<qint64>(toolkit_->Windows().NextOrder()));

    LayoutBuilder builder(toolkit_, this, SkinFolder());
    root_ = builder.BuildWindow(SkinFile());
    if (root_ != nullptr) {
        // The root gets the window's full rect here, and resizeEvent keeps it that way.
        root_->setParent(this);
        root_->setGeometry(rect());
        root_->setVisible(root_->WantsVisible());
    }
    InitWindow();
    // listed_ is set before Add so a Close issued from the kMsgWindowOnTop handler that Add sends
    // finds the window listed and takes it back out.
    listed_ = true;
    toolkit_->Windows().Add(this);
    // A window whose layout failed is still listed and needs Close or delete to leave the list.
    return root_ != nullptr;
}

Control* WindowImplBase::CreateControl(const QString&) {
    return nullptr;
}

int64_t WindowImplBase::HandleMessage(uint32_t code, WParam wParam, LParam lParam) {
    return DefaultHandler(code, wParam, lParam);
}

int64_t WindowImplBase::DefaultHandler(uint32_t code, WParam wParam, LParam) {
    if (code == kMsgSysCommand && wParam == kSysClose) {
        Close(0);
        return 1;
    }
    if (code == kMsgSysCommand && wParam == kSysMinimize) {
        showMinimized();
        return 1;
    }
    if (code == kMsgClose) {
        Close(0);
        return 1;
    }
    return 0;
}

int64_t WindowImplBase::SendMessage(uint32_t code, WParam wParam, LParam lParam) {
    return HandleMessage(code, wParam, lParam);
}

void WindowImplBase::PostMessage(uint32_t code, WParam wParam, LParam lParam) {
    // The window is the call's context object, so Qt drops the queued call if the window is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this, code, wParam, lParam] { HandleMessage(code, wParam, lParam); },
        Qt::QueuedConnection);
}

bool WindowImplBase::OnClick(Control* sender) {
    auto found = clickHandlers_.find(sender->Name());
    if (found == clickHandlers_.end()) {
        return true;
    }
    // The handlers are copied so one that attaches more cannot invalidate the loop; the first that
    // returns false stops the rest and the click.
    const std::vector<EventHandler> handlers = found->second;
    for (const EventHandler& handler : handlers) {
        if (!handler(sender)) {
            return false;
        }
    }
    return true;
}

void WindowImplBase::AttachClick(const QString& controlName, EventHandler handler) {
    clickHandlers_[controlName].push_back(std::move(handler));
}

Control* WindowImplBase::FindControl(const QString& name) const {
    if (root_ == nullptr || name.isEmpty()) {
        return nullptr;
    }
    return root_->objectName() == name ? root_ : root_->findChild<Control*>(name);
}

void WindowImplBase::CenterWindow() {
    QRect area;
    if (parentWidget() != nullptr) {
        // An owned window is centred on its owner's top-level frame; a free one is centred on the
        // primary screen's work area.
        area = parentWidget()->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (!area.isValid()) {
        return;
    }
    // Aligns the two centres, e.g. an area centred at (960,540) and a 400x300 window (rect centre
    // (199,149)) give the corner (761,391).
    QPoint corner = area.center() - rect().center();
    // The window stays inside the work area of the screen it lands on; when it is larger,
    // its top left (the caption with its buttons) stays on the screen.
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        const QRect work = screen->availableGeometry();
        // The right-edge bound is applied first and the left edge last, so a too-wide window keeps
        // its left on screen: with work 0..1919 and width 2000, min gives -80 and max gives 0.
        corner.setX(std::max(work.left(), std::min(corner.x(), work.right() + 1 - width())));
        corner.setY(std::max(work.top(), std::min(corner.y(), work.bottom() + 1 - height())));
    }
    move(corner);
}

void WindowImplBase::ShowWindow(bool show) {
    setVisible(show);
    if (show) {
        raise();
        activateWindow();
    }
}

void WindowImplBase::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    ShowWindow(true);
}

void WindowImplBase::Close(int result) {
    // closing_ also tells closeEvent to accept the close() issued below.
    if (closing_) {
        return;
    }
    closing_ = true;
    result_ = result;
    if (listed_) {
        listed_ = false;
        toolkit_->Windows().Remove(this);
    }
    // Closed is emitted before close(), so listeners still see a live window; the deletion comes
    // later through WA_DeleteOnClose.
    emit Closed(result);
    close();
}

void WindowImplBase::SetLayoutAttribute(const QString& name, const QString& value) {
    int v[4];
    // Only two numbers are parsed and scaled, and only size, mininfo and maxinfo use them; caption
    // and sizebox parse four margins of their own.
    const bool sizes = ParseInts(value, v, 2);
    if (sizes) {
        v[0] = toolkit_->Scaled(v[0]);
        v[1] = toolkit_->Scaled(v[1]);
    }
    if (name == QLatin1String("size") && sizes) {
        resize(v[0], v[1]);
        if (!(style_ & kStyleThickFrame)) {
            setFixedSize(v[0], v[1]);
        }
    } else if (name == QLatin1String("caption")) {
        caption_ = toolkit_->Scaled(ParseMargins(value));
    } else if (name == QLatin1String("sizebox")) {
        sizeBox_ = toolkit_->Scaled(ParseMargins(value));
    } else if (name == QLatin1String("mininfo") && sizes) {
        setMinimumSize(v[0], v[1]);
    } else if (name == QLatin1String("maxinfo") && sizes) {
        setMaximumSize(v[0], v[1]);
    }
}

bool WindowImplBase::InCaption(const QPoint& point) const {
    // The band runs from the left inset to the width minus the right inset and over rows top to
    // bottom exclusive, e.g. "0,0,0,30" covers rows 0 to 29.
    return point.x() >= caption_.left() && point.x() < width() - caption_.right() &&
           point.y() >= caption_.top() && point.y() < caption_.bottom();
}

void WindowImplBase::Retranslate() {
    for (Control* control : OwnControls()) {
        control->Retranslate();
    }
}

void WindowImplBase::RefreshFonts() {
    for (Control* control : OwnControls()) {
        control->RefreshFont();
    }
}

void WindowImplBase::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        HandleMessage(kMsgKeyDown, kKeyReturn, 0);
    } else if (key == Qt::Key_Escape) {
        HandleMessage(kMsgKeyDown, kKeyEscape, 0);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void WindowImplBase::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // A close from outside (the window manager) is a system command the window decides.
    event->ignore();
    HandleMessage(kMsgSysCommand, kSysClose, 0);
}

void WindowImplBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || windowHandle() == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Sizing edges are tested before the caption, so a press on the border inside the caption band
    // resizes.
    const Qt::Edges edges = SizingEdges(point);
    if (edges != Qt::Edges()) {
        windowHandle()->startSystemResize(edges);
    } else if (InCaption(point)) {
        windowHandle()->startSystemMove();
    }
    event->accept();
}

void WindowImplBase::resizeEvent(QResizeEvent* event) {
    if (root_ != nullptr) {
        root_->setGeometry(rect());
    }
    QWidget::resizeEvent(event);
}

std::vector<Control*> WindowImplBase::OwnControls() const {
    std::vector<Control*> own;
    for (Control* control : findChildren<Control*>()) {
        // Controls of child windows report another window() and are left to that window's own
        // call, so the toolkit's walk over every window handles none of them twice.
        if (control->window() == this) {
            own.push_back(control);
        }
    }
    return own;
}

Qt::Edges WindowImplBase::SizingEdges(const QPoint& point) const {
    Qt::Edges edges;
    if (!(style_ & kStyleThickFrame) || isMaximized()) {
        return edges;
    }
    // Left is tested before right and top before bottom, so overlapping bands on a narrow window
    // pick left or top; a corner gives two edges, e.g. TopEdge|LeftEdge.
    if (point.x() < sizeBox_.left()) {
        edges |= Qt::LeftEdge;
    } else if (point.x() >= width() - sizeBox_.right()) {
        edges |= Qt::RightEdge;
    }
    if (point.y() < sizeBox_.top()) {
        edges |= Qt::TopEdge;
    } else if (point.y() >= height() - sizeBox_.bottom()) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

}  // namespace uikit
