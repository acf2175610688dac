#include "uikit/BuiltinSkin.h"

#include <gtest/gtest.h>

#include "uikit/SkinPackage.h"

namespace uikit {
namespace {

// The package linked into the executable is the authored resources/ folder.
TEST(BuiltinSkin, OpensAndHoldsTheAuthoredFiles) {
    SkinPackage package;
    ASSERT_TRUE(package.OpenMemory(BuiltinSkinPackage()));
    for (const char* name :
         {"lang/en.ini", "lang/zh_TW.ini", "lang/pt_BR.ini", "themes/default/global.xml",
          "themes/default/common_config.json", "themes/default/common_config_CHANNEL_TW.json"}) {
        std::string bytes;
        EXPECT_TRUE(package.ReadFile(name, &bytes)) << name;
        EXPECT_FALSE(bytes.empty()) << name;
    }
    EXPECT_FALSE(package.HasFile("README.md"));
}

}  // namespace
}  // namespace uikit
