#pragma once
// The message box: a title, the content, an optional detail and one or two buttons.
// Yes answers true; no, the close button, Escape and the system close answer false.
// The box closes first; its answer is then posted to the UI thread, at most once.
// UI thread only.
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "uikit/qt/WindowImplBase.h"

namespace orv {

struct MsgBoxTexts {
    std::string titleId;
    std::string contentId;  // when empty, contentText is shown as it is
    std::string contentText;
    std::vector<std::pair<std::string, std::string>> contentParams;
    std::string detail;  // shown as it is
    std::string noButtonId;
    std::string yesButtonId;
    // The two buttons trade their looks (a question whose safe answer is "no").
    bool exchangeButtons = false;
};

class MsgBox : public uikit::WindowImplBase {
  public:
    // `answer` may be empty.
    MsgBox(uikit::Toolkit* toolkit, MsgBoxTexts texts, std::function<void(bool yes)> answer);

    QString SkinFolder() const override { return QStringLiteral("msgbox"); }
    QString SkinFile() const override { return QStringLiteral("skin.xml"); }
    QString WindowClassName() const override { return QStringLiteral("MsgBox"); }

    void InitWindow() override;
    int64_t HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) override;

    // Creates the box over `owner`, centred on it, and shows it. False when the layout
    // gave nothing: the box is closed and the answer dropped.
    bool Open(QWidget* owner);

  private:
    void Answer(bool yes);
    // The content's values, as they are inserted into its text.
    std::vector<std::pair<std::string, std::string>> InsertedParams() const;

    MsgBoxTexts texts_;
    std::function<void(bool yes)> answer_;
};

}  // namespace orv
