#include "platform/qt/qt_icon.h"

#include <QImage>
#include <QPixmap>
#include <array>
#include <cstdlib>

namespace tav::qt {
namespace {

constexpr int kSize = 32;

// The 16-colour palette, indexed as the classic one.
constexpr std::array<QRgb, 16> kPalette{
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};
enum Colour : uint { Black = 0, Navy = 4, Silver = 7, Grey = 8, Lime = 10, Yellow = 11, White = 15 };

void fill(QImage& image, int left, int top, int width, int height, uint colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) image.setPixel(x, y, colour);
}

// A sheet with four lines of text, as the launch list.
void drawList(QImage& image) {
    fill(image, 3, 3, 20, 26, Black);
    fill(image, 4, 4, 18, 24, White);
    for (int line = 0; line < 4; ++line) {
        fill(image, 6, 7 + line * 5, 2, 2, Navy);
        fill(image, 9, 7 + line * 5, 11, 2, Grey);
    }
}

// A green arrow pointing right over the sheet's lower corner, as the start of a launch.
void drawArrow(QImage& image) {
    for (int x = 0; x < 12; ++x) {
        const int half = 11 - x;
        for (int y = -half; y <= half; ++y) {
            const bool edge = std::abs(y) == half || x == 0;
            image.setPixel(17 + x, 20 + y, edge ? Black : Lime);
        }
    }
    fill(image, 19, 19, 3, 3, Yellow);
}

}  // namespace

QIcon programIcon() {
    QImage image{kSize, kSize, QImage::Format_Indexed8};
    image.setColorTable(QList<QRgb>{kPalette.begin(), kPalette.end()});
    image.fill(Silver);
    drawList(image);
    drawArrow(image);
    return QIcon{QPixmap::fromImage(image)};
}

}  // namespace tav::qt
