#pragma once
// Which languages are written right to left: their windows are laid out mirrored, and the
// direction a line of text is laid out in.
#include <QString>
#include <Qt>
#include <string>

namespace uikit {

// Right to left for Arabic (the only such language of the package), else left to right.
Qt::LayoutDirection DirectionOfLanguage(const std::string& code);

// The direction of the first letter of `text` that has one (a Latin letter: left to
// right; an Arabic or Hebrew one: right to left), or `fallback` when none has (figures,
// punctuation). Letters inside an isolate (an inserted value) do not count, as in the
// Unicode rule for a paragraph's direction. So a sentence is laid out in its language's
// direction, and a path or a Latin name shown alone in a right-to-left window still reads
// left to right.
Qt::LayoutDirection ParagraphDirection(const QString& text, Qt::LayoutDirection fallback);

}  // namespace uikit
