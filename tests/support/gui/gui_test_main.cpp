// Test entry point for tests that need widgets: one QApplication for the
// whole run, on whatever platform QT_QPA_PLATFORM names (offscreen in ctest).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
