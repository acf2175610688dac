// Renders the manifest's images from their SVG templates.
#pragma once

#include <QImage>
#include <QString>

#include <string>
#include <vector>

#include "ArtManifest.h"

namespace skinart {

// Reads a UTF-8 text file of at most 1 MiB. Returns false when it cannot.
bool ReadText(const QString& path, std::string* text);

// Fills the entry's template (below artDir; "{{include:name}}" reads
// artDir/glyphs/<value>.svg) and renders it into a transparent ARGB image of the entry's
// size. Returns false with a message in *error when the template or the SVG is bad.
bool RenderEntry(const QString& artDir, const ArtEntry& entry, QImage* image, std::string* error);

// Renders every entry into outDir/themes/default/<output>. outDir/themes is emptied first so that
// an image dropped from the manifest does not linger in the package. Returns false on the first
// failure, with a message on stderr.
bool RenderAll(const QString& artDir, const std::vector<ArtEntry>& entries, const QString& outDir);

}  // namespace skinart
