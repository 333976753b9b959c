// Shared declarations of the asset drawing tool: helpers, file writers and picture painters.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// Own generator so outputs never depend on the library's random engine.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next();
    double uniform();                       // [0, 1)
    double range(double lo, double hi);
};

double valueNoise(uint32_t seed, double x, double y);   // smooth, 0..1
void blurImage(QImage &img, int radius, int passes);     // box blur, ARGB32 premultiplied
int clampByte(double v);

// Files
bool writeJpeg(const QString &path, const QImage &img);
bool writeIco(const QString &path, const std::vector<uint8_t> &indices, int size);
bool writePngIco(const QString &path, const std::vector<QImage> &images);
QRgb vgaColour(int index);
QImage indexedToImage(const std::vector<uint8_t> &indices, int size);

// Desktop icons are vector scenes in a 256-unit square, drawn at each pixel size
// and written once as SVG, so the scalable icon and the PNGs share one geometry.
struct Paint {
    enum Kind { None, Solid, Linear, Radial } kind = None;
    QColor color;
    QPointF a, b;            // linear: from a to b; radial: centre a, focal point b
    double radius = 0;
    QGradientStops stops;
    static Paint solid(const QColor &c) { Paint p; p.kind = Solid; p.color = c; return p; }
    static Paint linear(QPointF from, QPointF to, QGradientStops s);
    static Paint radial(QPointF centre, double r, QPointF focal, QGradientStops s);
};

struct Shape {
    QPainterPath path;
    Paint fill;
    Paint stroke;
    double strokeWidth = 0;
    double blur = 0;         // box-blur radius in units, for soft shadows
};

struct Scene : std::vector<Shape> {
    void add(QPainterPath path, Paint fill, Paint stroke = {}, double width = 0, double blur = 0)
    {
        push_back({std::move(path), std::move(fill), std::move(stroke), width, blur});
    }
};
QImage renderScene(const Scene &scene, int size);
QByteArray sceneToSvg(const Scene &scene, const QString &title);

// Game "mouse"
enum class ArrowDir { Up, Down, Left, Right };
enum class ArrowLook { Main, Plain, Lit };
QImage drawMouseDesk();
QImage drawArrowTile(ArrowDir dir, ArrowLook look);
std::vector<uint8_t> mouseIconIndices();
Scene mouseIconScene(int size);             // the desktop icon, with the detail `size` pixels hold

// Game "boltwhirl"
QImage drawCaseRear();
QImage drawBolt();
std::vector<uint8_t> screwIconIndices();
Scene screwIconScene(int size);
