#include "assessment/window/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cstdint>
#include <limits>
#include <optional>

#include "assessment/core/decimal_separator.h"
#include "assessment/core/weight_loss.h"
#include "platform/dialogs/error_report.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/text_cell.h"
#include "platform/shaped_button/shaped_button.h"
#include "platform/widgets/announcer.h"
#include "platform/widgets/blinking_label.h"
#include "platform/widgets/client_size.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/gauge.h"
#include "platform/widgets/label.h"
#include "platform/widgets/picture_control.h"
#include "platform/widgets/png_icon.h"
#include "platform/widgets/radio_button.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/sunken_frame.h"
#include "resources/resources.h"

TForm1* Form1 = nullptr;

namespace {

constexpr unsigned kWindowColor = 15253988;  // red 228, green 193, blue 232
constexpr int kLabel3X[10] = {56, 104, 152, 200, 248, 296, 344, 392, 440, 480};
constexpr int kThresholdX[10] = {40, 88, 136, 184, 232, 280, 328, 376, 424, 472};
constexpr int kThresholdY = 232;
constexpr int kLabelHeight = 13;
const QPoint kDesignedPosition(513, 245);

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// A label in the window's look: plain text, its text cell's top at the
// label's top, opaque in the colour of its palette's Window role.
QLabel* MakeLabel(QWidget* parent, const QString& text, QRect rect,
                  const std::optional<QFont>& font = std::nullopt) {
    auto* label = new TLabel(parent);
    if (font) label->setFont(*font);
    label->setAutoFillBackground(true);
    label->setText(text);
    label->setAccessibleName(text);
    label->setGeometry(rect);
    // The replacement fonts may be a little wider than the designed ones:
    // never cut a caption.
    label->resize(label->size().expandedTo(label->sizeHint()));
    return label;
}

// A result label shows its text as its accessible name too, so a screen
// reader reads the result; it grows (and shrinks) with the text, never
// below `least`.
void SetResult(QLabel* label, const QString& text, QSize least) {
    label->setText(text);
    label->setAccessibleName(text);
    label->resize(label->sizeHint().expandedTo(least));
}

// Foreground colour for the enabled look only: a disabled label keeps the
// palette's greyed text.
void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Buttons fill with their Button role by default; every opaque control
// here fills with Window.
void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setBackgroundRole(QPalette::Window);
    widget->setAutoFillBackground(true);
}

// Puts an edit box's text where the labels put theirs: the font's text cell
// from the box's top, so its baseline lies one cell ascent below the top,
// level with a caption of the same top. Qt would centre it by the font's
// typographic height, lower.
void PutTextOnTheCellRule(QLineEdit* edit) {
    edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    frame.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit);
    // QLineEdit keeps one pixel above top-aligned text.
    constexpr int kLineEditVerticalMargin = 1;
    const int top = kilovue::CellOf(edit->font()).ascent - QFontMetrics(edit->font()).ascent() -
                    kLineEditVerticalMargin - contents.top();
    QMargins margins = edit->textMargins();
    margins.setTop(top);
    edit->setTextMargins(margins);
}
}  // namespace

// Carries out each result of the assessment the moment it is handed over.
class TForm1::ResultReceiver final : public kilovue::AssessmentReceiver {
public:
    explicit ResultReceiver(TForm1& form) : form_(form) {}

    void ClearCareLevel() override { form_.ClearCareLevel(); }
    void ThresholdText(int k, const std::string& text) override {
        if (QLabel* label = form_.ThresholdLabel(k)) SetThreshold(label, k, Utf8(text));
    }
    void WeightLostText(const std::string& text) override {
        SetResult(form_.StaticText1, Utf8(text), QSize(0, kLabelHeight));
    }
    void GaugeProgress(std::int64_t progress) override {
        form_.Gauge1->SetProgress(progress);  // the gauge limits it to 0..100
    }
    void CareLevel(int level, std::uint32_t gaugeColor) override {
        level_ = level;
        form_.ShowCareLevel(level, gaugeColor);
    }
    void PercentText(const std::string& text) override { form_.SetPercentText(Utf8(text)); }

    // A threshold weight is read with its percentage: "3 % : 3395".
    static void SetThreshold(QLabel* label, int k, const QString& text) {
        SetResult(label, text, QSize(0, kLabelHeight));
        if (!text.isEmpty()) label->setAccessibleName(QStringLiteral("%1 % : %2").arg(k).arg(text));
    }

    int Level() const { return level_; }

private:
    TForm1& form_;
    int level_ = 0;
};

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window) {
    BuildControls();
    ConnectHandlers();
    FormCreate();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

// The controls are created back to front: a later one is drawn over an
// earlier one where they overlap.
void TForm1::BuildControls() {
    SetUpWindow();
    BuildPicture();
    BuildWeightCaptions();
    BuildGaugeAndScale();
    BuildResultCaptions();
    BuildCareCaptions();
    BuildEntries();
    BuildButtons();
    BuildUnitChoice();
    SetUpTabOrder();
}

void TForm1::SetUpWindow() {
    using namespace kilovue;
    setWindowTitle(
        QStringLiteral("Kilovue    :   Calcul du pourcentage de perte de poids chez les enfants."));
    setWindowIcon(PngIcon(MainWindowIconPaths()));
    // The client is the contents' size; on native Wayland it follows a
    // maximize, its contents staying at the top-left on the window colour.
    // Elsewhere the title bar offers no maximize, which would do nothing
    // (Qt 6.4's own title bar on Wayland always shows one).
    kilovue::KeepClientSize(*this, {537, 409});
    if (!kilovue::OnWayland())
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
    move(kDesignedPosition);  // fitted to the screen when first shown
    setFont(MsSansSerif(11, false));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FromTColor(kWindowColor));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
}

void TForm1::BuildPicture() {
    Image1 = new TImage(this);
    Image1->setGeometry(0, 0, 537, 409);
    QFile picture(kilovue::BackgroundPicturePath());
    if (picture.open(QIODevice::ReadOnly)) Image1->SetJpegData(picture.readAll());
}

void TForm1::BuildWeightCaptions() {
    using kilovue::Tahoma;
    Label1 = MakeLabel(this, QStringLiteral("Poids de base :"), {24, 32, 83, 13}, Tahoma(11, true));
    Label2 = MakeLabel(this, QStringLiteral("Poids mesuré :"), {24, 64, 82, 13}, Tahoma(11, true));
}

// The gauge, the "k%" marks above it and the threshold weights below it.
void TForm1::BuildGaugeAndScale() {
    Gauge1 = new TGauge(this);
    Gauge1->setGeometry(16, 192, 481, 33);
    Gauge1->SetForeColor(kilovue::FromTColor(kilovue::kColorLightBlue));
    Gauge1->setAccessibleName(QStringLiteral("Jauge de perte de poids"));

    QLabel** const marks[10] = {&Label3, &Label4, &Label5,  &Label6,  &Label7,
                                &Label8, &Label9, &Label10, &Label11, &Label12};
    QLabel** const thresholds[10] = {&l1, &l2, &l3, &l4, &l5, &l6, &l7, &l8, &l9, &l10};
    for (int k = 1; k <= 10; ++k) {
        const int markWidth = k == 10 ? 20 : 14;
        *marks[k - 1] = MakeLabel(this, QString::number(k) + QLatin1Char('%'),
                                  {kLabel3X[k - 1], 168, markWidth, kLabelHeight});
    }
    for (int k = 1; k <= 10; ++k) {
        QLabel* label =
            MakeLabel(this, QString(), {kThresholdX[k - 1], kThresholdY, 0, kLabelHeight});
        label->setAccessibleDescription(QStringLiteral("Poids à %1 % de perte").arg(k));
        *thresholds[k - 1] = label;
    }
}

// "Perte de poids calculée :", the percentage over the gauge and the frame
// around the gauge area.
void TForm1::BuildResultCaptions() {
    using namespace kilovue;
    Label23 = MakeLabel(this, QStringLiteral("Perte de poids calculée :"), {24, 104, 143, 13},
                        MsSansSerif(11, true));

    labpour = MakeLabel(this, QStringLiteral("%"), {232, 200, 16, 21}, TimesNewRoman(19, false));
    SetBackground(labpour, Qt::white);
    SetResult(labpour, labpour->text(), QSize(16, 21));
    labpour->setAccessibleDescription(QStringLiteral("Pourcentage de perte"));

    ProBorder2 = new TProBorder(this);
    ProBorder2->setGeometry(8, 136, 513, 137);
}

void TForm1::BuildCareCaptions() {
    using namespace kilovue;
    const QColor windowColor = FromTColor(kWindowColor);
    const struct {
        TClignoteLabel** label;
        const char* text;
        QRect rect;
        QColor color;
    } care[3] = {
        {&ClignoteLabel1, "Surveillance régulière", {80, 200, 124, 13}, FromTColor(0xFF0000)},
        {&ClignoteLabel2, "Attention particulière", {288, 200, 119, 13}, FromTColor(kColorYellow)},
        {&ClignoteLabel3, "Hospitalisation", {408, 200, 84, 13}, FromTColor(kColorRed)},
    };
    for (const auto& c : care) {
        auto* label = new TClignoteLabel(this);
        label->setFont(MsSansSerif(11, true));
        label->setText(QString::fromUtf8(c.text));
        label->setAccessibleName(label->text());
        label->setAccessibleDescription(QStringLiteral("Niveau de soins"));
        label->setGeometry(c.rect);
        label->resize(label->size().expandedTo(label->sizeHint()));
        SetTextColor(label, c.color);
        SetBackground(label, windowColor);
        label->setVisible(false);
        *c.label = label;
    }
    ClignoteLabel1->SetBackgroundColor(windowColor);
}

// The two weight boxes and the weight lost beside its caption.
void TForm1::BuildEntries() {
    editpb = new QLineEdit(this);
    editpb->setGeometry(136, 32, 121, 21);
    editpb->setAccessibleName(QStringLiteral("Poids de base"));
    editpa = new QLineEdit(this);
    editpa->setGeometry(136, 64, 121, 21);
    editpa->setAccessibleName(QStringLiteral("Poids mesuré"));
    // The class library's edit box takes text of any length; QLineEdit
    // would cut it at 32767 characters.
    for (QLineEdit* edit : {editpb, editpa}) {
        edit->setMaxLength(std::numeric_limits<int>::max());
        PutTextOnTheCellRule(edit);
    }

    StaticText1 =
        MakeLabel(this, QString(), {184, 104, 0, kLabelHeight}, kilovue::MsSansSerif(11, true));
    StaticText1->setAccessibleDescription(QStringLiteral("Perte de poids calculée"));
    StaticText1->setFocusPolicy(Qt::NoFocus);
}

void TForm1::BuildButtons() {
    using B = TIAeverButton;
    const struct {
        TIAeverButton** button;
        const char* caption;
        QRect rect;
        int fontPx;
        B::ButtonKind kind;
        B::Button3DKind rim;
        bool transparent;
        bool gradientFixed;
        B::Caption3dKind captionKind;
    } buttons[4] = {
        // clang-format off
        {&IAeverButton1, "Impression...", {400, 296, 99, 73}, 15, B::bkArrow,  B::dk3D,       true,  false, B::ckPressed},
        {&IAeverButton2, "Calculer",      {344, 24, 91, 81},  16, B::bkCross,  B::dk3dBorder, true,  true,  B::ckEmbossed},
        {&IAeverButton3, "Effacer",       {432, 24, 89, 81},  13, B::bkCross1, B::dk3dBorder, true,  true,  B::ckEmbossed},
        {&IAeverButton4, "Quitter",       {20, 304, 75, 65},  13, B::bkCross1, B::dk3D,       false, false, B::ckPressed},
        // clang-format on
    };
    const QColor windowColor = kilovue::FromTColor(kWindowColor);
    for (const auto& b : buttons) {
        auto* button = new TIAeverButton(this);
        button->setFont(kilovue::TimesNewRoman(b.fontPx, false));
        button->SetCaption(QString::fromUtf8(b.caption));
        button->setAccessibleName(QString::fromUtf8(b.caption));
        button->SetButtonKind(b.kind);
        button->SetButton3DKind(b.rim);
        button->SetCaption3dKind(b.captionKind);
        button->SetTransparent(b.transparent);
        button->SetGradientFixed(b.gradientFixed);
        button->SetButtonColor(windowColor);
        button->SetButtonSize(b.rect.width(), b.rect.height());
        button->setGeometry(b.rect);
        *b.button = button;
    }
    IAeverButton4->SetRotationCenterFixed(true);
}

void TForm1::BuildUnitChoice() {
    const struct {
        QRadioButton** radio;
        const char* text;
        int top;
        const char* description;
    } units[2] = {
        {&RadioButton1, "g.", 40, "Unité : grammes"},
        {&RadioButton2, "Kg", 56, "Unité : kilogrammes"},
    };
    const QColor windowColor = kilovue::FromTColor(kWindowColor);
    for (const auto& u : units) {
        auto* radio = new TRadioButton(QString::fromUtf8(u.text), this);
        radio->setGeometry(288, u.top, 41, 17);
        radio->setAccessibleName(radio->text());
        radio->setAccessibleDescription(QString::fromUtf8(u.description));
        radio->resize(radio->size().expandedTo(radio->sizeHint()));
        SetBackground(radio, windowColor);
        *u.radio = radio;
        // Only the checked button of the group is a tab stop, whichever way
        // the focus travels; the arrow keys move between the two.
        connect(radio, &QRadioButton::toggled, this, [radio](bool checked) {
            radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
        radio->setFocusPolicy(Qt::ClickFocus);
    }
    RadioButton1->setChecked(true);

    Announcer = new TAnnouncer(this);
    Announcer->setGeometry(0, 0, 1, 1);
}

// The edits, "Calculer", "Impression...", "Effacer", "Quitter", then the
// unit; the focus starts in the base weight.
void TForm1::SetUpTabOrder() {
    QWidget* const order[] = {editpb,        editpa,        IAeverButton2, IAeverButton1,
                              IAeverButton3, IAeverButton4, RadioButton1,  RadioButton2};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    editpb->setFocus();
}

void TForm1::ConnectHandlers() {
    connect(IAeverButton1, &TIAeverButton::Click, this, &TForm1::IAeverButton1Click);
    connect(IAeverButton1, &TIAeverButton::MouseEnter, this, &TForm1::IAeverButton1MouseEnter);
    connect(IAeverButton1, &TIAeverButton::MouseExit, this, &TForm1::IAeverButton1MouseExit);
    connect(IAeverButton2, &TIAeverButton::Click, this, &TForm1::IAeverButton2Click);
    connect(IAeverButton3, &TIAeverButton::Click, this, &TForm1::IAeverButton3Click);
    connect(IAeverButton4, &TIAeverButton::Click, this, &TForm1::IAeverButton4Click);
    connect(IAeverButton4, &TIAeverButton::MouseEnter, this, &TForm1::IAeverButton4MouseEnter);
    connect(IAeverButton4, &TIAeverButton::MouseExit, this, &TForm1::IAeverButton4MouseExit);
}

QLabel* TForm1::ThresholdLabel(int k) const {
    QLabel* const labels[10] = {l1, l2, l3, l4, l5, l6, l7, l8, l9, l10};
    return k >= 1 && k <= 10 ? labels[k - 1] : nullptr;
}

TClignoteLabel* TForm1::CareCaption(int level) const {
    TClignoteLabel* const captions[3] = {ClignoteLabel1, ClignoteLabel2, ClignoteLabel3};
    return level >= 1 && level <= 3 ? captions[level - 1] : nullptr;
}

void TForm1::SetLetterWindow(QWidget* form2) { letterWindow_ = form2; }

void TForm1::FormCreate() {
    kilovue::SetSavedDecimalSeparator(kilovue::ProcessDecimalSeparator());
    if (kilovue::SavedDecimalSeparator() != '.') kilovue::SetProcessDecimalSeparator('.');
}

// Each property in turn over the three captions: a blinking caption that
// is switched off becomes visible, and is then hidden with the others.
void TForm1::ClearCareLevel() {
    for (int level = 1; level <= 3; ++level) CareCaption(level)->setEnabled(false);
    for (int level = 1; level <= 3; ++level) CareCaption(level)->SetClignoteEnabled(false);
    for (int level = 1; level <= 3; ++level) CareCaption(level)->setVisible(false);
}

// Shown at once, then blinking from this moment on.
void TForm1::ShowCareLevel(int level, unsigned colorBgr) {
    TClignoteLabel* caption = CareCaption(level);
    if (!caption) return;
    caption->setVisible(true);
    caption->setEnabled(true);
    caption->SetClignoteEnabled(true);
    Gauge1->SetForeColor(kilovue::FromTColor(colorBgr));
}

// The percentage over the gauge, which also names the gauge: the gauge's
// own position is in tenths of it.
void TForm1::SetPercentText(const QString& text) {
    SetResult(labpour, text, QSize(16, 21));
    Gauge1->setAccessibleName(QStringLiteral("Jauge de perte de poids : ") + text);
}

void TForm1::AnnounceResult(int level) {
    const TClignoteLabel* caption = CareCaption(level);
    Announcer->Announce(
        QStringLiteral("Perte de poids : %1, soit %2. %3.")
            .arg(labpour->text(), StaticText1->text(),
                 caption ? caption->text() : QStringLiteral("Aucun niveau de soins")));
}

void TForm1::IAeverButton2Click() {
    kilovue::RunHandler([this] {
        ResultReceiver receiver(*this);
        kilovue::AssessWeightLoss(editpb->text().toStdString(), editpa->text().toStdString(),
                                  receiver);
        // Only a whole assessment is announced; a failed one is reported.
        AnnounceResult(receiver.Level());
    });
}

void TForm1::IAeverButton3Click() {
    kilovue::RunHandler([this] {
        editpb->setText(QString());
        editpa->setText(QString());
        Gauge1->SetProgress(0);
        SetPercentText(QStringLiteral("0%"));
        for (int k = 1; k <= 10; ++k) ResultReceiver::SetThreshold(ThresholdLabel(k), k, QString());
        ClearCareLevel();
    });
}

void TForm1::IAeverButton1Click() {
    kilovue::RunHandler([this] {
        QWidget* form2 = letterWindow_;
        if (!form2) return;
        if (form2->isMinimized())
            form2->setWindowState(form2->windowState() & ~Qt::WindowMinimized);
        form2->show();
        form2->raise();
        form2->activateWindow();
    });
}

void TForm1::IAeverButton1MouseEnter() { IAeverButton1->SetLeft(420); }
void TForm1::IAeverButton1MouseExit() { IAeverButton1->SetLeft(400); }

void TForm1::IAeverButton4MouseEnter() { IAeverButton4->SetRotated(true); }
void TForm1::IAeverButton4MouseExit() {
    IAeverButton4->SetRotated(false);
    IAeverButton4->SetButtonAngle(0);
}

void TForm1::IAeverButton4Click() {
    kilovue::SetProcessDecimalSeparator(kilovue::SavedDecimalSeparator());
    QCoreApplication::quit();
}

// The designed place, unless the (scaled) window would stand partly off
// the screen: then it moves just enough to lie inside.
void TForm1::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        kilovue::PlaceOnScreen(*this, kDesignedPosition);
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}
