// Vector scenes of the desktop icons: drawn to PNG at any size, or written out as SVG.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawassets.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

// Turns a list of vector shapes in a 256-unit square into either a pixel image or an SVG document.
// The image path walks the shapes in list order, so later ones cover earlier ones, and sends each
// through a painter scaled to the target size. The SVG path visits the same list in the same
// order, building path elements and the gradient and filter definitions they refer to side by
// side, then joins both into one text. Fill, stroke and blur have to mean the same on both paths,
// or the two icons drift apart.
Paint Paint::linear(QPointF from, QPointF to, QGradientStops s)
{
    Paint p;
    p.kind = Linear;
    p.a = from;
    p.b = to;
    p.stops = std::move(s);
    return p;
}

Paint Paint::radial(QPointF centre, double r, QPointF focal, QGradientStops s)
{
    Paint p;
    p.kind = Radial;
    p.a = centre;
    p.b = focal;
    p.radius = r;
    p.stops = std::move(s);
    return p;
}

namespace {

// Gradient points stay in scene units here; the painter's scale maps them to pixels together with
// the path.
QBrush brushOf(const Paint &p)
{
    switch (p.kind) {
    case Paint::Solid: return QBrush(p.color);
    case Paint::Linear: {
        QLinearGradient g(p.a, p.b);
        g.setStops(p.stops);
        return QBrush(g);
    }
    case Paint::Radial: {
        QRadialGradient g(p.a, p.radius, p.b);
        g.setStops(p.stops);
        return QBrush(g);
    }
    case Paint::None: break;
    }
    return QBrush();
}

void drawShape(QPainter &p, const Shape &s)
{
    // Fill goes first so the inner half of the stroke lies on top of it, which is also SVG's
    // default paint order.
    if (s.fill.kind != Paint::None) {
        p.setPen(Qt::NoPen);
        p.setBrush(brushOf(s.fill));
        p.drawPath(s.path);
    }
    if (s.stroke.kind != Paint::None) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(brushOf(s.stroke), s.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(s.path);
    }
}

// Three box passes of radius r spread like a Gaussian of this deviation.
double boxBlurSigma(double r) { return std::sqrt(r * (r + 1)); }

QString num(double v)
{
    // Two fixed decimals guarantee a dot, so stripping zeros cannot eat into a whole number: 100
    // becomes "100.00", then "100.", then "100". A tiny negative such as -0.001 ends as "-0",
    // which is returned as "0".
    QString s = QString::number(v, 'f', 2);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString point(QPointF p) { return num(p.x()) + u' ' + num(p.y()); }

QString pathData(const QPainterPath &path)
{
    QString d;
    QPointF start;
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += u'M' + point(e);
            start = e;
            break;
        case QPainterPath::LineToElement:
            // A closing line back to the start becomes Z, so strokes join there.
            if (QPointF(e) == start && (i + 1 == n || path.elementAt(i + 1).isMoveTo()))
                d += u'Z';
            else
                d += u'L' + point(e);
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic as one CurveTo element followed by two data elements, so all three
            // points are read here and the index skips the other two.
            d += u'C' + point(e) + u' ' + point(path.elementAt(i + 1)) + u' ' + point(path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    return d;
}

QString colour(const QColor &c) { return c.name(QColor::HexRgb); }

// Call add() for each shape in painting order, then document(). Definitions collect apart from the
// body because they are found only while shapes are being written, yet are output ahead of them.
class SvgWriter {
public:
    // The attribute value for a paint, adding its gradient to the definitions when it has one.
    QString paint(const Paint &p, const char *what)
    {
        const QString attr = QLatin1String(what);
        switch (p.kind) {
        // Has to be spelled out for fills, since SVG paints a path without a fill attribute black.
        case Paint::None: return attr + QStringLiteral("=\"none\"");
        case Paint::Solid: {
            QString s = attr + QStringLiteral("=\"%1\"").arg(colour(p.color));
            // The hex colour drops alpha, so it travels in its own attribute: a stroke with alpha
            // 110 gets stroke-opacity="0.43".
            if (p.color.alpha() < 255) s += QStringLiteral(" %1-opacity=\"%2\"").arg(attr, num(p.color.alphaF()));
            return s;
        }
        case Paint::Linear:
        case Paint::Radial: break;
        }
        const QString id = QStringLiteral("g%1").arg(++gradients_);
        if (p.kind == Paint::Linear)
            defs_ += QStringLiteral("<linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                                    "x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\">\n")
                         .arg(id, num(p.a.x()), num(p.a.y()), num(p.b.x()), num(p.b.y()));
        else
            defs_ += QStringLiteral("<radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                                    "cx=\"%2\" cy=\"%3\" r=\"%4\" fx=\"%5\" fy=\"%6\">\n")
                         .arg(id, num(p.a.x()), num(p.a.y()), num(p.radius), num(p.b.x()), num(p.b.y()));
        for (const QGradientStop &s : p.stops) {
            defs_ += QStringLiteral("  <stop offset=\"%1\" stop-color=\"%2\"").arg(num(s.first), colour(s.second));
            if (s.second.alpha() < 255) defs_ += QStringLiteral(" stop-opacity=\"%1\"").arg(num(s.second.alphaF()));
            defs_ += QStringLiteral("/>\n");
        }
        defs_ += p.kind == Paint::Linear ? QStringLiteral("</linearGradient>\n") : QStringLiteral("</radialGradient>\n");
        return attr + QStringLiteral("=\"url(#%1)\"").arg(id);
    }

    QString blur(double r)
    {
        // The region reaches half the shape's bounding box beyond each side, as SVG's default
        // margin of a tenth would cut a wide blur sooner. A blur of 8 units gives a deviation of
        // sqrt(72), written as 8.49.
        const QString id = QStringLiteral("b%1").arg(++filters_);
        defs_ += QStringLiteral("<filter id=\"%1\" x=\"-0.5\" y=\"-0.5\" width=\"2\" height=\"2\">"
                                "<feGaussianBlur stdDeviation=\"%2\"/></filter>\n")
                     .arg(id, num(boxBlurSigma(r)));
        return QStringLiteral(" filter=\"url(#%1)\"").arg(id);
    }

    void add(const Shape &s)
    {
        QString el = QStringLiteral("<path d=\"%1\" ").arg(pathData(s.path)) + paint(s.fill, "fill");
        // SVG defaults to the nonzero rule while QPainterPath defaults to odd-even, so the latter
        // must be stated or overlapping subpaths would fill differently.
        if (s.fill.kind != Paint::None && s.path.fillRule() == Qt::OddEvenFill)
            el += QStringLiteral(" fill-rule=\"evenodd\"");
        if (s.stroke.kind != Paint::None)
            el += u' ' + paint(s.stroke, "stroke")
                + QStringLiteral(" stroke-width=\"%1\" stroke-linecap=\"round\" stroke-linejoin=\"round\"")
                      .arg(num(s.strokeWidth));
        if (s.blur > 0) el += blur(s.blur);
        body_ += el + QStringLiteral("/>\n");
    }

    QByteArray document(const QString &title) const
    {
        QString out = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- SPDX-FileCopyrightText: 2026 Zorvane -->\n"
            "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n"
            "<!-- Drawn by tools/drawassets; redraw rather than edit. -->\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n");
        out += QStringLiteral("<title>%1</title>\n").arg(title.toHtmlEscaped());
        out += QStringLiteral("<defs>\n") + defs_ + QStringLiteral("</defs>\n") + body_ + QStringLiteral("</svg>\n");
        return out.toUtf8();
    }

private:
    QString defs_, body_;
    int gradients_ = 0, filters_ = 0;
};

} // namespace

QImage renderScene(const Scene &scene, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const double k = size / 256.0;
    for (const Shape &s : scene) {
        if (s.blur > 0) {
            QImage layer(size, size, QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                // The inner block ends this painter before blurImage works on the layer's pixels.
                QPainter lp(&layer);
                lp.setRenderHint(QPainter::Antialiasing);
                lp.scale(k, k);
                drawShape(lp, s);
            }
            // The radius shrinks with the icon but stays at least one pixel: 8 units at size 48 is
            // 1.5, rounded to 2, while 5 units at size 24 is 0.47, raised from 0 to 1. The three
            // passes are what boxBlurSigma assumes.
            blurImage(layer, std::max(1, int(std::lround(s.blur * k))), 3);
            QPainter p(&img);
            // No scale here, because the layer is already in target pixels.
            p.drawImage(0, 0, layer);
        } else {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(k, k);
            drawShape(p, s);
        }
    }
    return img.convertToFormat(QImage::Format_ARGB32);
}

QByteArray sceneToSvg(const Scene &scene, const QString &title)
{
    SvgWriter w;
    for (const Shape &s : scene) w.add(s);
    return w.document(title);
}
