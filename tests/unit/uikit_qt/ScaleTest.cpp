// A window built at a scale: every layout length and font size smaller by it.
#include <QFontInfo>

#include "ToolkitTestSupport.h"

namespace {

using orvtest::SkinToolkit;
using orvtest::TempSkin;

// The layout sets the numbers checked below: a 400x200 window with a 40-pixel caption band, and a
// VBox padded by 10 that holds a 200x40 button with a 14-pixel font and a floating box at 100,100
// to 300,180.
constexpr const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="400,200" caption="0,0,0,40">
    <VBox name="root" padding="10,10,10,10" childpadding="20">
        <Button name="btn_a" height="40" width="200" text="A" font="system_14"/>
        <Control name="box" float="true" pos="100,100,300,180" bordersize="1" bordercolor="#ffffffff"/>
    </VBox>
</Window>
)";

TEST(Scale, LengthsPositionsMarginsAndFontsFollowTheScale) {
    TempSkin skin;
    skin.CopyGallery();
    skin.Write("themes/default/scaled/skin.xml", kLayout);
    for (const double scale : {1.0, 0.5}) {
        // A fresh toolkit for each scale, with the scale set before the window is opened from the
        // layout.
        SkinToolkit toolkit(skin.Folder());
        toolkit.toolkit.SetScale(scale);
        auto* window = toolkit.Open("scaled", "skin.xml");
        window->show();
        // The scaled length is truncated toward zero: at 0.5, 40 gives 20 and 14 gives 7.
        const auto at = [scale](int length) { return static_cast<int>(length * scale); };
        EXPECT_EQ(window->size(), QSize(at(400), at(200))) << scale;
        // These probe one pixel on either side of the scaled caption edge: at 0.5, y 19 is inside
        // and y 21 is outside.
        EXPECT_TRUE(window->InCaption(QPoint(5, at(40) - 1)));
        EXPECT_FALSE(window->InCaption(QPoint(5, at(40) + 1)));
        uikit::Control* a = window->FindControl("btn_a");
        // The button starts at the root's padding: at 0.5 this is QRect(5, 5, 100, 20).
        EXPECT_EQ(a->geometry(), QRect(at(10), at(10), at(200), at(40))) << scale;
        EXPECT_EQ(a->font().pixelSize(), at(14));
        // A float position lies inside the box's padding.
        EXPECT_EQ(window->FindControl("box")->geometry(), QRect(at(110), at(110), at(200), at(80)));
    }
}

}  // namespace
