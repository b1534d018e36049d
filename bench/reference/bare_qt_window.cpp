// A reference for the start-up benchmark: a plain Qt window with the main window's controls, places
// and captions, each caption measured before the window is shown, as any Qt program that sizes its
// controls to their texts would; then shown, with nothing of the program's own code.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/main_window_design.h"

namespace {

constexpr int kTwipsPerPixel = 15;

QString text(std::string_view bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

std::unique_ptr<QWidget> controlFor(const tav::ControlDesign& design, QWidget& parent) {
    switch (design.kind) {
    case tav::ControlKind::List: return std::make_unique<QListWidget>(&parent);
    case tav::ControlKind::Button: return std::make_unique<QPushButton>(text(design.caption), &parent);
    case tav::ControlKind::CheckBox: return std::make_unique<QCheckBox>(text(design.caption), &parent);
    case tav::ControlKind::TextBox: return std::make_unique<QLineEdit>(text(design.caption), &parent);
    case tav::ControlKind::Label: return std::make_unique<QLabel>(text(design.caption), &parent);
    }
    return std::make_unique<QWidget>(&parent);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application{argc, argv};
    const tav::WindowDesign& design = tav::mainWindowDesign();
    QWidget window;
    window.setWindowTitle(text(design.caption));
    window.setFixedSize(design.clientWidth / kTwipsPerPixel, design.clientHeight / kTwipsPerPixel);
    std::vector<std::unique_ptr<QWidget>> controls;  // gone before their parent
    int measured = 0;
    for (const tav::ControlDesign& control : design.controls) {
        QWidget* widget = controls.emplace_back(controlFor(control, window)).get();
        widget->setGeometry(control.left / kTwipsPerPixel, control.top / kTwipsPerPixel,
                            control.width / kTwipsPerPixel, control.height / kTwipsPerPixel);
        measured += widget->fontMetrics().horizontalAdvance(text(control.caption));
    }
    window.setProperty("measured", measured);
    window.show();
    return application.exec();
}
