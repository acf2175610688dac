#pragma once
// The options box: a question with a list of radio options and one button. The button
// and the system close answer with the selected index; Escape and the close button
// close it without an answer. The answer is posted after the box closed. UI thread only.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "uikit/qt/WindowImplBase.h"

namespace orv {

struct OptionsBoxTexts {
    std::string contentId;
    std::string boxName;  // the radio group's name
    std::vector<std::string> optionIds;
    int selected = 0;
    std::string buttonId;
};

class OptionsBox : public uikit::WindowImplBase {
  public:
    // `answer` may be empty.
    OptionsBox(uikit::Toolkit* toolkit, OptionsBoxTexts texts, std::function<void(int)> answer);

    QString SkinFolder() const override { return QStringLiteral("optionsbox"); }
    QString SkinFile() const override { return QStringLiteral("skin.xml"); }
    QString WindowClassName() const override { return QStringLiteral("OptionsBox"); }

    void InitWindow() override;
    int64_t HandleMessage(uint32_t code, uikit::WParam wParam, uikit::LParam lParam) override;

    // Creates the box over `owner`, centred on it, and shows it. False when the layout
    // gave nothing: the box is closed and the answer dropped.
    bool Open(QWidget* owner);

  private:
    void Finish(bool answer);

    OptionsBoxTexts texts_;
    std::function<void(int)> answer_;
};

}  // namespace orv
