// The baselines of the start-up benchmark: a bare Qt Widgets program that
// shows an empty window of the main window's size and does nothing else;
// with --label, the same window holding one label; with --text, one label
// and one edit box, to show what the first text alone costs (the font
// database, the style's text metrics).
//
// With --picture <jpeg>, one label and one edit box over the main window's
// picture: the JPEG read by Qt's own image reader and scaled smoothly to
// 537 x 402, as a plain Qt program would show it.
//
// With --turn, the floor of a turning shaped button in plain Qt: over a
// picture as large as the main window's, a child widget cut to a cross
// turns by 4 degrees every 40 ms, each step moving the widget to the turned
// shape's bounding box, setting its mask and repainting it with one
// antialiased fill.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QTimer>
#include <QTransform>
#include <QWidget>
#include <cmath>

namespace {

class TurningCross : public QWidget {
public:
    TurningCross(QWidget* parent, QPointF centre) : QWidget(parent), centre_(centre) {
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = std::fmod(angle_ + 4, 360);
            Place();
        });
        Place();
        timer_.start(40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(192, 192, 192));
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(shape_.translated(-QPointF(pos())));
    }

private:
    void Place() {
        // A cross 75 x 65 with arms a third wide, turned about its centre.
        const double w = 75, h = 65, a = w / 3, b = h / 3;
        const QPolygonF cross({{a, 0},
                               {2 * a, 0},
                               {2 * a, b},
                               {w, b},
                               {w, 2 * b},
                               {2 * a, 2 * b},
                               {2 * a, h},
                               {a, h},
                               {a, 2 * b},
                               {0, 2 * b},
                               {0, b},
                               {a, b}});
        QTransform turn;
        turn.translate(centre_.x(), centre_.y());
        turn.rotate(-angle_);
        turn.translate(-w / 2, -h / 2);
        shape_ = turn.map(cross);
        const QRect box = shape_.boundingRect().toAlignedRect();
        setGeometry(box);
        setMask(QRegion(shape_.translated(-QPointF(box.topLeft())).toPolygon()));
        update();
    }

    QPointF centre_;
    double angle_ = 0;
    QPolygonF shape_;
    QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(537, 409);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--picture" && argc > 2) {
        auto* background = new QLabel(&window);
        background->setPixmap(QPixmap::fromImage(
            QImage(QString::fromLocal8Bit(argv[2]))
                .scaled(537, 402, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        background->setGeometry(0, 0, 537, 402);
    }
    if (mode == "--label" || mode == "--text" || mode == "--picture") {
        auto* label = new QLabel(QStringLiteral("Poids de base :"), &window);
        label->move(24, 32);
    }
    if (mode == "--text" || mode == "--picture") {
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(136, 32, 121, 21);
    }
    if (mode == "--turn") {
        QPixmap picture(537, 402);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 537, 402);
        gradient.setColorAt(0, QColor(228, 193, 232));
        gradient.setColorAt(1, QColor(90, 120, 200));
        painter.fillRect(picture.rect(), gradient);
        painter.end();
        auto* background = new QLabel(&window);
        background->setPixmap(picture);
        background->setGeometry(0, 0, 537, 402);
        new TurningCross(&window, QPointF(20 + 37.5, 304 + 32.5));
    }
    window.show();
    return QApplication::exec();
}
