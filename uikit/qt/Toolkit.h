#pragma once
// The toolkit's state for one user interface: the open skin package, the theme's global
// definitions, the string table of the current language, the image cache, the fonts,
// the launcher's channel, the window list and the problem log. The program creates one
// and hands it to every window. UI thread only.
#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>
#include <memory>
#include <string>

#include "uikit/SkinPackage.h"
#include "uikit/StringTable.h"
#include "uikit/qt/GlobalResources.h"
#include "uikit/qt/ImageCache.h"
#include "uikit/qt/ProblemLog.h"
#include "uikit/qt/QtFontRegistry.h"
#include "uikit/qt/WindowList.h"

namespace uikit {

inline constexpr const char* kDefaultTheme = "themes/default";
inline constexpr uint64_t kMaxLayoutBytes = uint64_t(4) << 20;

class Toolkit {
  public:
    // `package` must outlive the toolkit.
    explicit Toolkit(const SkinPackage* package);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // Reads "<theme>/global.xml" and the language file of `languageCode`. False when
    // either is missing or unreadable; the toolkit then runs with what it has.
    bool Start(const std::string& theme, const std::string& languageCode);
    // Reads global.xml and the language file again and drops the cached images (after
    // the skin package was reopened); open windows keep their controls.
    bool ReloadResources();
    // Closes every window (newest first) and drops images.
    void Shutdown();

    // Changes the language: reloads the string table and re-translates every window.
    // False, doing nothing, when `code` is the current language already.
    bool SetLanguage(const std::string& code);
    const std::string& LanguageCode() const { return strings_.LanguageCode(); }
    // The text of a language text id.
    QString Text(const QString& id) const;
    // Re-resolves text ids and language images in every window.
    void RetranslateWindows();
    // Re-applies the fonts of every control (after the faces or anti-aliasing changed).
    void RefreshFonts();

    // The launcher's channel; controls whose "channel" list lacks it are hidden.
    void SetChannel(const std::string& channel) { channel_ = channel; }
    const std::string& Channel() const { return channel_; }

    // The font of `wanted` at the window scale.
    QFont ResolveFont(const FontSpec& wanted) const;

    // Every length of the layouts (sizes, positions, margins, fonts) is multiplied by the
    // scale (0.25 to 1, default 1) when a window is built, so the windows fit a screen
    // smaller than their layouts. Set before the windows are made.
    void SetScale(double scale);
    double Scale() const { return scale_; }
    // `length` of a layout at the scale, rounded.
    int Scaled(int length) const;
    QMargins Scaled(const QMargins& margins) const;
    QRect Scaled(const QRect& rect) const;

    const SkinPackage& Package() const { return *package_; }
    const std::string& Theme() const { return theme_; }
    StringTable& Strings() { return strings_; }
    GlobalResources& Global() { return global_; }
    ImageCache& Images() { return images_; }
    QtFontRegistry& Fonts() { return fonts_; }
    ProblemLog& Problems() { return problems_; }
    WindowList& Windows() { return windows_; }

  private:
    bool LoadGlobal();

    const SkinPackage* package_;
    std::string theme_ = kDefaultTheme;
    std::string channel_;
    StringTable strings_;
    GlobalResources global_;
    ImageCache images_;
    QtFontRegistry fonts_;
    ProblemLog problems_;
    WindowList windows_;
    double scale_ = 1.0;
};

}  // namespace uikit
