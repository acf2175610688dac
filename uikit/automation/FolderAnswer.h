#pragma once
// Answering the folder picker (the toolkit's QFileDialog) for the automation, so a test
// chooses the folder a player would. UI thread.
#include <string>

class QString;

namespace uikit {

// Chooses `folder` (an absolute path of an existing folder) in the open folder picker and
// accepts it; an empty `folder` cancels the picker. False with a message in *error when
// no picker is open or the folder is not one.
bool AnswerFolderPicker(const QString& folder, std::string* error);

}  // namespace uikit
