// The gallery skin opened by skin-view offscreen and driven through the automation
// socket: the round trip a end-to-end test of the launcher's windows makes.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "base/FileUtil.h"
#include "integration/app/AutomationClient.h"
#include "integration/app/ProcessWait.h"
#include "platform/Process.h"
#include "platform/UnixSocket.h"
#include "support/TempDir.h"
#include "unit/platform/ScopedEnv.h"

namespace orv {
namespace {

using orvtest::Exchange;
using orvtest::ScopedEnv;
using orvtest::TempDir;

bool Has(const std::string& answer, const std::string& part) {
    return answer.find(part) != std::string::npos;
}

TEST(GalleryAutomation, DrivesTheGalleryAndSavesItAsPng) {
    TempDir runtime;
    const std::string socket = runtime / "gallery.sock";
    ScopedEnv automation("ORV_AUTOMATION", socket);
    const std::string gallery = std::string(ORV_SOURCE_DIR) + "/tests/fixtures/gallery";
    const pid_t pid = platform::StartProgram(
        SKIN_VIEW_EXE, {gallery, "gallery", "skin.xml", "--channel", "TW"}, "");
    ASSERT_GT(pid, 0);
    const int fd = orvtest::ConnectWhenListening(socket);
    ASSERT_GE(fd, 0) << "no automation socket";

    EXPECT_TRUE(Has(Exchange(fd, R"({"cmd":"windows"})"), R"("class":"SkinView")"));
    const auto read = [&](const std::string& control) {
        return Exchange(fd, R"({"cmd":"read","window":"SkinView","control":")" + control + "\"}");
    };
    // Texts come from the language file through their ids.
    const std::string title = read("text_title");
    EXPECT_TRUE(Has(title, R"("text":"Skin gallery")")) << title;
    EXPECT_TRUE(Has(title, R"("textId":"STRING_GALLERY_TITLE")")) << title;
    // The channel filter: "VN" only is hidden for TW, "VN TW" shows.
    EXPECT_TRUE(Has(read("badge_vn"), R"("visible":false)"));
    EXPECT_TRUE(Has(read("badge_vn_tw"), R"("visible":true)"));

    // Options of one group: a click selects one and unselects the other.
    EXPECT_TRUE(Has(Exchange(fd, R"({"cmd":"click","window":"SkinView","control":"opt_slow"})"),
                    R"("ok":true)"));
    EXPECT_TRUE(Has(read("opt_slow"), R"("selected":true)"));
    EXPECT_TRUE(Has(read("opt_fast"), R"("selected":false)"));

    // A number field takes digits only, up to its five characters.
    Exchange(fd, R"({"cmd":"type","window":"SkinView","control":"edit_speed","text":"2x34"})");
    EXPECT_TRUE(Has(read("edit_speed"), R"("text":"10023")")) << read("edit_speed");

    // A disabled control refuses a click; an unknown one is an error answer.
    EXPECT_TRUE(Has(Exchange(fd, R"({"cmd":"click","window":"SkinView","control":"btn_disabled"})"),
                    R"("ok":false)"));
    EXPECT_TRUE(Has(read("no_such_control"), R"("ok":false)"));

    // The picture for review: a real rendering, not an empty frame.
    const std::string png = runtime / "gallery.png";
    EXPECT_TRUE(Has(Exchange(fd, R"({"cmd":"save","window":"SkinView","path":")" + png + "\"}"),
                    R"("ok":true)"));
    std::error_code error;
    const auto bytes = std::filesystem::file_size(png, error);
    // A uniform 504 x 320 picture compresses to well under 2 KB; the gallery's texts,
    // images and gradients do not.
    EXPECT_GT(bytes, 4000u) << png;

    // Escape closes the viewer's window and the viewer ends.
    EXPECT_TRUE(
        Has(Exchange(fd, R"({"cmd":"key","window":"SkinView","key":"Escape"})"), R"("ok":true)"));
    platform::CloseFd(fd);
    EXPECT_EQ(orvtest::WaitExit(pid), 0);
}

}  // namespace
}  // namespace orv
