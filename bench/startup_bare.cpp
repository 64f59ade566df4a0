// The baseline of the start-up benchmark: a bare Qt Widgets program that
// shows an empty window of the main window's size and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(537, 409);
    window.show();
    return QApplication::exec();
}
