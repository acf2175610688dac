// Windows: the window list and its on-top notification, messages, keys, system close,
// owners and result codes.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "ToolkitTestSupport.h"
#include "uikit/qt/Messages.h"

namespace {

using orvtest::SkinToolkit;
using orvtest::TestWindow;
using uikit::kMsgWindowOnTop;

TEST(WindowList, OnTopGoesToNewWindowsAndToTheNewLastWindow) {
    SkinToolkit skin(orvtest::GalleryFolder());
    TestWindow* main = skin.Open("gallery", "skin.xml");
    EXPECT_EQ(main->Count(kMsgWindowOnTop), 1);
    TestWindow* settings = skin.Open("gallery", "skin.xml", main);
    EXPECT_EQ(settings->Count(kMsgWindowOnTop), 1);
    TestWindow* dialog = skin.Open("gallery", "skin.xml");
    EXPECT_EQ(skin.toolkit.Windows().Windows(),
              (std::vector<uikit::WindowImplBase*>{main, settings, dialog}));
    EXPECT_LT(main->property("orvWindowOrder").toLongLong(),
              settings->property("orvWindowOrder").toLongLong());

    // Closing a window that is not the last one notifies nobody.
    settings->Close(3);
    EXPECT_EQ(main->Count(kMsgWindowOnTop), 1);
    EXPECT_EQ(dialog->Count(kMsgWindowOnTop), 1);

    // Closing the last one makes main the last: it is told.
    QPointer<TestWindow> closed(dialog);
    int result = -1;
    QObject::connect(dialog, &uikit::WindowImplBase::Closed, [&](int code) { result = code; });
    dialog->Close(7);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(main->Count(kMsgWindowOnTop), 2);
    EXPECT_EQ(skin.toolkit.Windows().Windows(), std::vector<uikit::WindowImplBase*>{main});
    orvtest::FlushDeletes();
    EXPECT_TRUE(closed.isNull());  // a closed window deletes itself
}

TEST(WindowList, DeletingAnOwnerTakesItsWindowsOffTheList) {
    SkinToolkit skin(orvtest::GalleryFolder());
    TestWindow* first = skin.Open("gallery", "skin.xml");
    TestWindow* owner = skin.Open("gallery", "skin.xml");
    skin.Open("gallery", "skin.xml", owner);
    delete owner;
    EXPECT_EQ(skin.toolkit.Windows().Windows(), std::vector<uikit::WindowImplBase*>{first});
    EXPECT_EQ(first->Count(kMsgWindowOnTop), 2);
}

TEST(WindowMessages, SentPostedKeysAndSystemClose) {
    SkinToolkit skin(orvtest::GalleryFolder());
    TestWindow* window = skin.Open("gallery", "skin.xml");
    window->messages.clear();

    window->SendMessage(0x0400 + 1102, 5, 6);
    EXPECT_EQ(window->Count(0x0400 + 1102), 1);
    window->PostMessage(0x0400 + 1103, 0, 0);
    EXPECT_EQ(window->Count(0x0400 + 1103), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Count(0x0400 + 1103), 1);

    // Return and Escape reach the window from its focus widget (here a number field).
    window->show();
    window->FindControl("edit_speed")->SetFocus();
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
    ASSERT_EQ(window->messages.size(), 4u);
    EXPECT_EQ(window->messages[2], std::make_pair(uikit::kMsgKeyDown, uikit::kKeyReturn));
    EXPECT_EQ(window->messages[3], std::make_pair(uikit::kMsgKeyDown, uikit::kKeyEscape));

    // A close from outside asks the window; a handler may refuse it.
    window->onMessage = [](uint32_t code, uikit::WParam) { return code == uikit::kMsgSysCommand; };
    window->close();
    EXPECT_FALSE(window->IsClosing());
    EXPECT_TRUE(window->isVisible());
    window->onMessage = nullptr;
    window->close();  // the default handler closes
    EXPECT_TRUE(window->IsClosing());
    EXPECT_TRUE(skin.toolkit.Windows().Windows().empty());
}

TEST(WindowMessages, CentredOnTheOwner) {
    SkinToolkit skin(orvtest::GalleryFolder());
    TestWindow* owner = skin.Open("gallery", "skin.xml");
    owner->move(100, 50);
    TestWindow* child = skin.Open("gallery", "skin.xml", owner);
    child->CenterWindow();
    EXPECT_EQ(child->geometry().center(), owner->frameGeometry().center());
}

}  // namespace
