// The baselines of the start-up benchmark: a bare Qt Widgets program that
// shows an empty window of the main window's size and does nothing else;
// with --label, the same window holding one label; with --text, one label
// and one edit box, to show what the first text alone costs (the font
// database, the style's text metrics).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(537, 409);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--label" || mode == "--text") {
        auto* label = new QLabel(QStringLiteral("Poids de base :"), &window);
        label->move(24, 32);
    }
    if (mode == "--text") {
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(136, 32, 121, 21);
    }
    window.show();
    return QApplication::exec();
}
