#pragma once
// Qt's own texts (the folder picker's buttons, standard dialogs, context menus) in the
// launcher's language, and the application's display name that titles every window.
// UI thread only, once the application object exists.
#include <QString>
#include <string>

namespace orv {

// Replaces Qt's translation by the one of `languageCode` ("pt_BR", "zh_TW", ...) from
// Qt's translations folder; a language without a file leaves Qt's English texts, with
// no message. Sets `launcherName` as the application display name, which the window
// system shows as the title of windows without one and after the others' titles.
void ApplyQtLanguage(const std::string& languageCode, const QString& launcherName);

}  // namespace orv
