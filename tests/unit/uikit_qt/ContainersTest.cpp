// Containers at run time: loading layouts into boxes and lists, inserting at an index,
// removing, tab box and list selection, scrolling.
#include <QPointer>

#include "ToolkitTestSupport.h"
#include "uikit/qt/ListBox.h"
#include "uikit/qt/TabBox.h"

namespace {

using orvtest::SkinToolkit;
using uikit::Control;

// Names reads Name() by index from 0 to GetCount() minus 1, so the vector keeps the box's order.
// An item with no name shows as an empty string, as the loaded layout root does below.
std::vector<QString> Names(uikit::Container* box) {
    std::vector<QString> names;
    for (int i = 0; i < box->GetCount(); ++i) {
        names.push_back(box->GetItemAt(i)->Name());
    }
    return names;
}

TEST(Containers, LayoutsLoadIntoBoxesAndItemsGoInAtAnIndex) {
    SkinToolkit skin(orvtest::GalleryFolder());
    auto* window = skin.Open("gallery", "skin.xml");
    auto* panel = static_cast<uikit::Container*>(window->FindControl("panel"));

    // AddLayout returns the added control, or null when loading fails. Afterwards the box holds
    // exactly the one root.
    ASSERT_TRUE(panel->AddLayout("panel.xml") != nullptr);
    ASSERT_EQ(panel->GetCount(), 1);
    // The lookup goes through the window, so controls inside a layout loaded at run time can be
    // found by name from there.
    Control* text = window->FindControl("text_panel");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "A page loaded at run time");
    EXPECT_EQ(panel->FindSubControl("btn_panel")->property("orvImage").toString(),
              "themes/default/public/btn_play_normal.png");

    auto* first = new Control;
    first->SetName("first");
    auto* middle = new Control;
    middle->SetName("middle");
    // Inserting at 0 and then at 1 puts both new controls ahead of the loaded root. The root moves
    // to index 2 and has no name.
    ASSERT_TRUE(panel->AddAt(first, 0));
    ASSERT_TRUE(panel->AddAt(middle, 1));
    EXPECT_EQ(Names(panel), (std::vector<QString>{"first", "middle", ""}));
    EXPECT_EQ(first->GetToolkit(), &skin.toolkit);  // a new control gets the box's context

    // QPointer becomes null once its QObject is destroyed, so it shows whether Remove deleted the
    // control.
    QPointer<Control> removed(middle);
    ASSERT_TRUE(panel->Remove(middle));
    EXPECT_EQ(window->FindControl("middle"), nullptr);
    // The pointer is checked only after FlushDeletes runs the pending deletions.
    orvtest::FlushDeletes();
    EXPECT_TRUE(removed.isNull());
    // Index 5 is past the two remaining items, so RemoveAt reports failure.
    EXPECT_FALSE(panel->RemoveAt(5));
    panel->RemoveAll();
    EXPECT_EQ(panel->GetCount(), 0);

    // Loading into a box: the root's children become the box's own.
    ASSERT_TRUE(panel->LoadLayout("panel.xml"));
    EXPECT_NE(panel->FindSubControl("text_panel"), nullptr);
    // A layout file that does not exist makes LoadLayout return false.
    EXPECT_FALSE(panel->LoadLayout("missing.xml"));
}

TEST(Containers, ListSelectionAndScrolling) {
    SkinToolkit skin(orvtest::GalleryFolder());
    auto* window = skin.Open("gallery", "skin.xml");
    window->show();
    auto* list = static_cast<uikit::ListBox*>(window->FindControl("list_news"));
    // Twelve items come from the same layout and are renamed news_0 to news_11, so each one is
    // distinct by name.
    for (int i = 0; i < 12; ++i) {
        Control* item = list->AddLayout("news_item.xml");
        ASSERT_NE(item, nullptr);
        item->SetName(QString("news_%1").arg(i));
    }
    // Events are processed so the list lays out the new items before selection and scrolling are
    // checked.
    QCoreApplication::processEvents();

    std::vector<std::string> seen;
    list->AttachEvent(uikit::EventType::kSelect, [&](Control* sender) {
        seen.push_back("list:" + std::to_string(sender->property("orvValue").toInt()));
        return true;
    });
    list->AttachEvent(uikit::EventType::kScrollChanged, [&](Control*) {
        seen.push_back("scroll");
        return true;
    });
    // Activating item 3 selects it and raises kSelect with the list's orvValue at 3. That is the
    // first entry in seen.
    list->GetItemAt(3)->Activate();
    EXPECT_EQ(list->CurSel(), 3);
    EXPECT_TRUE(list->GetItemAt(3)->property("orvSelected").toBool());
    // SelectItem with false moves the selection without a kSelect event, since seen records only
    // list:3 for selections.
    ASSERT_TRUE(list->SelectItem(1, false));
    EXPECT_FALSE(list->GetItemAt(3)->IsSelected());
    EXPECT_EQ(list->property("orvValue").toInt(), 1);

    // Inserting before the selection keeps the same item selected.
    list->AddAt(new uikit::ListContainerElement, 0);
    EXPECT_EQ(list->CurSel(), 2);

    // 13 items of 30 pixels and 2 pixels apart do not fit: the list scrolls.
    EXPECT_EQ(list->ScrollPosition(), 0);
    // Calling through invokeMethod checks that scrollByPixels can be reached by name through the
    // meta-object system.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(list, "scrollByPixels", Q_ARG(int, 50), Q_ARG(bool, false)));
    EXPECT_EQ(list->ScrollPosition(), 50);
    // From 50, scrolling by -500 stops at the top, position 0. Each of the two scroll calls raised
    // one kScrollChanged.
    list->scrollByPixels(-500, false);
    EXPECT_EQ(list->ScrollPosition(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"list:3", "scroll", "scroll"}));
}

TEST(Containers, TabBoxShowsOneChild) {
    SkinToolkit skin(orvtest::GalleryFolder());
    auto* window = skin.Open("gallery", "skin.xml");
    auto* tabs = static_cast<uikit::TabBox*>(window->FindControl("tabs"));
    // Index 1 exists, so selection succeeds and the tab box reports it as its orvValue.
    ASSERT_TRUE(tabs->SelectItem(1));
    EXPECT_EQ(tabs->property("orvValue").toInt(), 1);
    // Only the selected page is visible: list_news, shown at selection 0, is now hidden and
    // page_two is shown.
    EXPECT_FALSE(window->FindControl("list_news")->isVisibleTo(window));
    EXPECT_TRUE(window->FindControl("page_two")->isVisibleTo(window));
    // Index 2 is out of range for the tab box, so SelectItem fails and the selection stays at 1.
    EXPECT_FALSE(tabs->SelectItem(2));
    EXPECT_EQ(tabs->CurSel(), 1);
}

}  // namespace
