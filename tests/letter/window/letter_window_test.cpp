#include "letter/window/letter_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "letter/core/composition.h"
#include "letter/core/header_file.h"
#include "letter/core/letter_module.h"
#include "letter/window/cp1252_text.h"
#include "platform/dialogs/error_report.h"
#include "platform/dialogs/message_box.h"
#include "platform/fonts/fonts.h"
#include "platform/printing/print_dialog.h"
#include "platform/shaped_button/shaped_button.h"
#include "platform/widgets/captioned_edit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/shadow_label.h"
#include "platform/widgets/sunken_frame.h"
#include "recorded_boxes.h"
#include "temp_dir.h"

using namespace Qt::StringLiterals;

namespace {

using kilovue::testing::TempDir;

const QString kChildNameMissing = QStringLiteral("Renseignez le nom de l'enfant pour imprimer");
const std::string kSevenLines =
    "Jean\r\nMartin\r\n1 rue Haute\r\n75001\r\nParis\r\n123456789\r\nN\xb0 01 02\r\n";

// Types text into widget one character at a time, as the keyboard would
// (QTest's own typing knows only ASCII).
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Both windows as start-up makes them, with the program's directory in a
// temporary directory and the message boxes recorded instead of shown.
class LetterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        kilovue::ResetLetterModule();
        kilovue::RegisterFonts();
    }
    void TearDown() override {
        delete Form2;
        Form2 = nullptr;
    }
    TForm2& Create() {
        Form2 = new TForm2;
        return *Form2;
    }
    // Shows the window as "Impression..." does and waits until it has focus.
    void Show(TForm2& form) {
        form.show();
        QApplication::setActiveWindow(&form);
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    std::vector<QString> Fields(TForm2& f) const {
        return {f.ProLabelEdit1->Text(), f.ProLabelEdit2->Text(), f.ProLabelEdit3->Text(),
                f.ProLabelEdit4->Text(), f.ProLabelEdit5->Text(), f.ProLabelEdit6->Text(),
                f.ProLabelEdit9->Text()};
    }

    TempDir dir;
    std::string exePath = dir.Dir() + "kilovue";
    const kilovue::ScopedHook<std::string()> exeHook{kilovue::ExecutablePathHook(),
                                                     [this] { return exePath; }};
    kilovue::testing::RecordedBoxes boxes;
    QStringList& messages = boxes.messages;
    QStringList& errors = boxes.errors;
    int& printDialogs = boxes.printDialogs;
};

TEST_F(LetterWindow, StartWithoutHeaderFile) {
    TForm2& f = Create();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Impression"));
    EXPECT_EQ(Fields(f), std::vector<QString>(7));
    EXPECT_TRUE(f.IAeverButton1->isEnabled());
    EXPECT_FALSE(f.IAeverButton2->isEnabled());
    EXPECT_TRUE(f.IAeverButton3->isEnabled());
    EXPECT_EQ(f.Memo1->Count(), 0) << "the design-time text stays";
    EXPECT_FALSE(f.Memo1->isVisibleTo(&f));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());

    f.IAeverButton1Click();  // creates the file with seven lines
    EXPECT_EQ(dir.Read("entete.txt"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(f.IAeverButton1->isEnabled());
}

TEST_F(LetterWindow, ControlsAtTheirPlaces) {
    TForm2& f = Create();
    EXPECT_EQ(f.size(), QSize(TForm2::kClientWidth, TForm2::kClientHeight));
    EXPECT_EQ(f.pos(), QPoint(439, 255));
    const std::pair<QWidget*, QRect> places[] = {
        {f.ProBorder1, {8, 8, 297, 257}},       {f.ProBorder2, {312, 8, 289, 121}},
        {f.ProLabel1, {16, 16, 105, 16}},       {f.ProLabel2, {320, 16, 52, 16}},
        {f.Memo1, {88, 16, 457, 233}},          {f.ProLabelEdit1, {16, 40, 250, 21}},
        {f.ProLabelEdit2, {16, 72, 250, 21}},   {f.ProLabelEdit3, {16, 104, 250, 21}},
        {f.ProLabelEdit4, {16, 136, 153, 21}},  {f.ProLabelEdit5, {16, 168, 250, 21}},
        {f.ProLabelEdit6, {16, 200, 177, 21}},  {f.ProLabelEdit7, {320, 40, 250, 21}},
        {f.ProLabelEdit8, {320, 72, 250, 21}},  {f.IAeverButton1, {224, 192, 73, 65}},
        {f.IAeverButton2, {344, 152, 121, 65}}, {f.IAeverButton3, {496, 152, 73, 65}},
        {f.ProLabelEdit9, {16, 232, 201, 21}},
    };
    for (const auto& [widget, rect] : places)
        EXPECT_EQ(widget->geometry(), rect) << widget->metaObject()->className();
    EXPECT_EQ(f.Memo1->TextAreaWidth(), 434);
}

// A screen reader names each field and button by the caption beside it.
TEST_F(LetterWindow, EveryFieldAndButtonNamedByItsCaption) {
    TForm2& f = Create();
    const std::pair<QWidget*, QString> named[] = {
        {f.ProLabelEdit1->Edit(), u"Prénom"_s},
        {f.ProLabelEdit2->Edit(), u"Nom"_s},
        {f.ProLabelEdit3->Edit(), u"Adresse"_s},
        {f.ProLabelEdit4->Edit(), u"CP"_s},
        {f.ProLabelEdit5->Edit(), u"Ville"_s},
        {f.ProLabelEdit6->Edit(), u"ADELI"_s},
        {f.ProLabelEdit9->Edit(), u"N° de téléphone"_s},
        {f.ProLabelEdit7->Edit(), u"Prénom"_s},
        {f.ProLabelEdit8->Edit(), u"Nom"_s},
        {f.IAeverButton1, u"Enregistrer"_s},
        {f.IAeverButton2, u"Imprimer"_s},
        {f.IAeverButton3, u"Fermer"_s},
        {f.ProLabel1, u"Infos médecin :"_s},
        {f.ProLabel2, u"Enfant :"_s},
    };
    for (const auto& [widget, name] : named) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Name), name);
    }
    EXPECT_EQ(f.ProLabelEdit7->Edit()->accessibleDescription(), u"Prénom de l'enfant"_s);
    EXPECT_EQ(f.ProLabelEdit8->Edit()->accessibleDescription(), u"Nom de l'enfant"_s);
}

TEST_F(LetterWindow, TabOrder) {
    TForm2& f = Create();
    f.IAeverButton2->setEnabled(true);
    f.ProLabelEdit8->SetText(u"Bernard"_s);
    Show(f);
    const QWidget* expected[] = {
        f.ProLabelEdit7->Edit(), f.ProLabelEdit8->Edit(), f.IAeverButton2,
        f.IAeverButton3,         f.ProLabelEdit1->Edit(), f.ProLabelEdit2->Edit(),
        f.ProLabelEdit3->Edit(), f.ProLabelEdit4->Edit(), f.ProLabelEdit5->Edit(),
        f.ProLabelEdit6->Edit(), f.ProLabelEdit9->Edit(), f.IAeverButton1,
        f.ProLabelEdit7->Edit()};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(Focused(), expected[i])
            << "stop " << i << ": "
            << (Focused() ? Focused()->accessibleName().toStdString() : "none");
        QTest::keyClick(Focused(), Qt::Key_Tab);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LetterWindow, StartWithHeaderFileAndChanges) {
    dir.Write("entete.txt", kSevenLines);
    TForm2& f = Create();
    EXPECT_EQ(Fields(f),
              (std::vector<QString>{u"Jean"_s, u"Martin"_s, u"1 rue Haute"_s, u"75001"_s,
                                    u"Paris"_s, u"123456789"_s, QStringLiteral("N\u00b0 01 02")}));
    EXPECT_FALSE(f.IAeverButton1->isEnabled());
    EXPECT_EQ(f.ProLabelEdit7->Text(), QString());
    // A loaded field shows the start of its text, as a freshly loaded edit
    // box does, not its end.
    for (int i = 0; i < 7; ++i) {
        TProLabelEdit* const fields[] = {f.ProLabelEdit1, f.ProLabelEdit2, f.ProLabelEdit3,
                                         f.ProLabelEdit4, f.ProLabelEdit5, f.ProLabelEdit6,
                                         f.ProLabelEdit9};
        EXPECT_EQ(fields[i]->Edit()->cursorPosition(), 0) << "line " << i + 1;
    }

    // Typing then restoring the text leaves "Enregistrer" enabled.
    Show(f);
    f.ProLabelEdit5->SetFocus();
    QTest::keyClick(f.ProLabelEdit5->Edit(), Qt::Key_End);
    Type(f.ProLabelEdit5->Edit(), u"x"_s);
    QTest::keyClick(f.ProLabelEdit5->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(f.ProLabelEdit5->Text(), u"Paris"_s);
    EXPECT_TRUE(f.IAeverButton1->isEnabled());

    // The child's fields do not count as prescriber fields.
    f.IAeverButton1->setEnabled(false);
    f.ProLabelEdit7->SetText(u"Lucie"_s);
    EXPECT_FALSE(f.IAeverButton1->isEnabled());
    f.ProLabelEdit9->SetText(u"0102"_s);
    EXPECT_TRUE(f.IAeverButton1->isEnabled());
}

TEST_F(LetterWindow, EmptyOrShortFileStillDisablesEnregistrer) {
    for (const std::string bytes : {"", "a\nb\nc\n"}) {
        dir.Write("entete.txt", bytes);
        TForm2& f = Create();
        EXPECT_FALSE(f.IAeverButton1->isEnabled()) << bytes;
        EXPECT_EQ(f.ProLabelEdit4->Text(), QString());
        delete Form2;
        Form2 = nullptr;
    }
}

TEST_F(LetterWindow, EveryByteRoundTripsThroughTheFields) {
    std::string bytes;
    for (int line = 0; line < 7; ++line) {
        for (int b = 1 + line * 37; b < std::min(256, 1 + (line + 1) * 37); ++b)
            if (b != '\n' && b != '\r') bytes.push_back(static_cast<char>(b));
        bytes += "\r\n";
    }
    dir.Write("entete.txt", bytes);
    TForm2& f = Create();
    f.IAeverButton1Click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(dir.Read("entete.txt"), bytes);
}

TEST_F(LetterWindow, FieldsRefuseLineBreaksAndCharactersOutsideTheCodePage) {
    TForm2& f = Create();
    Show(f);
    QLineEdit* edit = f.ProLabelEdit3->Edit();
    edit->setFocus();
    // Typed: the euro sign and the accents are in the code page, omega not.
    Type(edit, QStringLiteral("\u20ac \u00e9\u03a9t\u00e9"));
    EXPECT_EQ(f.ProLabelEdit3->Text(), QStringLiteral("\u20ac \u00e9t\u00e9"));
    // Pasted (inserted as one piece): the breaks and the emoji go, the rest stays.
    edit->clear();
    edit->insert(QStringLiteral("1 rue\r\nHaute \U0001F600fin\n"));
    EXPECT_EQ(f.ProLabelEdit3->Text(), QStringLiteral("1 rueHaute fin"));
    f.IAeverButton1Click();
    EXPECT_EQ(dir.Read("entete.txt"), "\r\n\r\n1 rueHaute fin\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(LetterWindow, TabFromEmptyLastNameShowsTheMessage) {
    TForm2& f = Create();
    Show(f);
    EXPECT_EQ(Focused(), f.ProLabelEdit7->Edit()) << "focus starts in the first name";
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), f.ProLabelEdit8->Edit());
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(messages, QStringList{kChildNameMissing});
    EXPECT_FALSE(f.IAeverButton2->isEnabled());
    EXPECT_EQ(Focused(), f.ProLabelEdit7->Edit());
}

TEST_F(LetterWindow, LastNameOfSpacesEnablesImprimerAndTabSkipsItWhileDisabled) {
    TForm2& f = Create();
    Show(f);
    f.ProLabelEdit8->SetFocus();
    Type(f.ProLabelEdit8->Edit(), u"  "_s);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(f.IAeverButton2->isEnabled());
    EXPECT_EQ(Focused(), f.IAeverButton3) << "Tab skips Imprimer while it is disabled";
    f.ProLabelEdit8->SetFocus();
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), f.IAeverButton2) << "Tab reaches an enabled Imprimer";
}

TEST_F(LetterWindow, ErasedNameThenClickOnImprimerChecksFirstAndPrintsNothing) {
    dir.Write("entete.txt", kSevenLines);
    dir.Write("courrier.txt", "Cher confr\xe8re,\r\n");
    TForm2& f = Create();
    Show(f);
    f.ProLabelEdit8->SetFocus();
    Type(f.ProLabelEdit8->Edit(), u"Bernard"_s);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    ASSERT_TRUE(f.IAeverButton2->isEnabled());
    f.ProLabelEdit8->SetFocus();
    f.ProLabelEdit8->Edit()->clear();
    QTest::mouseClick(f.IAeverButton2, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{kChildNameMissing});
    EXPECT_FALSE(f.IAeverButton2->isEnabled());
    EXPECT_EQ(Focused(), f.ProLabelEdit7->Edit());
    EXPECT_EQ(f.Memo1->Count(), 0) << "a letter was composed";
    EXPECT_EQ(printDialogs, 0);
}

TEST_F(LetterWindow, FermerWithEmptyLastNameChecksAndStaysOpenThenCloses) {
    TForm2& f = Create();
    Show(f);
    f.ProLabelEdit8->SetFocus();
    QTest::mouseClick(f.IAeverButton3, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{kChildNameMissing});
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.IAeverButton3, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(LetterWindow, HideAndShowKeepEverythingAndTheFileIsNotReadAgain) {
    dir.Write("entete.txt", kSevenLines);
    dir.Write("courrier.txt", "x");
    TForm2& f = Create();
    Show(f);
    f.ProLabelEdit2->SetText(u"Edited"_s);  // not saved
    f.ProLabelEdit7->SetText(u"Lucie"_s);
    f.ProLabelEdit8->SetFocus();
    Type(f.ProLabelEdit8->Edit(), u"Bernard"_s);
    QTest::keyClick(Focused(), Qt::Key_Tab);
    f.IAeverButton2Click();
    const QStringList letter = f.Memo1->Lines();
    ASSERT_FALSE(letter.isEmpty());
    EXPECT_EQ(letter.front(), u"Dr. Jean Martin"_s) << "the letter takes the saved header";

    dir.Write("entete.txt", "Other\r\n");
    QTest::mouseClick(f.IAeverButton3, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    f.close();  // the close box does the same
    Show(f);
    EXPECT_EQ(f.ProLabelEdit1->Text(), u"Jean"_s);
    EXPECT_EQ(f.ProLabelEdit2->Text(), u"Edited"_s);
    EXPECT_EQ(f.ProLabelEdit8->Text(), u"Bernard"_s);
    EXPECT_TRUE(f.IAeverButton1->isEnabled());
    EXPECT_TRUE(f.IAeverButton2->isEnabled());
    EXPECT_EQ(f.Memo1->Lines(), letter);
    EXPECT_EQ(Form2, &f);
}

TEST_F(LetterWindow, ImprimerComposesFromTheFilesAndTheFiguresAsTheyStandThen) {
    dir.Write("entete.txt", kSevenLines);
    dir.Write("courrier.txt", "Cher confr\xe8re,\r\n");
    TForm2& f = Create();
    kilovue::MainWindowFigures figures;
    figures.label1 = u"Poids de base :"_s;
    figures.editpb = u"3500"_s;
    figures.label2 = QStringLiteral("Poids \u03a9 :");  // no byte in the code page
    f.SetFiguresSource([&] { return figures; });
    f.ProLabelEdit7->SetText(u"Lucie"_s);
    f.ProLabelEdit8->SetText(u"Bernard"_s);
    figures.gramsChecked = false;  // changed after the source was handed over
    figures.kilogramsChecked = true;

    f.IAeverButton2Click();
    const QStringList lines = f.Memo1->Lines();
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines[7], u"              Enfant Lucie Bernard"_s);
    EXPECT_EQ(lines[10], QStringLiteral("Cher confr\u00e8re,"));
    EXPECT_EQ(lines[13], u"Poids de base : 3500 Kg"_s);
    EXPECT_EQ(lines[14], u"Poids ? :  Kg"_s);
    EXPECT_EQ(kilovue::WeightUnitText(), "Kg");
}

TEST_F(LetterWindow, MissingFilesShowTheirMessages) {
    TForm2& f = Create();
    f.IAeverButton2Click();
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Compl\u00e9ter les infos m\u00e9decins avant")});
    EXPECT_EQ(f.Memo1->Count(), 0);

    messages.clear();
    dir.Write("entete.txt", kSevenLines);
    f.IAeverButton2Click();
    EXPECT_EQ(messages, QStringList{u"Le fichier courrier.txt est introuvable"_s});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(printDialogs, 0);
}

TEST_F(LetterWindow, SaveErrorIsReportedAndFieldsStay) {
    TForm2& f = Create();
    f.ProLabelEdit1->SetText(u"Jean"_s);
    exePath = dir.Dir() + "missing/kilovue";
    kilovue::ComputeAppDir();
    f.IAeverButton1Click();
    EXPECT_EQ(errors, QStringList{u"Nom de fichier incorrect."_s});
    EXPECT_EQ(f.ProLabelEdit1->Text(), u"Jean"_s);
    EXPECT_TRUE(f.IAeverButton1->isEnabled());
}

TEST_F(LetterWindow, UnknownProgramFolderIsSaidAndTheCurrentDirectoryNeverUsed) {
    TempDir cwd;
    cwd.Write("entete.txt", kSevenLines);
    cwd.Write("courrier.txt", "x");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(cwd.Dir());
    const QString unknown = QStringLiteral("Dossier du programme introuvable.");
    for (const std::string path : {"", "kilovue"}) {  // not found; not a full path
        exePath = path;
        TForm2& f = Create();
        EXPECT_EQ(errors, QStringList{unknown}) << path;
        EXPECT_EQ(Fields(f), std::vector<QString>(7)) << "fields read from the current directory";
        f.ProLabelEdit1->SetText(u"Paul"_s);
        f.IAeverButton1Click();
        f.IAeverButton2Click();
        EXPECT_EQ(errors, (QStringList{unknown, unknown, unknown}));
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(f.Memo1->Count(), 0);
        errors.clear();
        delete Form2;
        Form2 = nullptr;
    }
    std::filesystem::current_path(previous);
    EXPECT_EQ(cwd.Read("entete.txt"), kSevenLines);
    EXPECT_EQ(cwd.EntryCount(), 2u);
    EXPECT_EQ(printDialogs, 0);
}

TEST_F(LetterWindow, PipesAndDevicesAtEitherNameNeitherHangNorLoad) {
    const QString headerMissing = QStringLiteral("Compl\u00e9ter les infos m\u00e9decins avant");
    const QString bodyMissing = u"Le fichier courrier.txt est introuvable"_s;
    const std::function<void(const std::string&)> makers[] = {
        [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); },
        [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }};
    for (const auto& make : makers) {
        for (const char* name : {"entete.txt", "courrier.txt"}) {
            std::filesystem::remove(dir.File("entete.txt"));
            std::filesystem::remove(dir.File("courrier.txt"));
            dir.Write("entete.txt", kSevenLines);
            dir.Write("courrier.txt", "x");
            std::filesystem::remove(dir.File(name));
            make(dir.File(name));
            const bool header = std::string(name) == "entete.txt";
            TForm2& f = Create();
            EXPECT_TRUE(errors.isEmpty()) << name;
            EXPECT_EQ(f.ProLabelEdit1->Text(), header ? QString() : u"Jean"_s) << name;
            EXPECT_EQ(f.IAeverButton1->isEnabled(), header) << name;
            f.IAeverButton2Click();
            EXPECT_EQ(messages, QStringList{header ? headerMissing : bodyMissing}) << name;
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
            messages.clear();
            delete Form2;
            Form2 = nullptr;
        }
    }
    EXPECT_EQ(printDialogs, 0);
}

TEST_F(LetterWindow, HundredThousandCharacterFieldsSaveAndReloadWhole) {
    QString longText(100000, u'a');
    longText[50000] = QChar(0xe9);
    const std::string longBytes = std::string(50000, 'a') + "\xe9" + std::string(49999, 'a');
    {
        TForm2& f = Create();
        f.ProLabelEdit1->SetText(longText);
        f.ProLabelEdit9->SetText(longText);
        EXPECT_EQ(f.ProLabelEdit1->Text().size(), 100000);
        f.IAeverButton1Click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
        EXPECT_EQ(dir.Read("entete.txt"),
                  longBytes + "\r\n\r\n\r\n\r\n\r\n\r\n" + longBytes + "\r\n");
        delete Form2;
        Form2 = nullptr;
    }
    TForm2& f = Create();
    EXPECT_EQ(f.ProLabelEdit1->Text(), longText);
    EXPECT_EQ(f.ProLabelEdit9->Text(), longText);
    // The child's names take any length too.
    f.ProLabelEdit8->SetText(longText);
    EXPECT_EQ(f.ProLabelEdit8->Text(), longText);
}

TEST(Cp1252Text, ConversionsAtTheWindowBoundary) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = kilovue::FromCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x81), QChar(0x81));
    using kilovue::Unmappable;
    EXPECT_EQ(kilovue::ToCp1252(text, Unmappable::kFail), all);
    EXPECT_EQ(kilovue::ToCp1252(QStringLiteral("a\u03a9"), Unmappable::kFail), std::nullopt);
    EXPECT_EQ(kilovue::ToCp1252(QStringLiteral("a\u03a9\U0001F600b"), Unmappable::kReplace),
              "a??b");
}

TEST(Cp1252Text, ValidatorKeepsTheCursorAfterWhatRemains) {
    kilovue::Cp1252LineValidator validator;
    QString input = QStringLiteral("ab\r\n\u03a9cd");
    int pos = 5;  // after the omega
    EXPECT_EQ(validator.validate(input, pos), QValidator::Acceptable);
    EXPECT_EQ(input, u"abcd"_s);
    EXPECT_EQ(pos, 2);
}

}  // namespace
