#pragma once
// The install-path window before a first installation: the folder the game goes to,
// the button to pick another one, the space it needs and the space there is. Before
// any game flow computed the need, the window shows the fixed figure and has the
// worker measure the real one from the game's map, which replaces it when it comes.
// Install (or Return) answers true, the close button, Escape and the system close
// false; the answer is posted after the window closed. UI thread only.
#include <QWidget>
#include <functional>
#include <string>

#include "uikit/qt/WindowImplBase.h"

namespace orv {

class AppContext;

// Bytes available to the user on the volume of `path`, through the context's hook when
// it has one; false when it cannot be measured.
bool AvailableSpace(const AppContext& context, const std::string& path, uint64_t* available);

// The space an install asks for on the game folder's volume: what the game flow last
// computed or the window had measured, else the fixed 4 GiB.
uint64_t InstallSpaceNeed(const AppContext& context);

// The game folder a chosen folder gives: the folder, a separator unless it ends in one,
// and "Orvanta Game"; "" when the result would be longer than the path limit.
std::string InstallFolderIn(const std::string& folder);

class SetupPathForm : public uikit::WindowImplBase {
  public:
    // `context` outlives the window. `stored` runs after a picked folder became the game
    // folder; `answer` (may be empty) gets the result.
    SetupPathForm(uikit::Toolkit* toolkit, AppContext& context, std::function<void()> stored,
                  std::function<void(bool install)> answer);

    QString SkinFolder() const override { return QStringLiteral("setup"); }
    QString SkinFile() const override { return QStringLiteral("skin.xml"); }
    QString WindowClassName() const override { return QStringLiteral("SetupPathForm"); }

    void InitWindow() override;
    int64_t HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) override;

    bool Open(QWidget* owner);
    // Shows the game folder for a chosen `folder` and, with `store`, makes it the game
    // folder. A folder whose free space cannot be measured changes nothing.
    void ChooseFolder(const std::string& folder, bool store);

  private:
    // Asks the worker for a first install's real need, and shows it when it comes.
    void MeasureNeed();
    // The need and `available`, the free space of the folder shown.
    void ShowSpace(uint64_t available);
    void Finish(bool install);

    AppContext& context_;
    std::function<void()> stored_;
    std::function<void(bool)> answer_;
    bool shownSpace_ = false;  // the space lines show a measured folder
    uint64_t available_ = 0;   // that folder's free space
};

}  // namespace orv
