// The Qt tests' entry: one application object for every test of the executable.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/OffscreenQt.h"

int main(int argc, char** argv) {
    orvtest::UseOffscreenQt();
    QApplication application(argc, argv);
    orvtest::AddTestFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
