#pragma once
// Control: the base of every element of a layout, a QWidget whose objectName is the
// layout's "name". It keeps the common attributes (size, margin, background, text and
// text id, font, colours, tooltip, visibility, channel, class), draws its background,
// tracks hover and press, and delivers events to handlers that return whether to go on.
// The dynamic properties "orvText", "orvTextId", "orvClass", "orvImage" (and for the
// selectable kinds "orvSelected") are kept current for the automation. UI thread only.
#include <QColor>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "uikit/qt/ProblemLog.h"

namespace uikit {

class Toolkit;
class WindowImplBase;
class Control;

enum class EventType {
    kClick,
    kSelect,
    kUnselect,
    kTextChanged,
    kReturn,
    kKillFocus,
    kMouseEnter,
    kMouseLeave,
    kButtonDown,
    kScrollChanged,
};

// An event handler gets the sender and returns whether the event goes on (to the next
// handler and, for clicks, to the window's click handler).
using EventHandler = std::function<bool(Control* sender)>;

// An image attribute as written and what it resolved to.
struct SkinImage {
    QString value;  // the attribute as written
    QString path;   // the package path in use; empty when there is no image
    QPixmap pixmap;
    QRect source;  // part of the pixmap to draw; null for all of it
    QRect dest;    // where to draw it; null for the whole control
};

class Control : public QWidget {
    Q_OBJECT
  public:
    explicit Control(QWidget* parent = nullptr);
    ~Control() override;

    // Where images and fonts come from: the toolkit and the skin folder of the layout
    // (relative image paths are taken from there). Set by the builder; a container passes
    // its own to children added without one.
    void SetContext(Toolkit* toolkit, const QString& skinFolder);
    Toolkit* GetToolkit() const { return toolkit_; }
    const QString& SkinFolder() const { return skinFolder_; }
    void SetSourcePlace(const SourcePlace& place) { place_ = place; }
    const SourcePlace& Place() const { return place_; }
    // The toolkit window holding this control, or nullptr.
    WindowImplBase* Window() const;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    std::string NameUtf8() const { return objectName().toStdString(); }
    void SetNameUtf8(const std::string& name) { setObjectName(QString::fromStdString(name)); }

    // Applies one layout attribute; unknown names are ignored. Subclasses add theirs and
    // pass the rest on.
    virtual void SetAttribute(const QString& name, const QString& value);
    // Applies an attribute list `a="x" b="y"`.
    void ApplyAttributeList(const QString& list);
    // Applies the global class `name`; a fixed width or height set before stays. False
    // (reported) when the class does not exist.
    bool ApplyClass(const QString& name);

    virtual QString Text() const { return text_; }
    // Shows a literal text; a text id set before is dropped.
    void SetText(const QString& text);
    void SetTextUtf8(const std::string& text) { SetText(QString::fromStdString(text)); }
    // Shows the text of a language text id from now on (also after language changes).
    // `clearText` drops a literal text first, so an unknown id shows "".
    void SetTextId(const QString& id, bool clearText = true);
    const QString& TextId() const { return textId_; }
    void SetToolTipText(const QString& text);
    void SetToolTipId(const QString& id);
    // Re-resolves text ids and language-adapted images (after a language change).
    virtual void Retranslate();
    // Re-applies the font id (after the faces or anti-aliasing changed).
    void RefreshFont();

    // Visibility as the program sets it; a control hidden by the channel filter stays
    // hidden. A control without a parent is shown once added to a container.
    void SetVisible(bool visible);
    bool WantsVisible() const { return visible_ && !channelHidden_; }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool IsSelected() const { return selected_; }
    // Selects or unselects; with `raiseEvents` the select/unselect handlers run.
    virtual void SetSelected(bool selected, bool raiseEvents = true);
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    void Invalidate() { update(); }

    void SetBkImage(const QString& value);
    const SkinImage& BkImage() const { return bkImage_; }
    // Sets a state image by its attribute name ("normalimage", "hotimage", ...); false
    // when this kind of control has no such state.
    virtual bool SetStateImage(const QString& state, const QString& value);
    // The normal text colour by colour name or "#AARRGGBB"; false (reported) when unknown.
    bool SetTextColorByName(const QString& name);
    QColor TextColour() const { return textColour_; }

    // A layout length (or margins) at the toolkit's scale.
    int ScaledLength(int length) const;
    QMargins ScaledMargins(const QMargins& margins) const;
    // Fixed size in the parent box, in pixels (layout lengths are scaled before); 0 means
    // "share the free space".
    void SetFixedWidth(int width);
    void SetFixedHeight(int height);
    int FixedWidth() const { return fixedWidth_; }
    int FixedHeight() const { return fixedHeight_; }
    QMargins Margin() const { return margin_; }
    bool IsFloat() const { return float_; }
    QRect FloatPos() const { return floatPos_; }

    // Clicks the control the way a user would: a left press and release at its centre.
    void Activate();

    void AttachEvent(EventType type, EventHandler handler);
    // Runs the handlers of `type` in order; false as soon as one returns false.
    bool FireEvent(EventType type);

    QSize sizeHint() const override;

  protected:
    // Shows `text` (the literal or the text id's); subclasses show it their way.
    virtual void ShowText(const QString& text);
    // A completed click. The default runs the click handlers, then the window's.
    virtual void OnClicked();
    void FireClick();

    // Resolves an image attribute into *image (reported when missing).
    void ResolveImage(const QString& value, SkinImage* image, bool adaptLanguage = false);
    void DrawImage(QPainter& painter, const SkinImage& image, const QRect& rect) const;
    // The colour named by `value`; reported and false when unknown.
    bool ResolveColour(const QString& value, QColor* out);
    void ReportProblem(const std::string& message);
    void SetClickable(bool clickable) { clickable_ = clickable; }
    void SetSelectable();
    virtual void UpdateImageProperty();
    void PaintBackground(QPainter& painter);
    // The keyboard focus ring (the skin's colour "focus_ring", else teal) while this
    // control has a focus the keyboard or the program gave it (not a click, not the
    // window's first activation), or while its edit field has the focus.
    void PaintFocusRing(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    bool hot_ = false;
    bool pushed_ = false;
    bool selected_ = false;
    QColor textColour_;
    bool hasTextColour_ = false;

  private:
    Toolkit* toolkit_ = nullptr;
    QString skinFolder_;
    SourcePlace place_;
    QString text_;
    QString textId_;
    QString toolTipId_;
    QString fontId_;
    int fixedWidth_ = 0;
    int fixedHeight_ = 0;
    QMargins margin_;
    bool float_ = false;
    QRect floatPos_;
    QColor bkColour_;
    QColor borderColour_;
    int borderSize_ = 0;
    SkinImage bkImage_;
    bool adaptLanguage_ = false;
    bool visible_ = true;
    bool channelHidden_ = false;
    bool clickable_ = false;
    bool selectable_ = false;
    bool focusShown_ = false;  // the last focus came from the keyboard or the program
    std::map<EventType, std::vector<EventHandler>> handlers_;
};

}  // namespace uikit
