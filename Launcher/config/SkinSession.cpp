/*
 * Ties the skin package, the current language's string table and the presentation tables together.
 * Start must run first, since LoadPresentation, SwitchLanguage and Reload all read the package it
 * opens and the language code it sets.
 */
#include "config/SkinSession.h"

namespace orv {

void SkinSession::OpenPackage() {
    // source_ records which package was opened for Source().
    source_ = uikit::OpenSkinPackage(&package_, launcherFolder_, updateFolder_, builtInImage_);
}

uikit::SkinSource SkinSession::Start(const std::string& launcherFolder,
                                     const std::string& updateFolder,
                                     const std::string& languageCode) {
    launcherFolder_ = launcherFolder;
    updateFolder_ = updateFolder;
    OpenPackage();
    strings_.SetLanguageCode(languageCode);
    strings_.LoadLanguage(package_, languageCode);
    return source_;
}

bool SkinSession::LoadPresentation() {
    return LoadPresentationConfig(package_, channel_, strings_.LanguageCode(), &strings_, &tables_);
}

bool SkinSession::SwitchLanguage(const std::string& code) {
    // The same code returns false without reloading anything.
    if (code == strings_.LanguageCode()) {
        return false;
    }
    strings_.SetLanguageCode(code);
    strings_.LoadLanguage(package_, code);
    return LoadPresentation();
}

bool SkinSession::Reload() {
    OpenPackage();
    // The package may have changed, so the current language file is loaded again from it.
    strings_.LoadLanguage(package_, strings_.LanguageCode());
    return LoadPresentation();
}

}  // namespace orv
