// Painters for the "mouse" game: desk photo, arrow tiles, the 16x16 program icon and the desktop icon.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawassets.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor(clampByte(a.red() + (b.red() - a.red()) * t),
                  clampByte(a.green() + (b.green() - a.green()) * t),
                  clampByte(a.blue() + (b.blue() - a.blue()) * t));
}

void paintWood(QImage &img)
{
    const int w = img.width(), h = img.height();
    const QColor light(218, 176, 128), dark(168, 117, 72), streakCol(140, 92, 52);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Grain runs left to right, gently bent so it does not look ruled.
            const double warp = 3.0 * std::sin(x * 0.015 + 0.7) + 1.2 * std::sin(x * 0.041 + 2.1)
                              + 7.0 * (valueNoise(11, x / 110.0, y / 60.0) - 0.5);
            const double t = y + warp;
            double ring = 0.5 + 0.5 * std::sin(t * 0.29 + 5.0 * valueNoise(12, x / 80.0, t / 30.0));
            ring = std::pow(ring, 4.0);
            const double fine = valueNoise(13, x / 60.0, t / 1.8);
            const double fine2 = valueNoise(14, x / 25.0, t / 0.8);
            const double g = 0.40 * ring + 0.38 * fine + 0.22 * fine2;
            QColor c = mix(light, dark, std::clamp((g - 0.2) * 1.5, 0.0, 1.0));
            // Occasional dark streaks where the fibres bunch up.
            const double streak = valueNoise(15, x / 90.0, t / 1.3);
            if (streak > 0.70) c = mix(c, streakCol, (streak - 0.70) * 2.4);
            // Lamp from the upper left plus a faint lens vignette.
            const double dx = (x - w * 0.45) / w, dy = (y - h * 0.45) / h;
            const double lightF = 1.04 - 0.10 * (x + y) / double(w + h) - 0.22 * (dx * dx + dy * dy);
            line[x] = qRgb(clampByte(c.red() * lightF), clampByte(c.green() * lightF), clampByte(c.blue() * lightF));
        }
    }
}

QPainterPath mouseBody()
{
    // Right half top to bottom, mirrored for the left so the body stays symmetric.
    const double cx = 128;
    auto m = [&](double x, double y) { return QPointF(2 * cx - x, y); };
    QPainterPath p;
    p.moveTo(cx, 57);
    p.cubicTo(150, 57, 158, 70, 159, 92);
    p.cubicTo(160, 112, 163, 136, 162, 156);
    p.cubicTo(161, 175, 147, 183, cx, 183);
    p.cubicTo(m(147, 183), m(161, 175), m(162, 156));
    p.cubicTo(m(163, 136), m(160, 112), m(159, 92));
    p.cubicTo(m(158, 70), m(150, 57), QPointF(cx, 57));
    p.closeSubpath();
    return p;
}

void paintShadow(QImage &img, const QPainterPath &body, QPointF offset, int radius, int alpha)
{
    QImage layer(img.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.translate(offset);
        lp.fillPath(body, QColor(40, 22, 8, alpha));
    }
    blurImage(layer, radius, 3);
    QPainter p(&img);
    p.drawImage(0, 0, layer);
}

void paintMouse(QImage &img)
{
    const QPainterPath body = mouseBody();
    paintShadow(img, body, QPointF(6, 8), 6, 190);
    paintShadow(img, body, QPointF(1.5, 2.5), 2, 200);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // White plastic shell, brighter where the lamp hits it.
    QRadialGradient shell(QPointF(121, 124), 78, QPointF(114, 112));
    shell.setColorAt(0.0, QColor(253, 253, 252));
    shell.setColorAt(0.55, QColor(246, 246, 245));
    shell.setColorAt(0.85, QColor(226, 226, 228));
    shell.setColorAt(1.0, QColor(196, 196, 200));
    p.fillPath(body, shell);

    p.save();
    p.setClipPath(body);
    // Soft darkening along the rim suggests the rounded sides.
    p.setPen(QPen(QColor(90, 90, 100, 40), 7));
    p.drawPath(body);
    p.setPen(QPen(QColor(90, 90, 100, 35), 3));
    p.drawPath(body);

    // Dark blue front third with the two buttons.
    QPainterPath front;
    front.moveTo(80, 40);
    front.lineTo(176, 40);
    front.lineTo(176, 98);
    front.quadTo(128, 106, 80, 98);
    front.closeSubpath();
    QRadialGradient blue(QPointF(122, 72), 46, QPointF(116, 66));
    blue.setColorAt(0.0, QColor(58, 92, 178));
    blue.setColorAt(0.6, QColor(34, 62, 140));
    blue.setColorAt(1.0, QColor(16, 32, 86));
    p.fillPath(front, blue);
    // Seam between the blue cap and the white shell.
    QPainterPath seam;
    seam.moveTo(80, 98);
    seam.quadTo(128, 106, 176, 98);
    p.setPen(QPen(QColor(12, 20, 48), 1.4));
    p.drawPath(seam);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    p.drawPath(seam.translated(0, 1.4));

    // Split between the buttons, with a lit edge on one side.
    p.setPen(QPen(QColor(8, 14, 36), 1.6));
    p.drawLine(QPointF(128, 56), QPointF(128, 102));
    p.setPen(QPen(QColor(120, 150, 220, 120), 1.0));
    p.drawLine(QPointF(129.6, 58), QPointF(129.6, 101));

    // Gloss on the buttons and the shell.
    QRadialGradient gloss(QPointF(112, 70), 14);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(90, 55, 45, 35), gloss);
    p.restore();

    // Scroll wheel sits in a dark slot across the button split.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 14, 30));
    p.drawRoundedRect(QRectF(122.0, 64.5, 12.0, 26.0), 4, 4);
    QLinearGradient wheel(QPointF(0, 67), QPointF(0, 88));
    wheel.setColorAt(0.0, QColor(95, 95, 100));
    wheel.setColorAt(0.45, QColor(205, 205, 210));
    wheel.setColorAt(1.0, QColor(90, 90, 95));
    p.setBrush(wheel);
    p.drawRoundedRect(QRectF(124.2, 67.0, 7.6, 21.0), 3, 3);
    p.setPen(QPen(QColor(60, 60, 66, 150), 0.8));
    for (double y = 69.5; y < 87; y += 2.2) p.drawLine(QPointF(124.8, y), QPointF(131.2, y));

    // Crisp outline where the shell meets the desk.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 66, 70, 170), 0.9));
    p.drawPath(body);
}

void addGrain(QImage &img, uint64_t seed, double amount)
{
    Rng rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double n = (rng.uniform() + rng.uniform() - 1.0) * amount;
            const QRgb c = line[x];
            line[x] = qRgb(clampByte(qRed(c) + n), clampByte(qGreen(c) + n), clampByte(qBlue(c) + n * 1.1));
        }
    }
}

} // namespace

QImage drawMouseDesk()
{
    QImage img(256, 241, QImage::Format_RGB32);
    paintWood(img);
    paintMouse(img);
    addGrain(img, 0xDE5C, 5.0);
    return img;
}

QImage drawArrowTile(ArrowDir dir, ArrowLook look)
{
    const bool vertical = dir == ArrowDir::Up || dir == ArrowDir::Down;
    const int w = vertical ? 113 : 189, h = vertical ? 189 : 113;
    // Geometry is laid out once for an upward tile and turned into place.
    auto map = [dir](double x, double y) -> QPointF {
        switch (dir) {
        case ArrowDir::Up: return {x, y};
        case ArrowDir::Down: return {113 - x, 189 - y};
        case ArrowDir::Left: return {y, 113 - x};
        case ArrowDir::Right: return {189 - y, x};
        }
        return {x, y};
    };

    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QColor tail, head;
    switch (look) {
    case ArrowLook::Main: tail = QColor(235, 232, 250); head = QColor(70, 110, 200); break;
    case ArrowLook::Plain: tail = QColor(48, 52, 60); head = QColor(42, 46, 54); break;
    case ArrowLook::Lit: tail = QColor(255, 253, 205); head = QColor(255, 226, 100); break;
    }
    QLinearGradient grad(map(56.5, 189), map(56.5, 0));
    grad.setColorAt(0.0, tail);
    grad.setColorAt(1.0, head);
    p.fillRect(img.rect(), grad);

    // Bevel lit from the upper left; lit tiles sit inside a heavy black frame.
    const int frame = look == ArrowLook::Lit ? 5 : 0;
    const bool plain = look == ArrowLook::Plain;
    const double b0 = frame, b1 = frame + (frame ? 4 : 6);
    auto strip = [&](QPolygonF poly, QColor c) { p.setPen(Qt::NoPen); p.setBrush(c); p.drawPolygon(poly); };
    strip(QPolygonF({{b0, b0}, {w - b0, b0}, {w - b1, b1}, {b1, b1}}), QColor(255, 255, 255, 120));
    strip(QPolygonF({{b0, b0}, {b1, b1}, {b1, h - b1}, {b0, h - b0}}), QColor(255, 255, 255, 80));
    // The dim tile keeps its shadow side soft so it never looks like the lit tile's black frame.
    strip(QPolygonF({{b0, h - b0}, {b1, h - b1}, {w - b1, h - b1}, {w - b0, h - b0}}), QColor(0, 0, 0, plain ? 30 : 100));
    strip(QPolygonF({{w - b0, b0}, {w - b0, h - b0}, {w - b1, h - b1}, {w - b1, b1}}), QColor(0, 0, 0, plain ? 25 : 70));
    if (!frame) {
        p.setPen(QPen(plain ? QColor(150, 154, 164, 140) : QColor(0, 0, 0, 90), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    }

    // Shaft plus chevron head; round caps and joins give the soft stroke ends.
    QPainterPath arrow;
    arrow.moveTo(map(56.5, 168));
    arrow.lineTo(map(56.5, 28));
    arrow.moveTo(map(20.5, 64));
    arrow.lineTo(map(56.5, 28));
    arrow.lineTo(map(92.5, 64));
    auto stroke = [&](const QColor &c, double width) {
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arrow);
    };

    switch (look) {
    case ArrowLook::Main: {
        p.save();
        p.translate(2, 3);
        stroke(QColor(0, 0, 40, 50), 21);
        p.restore();
        stroke(Qt::black, 20);
        break;
    }
    case ArrowLook::Plain:
        stroke(QColor(28, 30, 36), 22);
        stroke(QColor(108, 111, 120), 18);
        break;
    case ArrowLook::Lit: {
        p.end();
        // White halo so the lit arrow stands out by shape, not only hue.
        QImage glow(w, h, QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        {
            QPainter gp(&glow);
            gp.setRenderHint(QPainter::Antialiasing);
            gp.setPen(QPen(Qt::white, 34, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            gp.drawPath(arrow);
        }
        blurImage(glow, 3, 2);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawImage(0, 0, glow);
        stroke(Qt::white, 30);
        stroke(Qt::black, 20);
        // Frame goes on last so the halo cannot soften it.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        QPainterPath border;
        border.addRect(0, 0, w, h);
        border.addRect(frame, frame, w - 2 * frame, h - 2 * frame);
        p.drawPath(border);
        break;
    }
    }
    return img;
}

std::vector<uint8_t> mouseIconIndices()
{
    // K black, g grey, W white, '.' olive background.
    static const char *rows[16] = {
        "...........gKKg.",
        "..........gK..Kg",
        "..........K....K",
        "..........K....K",
        "..........gK..Kg",
        "........KKKKKKg.",
        ".......Kg..Kg...",
        ".....gKKKg......",
        "....gKWgWKg.....",
        "....KWWgWWK.....",
        "....KgggggK.....",
        "....KWWWWWK.....",
        "....KWWWWWK.....",
        "....KWWWWWK.....",
        "....gKWWWKg.....",
        ".....gKKKg......",
    };
    std::vector<uint8_t> out;
    for (const char *r : rows)
        for (int x = 0; x < 16; ++x) {
            switch (r[x]) {
            case 'K': out.push_back(0); break;
            case 'g': out.push_back(8); break;
            case 'W': out.push_back(15); break;
            default: out.push_back(3); break;
            }
        }
    return out;
}

namespace {

QPainterPath iconMouseBody(double cx, double top, double bottom, double halfW)
{
    // Right half from the cable's end down to the tail, mirrored for the left.
    auto m = [&](double x, double y) { return QPointF(2 * cx - x, y); };
    QPainterPath p;
    p.moveTo(cx, top);
    p.cubicTo(cx + 30, top, cx + halfW - 3, top + 14, cx + halfW - 1, top + 46);
    p.cubicTo(cx + halfW + 1, top + 78, cx + halfW + 1, bottom - 40, cx + halfW - 6, bottom - 19);
    p.cubicTo(cx + halfW - 14, bottom - 2, cx + 20, bottom, cx, bottom);
    p.cubicTo(m(cx + 20, bottom), m(cx + halfW - 14, bottom - 2), m(cx + halfW - 6, bottom - 19));
    p.cubicTo(m(cx + halfW + 1, bottom - 40), m(cx + halfW + 1, top + 78), m(cx + halfW - 1, top + 46));
    p.cubicTo(m(cx + halfW - 3, top + 14), m(cx + 30, top), QPointF(cx, top));
    p.closeSubpath();
    return p;
}

} // namespace

Scene mouseIconScene(int size)
{
    // One pixel of the target size in scene units: outlines never get thinner than that.
    const double px = 256.0 / size;
    const bool shadows = size >= 48, fine = size >= 64;
    Scene s;

    // Olive ground, as on the window icon, as a rounded tile lit from above.
    QPainterPath tile;
    const double inset = std::max(px, 6.0) / 2 + 2;
    tile.addRoundedRect(QRectF(inset, inset, 256 - 2 * inset, 256 - 2 * inset), 40, 40);
    s.add(tile, Paint::linear({0, 8}, {0, 248}, {{0, QColor(156, 156, 30)}, {0.5, QColor(128, 128, 0)}, {1, QColor(100, 100, 0)}}),
        Paint::solid(QColor(72, 72, 0)), std::max(px, 6.0));
    if (fine) {
        QPainterPath rim;
        rim.addRoundedRect(QRectF(inset + 5, inset + 5, 256 - 2 * inset - 10, 256 - 2 * inset - 10), 35, 35);
        s.add(rim, {}, Paint::linear({0, 8}, {0, 128}, {{0, QColor(255, 255, 200, 90)}, {1, QColor(255, 255, 200, 0)}}), 3);
    }

    // The cable rises from the mouse, runs right and curls into a loop in the upper right corner.
    const double cx = 102, top = 100, bottom = 236, halfW = 50;
    QPainterPath cable;
    cable.moveTo(cx, top + 4);
    cable.cubicTo(cx, top - 16, cx + 12, 74, cx + 36, 74);
    cable.lineTo(186, 74);
    cable.arcTo(QRectF(158, 18, 56, 56), 270, 270);
    cable.cubicTo(158, 62, 159, 78, 163, 94);
    const double cableW = std::max(14.0, 2 * px);
    if (shadows) s.add(cable.translated(5, 7), {}, Paint::solid(QColor(40, 40, 0, 110)), cableW, 5);
    s.add(cable, {}, Paint::solid(QColor(12, 12, 12)), cableW);
    if (fine) s.add(cable.translated(-2, -2), {}, Paint::solid(QColor(110, 110, 110)), 3.5);

    // White body with a black outline, shaded towards its rounded sides.
    const QPainterPath body = iconMouseBody(cx, top, bottom, halfW);
    if (shadows) s.add(body.translated(7, 9), Paint::solid(QColor(40, 40, 0, 150)), {}, 0, 8);
    s.add(body, Paint::radial({cx - 14, top + 56}, 118, {cx - 22, top + 44},
                            {{0, QColor(255, 255, 255)}, {0.55, QColor(244, 244, 242)}, {0.85, QColor(214, 214, 214)},
                             {1, QColor(176, 176, 180)}}));

    // Grey line across the upper part, grey line between the two buttons.
    const double splitY = top + 46, lineW = std::max(5.0, px);
    QPainterPath across;
    across.moveTo(cx - halfW + 2, splitY - 2);
    across.quadTo(cx, splitY + 12, cx + halfW - 2, splitY - 2);
    s.add(across, {}, Paint::solid(QColor(128, 128, 128)), lineW);
    QPainterPath between;
    between.moveTo(cx, top + 2);
    between.lineTo(cx, splitY + 5);
    s.add(between, {}, Paint::solid(QColor(128, 128, 128)), lineW);

    if (fine) {
        // Scroll wheel in its slot on the split, and a gloss where the lamp falls.
        QPainterPath slot;
        slot.addRoundedRect(QRectF(cx - 9, top + 14, 18, 30), 8, 8);
        s.add(slot, Paint::solid(QColor(70, 70, 74)));
        QPainterPath wheel;
        wheel.addRoundedRect(QRectF(cx - 5, top + 17, 10, 24), 5, 5);
        s.add(wheel, Paint::linear({0, top + 17}, {0, top + 41},
                                 {{0, QColor(90, 90, 96)}, {0.4, QColor(215, 215, 220)}, {1, QColor(80, 80, 86)}}));
        QPainterPath gloss;
        gloss.addEllipse(QPointF(cx - 24, top + 96), 16, 30);
        s.add(gloss, Paint::radial({cx - 24, top + 96}, 30, {cx - 24, top + 96},
                                 {{0, QColor(255, 255, 255, 200)}, {1, QColor(255, 255, 255, 0)}}));
    }
    s.add(body, {}, Paint::solid(QColor(0, 0, 0)), std::max(6.0, px));
    return s;
}
