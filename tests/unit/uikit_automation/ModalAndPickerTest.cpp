// What the automation may not do while a modal dialog holds a window, lookups scoped to
// a container, and answering the folder picker.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "AutomationClient.h"
#include "support/TempDir.h"
#include "uikit/automation/AutomationServer.h"

namespace uikit {
namespace {

// Sets the two properties the server uses to find a window by class and to order it. At 300x200,
// an 80x30 button at (10, 10) lies fully inside.
void MakeWindow(QWidget* window, const char* className, qint64 order) {
    window->setProperty("orvWindowClass", QString::fromLatin1(className));
    window->setProperty("orvWindowOrder", order);
    window->resize(300, 200);
}

// The parent owns the button. The counter is reached through a captured pointer, so it must
// outlive the button; the fixture's int members do.
QPushButton* AddButton(QWidget* parent, const char* name, int* clicks) {
    auto* button = new QPushButton(QString::fromLatin1(name), parent);
    button->setObjectName(name);
    button->setGeometry(10, 10, 80, 30);
    QObject::connect(button, &QPushButton::clicked, [clicks] { ++*clicks; });
    return button;
}

// The server's lambda returns a copy of windows_ on each call, so a dialog pushed by OpenDialog
// shows up in every later answer.
class AutomationModal : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeWindow(&main_, "Launcher", 1);
        AddButton(&main_, "btn_game", &mainClicks_);
        main_.show();
        std::string error;
        // The server listens before the client is made, so the client's connect finds the socket.
        ASSERT_TRUE(server_.Listen(dir_ / "automation.sock", &error)) << error;
        client_ = std::make_unique<orvtest::AutomationClient>(dir_ / "automation.sock");
    }

    // Opens a window-modal dialog owned by the main window.
    QWidget* OpenDialog() {
        // A top-level window whose parent is main_, so main_ deletes it. WindowModal blocks input
        // to main_ only while the dialog is shown.
        dialog_ = new QWidget(&main_, Qt::Window);
        MakeWindow(dialog_, "OptionsBox", 2);
        AddButton(dialog_, "btn_ok", &dialogClicks_);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->show();
        // Listed after main_, so it is index 1 in the windows answer.
        windows_.push_back(dialog_);
        return dialog_;
    }

    Json::Value Ask(const std::string& request) { return client_->Ask(request); }
    // Asks the server afresh each time. The index follows windows_: 0 is main_, 1 is the dialog.
    bool WindowEnabled(std::size_t index) {
        return Ask(R"({"cmd":"windows"})")["windows"][static_cast<int>(index)]["enabled"].asBool();
    }

    orvtest::TempDir dir_;
    QWidget main_;
    QWidget* dialog_ = nullptr;
    std::vector<QWidget*> windows_{&main_};
    int mainClicks_ = 0;
    int dialogClicks_ = 0;
    // Declared after every member it reads, so it is built after them and destroyed before them.
    AutomationServer server_{[this] { return windows_; }};
    std::unique_ptr<orvtest::AutomationClient> client_;
};

TEST_F(AutomationModal, AWindowHeldByAModalDialogRefusesInputUntilItCloses) {
    EXPECT_TRUE(WindowEnabled(0));
    OpenDialog();
    EXPECT_FALSE(WindowEnabled(0));
    EXPECT_TRUE(WindowEnabled(1));

    // Both a click and a key are refused, with the blocking dialog's window class named in the
    // error.
    for (const char* request : {R"({"cmd":"click","window":"Launcher","control":"btn_game"})",
                                R"({"cmd":"key","window":"Launcher","key":"Return"})"}) {
        const Json::Value answer = Ask(request);
        EXPECT_FALSE(answer["ok"].asBool()) << request;
        EXPECT_EQ(answer["error"], "window is disabled while a modal dialog is open: OptionsBox")
            << request;
    }
    EXPECT_EQ(mainClicks_, 0);
    // The dialog itself takes input; reading the held window still works.
    EXPECT_TRUE(Ask(R"({"cmd":"click","window":"OptionsBox","control":"btn_ok"})")["ok"].asBool());
    EXPECT_EQ(dialogClicks_, 1);
    // Reading is not input, so the held window still answers it.
    EXPECT_TRUE(Ask(R"({"cmd":"read","window":"Launcher","control":"btn_game"})")["ok"].asBool());

    // Hiding the dialog ends its modality; the same click now goes through.
    dialog_->hide();
    EXPECT_TRUE(WindowEnabled(0));
    EXPECT_TRUE(Ask(R"({"cmd":"click","window":"Launcher","control":"btn_game"})")["ok"].asBool());
    EXPECT_EQ(mainClicks_, 1);

    // Without a dialog, a disabled window gets the plain error with no class appended.
    main_.setEnabled(false);
    EXPECT_FALSE(WindowEnabled(0));
    EXPECT_EQ(Ask(R"({"cmd":"click","window":"Launcher","control":"btn_game"})")["error"],
              "window is disabled");
}

TEST_F(AutomationModal, ALookupInAContainerFindsItsOwnControlOfAName) {
    // Two containers each hold a child named "progress". page[5] is 'd' for page_download and 'c'
    // for page_check, so their values are 40 and 70.
    for (const char* page : {"page_download", "page_check"}) {
        auto* box = new QWidget(&main_);
        box->setObjectName(page);
        auto* progress = new QWidget(box);
        progress->setObjectName("progress");
        progress->setProperty("orvValue", page[5] == 'd' ? 40 : 70);
    }
    // Without "in", the lookup finds the control in the container created first, which reads 40.
    EXPECT_EQ(Ask(R"({"cmd":"read","window":"Launcher","control":"progress"})")["value"], 40);
    EXPECT_EQ(Ask(R"({"cmd":"read","window":"Launcher","in":"page_check","control":"progress"})")
                  ["value"],
              70);
    const struct {
        const char* request;
        const char* error;
    } cases[] = {
        {R"({"cmd":"read","window":"Launcher","in":"page_none","control":"progress"})",
         "unknown container: page_none"},
        {R"({"cmd":"read","window":"Launcher","in":"page_check","control":"btn_game"})",
         "unknown control: btn_game"},
        {R"({"cmd":"read","window":"Launcher","in":3,"control":"progress"})",
         "\"in\" must be a container name"},
    };
    // A missing container, a control that exists in the window but not in the named container, and
    // a non-string "in" each get their own error.
    for (const auto& c : cases) {
        EXPECT_EQ(Ask(c.request)["error"], c.error) << c.request;
    }
}

TEST_F(AutomationModal, AnswersTheFolderPickerWithAFolderOrACancel) {
    orvtest::TempDir games;
    // "Games" exists. "Orvanta Game" under the same folder is never created.
    QDir(QString::fromStdString(games.path())).mkdir(QStringLiteral("Games"));
    const std::string chosen = games / "Games";
    std::vector<QString> answers;
    auto open = [&] {
        // Started in a folder that does not exist yet, as the install folder is.
        auto* dialog = new QFileDialog(&main_, QStringLiteral("Pick"),
                                       QString::fromStdString(games / "Orvanta Game"));
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        // Each picker is freed once it closes, so every call to open() builds a new one.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Each closed picker adds one entry: the first selected path on accept, or an empty string
        // on cancel.
        QObject::connect(dialog, &QFileDialog::finished, [&answers, dialog](int result) {
            answers.push_back(result == QDialog::Accepted ? dialog->selectedFiles().value(0)
                                                          : QString());
        });
        // open() shows the dialog window-modal and returns at once, so the test goes on while the
        // picker waits.
        dialog->open();
    };

    // Before any picker exists, the folder command has nothing to answer.
    EXPECT_EQ(Ask(R"({"cmd":"folder","path":"/tmp"})")["error"], "no folder picker is open");
    open();
    // The picker holds its owner like any window-modal dialog.
    EXPECT_FALSE(Ask(R"({"cmd":"click","window":"Launcher","control":"btn_game"})")["ok"].asBool());
    const struct {
        std::string request;
        std::string error;
    } refused[] = {
        {R"({"cmd":"folder","path":")" + (games / "missing") + "\"}", "not an existing folder"},
        {R"({"cmd":"folder","path":"relative/Games"})", "not an existing folder"},
        {R"({"cmd":"folder"})", "give either"},
        {R"({"cmd":"folder","path":"/tmp","cancel":true})", "give either"},
    };
    // Missing and relative paths, neither field, or both fields are each refused. answers stays
    // empty, so a refusal leaves the picker open.
    for (const auto& c : refused) {
        const Json::Value answer = Ask(c.request);
        EXPECT_FALSE(answer["ok"].asBool()) << c.request;
        EXPECT_NE(answer["error"].asString().find(c.error), std::string::npos) << answer;
    }
    EXPECT_TRUE(answers.empty());

    // An existing absolute folder is accepted, and the picker reports exactly that path.
    Json::Value answer = Ask(R"({"cmd":"folder","path":")" + chosen + "\"}");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].toStdString(), chosen);

    open();
    // Cancel closes the picker with an empty answer and releases the main window for input.
    answer = Ask(R"({"cmd":"folder","cancel":true})");
    ASSERT_TRUE(answer["ok"].asBool()) << answer;
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].isEmpty());
    EXPECT_TRUE(Ask(R"({"cmd":"click","window":"Launcher","control":"btn_game"})")["ok"].asBool());
}

}  // namespace
}  // namespace uikit
