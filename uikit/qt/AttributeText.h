#pragma once
// Parsing of attribute values in layouts and in global.xml.
#include <QColor>
#include <QMargins>
#include <QRect>
#include <QString>
#include <utility>
#include <vector>

namespace uikit {

// The largest length a layout may give (Qt's own limit for a widget's size). Lengths
// beyond it are taken as it, so no sum or difference of a few lengths overflows an int.
inline constexpr int kMaxLength = 16777215;

// `value` clamped to [-kMaxLength, kMaxLength].
inline int ClampLength(long long value) {
    return int(value < -kMaxLength ? -kMaxLength : value > kMaxLength ? kMaxLength : value);
}

// An integer length: the text's value clamped to [-kMaxLength, kMaxLength]; 0 when it is
// not an integer.
int ParseLength(const QString& value);

// "true" or "1" (any case).
bool ParseBool(const QString& value);

// Up to `count` comma-separated lengths (ParseLength's range) into out[]; missing ones
// become 0. False when a part is not an integer or there are more than `count` parts.
bool ParseInts(const QString& value, int* out, int count);

// "left,top,right,bottom" as margins.
QMargins ParseMargins(const QString& value);

// "#AARRGGBB", "#RRGGBB" or "0xAARRGGBB". False when it is none of these.
bool ParseColourText(const QString& value, QColor* out);

// The pairs of an attribute list `a="x" b='y'` (a class value). Malformed tails are
// dropped; *complete tells whether the whole text was understood.
std::vector<std::pair<QString, QString>> ParseAttributeList(const QString& text,
                                                            bool* complete = nullptr);

// An image attribute: a plain path, or "file='x.png' source='l,t,r,b' dest='l,t,r,b'"
// (source: the part of the image to draw; dest: where in the control to draw it).
struct ImageSpec {
    QString file;
    QRect source;  // null: the whole image
    QRect dest;    // null: the whole control
};
ImageSpec ParseImageSpec(const QString& value);

}  // namespace uikit
