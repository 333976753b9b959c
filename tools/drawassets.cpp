// Entry point of drawassets: paints every built-in picture and icon and writes them into the repository.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawassets.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

// Produces the picture and icon files of the repository from drawings made in code. The program
// creates the target folders, asks the painters for images, index lists or scenes, and passes each
// to a writer for its format; a failed write is reported and remembered in one shared flag, so the
// remaining files are still attempted and the exit status tells at the end. Random numbers and
// noise depend only on their seeds, which keeps the drawings repeatable. The icon writers assemble
// the whole file in memory, low byte first, before they open it.
uint64_t Rng::next()
{
    // splitmix64: tiny, portable, identical on every platform
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd. The
// result can be 0 but never reaches 1.
double Rng::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
// Advances the generator by one step per call, so the order of calls decides the values. A draw of
// 0.5 turns 2.0 and 4.5 into 3.25.
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

// The limits are tested before rounding, so a huge value never reaches the conversion to int: 300
// gives 255, -0.4 gives 0 and 127.5 gives 128.
int clampByte(double v) { return v < 0 ? 0 : v > 255 ? 255 : int(std::lround(v)); }

// Hashes seed and grid point to a value from 0 to 1, both included. The same arguments give the
// same value, so neighbouring cells agree on the corners they share. Unsigned arithmetic wraps by
// definition, which makes negative coordinates usable too.
static double latticeValue(uint32_t seed, int x, int y)
{
    uint32_t h = seed * 0x27D4EB2Du ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u;
    h ^= h >> 15; h *= 0x2C1B3C6Du; h ^= h >> 12; h *= 0x297A2D39u; h ^= h >> 15;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double valueNoise(uint32_t seed, double x, double y)
{
    // Rounds down rather than towards zero, so cells stay even across the axes: x = -0.25 lies in
    // cell -1 at 0.75 of its width.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    double tx = x - fx, ty = y - fy;
    // Smoothstep: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put. The slope is zero at both
    // ends, which avoids visible creases along the cell borders.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = latticeValue(seed, ix, iy), b = latticeValue(seed, ix + 1, iy);
    const double c = latticeValue(seed, ix, iy + 1), d = latticeValue(seed, ix + 1, iy + 1);
    // Blends along x on the upper and the lower edge, then between the two along y. As a weighted
    // mean of four corner values it stays between 0 and 1.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Blurs in place by averaging along rows and then along columns; repeated passes bring the box
// shape close to a Gaussian. The image must have 32 bits per pixel, because its lines are accessed
// as QRgb.
void blurImage(QImage &img, int radius, int passes)
{
    const int w = img.width(), h = img.height();
    // One line of four channels, long enough for the longer side so that both directions can use
    // it.
    std::vector<int> buf(size_t(std::max(w, h)) * 4);
    for (int pass = 0; pass < passes; ++pass) {
        for (int dirIdx = 0; dirIdx < 2; ++dirIdx) {
            const bool horiz = dirIdx == 0;
            const int lines = horiz ? h : w, len = horiz ? w : h;
            for (int l = 0; l < lines; ++l) {
                // Position i along line l, whichever way the lines run, so a single loop serves
                // rows and columns.
                auto px = [&](int i) -> QRgb & {
                    return reinterpret_cast<QRgb *>(img.scanLine(horiz ? l : i))[horiz ? i : l];
                };
                // The line is copied out first: the loop below overwrites pixels that later
                // averages still need.
                for (int i = 0; i < len; ++i) {
                    const QRgb c = px(i);
                    buf[i * 4] = qAlpha(c); buf[i * 4 + 1] = qRed(c);
                    buf[i * 4 + 2] = qGreen(c); buf[i * 4 + 3] = qBlue(c);
                }
                for (int i = 0; i < len; ++i) {
                    int s[4] = {0, 0, 0, 0};
                    for (int k = -radius; k <= radius; ++k) {
                        const int j = i + k;
                        if (j < 0 || j >= len) continue;   // outside counts as transparent
                        for (int ch = 0; ch < 4; ++ch) s[ch] += buf[j * 4 + ch];
                    }
                    // Always the full window, even where part of it lies outside, so edges fade.
                    // With radius 1 the end pixel of a line of 255s gets (510 + 1) / 3 = 170.
                    // Adding n / 2 rounds to the nearest value.
                    const int n = 2 * radius + 1;
                    px(i) = qRgba((s[1] + n / 2) / n, (s[2] + n / 2) / n, (s[3] + n / 2) / n, (s[0] + n / 2) / n);
                }
            }
        }
    }
}

bool writeJpeg(const QString &path, const QImage &img)
{
    // Three bytes per pixel in the order red, green, blue, as the component count and colour space
    // below declare.
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler has to be in place before jpeg_create_compress(), which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets quality and sampling factors, so both are
    // chosen after it. It also provides the component table the loop below changes.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    // No chroma subsampling: the pictures are small and full of thin coloured lines.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines() advances next_scanline itself. Fetching each row from Qt skips the
    // padding at the end of its lines.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Closing flushes what is still buffered, so a disk that fills up at this point counts as a
    // failure.
    return std::fclose(f) == 0;
}

// The mask keeps every index inside the table: 16 wraps to 0. writeIco() stores these same colours
// in this order, so an index means the same in the icon and in the PNG.
QRgb vgaColour(int index)
{
    static const QRgb pal[16] = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return pal[index & 15];
}

// Expects size * size indices, row by row from the top.
QImage indexedToImage(const std::vector<uint8_t> &indices, int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.setPixel(x, y, vgaColour(indices[size_t(y * size + x)]));
    return img;
}

// Low byte first, as icon files require: 0x1234 is stored as 34 12.
static void put16(QByteArray &b, unsigned v) { b.append(char(v & 0xFF)); b.append(char((v >> 8) & 0xFF)); }
static void put32(QByteArray &b, unsigned v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }

// Writes an icon with one 16-colour image. size must stay below 256, as the directory has a single
// byte for each side.
bool writeIco(const QString &path, const std::vector<uint8_t> &indices, int size)
{
    // Four bits per pixel, and one in the mask, with each row rounded up to 4 bytes. Size 16 gives
    // rows of 8 and 4 bytes, size 32 rows of 16 and 4.
    const int xorStride = ((size * 4 + 31) / 32) * 4;
    const int andStride = ((size + 31) / 32) * 4;
    const int xorBytes = xorStride * size, andBytes = andStride * size;
    // Header, sixteen palette entries of 4 bytes, then both bitmaps: 40 + 64 + 128 + 64 = 296
    // bytes for size 16.
    const int imageBytes = 40 + 16 * 4 + xorBytes + andBytes;

    QByteArray b;
    put16(b, 0); put16(b, 1); put16(b, 1);                       // ICONDIR
    b.append(char(size)); b.append(char(size)); b.append(char(16)); b.append(char(0));
    // The image starts at byte 22, after 6 bytes of file header and one 16-byte entry.
    put16(b, 1); put16(b, 4); put32(b, unsigned(imageBytes)); put32(b, 22);   // ICONDIRENTRY
    // The height is doubled because it counts the colour rows and the mask rows together.
    put32(b, 40); put32(b, unsigned(size)); put32(b, unsigned(size * 2));     // BITMAPINFOHEADER
    put16(b, 1); put16(b, 4); put32(b, 0); put32(b, unsigned(xorBytes + andBytes));
    put32(b, 0); put32(b, 0); put32(b, 16); put32(b, 0);
    for (int i = 0; i < 16; ++i) {
        const QRgb c = vgaColour(i);
        // Palette entries are stored blue, green, red and an unused zero.
        b.append(char(qBlue(c))); b.append(char(qGreen(c))); b.append(char(qRed(c))); b.append(char(0));
    }
    for (int y = size - 1; y >= 0; --y) {                        // bitmaps are stored bottom-up
        QByteArray row(xorStride, 0);
        for (int x = 0; x < size; ++x) {
            const uint8_t v = indices[size_t(y * size + x)] & 15;
            // Two pixels share a byte, the left one in the high half: indices 8 and 15 make 0x8F.
            row[x / 2] = char(uchar(row[x / 2]) | (x % 2 ? v : v << 4));
        }
        b.append(row);
    }
    b.append(QByteArray(andBytes, 0));                           // every pixel opaque

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(b) == b.size();
}

// A Windows program icon: one PNG-compressed entry per image (Windows Vista
// and later read them at every size), smallest first.
bool writePngIco(const QString &path, const std::vector<QImage> &images)
{
    // All images are compressed first, since the directory ahead of them needs their lengths. If
    // one fails, the file has not been touched yet.
    std::vector<QByteArray> pngs;
    for (const QImage &img : images) {
        QByteArray data;
        QBuffer buf(&data);
        if (!buf.open(QIODevice::WriteOnly) || !img.save(&buf, "PNG")) return false;
        pngs.push_back(data);
    }
    QByteArray b;
    put16(b, 0); put16(b, 1); put16(b, unsigned(images.size()));          // ICONDIR
    // The data begins behind the directory, at byte 70 for four images, and each following offset
    // adds the length of the PNG before it.
    unsigned offset = 6 + 16 * unsigned(images.size());
    for (size_t i = 0; i < images.size(); ++i) {                          // ICONDIRENTRY
        const int w = images[i].width(), h = images[i].height();
        b.append(char(w >= 256 ? 0 : w)); b.append(char(h >= 256 ? 0 : h));  // 0 means 256
        b.append(char(0)); b.append(char(0));
        put16(b, 1); put16(b, 32); put32(b, unsigned(pngs[i].size())); put32(b, offset);
        offset += unsigned(pngs[i].size());
    }
    for (const QByteArray &png : pngs) b.append(png);

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(b) == b.size();
}

// Goes to false at the first failed write and is never set back; main() turns it into the exit
// status.
static bool ok = true;

static void check(bool result, const QString &path)
{
    if (!result) {
        std::fprintf(stderr, "drawassets: cannot write %s\n", qPrintable(path));
        ok = false;
    }
}

// The weights add up to 1, so the result lies between 0 and 255. The image must not be empty, as
// the sum is divided by its pixel count.
static double meanLuma(const QImage &img)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            sum += 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
        }
    return sum / (img.width() * img.height());
}

// Stretched view of the case picture with the bolts where the game places them.
static QImage casePreview(const QImage &caseImg, const QImage &bolt)
{
    // Top left corners, in pixels of the stretched picture. The 15-pixel bolt at (360, 408) ends
    // at 375 and 423, inside 383 by 433.
    static const int bolts[14][2] = {
        {8, 16}, {32, 24}, {120, 24}, {216, 32}, {360, 16}, {216, 128}, {328, 120},
        {8, 232}, {32, 224}, {120, 216}, {152, 240}, {360, 232}, {8, 408}, {360, 408},
    };
    QImage out = caseImg.scaled(383, 433);   // default scaling: stretch, nearest neighbour
    QPainter p(&out);
    for (const auto &b : bolts) p.drawImage(b[0], b[1], bolt);
    return out;
}

// Stretched view of the desk picture with the target box outlined.
static QImage deskPreview(const QImage &desk)
{
    QImage out = desk.scaled(404, 394);
    QPainter p(&out);
    p.setPen(QColor(255, 0, 0));
    // With a one-pixel pen the outline spans one pixel more than the given size each way: columns
    // 176 to 241 and rows 200 to 249.
    p.drawRect(176, 200, 65, 49);
    return out;
}

// Returns 2 when the root argument is missing, 1 when a checked write failed and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: drawassets <repo-root> [preview-dir]\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString previewDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // The writers open files but create no folders, so these have to exist first. mkpath() also
    // makes the parents and accepts a folder that is already there.
    for (const char *d : {"assets/mouse", "assets/arrows", "assets/boltwhirl"})
        root.mkpath(QString::fromLatin1(d));

    auto jpeg = [&](const QString &rel, const QImage &img) {
        const QString path = root.filePath(rel);
        check(writeJpeg(path, img), path);
    };
    auto png = [&](const QString &rel, const QImage &img) {
        const QString path = root.filePath(rel);
        check(img.save(path, "PNG"), path);
    };

    // Game "mouse"
    const QImage desk = drawMouseDesk();
    jpeg("assets/mouse/fon.jpg", desk);
    jpeg("assets/mouse/up.jpg", drawArrowTile(ArrowDir::Up, ArrowLook::Main));
    jpeg("assets/mouse/down.jpg", drawArrowTile(ArrowDir::Down, ArrowLook::Main));
    jpeg("assets/mouse/left.jpg", drawArrowTile(ArrowDir::Left, ArrowLook::Main));
    jpeg("assets/mouse/righ.jpg", drawArrowTile(ArrowDir::Right, ArrowLook::Main));

    struct Named { const char *name; ArrowDir dir; };
    const Named strips[] = {{"up", ArrowDir::Up}, {"down", ArrowDir::Down},
                            {"left", ArrowDir::Left}, {"righ", ArrowDir::Right}};
    // The name becomes part of the file name: "up" gives str_up1.jpg for the plain look and
    // str_up2.jpg for the lit one.
    for (const Named &s : strips) {
        const QImage plain = drawArrowTile(s.dir, ArrowLook::Plain);
        const QImage lit = drawArrowTile(s.dir, ArrowLook::Lit);
        const QString base = QStringLiteral("assets/arrows/str_") + QLatin1String(s.name);
        jpeg(base + "1.jpg", plain);
        jpeg(base + "2.jpg", lit);
        if (!previewDir.isEmpty())
            std::printf("%s: mean luma plain %.1f, lit %.1f\n", s.name, meanLuma(plain), meanLuma(lit));
    }

    // One index list feeds both the icon and the PNG, so the two show identical pixels.
    const std::vector<uint8_t> mouseIcon = mouseIconIndices();
    check(writeIco(root.filePath("assets/mouse/mouse.ico"), mouseIcon, 16), "assets/mouse/mouse.ico");
    const QImage mouseIconImg = indexedToImage(mouseIcon, 16);
    png("assets/mouse/mouse.png", mouseIconImg);

    // Game "boltwhirl"
    const QImage caseImg = drawCaseRear();
    const QImage bolt = drawBolt();
    jpeg("assets/boltwhirl/font.jpg", caseImg);
    jpeg("assets/boltwhirl/bolt.jpg", bolt);
    const std::vector<uint8_t> screwIcon = screwIconIndices();
    check(writeIco(root.filePath("assets/boltwhirl/boltwhirl.ico"), screwIcon, 32), "assets/boltwhirl/boltwhirl.ico");
    const QImage screwIconImg = indexedToImage(screwIcon, 32);
    png("assets/boltwhirl/boltwhirl.png", screwIconImg);

    // Desktop icons for packaging: the window icons at 16 pixels, pictures drawn
    // for their size above that, and one scalable drawing of each.
    // The Windows programs carry the same pictures at 16, 32, 48 and 256 pixels.
    std::vector<QImage> mouseProgram, screwProgram;
    // The sizes must stay in ascending order, since the program icons collect their images in this
    // loop and are written smallest first.
    for (int n : {16, 32, 48, 64, 128, 256}) {
        // The single argument fills both places, so 32 gives 32x32.
        const QString dir = QStringLiteral("packaging/icons/hicolor/%1x%1/apps").arg(n);
        root.mkpath(dir);
        const QImage m = n == 16 ? mouseIconImg : renderScene(mouseIconScene(n), n);
        // Halving the 32-pixel icon keeps one pixel in two each way, so its 4-pixel cross becomes
        // 2 wide.
        const QImage s = n == 16 ? screwIconImg.scaled(n, n) : renderScene(screwIconScene(n), n);
        png(dir + "/net.zorvane.arrowlark.png", m);
        png(dir + "/net.zorvane.boltwhirl.png", s);
        if (n == 16 || n == 32 || n == 48 || n == 256) {
            mouseProgram.push_back(m);
            screwProgram.push_back(s);
        }
    }
    check(writePngIco(root.filePath("assets/mouse/program.ico"), mouseProgram), "assets/mouse/program.ico");
    check(writePngIco(root.filePath("assets/boltwhirl/program.ico"), screwProgram),
          "assets/boltwhirl/program.ico");
    root.mkpath("packaging/icons/hicolor/scalable/apps");
    auto svg = [&](const QString &rel, const QByteArray &text) {
        const QString path = root.filePath(rel);
        QFile f(path);
        // The write is attempted only if the file opened, and a short write counts as a failure
        // too.
        check(f.open(QIODevice::WriteOnly) && f.write(text) == text.size(), path);
    };
    // The scalable drawings use the scene for 256 pixels, which switches on the screw's shadow,
    // recess walls and turning marks.
    svg("packaging/icons/hicolor/scalable/apps/net.zorvane.arrowlark.svg",
        sceneToSvg(mouseIconScene(256), QStringLiteral("Arrowlark")));
    svg("packaging/icons/hicolor/scalable/apps/net.zorvane.boltwhirl.svg",
        sceneToSvg(screwIconScene(256), QStringLiteral("Болтокрут")));

    // Previews are extras made from the images still in memory. Their saves bypass check(), so
    // they don't affect the exit status.
    if (!previewDir.isEmpty()) {
        QDir().mkpath(previewDir);
        const QDir pd(previewDir);
        casePreview(caseImg, bolt).save(pd.filePath("case_preview.png"), "PNG");
        deskPreview(desk).save(pd.filePath("desk_preview.png"), "PNG");
    }
    return ok ? 0 : 1;
}
