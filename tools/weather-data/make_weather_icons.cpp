// Paints the weather-state icons (001.png ... 023.png and
// default_status.png, 96x96) into a folder. Run once; the pictures are
// checked in under resources/weather/.
//   make_weather_icons <folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// The shapes below use literal coordinates for a canvas of this size; changing the constant alone
// would resize the image but not the drawings.
constexpr int kSize = 96;
const QColor kSun(255, 184, 28);
const QColor kCloud(236, 240, 245);
const QColor kGrey(150, 158, 170);
const QColor kDark(96, 104, 118);
const QColor kRain(64, 150, 235);
const QColor kSnow(170, 215, 255);
const QColor kSand(196, 150, 82);

// Draws eight rays, each as the same vertical line in a coordinate system moved to c and turned by
// another 45 degrees, then the disc. With the round cap a ray reaches r + 14.5 from the centre, so
// the sun of radius 20 at (48, 48) spans 13.5 to 82.5.
void sun(QPainter &p, QPointF c, qreal r)
{
    p.setPen(QPen(kSun, 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45);
        p.drawLine(QPointF(0, r + 5), QPointF(0, r + 12));
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kSun);
    p.drawEllipse(c, r, r);
}

// Builds the cloud from a rounded base and two ellipses, all given as fractions of r. For {12, 22,
// 72, 46} the base runs from y 42.7 to 68 and the right ellipse rises to 22, the top of r.
void cloud(QPainter &p, QRectF r, const QColor &color)
{
    const qreal w = r.width(), h = r.height();
    QPainterPath base, left, right;
    // The radius is about half the height of the base, which makes its ends nearly semicircular.
    base.addRoundedRect(QRectF(r.left(), r.top() + h * 0.45, w, h * 0.55), h * 0.27, h * 0.27);
    left.addEllipse(QRectF(r.left() + w * 0.12, r.top() + h * 0.2, w * 0.42, h * 0.7));
    right.addEllipse(QRectF(r.left() + w * 0.38, r.top(), w * 0.5, h * 0.85));
    p.setPen(QPen(color.darker(115), 2));
    p.setBrush(color);
    // Uniting the parts first gives a single outline; drawn separately, their edges would show
    // inside the cloud.
    p.drawPath(base.united(left).united(right));
}

// Centres each drop in an equal share of the 60 pixels from x 22 to 82: three drops give a step of
// 20 and start at x 32, 52 and 72. Each leans 5 to the left over a fall of 16.
void drops(QPainter &p, int n, const QColor &color, qreal top = 66)
{
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    // qMax keeps a count of zero from dividing by zero; the loop then draws nothing.
    const qreal step = 60.0 / qMax(1, n);
    for (int i = 0; i < n; ++i) {
        const qreal x = 22 + step * (i + 0.5);
        p.drawLine(QPointF(x, top), QPointF(x - 5, top + 16));
    }
}

// Spaces the flakes as drops does, but sets every second one 8 lower. Four flakes sit at x 29.5,
// 44.5, 59.5 and 74.5, with y going 70, 78, 70, 78.
void flakes(QPainter &p, int n, qreal top = 70)
{
    p.setPen(QPen(kSnow.darker(120), 3, Qt::SolidLine, Qt::RoundCap));
    const qreal step = 60.0 / qMax(1, n);
    for (int i = 0; i < n; ++i) {
        const QPointF c(22 + step * (i + 0.5), top + (i % 2) * 8);
        // Each line passes through the centre, so three of them 60 degrees apart make six arms.
        for (int a = 0; a < 3; ++a) {
            p.save();
            p.translate(c);
            p.rotate(a * 60);
            p.drawLine(QPointF(-7, 0), QPointF(7, 0));
            p.restore();
        }
    }
}

// Takes no position: the points start at y 56, the bottom of the cloud rectangle {14, 12, 68, 44}
// it is drawn with. In 005 it falls between the two drops, which start at x 37 and 67.
void bolt(QPainter &p)
{
    QPolygonF shape{{50, 56}, {38, 78}, {48, 78}, {42, 94}, {60, 70}, {50, 70}, {56, 56}};
    p.setPen(Qt::NoPen);
    p.setBrush(kSun);
    p.drawPolygon(shape);
}

// Odd rows are 8 shorter at both ends. The five rows of 018 lie at y 26, 37, 48, 59 and 70,
// alternating between x 16 to 80 and x 24 to 72.
void lines(QPainter &p, int n, const QColor &color, qreal top)
{
    p.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(16 + (i % 2) * 8, top + i * 11), QPointF(80 - (i % 2) * 8, top + i * 11));
}

// Six dots to a row, with odd rows moved 6 to the right. Five rows end at y 80, and the rightmost
// dot is centred at x 87, inside the canvas.
void dust(QPainter &p, const QColor &color, int rows)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 6; ++c)
            p.drawEllipse(QPointF(16 + c * 13 + (r % 2) * 6, 24 + r * 14), 3.5, 3.5);
    }
}

// Each stroke is a flat S: the control points pull it 12 up in the first half and 12 down in the
// second. Four strokes lie around y 28, 44, 60 and 76.
void swirl(QPainter &p, const QColor &color, int n)
{
    p.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap));
    // A path is filled with the current brush even when it is open, so the brush is cleared to
    // leave just the stroke.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i) {
        QPainterPath path;
        const qreal y = 28 + i * 16;
        path.moveTo(12, y);
        path.cubicTo(36, y - 12, 60, y + 12, 84, y);
        p.drawPath(path);
    }
}

using Painter = std::function<void(QPainter &)>;

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is built, since that is when Qt loads the platform
    // plugin. The offscreen plugin needs no display, and the text in default_status still gets its
    // fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Pairs a file name with the function that paints it. Later shapes cover earlier ones, so a
    // sun drawn before its cloud shows from behind it. From 008 to 012 the drops go from 2 to 6,
    // and from 014 to 017 the flakes go from 1 to 4, under clouds that turn darker.
    const QList<std::pair<QString, Painter>> icons = {
        {"001", [](QPainter &p) { sun(p, {48, 48}, 20); }},
        {"002", [](QPainter &p) { sun(p, {34, 34}, 15); cloud(p, {26, 40, 60, 38}, kCloud); }},
        {"003", [](QPainter &p) { cloud(p, {12, 22, 72, 46}, kGrey); }},
        {"004", [](QPainter &p) { sun(p, {32, 28}, 12); cloud(p, {24, 28, 60, 36}, kCloud); drops(p, 3, kRain); }},
        {"005", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kGrey); bolt(p); drops(p, 2, kRain, 62); }},
        {"006", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kDark); bolt(p); flakes(p, 2, 66); }},
        {"007", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kGrey); drops(p, 2, kRain); flakes(p, 1, 72); }},
        {"008", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kCloud); drops(p, 2, kRain); }},
        {"009", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kGrey); drops(p, 3, kRain); }},
        {"010", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kGrey); drops(p, 4, kRain); }},
        {"011", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kDark); drops(p, 5, kRain); }},
        {"012", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kDark.darker(130)); drops(p, 6, kRain.darker(120)); }},
        {"013", [](QPainter &p) { sun(p, {32, 28}, 12); cloud(p, {24, 28, 60, 36}, kCloud); flakes(p, 2); }},
        {"014", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kCloud); flakes(p, 1); }},
        {"015", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kCloud); flakes(p, 2); }},
        {"016", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kGrey); flakes(p, 3); }},
        {"017", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kDark); flakes(p, 4); }},
        {"018", [](QPainter &p) { lines(p, 5, kGrey, 26); }},
        {"019", [](QPainter &p) { cloud(p, {14, 12, 68, 44}, kGrey); drops(p, 3, kSnow.darker(140)); }},
        {"020", [](QPainter &p) { swirl(p, kSand, 3); }},
        {"021", [](QPainter &p) { dust(p, kSand, 5); }},
        {"022", [](QPainter &p) { swirl(p, kSand.lighter(120), 2); dust(p, kSand, 2); }},
        {"023", [](QPainter &p) { swirl(p, kSand.darker(130), 4); }},
        {"default_status",
         [](QPainter &p) {
             p.setPen(QPen(kGrey, 5));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(48, 48), 30, 30);
             QFont font = p.font();
             // A size in pixels keeps the glyph in proportion to the ring whatever the screen's
             // resolution.
             font.setPixelSize(38);
             font.setBold(true);
             p.setFont(font);
             p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("?"));
         }},
    };
    for (const auto &[name, paint] : icons) {
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before anything is painted.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
        // Painting has to be finished before the image is saved.
        p.end();
        // The suffix selects the PNG format. The folder isn't created here, so a missing one fails
        // at the first icon; a later failure leaves the icons already written.
        if (!image.save(out.filePath(name + QStringLiteral(".png"))))
            return 1;
    }
    return 0;
}
