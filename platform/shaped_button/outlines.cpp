#include "platform/shaped_button/outlines.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace kilovue {

namespace {

QPolygonF Scaled(std::initializer_list<QPointF> ninths, double width, double height) {
    QPolygonF polygon;
    for (const QPointF& p : ninths) polygon << QPointF(p.x() * width / 9, p.y() * height / 9);
    return polygon;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()), channel(a.alpha(), b.alpha()));
}

double SignedArea(const QPolygonF& polygon) {
    double area = 0;
    for (qsizetype i = 0, n = polygon.size(); i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

QPointF Unit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

// The outward unit normal of the edge from a to b of a polygon whose signed
// area has the sign `orientation`.
QPointF OutwardNormal(QPointF a, QPointF b, double orientation) {
    const QPointF d = Unit(b - a);
    return orientation > 0 ? QPointF(d.y(), -d.x()) : QPointF(-d.y(), d.x());
}

constexpr double kSeamPen = 0.6;

// A convex polygon together with the band a pen `2 * half` wide with bevel
// joins draws round it: every edge moved outwards by `half`, the moved
// edges of each corner joined straight.
QPolygonF Bevelled(const QPolygonF& polygon, double half) {
    const qsizetype n = polygon.size();
    const double orientation = SignedArea(polygon);
    QPolygonF result;
    result.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& prev = polygon[(i + n - 1) % n];
        const QPointF& here = polygon[i];
        const QPointF& next = polygon[(i + 1) % n];
        result << here + OutwardNormal(prev, here, orientation) * half
               << here + OutwardNormal(here, next, orientation) * half;
    }
    return result;
}

}  // namespace

QPolygonF ButtonOutline(int kind, double w, double h) {
    switch (kind) {
        case 0:  // arrow
            return QPolygonF({{0, h / 3},
                              {w / 2, h / 3},
                              {w / 2, 0},
                              {w, h / 2},
                              {w / 2, h},
                              {w / 2, 2 * h / 3},
                              {0, 2 * h / 3}});
        case 1:  // plus sign, in ninths
            return Scaled({{4, 0}, {5, 0}, {6, 1}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {9, 5},
                           {8, 6}, {7, 6}, {6, 7}, {6, 8}, {5, 9}, {4, 9}, {3, 8}, {3, 7},
                           {2, 6}, {1, 6}, {0, 5}, {0, 4}, {1, 3}, {2, 3}, {3, 2}, {3, 1}},
                          w, h);
        case 2:  // diagonal cross, in ninths
            return Scaled(
                {{0, 0}, {2, 0}, {4, 2}, {5, 2}, {7, 0}, {9, 0}, {9, 2}, {7, 4}, {7, 5}, {9, 7},
                 {9, 9}, {7, 9}, {5, 7}, {4, 7}, {2, 9}, {0, 9}, {0, 7}, {2, 5}, {2, 4}, {0, 2}},
                w, h);
        default: {  // cut rectangle
            const double c = std::min(w, h) / 4;
            return QPolygonF({{c, 0}, {w, 0}, {w, h - c}, {w - c, h}, {0, h}, {0, c}});
        }
    }
}

QPolygonF OffsetPolygon(const QPolygonF& polygon, double distance) {
    const qsizetype n = polygon.size();
    if (n < 3) return polygon;
    const double orientation = SignedArea(polygon);
    QPolygonF result;
    result.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF prev = polygon[(i + n - 1) % n];
        const QPointF here = polygon[i];
        const QPointF next = polygon[(i + 1) % n];
        const QPointF n1 = OutwardNormal(prev, here, orientation) * distance;
        const QPointF n2 = OutwardNormal(here, next, orientation) * distance;
        // Intersect the two moved edges: here + n1 + t * d1 == here + n2 + s * d2.
        const QPointF d1 = Unit(here - prev);
        const QPointF d2 = Unit(next - here);
        const double cross = d1.x() * d2.y() - d1.y() * d2.x();
        if (std::abs(cross) < 1e-9) {
            result << here + n1;
            continue;
        }
        const QPointF gap = n2 - n1;
        const double t = (gap.x() * d2.y() - gap.y() * d2.x()) / cross;
        result << here + n1 + d1 * t;
    }
    return result;
}

QRegion PixelCentreRegion(const QPolygonF& polygon) {
    const qsizetype n = polygon.size();
    if (n < 3) return {};
    const QRectF bounds = polygon.boundingRect();
    const int top = static_cast<int>(std::floor(bounds.top()));
    const int bottom = static_cast<int>(std::ceil(bounds.bottom()));
    // Row by row through the pixel centres: where the edges cross, and which
    // way. Rows with the same runs as the one above extend its rectangles.
    std::vector<QRect> rects;
    std::vector<std::pair<double, int>> crossings;
    std::vector<std::pair<int, int>> runs, previous;
    std::size_t previousFirst = 0;
    for (int y = top; y <= bottom; ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& a = polygon[i];
            const QPointF& b = polygon[(i + 1) % n];
            if ((a.y() < centre) == (b.y() < centre)) continue;
            const double x = a.x() + (centre - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            crossings.emplace_back(x, b.y() > a.y() ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        runs.clear();
        int winding = 0;
        double from = 0;
        for (const auto& [x, direction] : crossings) {
            const int before = winding;
            winding += direction;
            if (before == 0 && winding != 0) from = x;
            if (before != 0 && winding == 0) {
                // The pixels whose centres x + 0.5 lie in (from, x].
                const int first = static_cast<int>(std::floor(from - 0.5)) + 1;
                const int last = static_cast<int>(std::floor(x - 0.5));
                if (first > last) continue;
                if (!runs.empty() && runs.back().second + 1 >= first)
                    runs.back().second = std::max(runs.back().second, last);
                else
                    runs.emplace_back(first, last);
            }
        }
        if (!runs.empty() && runs == previous) {
            for (std::size_t i = previousFirst; i < rects.size(); ++i) rects[i].setBottom(y);
            continue;
        }
        previousFirst = rects.size();
        for (const auto& [first, last] : runs)
            rects.emplace_back(QPoint(first, y), QPoint(last, y));
        previous = runs;
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

namespace {

// The dark line round the rim, when there is one, takes a pixel.
double BorderWidth(const ButtonLook& look) { return look.border ? 1.0 : 0.0; }

// See ButtonLook::devicePixel for where the antialiased edge lies.
QPolygonF Inset(const ButtonLook& look, double distance) {
    const double edge = look.devicePixel == 1 ? 0.5 : 0.0;
    return look.shape.map(OffsetPolygon(look.outline, -edge - distance));
}

// A linear gradient along the gradient angle across the box.
void PaintFace(QPainter& painter, const ButtonLook& look) {
    const double radians = look.gradientAngle / 10.0 * std::numbers::pi / 180;
    const QPointF axis(std::cos(radians), -std::sin(radians));  // screen y points down
    const double reach = (std::abs(axis.x()) * look.width + std::abs(axis.y()) * look.height) / 2;
    const QPointF centre(look.width / 2, look.height / 2);
    QLinearGradient gradient(look.gradientFrame.map(centre - axis * reach),
                             look.gradientFrame.map(centre + axis * reach));
    QColor from = look.color;
    QColor to = look.color1;
    if (look.transparent) {
        from.setAlpha(160);
        to.setAlpha(160);
    }
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPolygon(Inset(look, 0));
}

// Each edge of the rim shaded by how it faces a light from the top left;
// pressing turns the light round. `grown`: see kButtonRimGrown.
void PaintRim(QPainter& painter, const ButtonLook& look, bool grown) {
    const double border = BorderWidth(look);
    const QPolygonF outer = Inset(look, border);
    const QPolygonF inner = Inset(look, border + look.depth);
    const QColor mid = Mix(look.color, look.color1, 0.5);
    const QColor light = Mix(mid, Qt::white, 0.85);
    const QColor dark = Mix(look.color1, Qt::black, 0.55);
    const QPointF towardsLight(-std::numbers::sqrt2 / 2, -std::numbers::sqrt2 / 2);
    const double orientation = SignedArea(outer);
    for (qsizetype i = 0, n = outer.size(); i < n; ++i) {
        const qsizetype j = (i + 1) % n;
        const QPointF normal = OutwardNormal(outer[i], outer[j], orientation);
        double s = normal.x() * towardsLight.x() + normal.y() * towardsLight.y();
        if (look.down) s = -s;
        const QColor shade = s >= 0 ? Mix(mid, light, s) : Mix(mid, dark, -s);
        const QPolygonF quad({outer[i], outer[j], inner[j], inner[i]});
        painter.setBrush(shade);
        if (grown) {
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(Bevelled(quad, kSeamPen / 2));
        } else {
            // A thin pen of the same colour closes the seams between quads.
            painter.setPen(QPen(shade, kSeamPen));
            painter.drawPolygon(quad);
        }
    }
}

// The caption turns with the shape, centred in the unturned box: engraved
// or raised, greyed when disabled.
void PaintCaption(QPainter& painter, const ButtonLook& look) {
    painter.save();
    painter.setTransform(look.shape, true);
    if (look.down) painter.translate(1, 1);
    painter.setFont(look.font);
    const QRectF box(0, 0, look.width, look.height);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    auto draw = [&](QPointF offset, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(box.translated(offset), flags, look.caption);
    };
    if (!look.enabled) {
        draw({1, 1}, Qt::white);
        draw({0, 0}, look.disabledText);
    } else if (look.captionPressed) {
        // Engraved: the light catches the lower edge of the groove.
        draw({1, 1}, QColor(255, 255, 255, 200));
        draw({0, 0}, look.text);
    } else {
        // Raised: lit from the top left, casting a shadow down-right.
        draw({-1, -1}, QColor(255, 255, 255, 170));
        draw({1, 1}, QColor(0, 0, 0, 110));
        draw({0, 0}, look.text);
    }
    painter.restore();
}

// The border line, the focus line and the caption.
void PaintMarks(QPainter& painter, const ButtonLook& look) {
    if (look.border) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Mix(look.color1, Qt::black, 0.7), 1.0));
        painter.drawPolygon(look.shape.map(OffsetPolygon(look.outline, -1.0)));
    }
    if (look.focused) {
        QPen pen(Mix(look.color1, Qt::black, 0.6), 1.0, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(look.shape.map(
            OffsetPolygon(look.outline, -1.5 - BorderWidth(look) - look.depth - 1.5)));
    }
    PaintCaption(painter, look);
}

}  // namespace

void PaintButton(QPainter& painter, const ButtonLook& look, int parts) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!look.enabled) painter.setOpacity(0.45);
    if (parts & kButtonFace) PaintFace(painter, look);
    if (parts & (kButtonRim | kButtonRimGrown))
        PaintRim(painter, look, (parts & kButtonRimGrown) != 0);
    if (parts & kButtonMarks) PaintMarks(painter, look);
}

}  // namespace kilovue
