#pragma once
// The skin as the launcher's UI thread holds it: the open skin package, the string table
// of the current language and the presentation tables, with the start, reload and
// language-switch sequences that need no window. The window side (fonts, texts of open
// windows, the language-changed message) belongs to the caller. UI thread only.
#include <string>
#include <string_view>

#include "config/LanguageTable.h"
#include "config/PresentationConfig.h"
#include "uikit/SkinPackage.h"
#include "uikit/SkinSelection.h"
#include "uikit/StringTable.h"

namespace orv {

class SkinSession {
  public:
    // `builtInImage`: the zip image linked into the executable; it must outlive the
    // session (the built-in one lives as long as the process).
    explicit SkinSession(std::string_view builtInImage) : builtInImage_(builtInImage) {}

    // Start-up: selects and opens the package ("resources.zip" of `launcherFolder`
    // through its copy in `updateFolder`, else the built-in image), then loads the
    // language file of `languageCode`. A missing language file leaves an empty table.
    uikit::SkinSource Start(const std::string& launcherFolder, const std::string& updateFolder,
                            const std::string& languageCode);

    // The channel whose presentation configuration is loaded (the default channel until
    // set).
    void SetChannel(const std::string& channel) { channel_ = channel; }

    // Loads the presentation configuration for the current language into Tables() and
    // the overrides into Strings(). False, with nothing changed, when it cannot be read.
    bool LoadPresentation();

    // Switches to `code`: nothing when it is the current code; otherwise sets it,
    // reloads the string table and the presentation configuration. True when the
    // language-changed message is due (the code changed and the configuration loaded).
    bool SwitchLanguage(const std::string& code);

    // After a launcher update replaced or removed "resources.zip": selects and opens the
    // package again, reloads the language file and the presentation configuration. True
    // when the configuration loaded, so the windows must rebuild their texts and images.
    bool Reload();

    const uikit::SkinPackage& Package() const { return package_; }
    const uikit::StringTable& Strings() const { return strings_; }
    const PresentationTables& Tables() const { return tables_; }
    uikit::SkinSource Source() const { return source_; }

  private:
    void OpenPackage();

    std::string_view builtInImage_;
    std::string launcherFolder_;
    std::string updateFolder_;
    std::string channel_ = kDefaultChannel;
    uikit::SkinPackage package_;
    uikit::StringTable strings_;
    PresentationTables tables_;
    uikit::SkinSource source_ = uikit::SkinSource::kNone;
};

}  // namespace orv
