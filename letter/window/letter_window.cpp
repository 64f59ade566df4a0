#include "letter/window/letter_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <cerrno>
#include <span>

#include "letter/core/composition.h"
#include "letter/core/header_file.h"
#include "letter/core/letter_module.h"
#include "letter/core/text_file.h"
#include "letter/window/cp1252_text.h"
#include "letter/window/letter_printing.h"
#include "platform/dialogs/error_report.h"
#include "platform/dialogs/message_box.h"
#include "platform/fonts/fonts.h"
#include "platform/printing/print_dialog.h"
#include "platform/printing/printer.h"
#include "platform/shaped_button/shaped_button.h"
#include "platform/widgets/accessible_caption.h"
#include "platform/widgets/captioned_edit.h"
#include "platform/widgets/client_size.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/png_icon.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/shadow_label.h"
#include "platform/widgets/sunken_frame.h"
#include "resources/resources.h"

TForm2* Form2 = nullptr;

namespace {

constexpr int kPink = 11031039;  // the window's colour: red 255, green 81, blue 168
const QPoint kDesignedPosition(439, 255);

const QString kChildNameMissing = QStringLiteral("Renseignez le nom de l'enfant pour imprimer");
const QString kHeaderMissing = QStringLiteral("Compléter les infos médecins avant");
const QString kBodyMissing = QStringLiteral("Le fichier courrier.txt est introuvable");

enum class FieldStyle { kPrescriber, kChild };

TProLabelEdit* MakeField(QWidget* parent, const QString& caption, QRect geometry,
                         FieldStyle style) {
    auto* field = new TProLabelEdit(parent);
    field->setGeometry(geometry);
    field->SetCaption(caption);
    field->SetGap(0);
    field->SetColor(kilovue::clWindow);
    field->SetLabelColor(kPink);
    field->SetLabelWidth(100);
    field->SetLabelHeight(21);
    field->SetLabelShadowDepth(1);
    if (style == FieldStyle::kPrescriber) {
        field->SetLabelShadowStyle(TProLabelEdit::ssRecessedColor);
        field->SetLabelShadowDirection(TProLabelEdit::drUpLeft);
        field->SetLabelShadowSize(1);
        field->SetLabelHighlightDirection(TProLabelEdit::drDownRight);
        field->SetLabelHighlightDepth(1);
    } else {
        field->SetLabelShadowStyle(TProLabelEdit::ssThickShadow);
        field->SetLabelShadowDirection(TProLabelEdit::drDownRight);
        field->SetLabelShadowSize(4);
    }
    // What is typed must fit one line of a Windows-1252 file.
    field->Edit()->setValidator(new kilovue::Cp1252LineValidator(field->Edit()));
    return field;
}

TIAeverButton* MakeButton(QWidget* parent, const QString& caption, QRect geometry, int fontPixels) {
    auto* button = new TIAeverButton(parent);
    button->setGeometry(geometry);
    button->SetCaption(caption);
    button->setAccessibleName(caption);
    button->setFont(kilovue::TimesNewRoman(fontPixels));
    button->SetButtonKind(TIAeverButton::bkCutRect);
    button->SetButton3DKind(TIAeverButton::dk3dBorder);
    button->SetCaption3dKind(TIAeverButton::ckEmbossed);
    button->SetButtonSize(geometry.width(), geometry.height());
    return button;
}

TProLabel* MakeTitle(QWidget* parent, const QString& caption, QRect geometry) {
    auto* title = new TProLabel(parent);
    title->setGeometry(geometry);
    title->SetCaption(caption);
    title->setFont(kilovue::MsSansSerif(13, /*bold=*/true));
    title->setAccessibleName(caption);
    return title;
}

// The controls, table by table in the order BuildControls creates them,
// which is the order they are stacked in: the frames at the back.
const struct {
    TProBorder* TForm2::*frame;
    QRect rect;
} kFrames[] = {
    {&TForm2::ProBorder1, {8, 8, 297, 257}},
    {&TForm2::ProBorder2, {312, 8, 289, 121}},
};

const struct {
    TProLabel* TForm2::*title;
    const char* caption;
    QRect rect;
} kTitles[] = {
    {&TForm2::ProLabel1, "Infos médecin :", {16, 16, 105, 16}},
    {&TForm2::ProLabel2, "Enfant :", {320, 16, 52, 16}},
};

// The fields' edit boxes are named by the caption beside them; their
// description tells the two groups apart, and so does the caption's
// label, which names the field for a screen reader ("Prénom du médecin").
// The telephone field, the last row, comes after the buttons.
const struct FieldRow {
    TProLabelEdit* TForm2::*field;
    const char* caption;
    QRect rect;
    FieldStyle style;
    const char* description;
    const char* spoken;
} kFields[] = {
    // clang-format off
    {&TForm2::ProLabelEdit1, "Prénom",           {16, 40, 250, 21},  FieldStyle::kPrescriber, nullptr,              "Prénom du médecin"},
    {&TForm2::ProLabelEdit2, "Nom",              {16, 72, 250, 21},  FieldStyle::kPrescriber, nullptr,              "Nom du médecin"},
    {&TForm2::ProLabelEdit3, "Adresse",          {16, 104, 250, 21}, FieldStyle::kPrescriber, nullptr,              "Adresse du médecin"},
    {&TForm2::ProLabelEdit4, "CP",               {16, 136, 153, 21}, FieldStyle::kPrescriber, nullptr,              "Code postal du médecin"},
    {&TForm2::ProLabelEdit5, "Ville",            {16, 168, 250, 21}, FieldStyle::kPrescriber, nullptr,              "Ville du médecin"},
    {&TForm2::ProLabelEdit6, "ADELI",            {16, 200, 177, 21}, FieldStyle::kPrescriber, nullptr,              "ADELI du médecin"},
    {&TForm2::ProLabelEdit7, "Prénom",           {320, 40, 250, 21}, FieldStyle::kChild,      "Prénom de l'enfant", "Prénom de l'enfant"},
    {&TForm2::ProLabelEdit8, "Nom",              {320, 72, 250, 21}, FieldStyle::kChild,      "Nom de l'enfant",    "Nom de l'enfant"},
    {&TForm2::ProLabelEdit9, "N° de téléphone",  {16, 232, 201, 21}, FieldStyle::kPrescriber, nullptr,              "N° de téléphone du médecin"},
    // clang-format on
};

// Which end of a button's gradient is the window's pink.
enum class PinkEnd { kFace, kShadow };

const struct {
    TIAeverButton* TForm2::*button;
    const char* caption;
    QRect rect;
    int fontPixels;
    PinkEnd pink;
    bool enabled;
} kButtons[] = {
    // clang-format off
    {&TForm2::IAeverButton1, "Enregistrer", {224, 192, 73, 65},  13, PinkEnd::kShadow, true},
    // "Imprimer" waits for the child's name.
    {&TForm2::IAeverButton2, "Imprimer",    {344, 152, 121, 65}, 19, PinkEnd::kFace,   false},
    {&TForm2::IAeverButton3, "Fermer",      {496, 152, 73, 65},  16, PinkEnd::kShadow, true},
    // clang-format on
};

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Impression"));
    setAccessibleName(QStringLiteral("Impression"));
    setWindowIcon(kilovue::PngIcon(kilovue::LetterWindowIconPath()));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kilovue::FromTColor(kPink));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setFont(kilovue::MsSansSerif(11));
    move(kDesignedPosition);  // fitted to the screen when first shown
    // A sizeable window: the user's size is kept, Qt's own drift is not.
    resize(kClientWidth, kClientHeight);
    kilovue::HoldClientSize(*this);
    BuildControls();
    FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::BuildControls() {
    for (const auto& f : kFrames) {
        auto* frame = new TProBorder(this);
        frame->setGeometry(f.rect);
        this->*f.frame = frame;
    }
    for (const auto& t : kTitles)
        this->*t.title = MakeTitle(this, QString::fromUtf8(t.caption), t.rect);

    Memo1 = new TMemo(this);
    Memo1->setGeometry(88, 16, 457, 233);
    Memo1->setVisible(false);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->SetText(QStringLiteral("Memo1"));

    auto addField = [this](const FieldRow& row) {
        TProLabelEdit* field = MakeField(this, QString::fromUtf8(row.caption), row.rect, row.style);
        if (row.description)
            field->Edit()->setAccessibleDescription(QString::fromUtf8(row.description));
        // The caption is painted by the field; this label stands over it
        // for assistive technology only.
        auto* caption = new TAccessibleCaption(field->Caption(), QString::fromUtf8(row.spoken),
                                               field->Edit(), field);
        caption->setGeometry(0, 0, field->LabelWidth(), field->LabelHeight());
        this->*row.field = field;
    };
    const std::span fields(kFields);
    for (const FieldRow& row : fields.first(fields.size() - 1)) addField(row);
    for (const auto& b : kButtons) {
        TIAeverButton* button =
            MakeButton(this, QString::fromUtf8(b.caption), b.rect, b.fontPixels);
        if (b.pink == PinkEnd::kFace)
            button->SetButtonColor(kPink);
        else
            button->SetButtonColor1(kPink);
        if (!b.enabled) button->setEnabled(false);
        this->*b.button = button;
    }
    addField(fields.back());
    PrintDialog1 = std::make_unique<TPrintDialog>(this);

    SetUpTabOrder();
    ConnectHandlers();
    ProLabelEdit7->SetFocus();
}

// The child's names, "Imprimer", "Fermer", the prescriber fields in screen
// order, "Enregistrer".
void TForm2::SetUpTabOrder() {
    QWidget* order[] = {ProLabelEdit7->Edit(), ProLabelEdit8->Edit(), IAeverButton2,
                        IAeverButton3,         ProLabelEdit1->Edit(), ProLabelEdit2->Edit(),
                        ProLabelEdit3->Edit(), ProLabelEdit4->Edit(), ProLabelEdit5->Edit(),
                        ProLabelEdit6->Edit(), ProLabelEdit9->Edit(), IAeverButton1};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void TForm2::ConnectHandlers() {
    for (int line = 0; line < static_cast<int>(kilovue::kHeaderLineCount); ++line)
        connect(HeaderField(line), &TProLabelEdit::Change, this, &TForm2::ProLabelEditChange);
    connect(ProLabelEdit8, &TProLabelEdit::Exit, this, &TForm2::ProLabelEdit8Exit);
    ConnectClick(IAeverButton1, &TForm2::IAeverButton1Click);
    ConnectClick(IAeverButton2, &TForm2::IAeverButton2Click);
    ConnectClick(IAeverButton3, &TForm2::IAeverButton3Click);
}

// A press that moved the focus out of an empty child's last name is spent,
// as when the message is shown at once: the check comes first.
void TForm2::ConnectClick(TIAeverButton* button, void (TForm2::*handler)()) {
    connect(button, &TIAeverButton::Click, this, [this, handler] {
        if (!childNameCheckPending_) (this->*handler)();
    });
}

TProLabelEdit* TForm2::HeaderField(int line) const {
    TProLabelEdit* const fields[] = {ProLabelEdit1, ProLabelEdit2, ProLabelEdit3, ProLabelEdit4,
                                     ProLabelEdit5, ProLabelEdit6, ProLabelEdit9};
    return fields[line];
}

void TForm2::FormCreate() {
    kilovue::RunHandler([this] {
        Memo1->Clear();
        kilovue::ComputeAppDir();
        // Each field takes its line as it is read, so a read error part of
        // the way leaves the fields before it filled.
        const bool opened = kilovue::ReadHeader(
            kilovue::AppDir(), [this](std::size_t line, const std::string& text) {
                HeaderField(static_cast<int>(line))->SetText(kilovue::FromCp1252(text));
            });
        if (!opened) return;  // never saved yet: nothing to say
        IAeverButton1->setEnabled(false);
    });
}

void TForm2::SetFiguresSource(FiguresSource source) { figuresSource_ = std::move(source); }

kilovue::MainWindowTexts TForm2::Figures() const {
    if (!figuresSource_) return {};
    const kilovue::MainWindowFigures shown = figuresSource_();
    const auto bytes = [](const QString& text) {
        return *kilovue::ToCp1252(text, kilovue::Unmappable::kReplace);
    };
    kilovue::MainWindowTexts figures;
    figures.label1 = bytes(shown.label1);
    figures.editpb = bytes(shown.editpb);
    figures.label2 = bytes(shown.label2);
    figures.editpa = bytes(shown.editpa);
    figures.staticText1 = bytes(shown.staticText1);
    figures.labpour = bytes(shown.labpour);
    for (std::size_t k = 0; k < figures.thresholds.size(); ++k)
        figures.thresholds[k] = bytes(shown.thresholds[k]);
    figures.gramsChecked = shown.gramsChecked;
    figures.kilogramsChecked = shown.kilogramsChecked;
    return figures;
}

void TForm2::ProLabelEditChange() { IAeverButton1->setEnabled(true); }

void TForm2::ProLabelEdit8Exit() {
    if (!ProLabelEdit8->Text().isEmpty()) {
        IAeverButton2->setEnabled(true);
        return;
    }
    // The focus is still on its way: the message waits for it to arrive.
    if (childNameCheckPending_) return;
    childNameCheckPending_ = true;
    QMetaObject::invokeMethod(this, &TForm2::ChildNameMissing, Qt::QueuedConnection);
}

void TForm2::ChildNameMissing() {
    kilovue::ShowMessage(kChildNameMissing);
    IAeverButton2->setEnabled(false);
    // A button that a click had focused loses the focus here and drops
    // that press.
    ProLabelEdit7->SetFocus();
    childNameCheckPending_ = false;
}

void TForm2::IAeverButton1Click() {
    kilovue::RunHandler([this] {
        kilovue::HeaderLines lines;
        for (int line = 0; line < static_cast<int>(kilovue::kHeaderLineCount); ++line) {
            auto bytes = kilovue::ToCp1252(HeaderField(line)->Text(), kilovue::Unmappable::kFail);
            // The fields take nothing else; never write a replaced character.
            if (!bytes) kilovue::ThrowIoError(EILSEQ);
            lines[static_cast<std::size_t>(line)] = std::move(*bytes);
        }
        kilovue::SaveHeader(kilovue::AppDir(), lines);
    });
}

void TForm2::IAeverButton2Click() {
    kilovue::RunHandler([this] {
        Memo1->Clear();
        const kilovue::ChildNames child{
            *kilovue::ToCp1252(ProLabelEdit7->Text(), kilovue::Unmappable::kReplace),
            *kilovue::ToCp1252(ProLabelEdit8->Text(), kilovue::Unmappable::kReplace)};
        // Each line goes into the letter's box as it is made: a long body
        // is held once.
        const kilovue::CompositionOutcome outcome = kilovue::ComposeLetter(
            kilovue::AppDir(), child, Figures(),
            [this](std::string_view line) { Memo1->Add(kilovue::FromCp1252(line)); });
        switch (outcome) {
            case kilovue::CompositionOutcome::kHeaderMissing:
                kilovue::ShowMessage(kHeaderMissing);
                return;
            case kilovue::CompositionOutcome::kBodyMissing:
                kilovue::ShowMessage(kBodyMissing);
                return;
            case kilovue::CompositionOutcome::kComposed:
                break;
        }
        // Then the print dialog; cancelled or closed, nothing is printed and
        // nothing said, and the letter stays in Memo1.
        if (!PrintDialog1->Execute()) return;
        kilovue::PrintLetter(Printer(), Memo1->Count(),
                             [this](qsizetype i) { return Memo1->Line(i); });
    });
}

void TForm2::IAeverButton3Click() { close(); }

void TForm2::closeEvent(QCloseEvent* event) {
    // Closing a secondary window hides it; everything it holds stays.
    event->accept();
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shownBefore_) {
        shownBefore_ = true;
        kilovue::PlaceOnScreen(*this, kDesignedPosition);
        ProLabelEdit7->SetFocus();
    }
}
