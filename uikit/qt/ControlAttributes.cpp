// Control: applying layout attributes, classes, images and colours.
#include <QStringList>
#include <algorithm>

#include "uikit/qt/AttributeText.h"
#include "uikit/qt/Control.h"
#include "uikit/qt/SkinPaths.h"
#include "uikit/qt/Toolkit.h"

namespace uikit {

namespace {

// Layout texts that name a language text id; anything else is shown as written.
bool IsTextId(const QString& value) {
    return value.startsWith(QLatin1String("STRING_"));
}

}  // namespace

void Control::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("name")) {
        setObjectName(value);
    } else if (name == QLatin1String("width")) {
        SetFixedWidth(ScaledLength(ParseLength(value)));
    } else if (name == QLatin1String("height")) {
        SetFixedHeight(ScaledLength(ParseLength(value)));
    } else if (name == QLatin1String("margin")) {
        margin_ = ScaledMargins(ParseMargins(value));
        updateGeometry();
    } else if (name == QLatin1String("float")) {
        float_ = ParseBool(value);
        updateGeometry();
    } else if (name == QLatin1String("pos")) {
        int v[4];
        if (ParseInts(value, v, 4)) {
            for (int& length : v) {
                length = ScaledLength(length);
            }
            floatPos_ = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
            if (fixedWidth_ == 0) {
                fixedWidth_ = v[2] - v[0];
            }
            if (fixedHeight_ == 0) {
                fixedHeight_ = v[3] - v[1];
            }
            updateGeometry();
        }
    } else if (name == QLatin1String("bkcolor")) {
        ResolveColour(value, &bkColour_);
        update();
    } else if (name == QLatin1String("bordercolor")) {
        ResolveColour(value, &borderColour_);
        update();
    } else if (name == QLatin1String("bordersize")) {
        const int border = ParseLength(value);
        borderSize_ = border > 0 ? std::max(1, ScaledLength(border)) : border;
        update();
    } else if (name == QLatin1String("bkimage")) {
        SetBkImage(value);
    } else if (name == QLatin1String("bkimageadaptlanguage")) {
        adaptLanguage_ = ParseBool(value);
        SetBkImage(bkImage_.value);
    } else if (name == QLatin1String("text")) {
        if (IsTextId(value)) {
            SetTextId(value);
        } else {
            SetText(value);
        }
    } else if (name == QLatin1String("tooltip")) {
        if (IsTextId(value)) {
            SetToolTipId(value);
        } else {
            SetToolTipText(value);
        }
    } else if (name == QLatin1String("visible")) {
        SetVisible(ParseBool(value));
    } else if (name == QLatin1String("enabled")) {
        setEnabled(ParseBool(value));
    } else if (name == QLatin1String("class")) {
        ApplyClass(value);
    } else if (name == QLatin1String("channel")) {
        const QStringList channels = value.split(' ', Qt::SkipEmptyParts);
        const QString mine = toolkit_ ? QString::fromStdString(toolkit_->Channel()) : QString();
        channelHidden_ = !channels.contains(mine);
        SetVisible(visible_);
    } else if (name == QLatin1String("font")) {
        fontId_ = value;
        RefreshFont();
    } else if (name == QLatin1String("normaltextcolor") || name == QLatin1String("textcolor")) {
        SetTextColorByName(value);
    }
}

int Control::ScaledLength(int length) const {
    return toolkit_ != nullptr ? toolkit_->Scaled(length) : length;
}

QMargins Control::ScaledMargins(const QMargins& margins) const {
    return toolkit_ != nullptr ? toolkit_->Scaled(margins) : margins;
}

void Control::ApplyAttributeList(const QString& list) {
    bool complete = true;
    for (const auto& [name, value] : ParseAttributeList(list, &complete)) {
        SetAttribute(name, value);
    }
    if (!complete) {
        ReportProblem("attribute list not understood: " + list.toStdString());
    }
}

bool Control::ApplyClass(const QString& name) {
    const QString* list = toolkit_ ? toolkit_->Global().Class(name) : nullptr;
    if (list == nullptr) {
        ReportProblem("unknown class \"" + name.toStdString() + "\"");
        return false;
    }
    const int width = fixedWidth_;
    const int height = fixedHeight_;
    ApplyAttributeList(*list);
    if (width > 0) {
        fixedWidth_ = width;
    }
    if (height > 0) {
        fixedHeight_ = height;
    }
    updateGeometry();
    setProperty("orvClass", name);
    update();
    return true;
}

void Control::ResolveImage(const QString& value, SkinImage* image, bool adaptLanguage) {
    image->value = value;
    image->path.clear();
    image->pixmap = QPixmap();
    image->source = QRect();
    image->dest = QRect();
    if (value.trimmed().isEmpty() || toolkit_ == nullptr) {
        return;
    }
    const ImageSpec parsed = ParseImageSpec(value);
    std::string path =
        ResolveSkinPath(toolkit_->Theme(), skinFolder_.toStdString(), parsed.file.toStdString());
    if (path.empty()) {
        ReportProblem("image path not allowed: " + parsed.file.toStdString());
        return;
    }
    if (adaptLanguage) {
        const std::string variant = LanguageVariantPath(path, toolkit_->LanguageCode());
        if (toolkit_->Images().Exists(variant)) {
            path = variant;
        }
    }
    image->pixmap = toolkit_->Images().Get(path);
    if (image->pixmap.isNull()) {
        ReportProblem("missing image " + path);
        return;
    }
    image->path = QString::fromStdString(path);
    image->source = parsed.source;
    image->dest = toolkit_->Scaled(parsed.dest);
}

bool Control::ResolveColour(const QString& value, QColor* out) {
    if (toolkit_ != nullptr && toolkit_->Global().Colour(value, out)) {
        return true;
    }
    if (ParseColourText(value, out)) {
        return true;
    }
    ReportProblem("unknown colour \"" + value.toStdString() + "\"");
    return false;
}

}  // namespace uikit
