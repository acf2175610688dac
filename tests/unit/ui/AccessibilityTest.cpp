// What a screen reader finds in the launcher's windows: every control that takes the
// keyboard focus has a role and a name in the current language.
#include <QAccessible>
#include <QAccessibleInterface>
#include <functional>

#include "unit/ui/MainFormFixture.h"

namespace orv {
namespace {

using orvtest::MainFormTest;
using orvtest::OpenWindow;
using orvtest::RunEvents;
using orvtest::State;

// One focusable element found under a window: control holds the objectName of the element or of
// its nearest named ancestor, while role and name come from the element's own accessibility
// interface.
struct Node {
    QString control;
    QAccessible::Role role;
    QString name;
};

// The visible nodes below `window` that take the focus.
std::vector<Node> FocusableNodes(QWidget* window) {
    std::vector<Node> nodes;
    // A std::function is used so the lambda can call itself; depth stops the walk after 64 levels,
    // so a tree that led back into itself could not recurse without end.
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node,
                                                               int depth) {
        if (node == nullptr || depth > 64) {
            return;
        }
        const QAccessible::State state = node->state();
        // The window's own node is left out, so a window counts only its controls; a node that is
        // skipped here still has its children walked below.
        if (state.focusable && !state.invisible && node->object() != window) {
            // A field inside an edit control goes by the control's name.
            QObject* named = node->object();
            // If no object up the parent chain has a name, control stays an empty QString.
            while (named != nullptr && named->objectName().isEmpty()) {
                named = named->parent();
            }
            nodes.push_back({named != nullptr ? named->objectName() : QString(), node->role(),
                             node->text(QAccessible::Name)});
        }
        for (int i = 0; i < node->childCount(); ++i) {
            walk(node->child(i), depth + 1);
        }
    };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    return nodes;
}

void ExpectNamed(QWidget* window, const char* language) {
    const std::vector<Node> nodes = FocusableNodes(window);
    // A window with no focusable node at all fails too, labelled by its orvWindowClass property.
    EXPECT_FALSE(nodes.empty()) << window->property("orvWindowClass").toString().toStdString();
    for (const Node& node : nodes) {
        // trimmed() makes a name of only spaces count as missing.
        EXPECT_FALSE(node.name.trimmed().isEmpty())
            << language << ": " << window->property("orvWindowClass").toString().toStdString()
            << " / " << node.control.toStdString() << " has no accessible name";
    }
}

// Returns the first node whose control matches; the pointer points into `nodes` and is valid only
// while that vector lives.
const Node* FindNode(const std::vector<Node>& nodes, const char* control) {
    for (const Node& node : nodes) {
        if (node.control == QLatin1String(control)) {
            return &node;
        }
    }
    return nullptr;
}

TEST_F(MainFormTest, EveryFocusableControlOfEveryWindowHasANameInTheLanguage) {
    orvtest::CurrentDir inGame(game_.path());
    CreateDirectories(game_ / "save");
    for (const char* language : {"en", "ru", "ar", "zh_TW"}) {
        // LanguageChanged follows SetLanguage so the form reloads its texts; Text() reads the
        // toolkit too, so each expected name is in the language just set.
        toolkit_->SetLanguage(language);
        form_->LanguageChanged();
        form_->Refresh(State(0, kGameFlow));
        ExpectNamed(form_, language);
        const std::vector<Node> main = FocusableNodes(form_);
        const Node* close = FindNode(main, "btn_close");
        ASSERT_NE(close, nullptr) << language;
        EXPECT_EQ(close->role, QAccessible::Button);
        EXPECT_EQ(close->name, Text("STRING_TIP_CLOSE")) << language;
        const Node* game = FindNode(main, "btn_game");
        ASSERT_NE(game, nullptr) << language << ": the game button takes no focus";
        EXPECT_EQ(game->name, Text("STRING_GET_GAME"));

        form_->OpenSettings();
        uikit::WindowImplBase* settings = OpenWindow("SettingForm");
        ASSERT_NE(settings, nullptr);
        ExpectNamed(settings, language);
        const std::vector<Node> options = FocusableNodes(settings);
        const Node* exit = FindNode(options, "option_exit");
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->role, QAccessible::RadioButton);
        const Node* speed = FindNode(options, "text_speed");
        ASSERT_NE(speed, nullptr);
        EXPECT_EQ(speed->name, Text("STRING_DOWNLOAD_LIMIT_TIP"));
        // Each dialog is closed and its events run before the next opens, since OpenWindow skips
        // only windows already marked as closing.
        settings->Close(0);
        RunEvents();

        Find("btn_set_path")->Activate();
        uikit::WindowImplBase* setup = OpenWindow("SetupPathForm");
        ASSERT_NE(setup, nullptr);
        ExpectNamed(setup, language);
        setup->Close(0);
        RunEvents();

        MsgBoxTexts texts;
        texts.titleId = "STRING_NOTICE";
        texts.contentId = "STRING_CLOSE_CONFIRM_FOR_DOWNLOAD";
        texts.yesButtonId = "STRING_CONFIRM";
        texts.noButtonId = "STRING_CANCEL";
        // Opened with the texts of the close-during-download question and a null second argument.
        form_->OpenMessageBox(texts, nullptr);
        uikit::WindowImplBase* box = OpenWindow("MsgBox");
        ASSERT_NE(box, nullptr);
        ExpectNamed(box, language);
        box->Close(0);
        RunEvents();
    }
}

}  // namespace
}  // namespace orv
