// One PNG showing every rendered image on a dark and a light checker, labelled, for review.
#pragma once

#include <QString>

#include <vector>

#include "ArtManifest.h"

namespace skinart {

// Reads the rendered images from stageDir and writes the sheet to sheetPath.
bool WriteContactSheet(const std::vector<ArtEntry>& entries, const QString& stageDir,
                       const QString& sheetPath);

}  // namespace skinart
