// A Qt window with one line edit that writes its whole text to the file named by its argument at
// every change: what the keys typed into a Qt program, on any platform plugin.
#include <QApplication>
#include <QFile>
#include <QLineEdit>

int main(int argc, char** argv) {
    QApplication application{argc, argv};
    if (argc < 2) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QLineEdit edit;
    edit.setWindowTitle("recorder");
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& text) {
        QFile file{path};
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
    });
    edit.show();
    edit.activateWindow();
    return application.exec();
}
