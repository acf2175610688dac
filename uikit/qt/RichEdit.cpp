/*
 * RichEdit wraps a frameless, transparent QLineEdit that fills the control minus its text padding
 * and acts as its focus proxy. The field's signals keep "orvText" up to date and raise
 * kTextChanged and kReturn, and the event filter raises kKillFocus and records keys the field
 * received first. event() passes keys sent to the control on to the field, using forwarding_,
 * fieldLeft_ and fromField_ so that a key the field leaves continues to the parents exactly once
 * and never returns to the field.
 */
#include "uikit/qt/RichEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "uikit/qt/AttributeText.h"
#include "uikit/qt/Toolkit.h"

namespace uikit {

RichEdit::RichEdit(QWidget* parent) : Control(parent), edit_(new QLineEdit(this)) {
    edit_->setFrame(false);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(palette);
    setFocusProxy(edit_);
    edit_->installEventFilter(this);
    // The field's text as it is now: a handler of the edit may already have replaced the
    // text this signal carries.
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString&) { setProperty("orvText", edit_->text()); });
    connect(edit_, &QLineEdit::textEdited, this,
            [this](const QString&) { FireEvent(EventType::kTextChanged); });
    connect(edit_, &QLineEdit::returnPressed, this, [this] { FireEvent(EventType::kReturn); });
}

void RichEdit::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("numberonly")) {
        // The validator is parented to the field; false removes any validator.
        edit_->setValidator(
            ParseBool(value) ? new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit_)
                             : nullptr);
    } else if (name == QLatin1String("maxchar")) {
        // 0 or text that is not a number gives a limit of 1.
        edit_->setMaxLength(std::max(1, value.toInt()));
    } else if (name == QLatin1String("readonly")) {
        edit_->setReadOnly(ParseBool(value));
    } else if (name == QLatin1String("password")) {
        edit_->setEchoMode(ParseBool(value) ? QLineEdit::Password : QLineEdit::Normal);
    } else if (name == QLatin1String("textpadding")) {
        textPadding_ = ScaledMargins(ParseMargins(value));
        // Applied at once; resizeEvent applies the padding again on every resize.
        edit_->setGeometry(rect().marginsRemoved(textPadding_));
    } else if (name == QLatin1String("align")) {
        const QString lower = value.trimmed().toLower();
        edit_->setAlignment((lower == QLatin1String("center")  ? Qt::AlignHCenter
                             : lower == QLatin1String("right") ? Qt::AlignRight
                                                               : Qt::AlignLeft) |
                            Qt::AlignVCenter);
    } else if (name == QLatin1String("prompttext")) {
        // Stored as an id: Retranslate shows the looked-up text when a toolkit exists and the id
        // starts with "STRING_", and the id itself otherwise.
        promptId_ = value;
        Retranslate();
    } else {
        Control::SetAttribute(name, value);
        // The base class handles the colour first; the field's palette then takes textColour_.
        if (name == QLatin1String("normaltextcolor") || name == QLatin1String("textcolor")) {
            ApplyTextColour();
        }
    }
}

void RichEdit::ShowText(const QString& text) {
    Control::ShowText(text);
    // setText is skipped when the text is unchanged, so the cursor and undo history stay as they
    // are.
    if (edit_->text() != text) {
        edit_->setText(text);
    }
}

void RichEdit::Retranslate() {
    Control::Retranslate();
    if (!promptId_.isEmpty()) {
        edit_->setPlaceholderText(GetToolkit() && promptId_.startsWith("STRING_")
                                      ? GetToolkit()->Text(promptId_)
                                      : promptId_);
    }
}

bool RichEdit::event(QEvent* event) {
    // Keys sent to the control go to the field; what the field leaves (Return, Escape)
    // goes on to the parents and so to the window.
    const QEvent::Type type = event->type();
    if (type == QEvent::ToolTipChange) {
        // The field takes the focus, so it carries the control's name for screen readers.
        edit_->setAccessibleName(toolTip());
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        if (forwarding_) {
            // The field left the key and it came back up: stop here, the outer delivery
            // passes it on.
            fieldLeft_ = true;
            event->accept();
            return true;
        }
        // A key the field had first and left: it goes on to the parents without being given to the
        // field again.
        if (event == fromField_) {
            fromField_ = nullptr;
            event->ignore();
            return false;
        }
        // Example: Return sent to the control reaches the field, which leaves it; it comes back up
        // to event() while forwarding_ is set, sets fieldLeft_ and stops. This call then ignores
        // it so delivery continues to the parents.
        forwarding_ = true;
        fieldLeft_ = false;
        QApplication::sendEvent(edit_, event);
        forwarding_ = false;
        if (fieldLeft_ || !event->isAccepted()) {
            event->ignore();
            return false;
        }
        return true;
    }
    return Control::event(event);
}

bool RichEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();  // the focus ring around the field
    }
    if (watched == edit_ && event->type() == QEvent::FocusOut) {
        FireEvent(EventType::kKillFocus);
    } else if (watched == edit_ && !forwarding_ &&
               (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // Only keys the field got directly are recorded; during forwarding_ the field's keys came
        // from this control.
        fromField_ = event;
    }
    return Control::eventFilter(watched, event);
}

void RichEdit::resizeEvent(QResizeEvent* event) {
    edit_->setGeometry(rect().marginsRemoved(textPadding_));
    Control::resizeEvent(event);
}

void RichEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The field takes the control's font.
        edit_->setFont(font());
    }
    Control::changeEvent(event);
}

void RichEdit::ApplyTextColour() {
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Text, textColour_);
    edit_->setPalette(palette);
}

}  // namespace uikit
