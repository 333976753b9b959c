// Shared declarations of the asset drawing tool: helpers, file writers and picture painters.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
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
QRgb vgaColour(int index);
QImage indexedToImage(const std::vector<uint8_t> &indices, int size);

// Game "mouse"
enum class ArrowDir { Up, Down, Left, Right };
enum class ArrowLook { Main, Plain, Lit };
QImage drawMouseDesk();
QImage drawArrowTile(ArrowDir dir, ArrowLook look);
std::vector<uint8_t> mouseIconIndices();

// Game "boltwhirl"
QImage drawCaseRear();
QImage drawBolt();
std::vector<uint8_t> screwIconIndices();
