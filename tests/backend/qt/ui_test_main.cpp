// The ui tests' own main: the QApplication must outlive every test and go before Qt's own
// globals do, which an application made on first use and destroyed at exit would not.
#include <gmock/gmock.h>

#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
    tav::qt::QtApplication application{argc, argv};
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
