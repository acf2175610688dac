// The gallery window, read from a zip package, drawn offscreen to a PNG.
#include <QImage>
#include <QPixmap>
#include <set>

#include "ToolkitTestSupport.h"
#include "unit/uikit/TestZip.h"

namespace {

// The gallery's files as zip entries below "resources/".
std::map<std::string, std::string> GalleryEntries() {
    // Keys are paths relative to the gallery folder with forward slashes, so they work as zip
    // entry names. Values are the files' full contents.
    std::map<std::string, std::string> entries;
    const std::filesystem::path root = orvtest::GalleryFolder();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            entries[std::filesystem::relative(entry.path(), root).generic_string()] =
                orvtest::ReadAll(entry.path().string());
        }
    }
    return entries;
}

TEST(GalleryShot, WindowFromTheZipPackageDrawsSomething) {
    orvtest::TempSkin temp;
    const std::string zip = temp.Folder() + "/gallery.zip";
    ASSERT_TRUE(orvtest::WriteZip(zip, GalleryEntries()));

    uikit::SkinPackage package;
    package.SetDiskFolder(temp.Folder() + "/nowhere");
    ASSERT_TRUE(package.OpenFile(zip));
    {
        uikit::Toolkit toolkit(&package);
        toolkit.SetChannel("VN");
        ASSERT_TRUE(toolkit.Start(uikit::kDefaultTheme, "zh_TW"));
        auto* window = new orvtest::TestWindow(&toolkit, "gallery", "skin.xml");
        ASSERT_TRUE(window->Create(nullptr, "Gallery"));
        // An empty problem list shows that building the window from the package reported nothing.
        EXPECT_TRUE(toolkit.Problems().Reported().empty());
        window->show();
        QCoreApplication::processEvents();

        const QImage shot = window->grab().toImage();
        // 504 by 320 is the size the gallery layout sets for the window; the layout build test
        // checks the same size.
        ASSERT_EQ(shot.size(), QSize(504, 320));
        std::set<QRgb> colours;
        // Every second pixel in both directions is sampled. More than ten distinct colours shows
        // the window drew more than a plain fill.
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2) {
                colours.insert(shot.pixel(x, y));
            }
        }
        EXPECT_GT(colours.size(), 10u);
        // The logo's language variant (blue) and the title band are drawn where laid out.
        EXPECT_EQ(shot.pixelColor(20, 20), QColor(60, 60, 200));
        EXPECT_EQ(shot.pixelColor(5, 100), QColor(0x20, 0x28, 0x30));
        EXPECT_EQ(shot.pixelColor(400, 200), QColor(0x2c, 0x38, 0x44));  // the list's own
        EXPECT_TRUE(shot.save(QString::fromStdString(temp.Folder() + "/gallery.png")));
    }
    orvtest::FlushDeletes();
}

}  // namespace
