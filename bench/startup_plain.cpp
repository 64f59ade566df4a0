// The start-up benchmark's same-content baseline: the main window and the
// hidden letter window built the straightforward Qt way, with what the
// program's windows hold, so what the program pays for its content alone
// can be told from what its own code adds.
//
// The main window (537 x 409, the window colour): the 800 x 600 picture
// (the same JPEG, given as a file) read by Qt's image reader and scaled
// smoothly to 537 x 402 behind everything; the captions, marks, threshold
// and result labels, the three hidden care captions, the two edit boxes,
// the unit radio buttons, the gauge (a progress bar) in its frame, and the
// four buttons (push buttons) with their captions, each at its place with
// its text and the program's six fonts: Tahoma 11 px regular and bold (the
// program's file from fonts-wine, Liberation Sans after it), Liberation
// Serif 19, 16, 15 and 13 px. The letter window, hidden: two frames, two
// titles, nine captioned edit boxes, three buttons and a hidden memo.
//
// usage: startup_plain <picture.jpg>
#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace {

QFont Font(const QStringList& families, int pixels, bool bold = false) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

const QStringList kSans = {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")};
const QStringList kSerif = {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman")};

QLabel* Label(QWidget* parent, const QString& text, QRect rect, const QFont* font = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (font) label->setFont(*font);
    label->setGeometry(rect);
    return label;
}

QPushButton* Button(QWidget* parent, const QString& text, QRect rect, int pixels) {
    auto* button = new QPushButton(text, parent);
    button->setFont(Font(kSerif, pixels));
    button->setGeometry(rect);
    return button;
}

void BuildMainWindow(QWidget& window, const QString& picturePath) {
    window.setWindowTitle(
        QStringLiteral("Kilovue    :   Calcul du pourcentage de perte de poids chez les enfants."));
    window.setFixedSize(537, 409);
    window.move(513, 245);
    window.setFont(Font(kSans, 11));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(228, 193, 232));
    window.setPalette(palette);

    auto* picture = new QLabel(&window);
    picture->setPixmap(QPixmap::fromImage(
        QImage(picturePath).scaled(537, 402, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    picture->setGeometry(0, 0, 537, 402);

    const QFont bold = Font(kSans, 11, true);
    Label(&window, QStringLiteral("Poids de base :"), {24, 32, 83, 13}, &bold);
    Label(&window, QStringLiteral("Poids mesuré :"), {24, 64, 82, 13}, &bold);
    auto* gauge = new QProgressBar(&window);
    gauge->setGeometry(16, 192, 481, 33);
    gauge->setTextVisible(false);
    constexpr int kMarkX[10] = {56, 104, 152, 200, 248, 296, 344, 392, 440, 480};
    constexpr int kThresholdX[10] = {40, 88, 136, 184, 232, 280, 328, 376, 424, 472};
    for (int k = 1; k <= 10; ++k) {
        Label(&window, QString::number(k) + QLatin1Char('%'), {kMarkX[k - 1], 168, 20, 13});
        Label(&window, QString(), {kThresholdX[k - 1], 232, 40, 13});
    }
    Label(&window, QStringLiteral("Perte de poids calculée :"), {24, 104, 143, 13}, &bold);
    const QFont percent = Font(kSerif, 19);
    QLabel* labpour = Label(&window, QStringLiteral("%"), {232, 200, 16, 21}, &percent);
    labpour->setAutoFillBackground(true);
    auto* frame = new QFrame(&window);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(8, 136, 513, 137);
    const struct {
        const char* text;
        QRect rect;
    } care[3] = {{"Surveillance régulière", {80, 200, 124, 13}},
                 {"Attention particulière", {288, 200, 119, 13}},
                 {"Hospitalisation", {408, 200, 84, 13}}};
    for (const auto& c : care) Label(&window, QString::fromUtf8(c.text), c.rect, &bold)->hide();
    auto* base = new QLineEdit(&window);
    base->setGeometry(136, 32, 121, 21);
    auto* measured = new QLineEdit(&window);
    measured->setGeometry(136, 64, 121, 21);
    Label(&window, QString(), {184, 104, 40, 13}, &bold);
    Button(&window, QStringLiteral("Impression..."), {400, 296, 99, 73}, 15);
    Button(&window, QStringLiteral("Calculer"), {344, 24, 91, 81}, 16);
    Button(&window, QStringLiteral("Effacer"), {432, 24, 89, 81}, 13);
    Button(&window, QStringLiteral("Quitter"), {20, 304, 75, 65}, 13);
    auto* grams = new QRadioButton(QStringLiteral("g."), &window);
    grams->setGeometry(288, 40, 41, 17);
    grams->setChecked(true);
    auto* kilograms = new QRadioButton(QStringLiteral("Kg"), &window);
    kilograms->setGeometry(288, 56, 41, 17);
    base->setFocus();
}

void BuildLetterWindow(QWidget& window) {
    window.setWindowTitle(QStringLiteral("Impression"));
    window.resize(609, 273);
    window.setFont(Font(kSans, 11));
    for (QRect rect : {QRect(8, 8, 297, 257), QRect(312, 8, 289, 121)}) {
        auto* frame = new QFrame(&window);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        frame->setGeometry(rect);
    }
    const QFont title = Font(kSans, 13, true);
    Label(&window, QStringLiteral("Infos médecin :"), {16, 16, 105, 16}, &title);
    Label(&window, QStringLiteral("Enfant :"), {320, 16, 52, 16}, &title);
    auto* memo = new QTextEdit(&window);
    memo->setGeometry(88, 16, 457, 233);
    memo->hide();
    const struct {
        const char* caption;
        QRect rect;
    } fields[9] = {{"Prénom", {16, 40, 250, 21}},          {"Nom", {16, 72, 250, 21}},
                   {"Adresse", {16, 104, 250, 21}},        {"CP", {16, 136, 153, 21}},
                   {"Ville", {16, 168, 250, 21}},          {"ADELI", {16, 200, 177, 21}},
                   {"Prénom", {320, 40, 250, 21}},         {"Nom", {320, 72, 250, 21}},
                   {"N° de téléphone", {16, 232, 201, 21}}};
    for (const auto& f : fields) {
        Label(&window, QString::fromUtf8(f.caption), {f.rect.x(), f.rect.y(), 100, 21});
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(f.rect.x() + 100, f.rect.y(), f.rect.width() - 100, 21);
    }
    Button(&window, QStringLiteral("Enregistrer"), {224, 192, 73, 65}, 13);
    Button(&window, QStringLiteral("Imprimer"), {344, 152, 121, 65}, 19)->setEnabled(false);
    Button(&window, QStringLiteral("Fermer"), {496, 152, 73, 65}, 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QWidget main;
    BuildMainWindow(main, QString::fromLocal8Bit(argv[1]));
    QWidget letter;
    BuildLetterWindow(letter);
    main.show();
    return QApplication::exec();
}
