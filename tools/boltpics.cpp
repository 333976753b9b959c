// Painters for the "boltwhirl" game: rear panel of a tower case, the bolt head, the 32x32 icon and the desktop icon.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawassets.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Paints the pictures of one game at fixed pixel positions and describes its icon in two forms.
// For the case, one antialiasing painter passes through the section functions in turn, background
// first, because each paints over what is already there. They share small helpers that leave their
// pen and brush set on the painter, so code that draws directly afterwards has to choose its own.
// The bolt comes back as a plain image, the small icon as palette indices and the scalable icon as
// a list of shapes. Nothing is written to disk here; the caller turns the results into files.
const QColor kWhite(255, 255, 255), kLight(204, 204, 204), kPlate(190, 190, 190),
    kPanel(153, 153, 153), kBox(178, 178, 178), kDark(102, 102, 102), kBlack(0, 0, 0);

// Outlined rectangle covering pixels x..x+w-1, y..y+h-1 exactly, so outlines stay crisp.
void box(QPainter &p, int x, int y, int w, int h, const QColor &fill)
{
    // A one-pixel pen centred on half coordinates fills whole pixels: x = 16 and w = 51 put the
    // side lines at 16.5 and 66.5, which ink columns 16 and 66.
    p.setPen(QPen(kBlack, 1));
    p.setBrush(fill);
    p.drawRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
}

// The picture is shown stretched (x by 383/188, y by 433/292); round parts are drawn
// narrower so they come out round on screen.
constexpr double kRoundFix = (188.0 / 383.0) / (292.0 / 433.0);

void disc(QPainter &p, QPointF c, double r, const QColor &fill, const QPen &pen = QPen(kBlack, 1))
{
    p.setPen(pen);
    p.setBrush(fill);
    p.drawEllipse(c, r * kRoundFix, r);
}

// Strokes with whatever pen the caller has set, so the pen must be chosen first. The brush is
// cleared so that what lies under the ring stays visible.
void ring(QPainter &p, QPointF c, double r)
{
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * kRoundFix, r);
}

void frameAndPanel(QPainter &p, int w, int h)
{
    // The panel covers columns 14 to 173 and rows 9 to 282, which leaves a border of 14 pixels at
    // the sides and 9 at top and bottom. The corner lines end on the centres of the panel's
    // outline, hence r - 0.5 and b - 0.5.
    const int l = 14, t = 9, r = 174, b = 283;
    box(p, 0, 0, w, h, kWhite);
    box(p, l, t, r - l, b - t, kPanel);
    // Mitred corners make the frame read as bevelled.
    p.setPen(QPen(kBlack, 1));
    p.drawLine(QPointF(0.5, 0.5), QPointF(l + 0.5, t + 0.5));
    p.drawLine(QPointF(w - 0.5, 0.5), QPointF(r - 0.5, t + 0.5));
    p.drawLine(QPointF(0.5, h - 0.5), QPointF(l + 0.5, b - 0.5));
    p.drawLine(QPointF(w - 0.5, h - 0.5), QPointF(r - 0.5, b - 0.5));
}

// The two counts are for the left and the right column of pins. pinsTop must be at least 2,
// because the spacing divides by pinsTop - 1.
void trapezoidPort(QPainter &p, double x, double y, double w, double h, int pinsTop, int pinsBottom)
{
    box(p, int(x) - 2, int(y) - 2, int(w) + 4, int(h) + 4, kLight);
    QPolygonF trap({{x, y}, {x + w, y}, {x + w - 2.5, y + h}, {x + 2.5, y + h}});
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kWhite);
    p.drawPolygon(trap);
    // Two columns of pins, like a D-sub turned upright.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlack);
    for (int i = 0; i < pinsTop; ++i)
        p.drawEllipse(QPointF(x + w * 0.35, y + 4 + i * (h - 8) / (pinsTop - 1)), 1.0, 1.0);
    // Shares the left column's spacing but starts half a step lower, so pinsBottom = pinsTop - 1
    // fits into the gaps. With h = 36 and five pins the step is 7: the left pins sit 4, 11, 18, 25
    // and 32 below y, the right ones 7.5, 14.5, 21.5 and 28.5.
    for (int i = 0; i < pinsBottom; ++i)
        p.drawEllipse(QPointF(x + w * 0.65, y + 4 + (i + 0.5) * (h - 8) / (pinsTop - 1)), 1.0, 1.0);
}

void connectorPlate(QPainter &p)
{
    box(p, 16, 16, 51, 143, kPlate);

    // PS/2 pair
    for (double cx : {31.0, 51.0}) {
        disc(p, {cx, 37}, 9, kBlack);
        p.setPen(Qt::NoPen);
        p.setBrush(kLight);
        // The pins run from 200 to 340 degrees in steps of 28. Subtracting the sine turns angles
        // counter-clockwise on a y axis that points down, so this arc lies below the centre. The x
        // offset is squeezed like the disc around it.
        for (int i = 0; i < 6; ++i) {
            const double a = (200 + i * 28) * M_PI / 180.0;
            p.drawEllipse(QPointF(cx + 5 * kRoundFix * std::cos(a), 37 - 5 * std::sin(a)), 0.8, 0.9);
        }
        p.drawRect(QRectF(cx - 1.5, 38.5, 3, 3));
    }

    // Two upright D-sub style connectors
    trapezoidPort(p, 21, 54, 14, 36, 5, 4);
    trapezoidPort(p, 44, 54, 14, 36, 5, 4);

    // Three small connectors: USB, network, display
    box(p, 21, 99, 9, 16, kWhite);
    p.fillRect(QRectF(23, 101, 3, 12), kBlack);
    box(p, 33, 99, 13, 13, kWhite);
    box(p, 36, 102, 7, 6, kBlack);
    box(p, 38, 108, 3, 2, kBlack);
    QPolygonF hd({{49.5, 99.5}, {61.5, 99.5}, {61.5, 111.5}, {58.5, 114.5}, {52.5, 114.5}, {49.5, 111.5}});
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kWhite);
    p.drawPolygon(hd);
    p.fillRect(QRectF(52, 103, 7, 3), kBlack);

    // Audio jacks with coloured rings
    const QColor rings[3] = {QColor(230, 0, 200), QColor(0, 170, 40), QColor(0, 200, 230)};
    // Each jack is three discs painted from large to small, so the coloured one survives only as a
    // ring between radius 3.4 and 5.6.
    for (int i = 0; i < 3; ++i) {
        const QPointF c(26 + i * 15, 132);
        disc(p, c, 5.6, rings[i]);
        disc(p, c, 3.4, kLight);
        disc(p, c, 1.8, kBlack, Qt::NoPen);
    }
}

void topCentrePorts(QPainter &p)
{
    for (int i = 0; i < 4; ++i) {
        const int y = 24 + i * 18;
        box(p, 74, y, 24, 12, kLight);
        box(p, 78, y + 4, 16, 4, kWhite);
    }
}

// The fan has to be painted from the back to the front: disc, blades, hub, guard, rim.
void powerSupply(QPainter &p)
{
    box(p, 105, 21, 67, 76, kLight);

    // Mains inlet: recess with three pins
    box(p, 115, 28, 19, 21, kWhite);
    QPolygonF inlet({{118.5, 31.5}, {130.5, 31.5}, {130.5, 41.5}, {127.5, 45.5}, {121.5, 45.5}, {118.5, 41.5}});
    p.setPen(QPen(kBlack, 1));
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(inlet);
    p.fillRect(QRectF(120.5, 34, 2, 5), kWhite);
    p.fillRect(QRectF(126.5, 34, 2, 5), kWhite);
    p.fillRect(QRectF(123.5, 39, 2, 5), kWhite);

    // Rocker switch with its on/off marks
    box(p, 116, 55, 17, 23, kDark);
    box(p, 118, 57, 13, 19, QColor(40, 40, 40));
    p.setPen(QPen(kWhite, 1.2));
    p.drawLine(QPointF(124.5, 59.5), QPointF(124.5, 64.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(124.5, 70.5), 2.3, 2.3);

    // Fan: black blades under a guard of rings and spokes
    const QPointF c(151.5, 55.5);
    const double R = 21.0;
    disc(p, c, R, kDark);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlack);
    // Turns a radius and an angle around the fan's centre into a picture point, with the same
    // squeeze as disc(), so blades and spokes fit the rings.
    auto pt = [&](double r, double a) {
        return QPointF(c.x() + r * kRoundFix * std::cos(a), c.y() - r * std::sin(a));
    };
    // Three blades, 120 degrees apart, reach from radius 4 to 19.5. Their roots lie under the hub
    // of radius 5 that is painted next, so the joins don't show.
    for (int i = 0; i < 3; ++i) {
        const double a = (90 + i * 120) * M_PI / 180.0;
        QPainterPath blade;
        blade.moveTo(pt(4, a - 0.7));
        blade.cubicTo(pt(12, a - 0.8), pt(19.5, a - 0.4), pt(19.5, a + 0.2));
        blade.cubicTo(pt(18, a + 0.9), pt(10, a + 0.9), pt(4, a + 0.8));
        blade.closeSubpath();
        p.drawPath(blade);
    }
    disc(p, c, 5.0, kLight);
    p.setPen(QPen(QColor(220, 220, 220), 0.8));
    for (double r : {9.5, 15.0}) ring(p, c, r);
    p.drawLine(pt(5, 0), pt(R, 0));
    p.drawLine(pt(5, M_PI), pt(R, M_PI));
    p.drawLine(pt(5, M_PI / 2), pt(R, M_PI / 2));
    p.drawLine(pt(5, -M_PI / 2), pt(R, -M_PI / 2));
    p.setPen(QPen(kBlack, 1));
    // The rim is stroked again because the grey spokes end on it and would otherwise cut into the
    // black line.
    ring(p, c, R);

    // Vent slots along the bottom
    for (int i = 0; i < 8; ++i) box(p, 119 + i * 5, 83, 3, 9, kDark);
}

void middleBoxes(QPainter &p)
{
    box(p, 75, 104, 26, 68, kBox);
    box(p, 80, 110, 16, 7, kWhite);
    p.fillRect(QRectF(82, 112, 12, 2), kBlack);
    box(p, 80, 121, 16, 7, kWhite);
    p.fillRect(QRectF(82, 123, 12, 2), kBlack);
    box(p, 81, 133, 14, 13, kWhite);
    box(p, 84, 136, 8, 7, kBlack);
    disc(p, {91.5, 157.5}, 3.5, kLight);

    box(p, 108, 104, 64, 57, kBox);
    QPolygonF vga({{114.5, 111.5}, {140.5, 111.5}, {138.5, 124.5}, {116.5, 124.5}});
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kWhite);
    p.drawPolygon(vga);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlack);
    // Five pins above four, the lower row starting 2 to the right, about half of the 4.2 spacing,
    // so the rows are staggered.
    for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(119 + i * 4.2, 115.5), 0.9, 0.9);
    for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(121 + i * 4.2, 120.5), 0.9, 0.9);
    box(p, 146, 111, 20, 14, kWhite);
    box(p, 149, 115, 14, 5, kDark);
    for (int i = 0; i < 3; ++i) {
        box(p, 115 + i * 17, 135, 12, 12, kLight);
        disc(p, {121 + i * 17.0, 141}, 2.5, kBlack, Qt::NoPen);
    }
}

void bottomSection(QPainter &p)
{
    // Expansion-slot covers, each with its own scribbles
    Rng rng(0xB017);
    // One generator serves all seven covers in order, so they differ from each other but come out
    // the same on every run. An extra draw anywhere in the loop changes every scribble after it.
    for (int i = 0; i < 7; ++i) {
        const int y = 166 + i * 13;
        box(p, 16, y, 51, 12, kLight);
        box(p, 18, y + 3, 5, 6, kWhite);
        p.setPen(QPen(kBlack, 0.9));
        QPainterPath scribble;
        double x = 27, yy = y + 6;
        scribble.moveTo(x, yy);
        // Each step adds 2 to 4.5 while x is below 60, so the line ends before 64.5, inside the
        // cover's right edge at 67. The height stays between 3.5 and 8.5 below the cover's top.
        while (x < 60) {
            x += rng.range(2.0, 4.5);
            yy = y + rng.range(3.5, 8.5);
            scribble.lineTo(x, yy);
        }
        // box() left a white brush behind, and drawPath() would fill the open scribble with it.
        p.setBrush(Qt::NoBrush);
        p.drawPath(scribble);
        disc(p, {63, y + 6.0}, 1.3, kBlack, Qt::NoPen);
    }

    // Long low bar beneath them
    box(p, 16, 260, 86, 12, kDark);
    p.fillRect(QRectF(20, 265, 78, 2), kBlack);

    // Three tall upright slots
    for (int i = 0; i < 3; ++i) {
        const int x = 76 + i * 9;
        box(p, x, 180, 8, 74, kLight);
        p.fillRect(QRectF(x + 3, 184, 2, 66), kBlack);
    }

    // Large box with a small square and a pair of overlapping squares
    box(p, 108, 168, 64, 109, kBox);
    box(p, 130, 180, 19, 19, kLight);
    box(p, 118, 213, 29, 29, kLight);
    // Painted last so that it hides the lower right corner of the previous square, 13 by 13 pixels
    // of it.
    box(p, 134, 229, 29, 29, kWhite);
}

} // namespace

QImage drawCaseRear()
{
    QImage img(188, 292, QImage::Format_RGB32);
    img.fill(kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // This must come first, since its two filled boxes would cover anything painted before them.
    frameAndPanel(p, img.width(), img.height());
    connectorPlate(p);
    topCentrePorts(p);
    powerSupply(p);
    middleBoxes(p);
    bottomSection(p);
    return img;
}

// Drawn without the squeeze used for the case: the bolt is laid at its own size on the case
// picture after that has been stretched.
QImage drawBolt()
{
    QImage img(15, 15, QImage::Format_RGB32);
    // The corners outside the round head keep this white.
    img.fill(kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kDark);
    p.drawEllipse(QPointF(7.5, 7.5), 6.5, 6.5);
    p.fillRect(QRectF(6, 3, 3, 9), QColor(24, 24, 24));
    p.fillRect(QRectF(3, 6, 9, 3), QColor(24, 24, 24));
    return img;
}

// Gives 32 rows of 32 palette indices, top row first, the order indexedToImage() and writeIco()
// read.
std::vector<uint8_t> screwIconIndices()
{
    std::vector<uint8_t> out;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Measured from the pixel's centre, so the disc is symmetrical about 16. Pixel (0, 0)
            // is 15.5 away on both axes; 480.5 exceeds 256, so it lies outside.
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
            const bool inDisc = dx * dx + dy * dy <= 16.0 * 16.0;
            const bool inCross = (x >= 14 && x <= 17) || (y >= 14 && y <= 17);
            // The disc is tested first, which ends the cross at its edge. In vgaColour() 15 is
            // white, 0 black and 8 mid grey: (16, 0) gives 0 and (10, 10) gives 8.
            out.push_back(!inDisc ? 15 : inCross ? 0 : 8);
        }
    return out;
}

// Coordinates are always those of a 256-unit square; size only selects the detail and the
// outline's width. Shapes are added from back to front.
Scene screwIconScene(int size)
{
    // Scene units per output pixel, 8 for a 32-pixel icon.
    const double px = 256.0 / size;
    const bool shadows = size >= 48, finest = size >= 128;
    Scene s;
    auto disc = [](QPointF c, double r) {
        QPainterPath p;
        p.addEllipse(c, r, r);
        return p;
    };

    // A grey head seen from above, bevelled at its rim, lit from the upper left.
    const QPointF c(128, 128);
    // The head is smaller when it has a shadow: moved down by 7, a shadow of radius 116 ends at
    // 251, while one of 122 would pass the edge at 256.
    const double r = shadows ? 116 : 122;
    if (shadows) s.add(disc(c + QPointF(4, 7), r), Paint::solid(QColor(0, 0, 0, 120)), {}, 0, 6);
    s.add(disc(c, r), Paint::linear({30, 30}, {226, 226}, {{0, QColor(245, 245, 245)}, {0.5, QColor(150, 150, 150)},
                                                        {1, QColor(70, 70, 70)}}));
    // The face leaves a rim about 16 units wide at r = 116. Its gradient spans a narrower range of
    // greys than the one beneath, and that difference makes the rim look bevelled.
    const double face = r * 0.86;
    s.add(disc(c, face), Paint::linear({40, 40}, {216, 216}, {{0, QColor(212, 212, 212)}, {0.5, QColor(178, 178, 178)},
                                                            {1, QColor(138, 138, 138)}}));
    s.add(disc(c, face), Paint::radial({96, 88}, face, {96, 88}, {{0, QColor(255, 255, 255, 90)}, {1, QColor(255, 255, 255, 0)}}));
    if (finest) {
        // Turning marks left on the face by the lathe.
        bool light = true;
        // With r = 116 the radii run from 22 to 94, thirteen faint circles that alternate between
        // light and dark.
        for (double ring = 22; ring < face - 4; ring += 6, light = !light)
            s.add(disc(c, ring), {}, Paint::solid(light ? QColor(255, 255, 255, 24) : QColor(0, 0, 0, 16)), 1.5);
    }

    // The cross recess runs from rim to rim, 4 pixels wide on the 32-pixel window icon.
    const double half = 16, end = std::sqrt(r * r - half * half) - 1;
    // Twelve corners, clockwise from the top left of the upper arm. The arms' outer corners lie
    // just inside the circle: for r = 116, end is about 113.9.
    QPainterPath cross;
    cross.moveTo(c.x() - half, c.y() - end);
    cross.lineTo(c.x() + half, c.y() - end);
    cross.lineTo(c.x() + half, c.y() - half);
    cross.lineTo(c.x() + end, c.y() - half);
    cross.lineTo(c.x() + end, c.y() + half);
    cross.lineTo(c.x() + half, c.y() + half);
    cross.lineTo(c.x() + half, c.y() + end);
    cross.lineTo(c.x() - half, c.y() + end);
    cross.lineTo(c.x() - half, c.y() + half);
    cross.lineTo(c.x() - end, c.y() + half);
    cross.lineTo(c.x() - end, c.y() - half);
    cross.lineTo(c.x() - half, c.y() - half);
    cross.closeSubpath();
    s.add(cross, Paint::solid(QColor(16, 16, 16)));
    if (shadows) {
        // The walls facing the light, bright at the rim and dark at the bottom of the recess:
        // the lower side of the crossbar and the right side of the upright.
        const double wall = 10;
        const QGradientStops depth{{0, QColor(40, 40, 40)}, {1, QColor(150, 150, 150)}};
        // Two pieces, left and right of the upright, so that the square where the bars cross stays
        // flat. With half = 16 the wall spans y 134 to 144, brightest at 144.
        QPainterPath below;
        below.addRect(QRectF(c.x() - end, c.y() + half - wall, end - half, wall));
        below.addRect(QRectF(c.x() + half, c.y() + half - wall, end - half, wall));
        s.add(below, Paint::linear({0, c.y() + half - wall}, {0, c.y() + half}, depth));
        QPainterPath right;
        right.addRect(QRectF(c.x() + half - wall, c.y() - end, wall, end - half));
        right.addRect(QRectF(c.x() + half - wall, c.y() + half, wall, end - half));
        s.add(right, Paint::linear({c.x() + half - wall, 0}, {c.x() + half, 0}, depth));
    }
    // The outline goes on last to cover the ends of the cross. It is at least one output pixel
    // wide: 8 units at size 32, but 3 at size 256, where a pixel is only one unit.
    s.add(disc(c, r), {}, Paint::solid(QColor(40, 40, 40)), std::max(3.0, px));
    return s;
}
