#pragma once
// Button: a clickable label with state images (normal, hot, pushed, disabled) and state
// text colours. Option: a button that stays selected, exclusive within its "group" in the
// window (without a group it toggles). CheckBox: an option that always toggles.
#include <map>

#include "uikit/qt/Label.h"

namespace uikit {

class Button : public Label {
    Q_OBJECT
  public:
    explicit Button(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;
    bool SetStateImage(const QString& state, const QString& value) override;
    void Retranslate() override;
    // The image of a state attribute ("normalimage", ...); empty when none.
    const SkinImage* StateImage(const QString& state) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Space, Return and Enter click the focused button.
    void keyPressEvent(QKeyEvent* event) override;
    QColor CurrentTextColour() const override;
    void UpdateImageProperty() override;
    // The state image to draw now.
    virtual const SkinImage* CurrentImage() const;
    // The first of `states` that has an image.
    const SkinImage* FirstImage(std::initializer_list<const char*> states) const;
    virtual bool IsStateImageName(const QString& name) const;

    std::map<QString, QColor> stateColours_;  // "hottextcolor", "pushedtextcolor", ...

  private:
    std::map<QString, SkinImage> images_;
};

class Option : public Button {
    Q_OBJECT
  public:
    explicit Option(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value) override;
    // Selecting an option of a group unselects the others of the group in its window.
    void SetSelected(bool selected, bool raiseEvents = true) override;
    const QString& Group() const { return group_; }

  protected:
    void OnClicked() override;
    const SkinImage* CurrentImage() const override;
    QColor CurrentTextColour() const override;
    bool IsStateImageName(const QString& name) const override;

  private:
    QString group_;
};

class CheckBox : public Option {
    Q_OBJECT
  public:
    explicit CheckBox(QWidget* parent = nullptr) : Option(parent) {}

  protected:
    void OnClicked() override;
};

}  // namespace uikit
