// The images drawn from resources/art reach the built-in skin package at their sizes, and
// every image the authored skin files name is in it.
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ArtManifest.h"
#include "ArtRender.h"
#include "uikit/BuiltinSkin.h"
#include "uikit/SkinPackage.h"

namespace {

// Failures are reported with EXPECT, so the function still returns, giving an empty vector on
// error. The caller's ASSERT_FALSE(entries.empty()) then stops the test.
std::vector<skinart::ArtEntry> ReadManifest() {
    std::string text;
    std::vector<skinart::ArtEntry> entries;
    std::string error;
    EXPECT_TRUE(skinart::ReadText(ORV_SOURCE_DIR "/resources/art/manifest.txt", &text));
    EXPECT_TRUE(skinart::ParseManifest(text, &entries, &error)) << error;
    return entries;
}

// Returns at the first pixel with non-zero alpha. A 0x0 image returns false.
bool HasVisiblePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                return true;
            }
        }
    }
    return false;
}

TEST(SkinArtPackage, EveryRenderedImageIsPackedAtItsSizeAndNotBlank) {
    uikit::SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(uikit::BuiltinSkinPackage()));
    const std::vector<skinart::ArtEntry> entries = ReadManifest();
    ASSERT_FALSE(entries.empty());
    std::set<std::string> outputs;
    for (const skinart::ArtEntry& entry : entries) {
        // set::insert gives false in .second for a name already seen, which catches duplicate
        // outputs.
        EXPECT_TRUE(outputs.insert(entry.output).second) << "listed twice: " << entry.output;
        std::string bytes;
        // Manifest outputs are relative to themes/default inside the package.
        ASSERT_TRUE(package.ReadFile("themes/default/" + entry.output, &bytes)) << entry.output;
        QImage image;
        // Naming the PNG format keeps bytes in any other format from loading.
        ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(bytes), "PNG")) << entry.output;
        EXPECT_EQ(image.width(), entry.width) << entry.output;
        EXPECT_EQ(image.height(), entry.height) << entry.output;
        EXPECT_TRUE(HasVisiblePixel(image)) << "fully transparent: " << entry.output;
    }
}

// An image named by a class of global.xml or by the presentation configuration resolves
// from a window folder ("../public/...", "../menu/...") to a file of the package.
TEST(SkinArtPackage, ImagesNamedByTheAuthoredSkinFilesExist) {
    uikit::SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(uikit::BuiltinSkinPackage()));
    // Captures one folder and a .png file name after "../". For example, "../public/btn.png"
    // captures "public/btn.png", which is then looked up under themes/default/.
    const std::regex image(R"(\.\./([A-Za-z0-9_]+/[A-Za-z0-9_.]+\.png))");
    int named = 0;
    for (const char* file : {"global.xml", "common_config.json", "common_config_CHANNEL_CN.json",
                             "common_config_CHANNEL_JP.json", "common_config_CHANNEL_KR.json",
                             "common_config_CHANNEL_TW.json", "common_config_CHANNEL_VN.json"}) {
        std::string text;
        ASSERT_TRUE(package.ReadFile(std::string("themes/default/") + file, &text)) << file;
        for (std::sregex_iterator it(text.begin(), text.end(), image), end; it != end; ++it) {
            ++named;
            EXPECT_TRUE(package.HasFile("themes/default/" + (*it)[1].str()))
                << file << " names " << (*it)[1].str();
        }
    }
    // Guards against a pattern that matches nothing, which would let the loop pass without
    // checking anything.
    EXPECT_GT(named, 0);
}

// Templates fail loudly on a name without a value instead of rendering a broken image.
TEST(SkinArtManifest, RejectsWhatWouldRenderWrongly) {
    struct Case {
        const char* manifest;
        const char* fragment;
    };
    // The cases are an unknown preset name, a zero width, and too few fields on a line.
    const Case cases[] = {
        {"a.png t.svg 10 10 nosuchpreset\n", "unknown preset"},
        {"a.png t.svg 0 10\n", "bad size"},
        {"a.png t.svg 10\n", "expected"},
    };
    for (const Case& c : cases) {
        std::vector<skinart::ArtEntry> entries;
        std::string error;
        EXPECT_FALSE(skinart::ParseManifest(c.manifest, &entries, &error)) << c.manifest;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
    const std::map<std::string, std::string> values{{"w", "10"}};
    // This callback fails every include, so no template here can succeed through an include.
    auto noInclude = [](const std::string&, std::string*, std::string* error) {
        *error = "no include";
        return false;
    };
    std::string out;
    std::string error;
    // {{width}} has no entry in values; only w is defined.
    EXPECT_FALSE(
        skinart::FillTemplate("<rect width=\"{{width}}\"/>", values, noInclude, &out, &error));
    // Division by zero is rejected rather than rendered.
    EXPECT_FALSE(skinart::FillTemplate("{{w/0}}", values, noInclude, &out, &error));
    // An unclosed {{ is rejected.
    EXPECT_FALSE(skinart::FillTemplate("{{w", values, noInclude, &out, &error));
    // With w = 10: 10 - 4 gives 6 and 10 * 0.5 gives 5, written as "5", not "5.0".
    ASSERT_TRUE(skinart::FillTemplate("{{w-4}} {{w*0.5}}", values, noInclude, &out, &error));
    EXPECT_EQ(out, "6 5");
}

// Four states expand from one line, with each state's own preset.
TEST(SkinArtManifest, StateLinesExpandToFourImages) {
    std::vector<skinart::ArtEntry> entries;
    std::string error;
    // The base preset p applies to each state unless a preset named p.<state> exists, as p.hot
    // does here. The states come out in order normal, hot, ..., disabled.
    ASSERT_TRUE(
        skinart::ParseManifest("preset p c=base\npreset p.hot c=hot\n"
                               "b_{state}.png t.svg 4 2 p\n",
                               &entries, &error))
        << error;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].output, "b_normal.png");
    EXPECT_EQ(entries[0].values.at("c"), "base");
    EXPECT_EQ(entries[1].output, "b_hot.png");
    EXPECT_EQ(entries[1].values.at("c"), "hot");
    EXPECT_EQ(entries[3].output, "b_disabled.png");
    EXPECT_EQ(entries[3].values.at("cx"), "2");
}

}  // namespace
