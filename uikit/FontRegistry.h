#pragma once
// What the launcher's font set-up needs of the UI toolkit: registering a font file so
// that its faces resolve at once, removing it again, switching the logical faces
// "system" and "button" to the registered families, and the process-wide text
// anti-aliasing switch. The Qt toolkit implements it; tests and the launcher without
// a user interface use a recording stand-in. UI thread only.
#include <string>
#include <vector>

namespace uikit {

// Families the logical faces resolve to, per weight. Empty: the toolkit's default.
struct FaceNames {
    std::string regular;
    std::string bold;
};

class FontRegistry {
  public:
    virtual ~FontRegistry() = default;

    // Adds the font file (TrueType or a collection) as an application font. Returns
    // the family names it provides; empty when the file could not be loaded.
    virtual std::vector<std::string> AddFontFile(const std::string& path) = 0;

    // Removes a font added by AddFontFile (unknown paths are ignored).
    virtual void RemoveFontFile(const std::string& path) = 0;

    // Resolves the logical faces "system" and "button" to these families from now on.
    virtual void SetFaceNames(const FaceNames& faces) = 0;

    // Text anti-aliasing for every text drawn from now on. Off at process start.
    virtual void SetTextAntiAlias(bool on) = 0;
};

}  // namespace uikit
