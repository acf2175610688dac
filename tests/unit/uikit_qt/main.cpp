// The toolkit tests create widgets: one QApplication for the whole run (offscreen).
#include <gtest/gtest.h>

#include <QApplication>

#include "support/OffscreenQt.h"

int main(int argc, char** argv) {
    orvtest::UseOffscreenQt();
    QApplication app(argc, argv);
    orvtest::AddTestFonts();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
