/*
 * Implements the behaviour every layout element shares. SetContext hands a toolkit and skin folder
 * down to children that have none and resolves text ids, tooltips, images and fonts through it.
 * Retranslate repeats that resolution after a language change. Mouse and focus events set the
 * hot_, pushed_ and focusShown_ flags that painting reads, and a press then release inside the
 * control becomes OnClicked. OnClicked runs the kClick handlers and then the window's OnClick.
 * Handlers are kept per event type and stop the chain by returning false. The dynamic properties
 * are refreshed whenever text, image or selection change.
 */
#include "uikit/qt/Control.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

#include "uikit/qt/AttributeText.h"
#include "uikit/qt/SkinPaths.h"
#include "uikit/qt/Toolkit.h"
#include "uikit/qt/WindowImplBase.h"

namespace uikit {

Control::Control(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    // Properties start empty so automation can read them before anything is set.
    setProperty("orvText", QString());
    setProperty("orvTextId", QString());
    setProperty("orvClass", QString());
    setProperty("orvImage", QString());
}

Control::~Control() = default;

void Control::SetContext(Toolkit* toolkit, const QString& skinFolder) {
    // An unchanged context skips the re-resolution below.
    if (toolkit_ == toolkit && skinFolder_ == skinFolder) {
        return;
    }
    toolkit_ = toolkit;
    skinFolder_ = skinFolder;
    Retranslate();
    RefreshFont();
    // Only direct children without a toolkit are set; each one recurses into its own children, so
    // a subtree that already has a context keeps it.
    for (Control* child : findChildren<Control*>(Qt::FindDirectChildrenOnly)) {
        if (child->GetToolkit() == nullptr) {
            child->SetContext(toolkit, skinFolder);
        }
    }
}

WindowImplBase* Control::Window() const {
    return qobject_cast<WindowImplBase*>(window());
}

void Control::SetText(const QString& text) {
    // Dropping the id keeps Retranslate from later overwriting the literal text.
    if (!textId_.isEmpty()) {
        textId_.clear();
        setProperty("orvTextId", QString());
    }
    ShowText(text);
}

void Control::ShowText(const QString& text) {
    text_ = text;
    setProperty("orvText", text);
    // The size hint may depend on the text, so the layout is told to query it again.
    updateGeometry();
    update();
}

void Control::SetTextId(const QString& id, bool clearText) {
    textId_ = id;
    setProperty("orvTextId", id);
    // Without a toolkit an id resolves to empty text; e.g. SetTextId("X", false) then keeps the
    // current text, while the default true blanks it.
    const QString text = toolkit_ ? toolkit_->Text(id) : QString();
    if (!text.isEmpty() || clearText) {
        ShowText(text);
    }
}

void Control::SetToolTipText(const QString& text) {
    toolTipId_.clear();
    setToolTip(text);
}

void Control::SetToolTipId(const QString& id) {
    toolTipId_ = id;
    setToolTip(toolkit_ ? toolkit_->Text(id) : QString());
}

void Control::Retranslate() {
    if (!textId_.isEmpty()) {
        // Passing true shows empty text for an id the new language lacks, instead of keeping the
        // old language's string.
        SetTextId(textId_, true);
    }
    if (!toolTipId_.isEmpty()) {
        SetToolTipId(toolTipId_);
    }
    // bkImage_.value keeps the attribute as written, so it can be resolved again with the current
    // toolkit.
    if (!bkImage_.value.isEmpty()) {
        SetBkImage(bkImage_.value);
    }
}

void Control::RefreshFont() {
    if (fontId_.isEmpty() || toolkit_ == nullptr) {
        return;
    }
    // Font ids come from the toolkit's global set; an unknown id is reported at the control's
    // source place and the current font stays.
    const FontSpec* font = toolkit_->Global().Font(fontId_);
    if (font == nullptr) {
        ReportProblem("unknown font \"" + fontId_.toStdString() + "\"");
        return;
    }
    setFont(toolkit_->ResolveFont(*font));
    updateGeometry();
}

void Control::SetVisible(bool visible) {
    visible_ = visible;
    // A control without a parent only records the wish; Container::AddAt applies WantsVisible once
    // it is added.
    if (parentWidget() != nullptr) {
        setVisible(WantsVisible());
    }
}

void Control::SetSelected(bool selected, bool raiseEvents) {
    // An unchanged state returns at once, so handlers never see a repeated select or unselect.
    if (selected_ == selected) {
        return;
    }
    selected_ = selected;
    // The property is published only for kinds that called SetSelectable, which also sets its
    // first value.
    if (selectable_) {
        setProperty("orvSelected", selected);
    }
    update();
    if (raiseEvents) {
        FireEvent(selected ? EventType::kSelect : EventType::kUnselect);
    }
}

void Control::SetBkImage(const QString& value) {
    ResolveImage(value, &bkImage_, adaptLanguage_);
    UpdateImageProperty();
    update();
}

bool Control::SetStateImage(const QString& state, const QString& value) {
    // The base class knows only "bkimage"; other names return false so callers can tell.
    if (state == QLatin1String("bkimage")) {
        SetBkImage(value);
        return true;
    }
    return false;
}

bool Control::SetTextColorByName(const QString& name) {
    QColor colour;
    if (!ResolveColour(name, &colour)) {
        return false;
    }
    textColour_ = colour;
    hasTextColour_ = true;
    update();
    return true;
}

void Control::SetFixedWidth(int width) {
    // Zero or negative means no fixed size; e.g. -5 stores 0.
    fixedWidth_ = width > 0 ? width : 0;
    updateGeometry();
}

void Control::SetFixedHeight(int height) {
    fixedHeight_ = height > 0 ? height : 0;
    updateGeometry();
}

void Control::Activate() {
    // A disabled control, or one hidden itself or through an ancestor, ignores the simulated
    // click.
    if (!isEnabled() || !isVisibleTo(window())) {
        return;
    }
    const QPointF centre = QRectF(rect()).center();
    const QPointF global = mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // A press handler may delete this control; the QPointer then turns null and the release is
    // skipped.
    QPointer<Control> self(this);
    QApplication::sendEvent(this, &press);
    if (self) {
        QApplication::sendEvent(this, &release);
    }
}

void Control::AttachEvent(EventType type, EventHandler handler) {
    handlers_[type].push_back(std::move(handler));
}

bool Control::FireEvent(EventType type) {
    auto found = handlers_.find(type);
    if (found == handlers_.end()) {
        // With no handlers for the type, the event counts as allowed to go on.
        return true;
    }
    // A handler may attach handlers or remove this control (removal is deferred).
    const std::vector<EventHandler> handlers = found->second;
    for (const EventHandler& handler : handlers) {
        if (!handler(this)) {
            return false;
        }
    }
    return true;
}

QSize Control::sizeHint() const {
    // With no fixed size the hint is 0x0.
    return QSize(fixedWidth_, fixedHeight_);
}

void Control::OnClicked() {
    FireClick();
}

void Control::FireClick() {
    // A click handler may delete the control; the window's OnClick runs only when every handler
    // returned true and the control still exists.
    QPointer<Control> self(this);
    if (!FireEvent(EventType::kClick) || !self) {
        return;
    }
    if (WindowImplBase* window = Window()) {
        window->OnClick(this);
    }
}

void Control::DrawImage(QPainter& painter, const SkinImage& image, const QRect& rect) const {
    if (image.pixmap.isNull()) {
        return;
    }
    // A null source rect draws the whole pixmap.
    const QRect source = image.source.isNull() ? image.pixmap.rect() : image.source;
    // Smooth filtering is turned on only when the toolkit scale is not 1.0.
    if (toolkit_ != nullptr && toolkit_->Scale() != 1.0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    // A placed image (a radio's circle) sits on the other side in a right-to-left window.
    painter.drawPixmap(
        image.dest.isNull() ? rect : QStyle::visualRect(layoutDirection(), rect, image.dest),
        image.pixmap, source);
}

void Control::ReportProblem(const std::string& message) {
    if (toolkit_ != nullptr) {
        toolkit_->Problems().Report(place_, message);
    }
}

void Control::SetSelectable() {
    selectable_ = true;
    setProperty("orvSelected", selected_);
}

void Control::UpdateImageProperty() {
    setProperty("orvImage", bkImage_.path);
}

void Control::PaintBackground(QPainter& painter) {
    // A fully transparent colour paints nothing.
    if (bkColour_.isValid() && bkColour_.alpha() > 0) {
        painter.fillRect(rect(), bkColour_);
    }
    DrawImage(painter, bkImage_, rect());
    if (borderSize_ > 0 && borderColour_.isValid()) {
        QPen pen(borderColour_, borderSize_);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on the path, so the rect is inset to keep the stroke inside; e.g.
        // borderSize_ 3 gives half 1 and adjusted(1, 1, -2, -2), the odd extra pixel coming off
        // the right and bottom.
        const int half = borderSize_ / 2;
        painter.drawRect(rect().adjusted(half, half, -half - (borderSize_ % 2 ? 1 : 0),
                                         -half - (borderSize_ % 2 ? 1 : 0)));
    }
}

void Control::PaintFocusRing(QPainter& painter) {
    // An edit control's field shows the ring whenever it has the focus.
    if (!hasFocus() || (!focusShown_ && focusProxy() == nullptr)) {
        return;
    }
    QColor colour(0x2f, 0xd1, 0xc5);
    if (toolkit_ != nullptr) {
        // The skin's "focus_ring" colour, when it defines one, replaces the default.
        toolkit_->Global().Colour(QStringLiteral("focus_ring"), &colour);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by 1 so the 2-pixel antialiased pen stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    painter.restore();
}

void Control::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    PaintFocusRing(painter);
}

void Control::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A control that is not clickable still takes the press when it has kButtonDown handlers, but
    // never becomes pushed, so no click follows.
    const bool wantsDown = handlers_.count(EventType::kButtonDown) != 0;
    if (!clickable_ && !wantsDown) {
        event->ignore();  // lets the parent (and the window's caption band) have it
        return;
    }
    if (clickable_) {
        pushed_ = true;
        update();
    }
    FireEvent(EventType::kButtonDown);
    event->accept();
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release after a press that set pushed_ on a clickable control counts.
    if (event->button() != Qt::LeftButton || !pushed_) {
        event->ignore();
        return;
    }
    pushed_ = false;
    update();
    event->accept();
    // Releasing outside the control cancels the click; pushed_ is still cleared above.
    if (rect().contains(event->position().toPoint())) {
        OnClicked();
    }
}

void Control::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    FireEvent(EventType::kMouseEnter);
    QWidget::enterEvent(event);
}

void Control::leaveEvent(QEvent* event) {
    hot_ = false;
    // If a leave arrives between press and release, pushed_ is cleared and the release gives no
    // click.
    pushed_ = false;
    update();
    FireEvent(EventType::kMouseLeave);
    QWidget::leaveEvent(event);
}

void Control::focusInEvent(QFocusEvent* event) {
    // A window coming back keeps what its focus looked like; a click shows no ring.
    if (event->reason() == Qt::MouseFocusReason) {
        focusShown_ = false;
    } else if (event->reason() != Qt::ActiveWindowFocusReason) {
        focusShown_ = true;
    }
    QWidget::focusInEvent(event);
}

void Control::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Repaints so the enabled or disabled look shows.
        update();
    }
    // A box lays its children out again, mirrored or not, when the direction changes.
    if (event->type() == QEvent::LayoutDirectionChange && layout() != nullptr &&
        !rect().isEmpty()) {
        layout()->setGeometry(rect());
    }
    QWidget::changeEvent(event);
}

}  // namespace uikit
