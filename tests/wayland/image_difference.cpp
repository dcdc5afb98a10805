// How far a screenshot's window differs from a render of it:
//   image_difference SHOT X Y RENDER [SCALE]
// compares the pixels of SHOT from (X, Y) on with RENDER enlarged SCALE times (each pixel
// repeated), where RENDER is opaque (the window's shape), and prints the mean difference of a
// colour channel, 0...255.
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 5 || argc > 6) {
        std::fprintf(stderr, "usage: %s SHOT X Y RENDER [SCALE]\n", argv[0]);
        return 64;
    }
    const QImage shot = QImage(argv[1]).convertToFormat(QImage::Format_ARGB32);
    const int left = std::atoi(argv[2]), top = std::atoi(argv[3]);
    const QImage render = QImage(argv[4]).convertToFormat(QImage::Format_ARGB32);
    const int scale = argc == 6 ? std::atoi(argv[5]) : 1;
    if (shot.isNull() || render.isNull() || scale < 1) {
        std::fprintf(stderr, "cannot read the images\n");
        return 1;
    }
    if (left < 0 || top < 0 || left + render.width() * scale > shot.width() ||
        top + render.height() * scale > shot.height()) {
        std::fprintf(stderr, "the render (%dx%d at %d) does not fit the shot (%dx%d) at %d,%d\n",
                     render.width(), render.height(), scale, shot.width(), shot.height(), left,
                     top);
        return 1;
    }
    double total = 0;
    long long pixels = 0;
    for (int y = 0; y < render.height() * scale; ++y)
        for (int x = 0; x < render.width() * scale; ++x) {
            const QRgb r = render.pixel(x / scale, y / scale);
            if (qAlpha(r) != 255)
                continue;
            const QRgb s = shot.pixel(left + x, top + y);
            total += std::abs(qRed(r) - qRed(s)) + std::abs(qGreen(r) - qGreen(s)) +
                     std::abs(qBlue(r) - qBlue(s));
            ++pixels;
        }
    if (pixels == 0) {
        std::fprintf(stderr, "the render has no opaque pixel\n");
        return 1;
    }
    std::printf("%.2f\n", total / (3.0 * double(pixels)));
    return 0;
}
