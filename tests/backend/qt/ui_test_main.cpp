// The ui tests' own main: the QApplication must outlive every test and go before Qt's own
// globals do, which an application made on first use and destroyed at exit would not.
#include <gmock/gmock.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application{argc, argv};
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
