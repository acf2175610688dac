// The scale that fits the main window into a screen's work area.
#include <gtest/gtest.h>

#include "ui/ScreenFit.h"

namespace orv {
namespace {

TEST(ScreenFit, ScaleFitsTheWindowRoundedDownAndBounded) {
    struct Case {
        QSize available;
        double scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 1.0}, {{1340, 750}, 1.0},  {{1280, 720}, 0.95},
        {{1280, 680}, 0.90}, {{1024, 600}, 0.76}, {{1024, 768}, 0.76},
        {{800, 400}, 0.53},  {{500, 300}, 0.5},   {{0, 0}, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(FitScale(kMainWindowSize, c.available), c.scale)
            << c.available.width() << "x" << c.available.height();
    }
}

}  // namespace
}  // namespace orv
