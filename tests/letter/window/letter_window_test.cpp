/*
 * Exercises the letter window TForm2 end to end. Each test builds it through the fixture, which
 * resets the letter module, registers the fonts, points the program's path into a temporary
 * directory so that entete.txt and courrier.txt are read and written there, and records message
 * boxes, error reports and print dialogs instead of showing them. Tests drive the window through
 * its click handlers, synthetic key events and the clipboard, then compare the fields, the focus,
 * the recorded boxes and the bytes of the files. Parameterised suites cover each control's
 * geometry and accessible name, names folded into the code page, and the unknown-folder and
 * not-a-file cases. Two plain tests check the code-page conversions and the line validator
 * directly.
 */
#include "letter/window/letter_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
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

// The message expected whenever the child's last name is left empty; several tests compare the
// recorded messages against it.
const QString kChildNameMissing = QStringLiteral("Renseignez le nom de l'enfant pour imprimer");
// Seven CRLF-ended lines in the order Fields() returns them. The byte 0xB0 in the last line is
// expected back as "N° 01 02", which checks the code-page decoding on load.
const std::string kSevenLines =
    "Jean\r\nMartin\r\n1 rue Haute\r\n75001\r\nParis\r\n123456789\r\nN\xb0 01 02\r\n";

// Types text into widget one character at a time, as the keyboard would
// (QTest's own typing knows only ASCII).
void Type(QWidget* widget, const QString& text) {
    // Each QChar goes out as its own press and release with key code 0, so only the event's text
    // reaches the edit. A character outside the BMP would therefore arrive as two separate
    // surrogate halves, which is why NameInAField sends its characters by UCS-4 instead.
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
    // The members below are already constructed when this runs, so the path hook and the recorded
    // boxes are in place. Here the module state left by an earlier test is cleared and the fonts
    // are registered before any window exists.
    void SetUp() override {
        kilovue::ResetLetterModule();
        kilovue::RegisterFonts();
    }
    // Form2 is the global that the window code and the tests share. Tests that delete it
    // themselves also set it to null, so this delete is then a no-op.
    void TearDown() override {
        delete Form2;
        Form2 = nullptr;
    }
    // Stores the window in the global Form2, so TearDown owns it. The start-up tests show that the
    // constructor already reads entete.txt, so any file must be written before this call.
    TForm2& Create() {
        Form2 = new TForm2;
        return *Form2;
    }
    // Shows the window as "Impression..." does and waits until it has focus.
    void Show(TForm2& form) {
        form.show();
        // Both making the window active and then waiting for it mean that key clicks sent to
        // Focused() find a focus widget inside this window.
        QApplication::setActiveWindow(&form);
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    // The seven prescriber fields in the order of the header file's lines: edits 1 to 6, then edit
    // 9, which is the file's seventh line.
    std::vector<QString> Fields(TForm2& f) const {
        return {f.ProLabelEdit1->Text(), f.ProLabelEdit2->Text(), f.ProLabelEdit3->Text(),
                f.ProLabelEdit4->Text(), f.ProLabelEdit5->Text(), f.ProLabelEdit6->Text(),
                f.ProLabelEdit9->Text()};
    }

    // exePath must stay declared after dir, because its initialiser reads dir.Dir(); members are
    // built in declaration order.
    TempDir dir;
    std::string exePath = dir.Dir() + "kilovue";
    // For as long as the fixture lives, the hook answers the program's path with exePath as it
    // stands at each call. A test can therefore change exePath and then create the window or call
    // ComputeAppDir.
    const kilovue::ScopedHook<std::string()> exeHook{kilovue::ExecutablePathHook(),
                                                     [this] { return exePath; }};
    // The references below alias the recorder's lists, so tests read messages, errors and
    // printDialogs directly. They stay valid because boxes is a member of the same fixture.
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
    // Seven empty fields give seven CRLF endings and no other bytes.
    EXPECT_EQ(dir.Read("entete.txt"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    // Saving leaves Enregistrer enabled here, whereas a full header file loaded at start-up
    // disables it.
    EXPECT_TRUE(f.IAeverButton1->isEnabled());
}

// A control of the letter window, and the edit box of a captioned field.
using WidgetOf = QWidget* (*)(TForm2&);
// Turns a pointer to a TForm2 member into a plain function. A parameter table can then hold both
// controls and, through EditOf, the edit inside a captioned field, all under the one WidgetOf
// type.
template <auto member>
QWidget* Member(TForm2& f) {
    return f.*member;
}
template <auto member>
QWidget* EditOf(TForm2& f) {
    return (f.*member)->Edit();
}

TEST_F(LetterWindow, WindowAtItsPlace) {
    TForm2& f = Create();
    EXPECT_EQ(f.size(), QSize(TForm2::kClientWidth, TForm2::kClientHeight));
    EXPECT_EQ(f.pos(), QPoint(439, 255));
    // 434 is the text area inside the memo, whose whole geometry is 457 wide in the placement
    // table.
    EXPECT_EQ(f.Memo1->TextAreaWidth(), 434);
}

// One row of the placement table: a name for the test's label and failure output, the accessor to
// the control, and its expected x, y, width and height.
struct Place {
    const char* name;
    WidgetOf widget;
    QRect rect;
    // Lets gtest print the row's name instead of a byte dump of the struct.
    friend void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
};

class ControlPlace : public LetterWindow, public ::testing::WithParamInterface<Place> {};

TEST_P(ControlPlace, AtItsDesignedPlace) {
    // geometry() is relative to the control's parent widget, so each rectangle is in its parent's
    // coordinates. Each row creates a window of its own.
    EXPECT_EQ(GetParam().widget(Create())->geometry(), GetParam().rect);
}

// The generator names each instance after its control, which keeps the test names to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LetterWindow, ControlPlace,
    ::testing::Values(Place{"ProBorder1", Member<&TForm2::ProBorder1>, {8, 8, 297, 257}},
                      Place{"ProBorder2", Member<&TForm2::ProBorder2>, {312, 8, 289, 121}},
                      Place{"ProLabel1", Member<&TForm2::ProLabel1>, {16, 16, 105, 16}},
                      Place{"ProLabel2", Member<&TForm2::ProLabel2>, {320, 16, 52, 16}},
                      Place{"Memo1", Member<&TForm2::Memo1>, {88, 16, 457, 233}},
                      Place{"ProLabelEdit1", Member<&TForm2::ProLabelEdit1>, {16, 40, 250, 21}},
                      Place{"ProLabelEdit2", Member<&TForm2::ProLabelEdit2>, {16, 72, 250, 21}},
                      Place{"ProLabelEdit3", Member<&TForm2::ProLabelEdit3>, {16, 104, 250, 21}},
                      Place{"ProLabelEdit4", Member<&TForm2::ProLabelEdit4>, {16, 136, 153, 21}},
                      Place{"ProLabelEdit5", Member<&TForm2::ProLabelEdit5>, {16, 168, 250, 21}},
                      Place{"ProLabelEdit6", Member<&TForm2::ProLabelEdit6>, {16, 200, 177, 21}},
                      Place{"ProLabelEdit7", Member<&TForm2::ProLabelEdit7>, {320, 40, 250, 21}},
                      Place{"ProLabelEdit8", Member<&TForm2::ProLabelEdit8>, {320, 72, 250, 21}},
                      Place{"IAeverButton1", Member<&TForm2::IAeverButton1>, {224, 192, 73, 65}},
                      Place{"IAeverButton2", Member<&TForm2::IAeverButton2>, {344, 152, 121, 65}},
                      Place{"IAeverButton3", Member<&TForm2::IAeverButton3>, {496, 152, 73, 65}},
                      Place{"ProLabelEdit9", Member<&TForm2::ProLabelEdit9>, {16, 232, 201, 21}}),
    [](const auto& info) { return std::string(info.param.name); });

// A screen reader names each field and button by the caption beside it.
struct Named {
    const char* name;
    WidgetOf widget;
    const char* caption;
    friend void PrintTo(const Named& n, std::ostream* os) { *os << n.name; }
};

class ControlName : public LetterWindow, public ::testing::WithParamInterface<Named> {};

TEST_P(ControlName, IsItsCaption) {
    // Reads the name through Qt's accessibility interface, as a screen reader would; a null
    // interface would mean the widget exposes none.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(GetParam().widget(Create()));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8(GetParam().caption));
}

// Captioned fields are named through their inner edit, which is what takes the focus. The doctor's
// and the child's names share the captions Prénom and Nom; ChildFieldsDescribedAsTheChilds tells
// them apart by their descriptions.
INSTANTIATE_TEST_SUITE_P(
    LetterWindow, ControlName,
    ::testing::Values(Named{"ProLabelEdit1", EditOf<&TForm2::ProLabelEdit1>, "Prénom"},
                      Named{"ProLabelEdit2", EditOf<&TForm2::ProLabelEdit2>, "Nom"},
                      Named{"ProLabelEdit3", EditOf<&TForm2::ProLabelEdit3>, "Adresse"},
                      Named{"ProLabelEdit4", EditOf<&TForm2::ProLabelEdit4>, "CP"},
                      Named{"ProLabelEdit5", EditOf<&TForm2::ProLabelEdit5>, "Ville"},
                      Named{"ProLabelEdit6", EditOf<&TForm2::ProLabelEdit6>, "ADELI"},
                      Named{"ProLabelEdit9", EditOf<&TForm2::ProLabelEdit9>, "N° de téléphone"},
                      Named{"ProLabelEdit7", EditOf<&TForm2::ProLabelEdit7>, "Prénom"},
                      Named{"ProLabelEdit8", EditOf<&TForm2::ProLabelEdit8>, "Nom"},
                      Named{"IAeverButton1", Member<&TForm2::IAeverButton1>, "Enregistrer"},
                      Named{"IAeverButton2", Member<&TForm2::IAeverButton2>, "Imprimer"},
                      Named{"IAeverButton3", Member<&TForm2::IAeverButton3>, "Fermer"},
                      Named{"ProLabel1", Member<&TForm2::ProLabel1>, "Infos médecin :"},
                      Named{"ProLabel2", Member<&TForm2::ProLabel2>, "Enfant :"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LetterWindow, ChildFieldsDescribedAsTheChilds) {
    TForm2& f = Create();
    EXPECT_EQ(f.ProLabelEdit7->Edit()->accessibleDescription(), u"Prénom de l'enfant"_s);
    EXPECT_EQ(f.ProLabelEdit8->Edit()->accessibleDescription(), u"Nom de l'enfant"_s);
}

TEST_F(LetterWindow, TabOrder) {
    TForm2& f = Create();
    // With Imprimer enabled and the last name filled, the chain includes Imprimer, and leaving the
    // last name shows no message that would pull the focus back.
    f.IAeverButton2->setEnabled(true);
    f.ProLabelEdit8->SetText(u"Bernard"_s);
    Show(f);
    // The chain starts at the child's first name and passes through the child's fields and the
    // buttons before the prescriber's fields. It wraps back to the first name at the thirteenth
    // stop.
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
                                    u"Paris"_s, u"123456789"_s, QStringLiteral("N° 01 02")}));
    // A complete header file leaves Enregistrer disabled until a field changes.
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
    // Typing x and erasing it restores the same text, yet Enregistrer becomes enabled: what counts
    // is any edit, not a difference from the file.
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

// A header file of no line, and one of three.
class ShortHeaderFile : public LetterWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShortHeaderFile, StillDisablesEnregistrer) {
    // Whether the file is empty or has three lines, Enregistrer stays disabled. With three lines,
    // the fourth field, CP, is left empty.
    dir.Write("entete.txt", GetParam());
    TForm2& f = Create();
    EXPECT_FALSE(f.IAeverButton1->isEnabled());
    EXPECT_EQ(f.ProLabelEdit4->Text(), QString());
}

INSTANTIATE_TEST_SUITE_P(LetterWindow, ShortHeaderFile, ::testing::Values("", "a\nb\nc\n"),
                         [](const auto& info) {
                             // The parameter's first byte tells the two rows apart.
                             return std::string(*info.param ? "three_lines" : "empty");
                         });

TEST_F(LetterWindow, EveryByteRoundTripsThroughTheFields) {
    std::string bytes;
    // Spreads bytes 1 to 255 over seven lines, 37 per line, with the last line taking the
    // remaining 33 (223 to 255). CR and LF are left out because they would split lines.
    for (int line = 0; line < 7; ++line) {
        for (int b = 1 + line * 37; b < std::min(256, 1 + (line + 1) * 37); ++b)
            if (b != '\n' && b != '\r') bytes.push_back(static_cast<char>(b));
        bytes += "\r\n";
    }
    dir.Write("entete.txt", bytes);
    TForm2& f = Create();
    // Saving straight after loading must write back the same bytes. Every byte, 0x81 among them,
    // must therefore decode on load and encode back unchanged.
    f.IAeverButton1Click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(dir.Read("entete.txt"), bytes);
}

TEST_F(LetterWindow, FieldsFitLineBreaksAndCharactersOutsideTheCodePage) {
    TForm2& f = Create();
    Show(f);
    QLineEdit* edit = f.ProLabelEdit3->Edit();
    edit->setFocus();
    // Typed: the euro sign and the accents are in the code page, omega has
    // no letter there.
    Type(edit, QStringLiteral("\u20ac é\u03a9té"));
    EXPECT_EQ(f.ProLabelEdit3->Text(), QStringLiteral("\u20ac é?té"));
    // Pasted (inserted as one piece): each line break is one blank, so the
    // words stay apart, and the emoji is one "?".
    edit->clear();
    // insert() hands the whole text over at once. CR LF, a lone CR and a lone LF each become one
    // blank, and the emoji's surrogate pair becomes a single ?.
    edit->insert(QStringLiteral("1 rue\r\nHaute\r\U0001F600fin\n"));
    EXPECT_EQ(f.ProLabelEdit3->Text(), QStringLiteral("1 rue Haute ?fin "));
    // The cursor ends after the converted text, not at its length before conversion.
    EXPECT_EQ(edit->cursorPosition(), f.ProLabelEdit3->Text().size());
    f.IAeverButton1Click();
    // Only the third line, the address, holds text; the trailing blank is saved as it stands.
    EXPECT_EQ(dir.Read("entete.txt"), "\r\n\r\n1 rue Haute ?fin \r\n\r\n\r\n\r\n\r\n");
}

struct NameCase {
    const char* row;
    const char* given;  // UTF-8
    const char* shown;  // UTF-8; what the field holds and the file keeps
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.row; }
};

// Letters outside the code page lose their marks down to a code-page letter. Letters that are in
// it, such as Š, Ž, á or Ö, stay. Decomposed marks are composed, and each character with no fit
// becomes one ?, so the five Greek letters give five.
const NameCase kNames[] = {
    {"polish_Lucja", "Łucja Wałęsa", "Lucja Walesa"},
    {"turkish_Sahin_Nguyen", "Şahin-Nguyễn", "Sahin-Nguyen"},
    {"turkish_dotless_i", "Işık Yılmaz İnce", "Isik Yilmaz Ince"},
    {"romanian_comma_below", "12, rue Ștefan Țuțea", "12, rue Stefan Tutea"},
    {"romanian_cedilla", "Ştefan Ţepeş", "Stefan Tepes"},
    {"czech_keeps_its_acute", "Dvořák Čechová", "Dvorák Cechová"},
    {"slovak", "Ľubomír Ďurčo", "Lubomír Durco"},
    {"hungarian_double_acute", "Erdős Ödön Lőrincz Ű", "Erdos Ödön Lorincz U"},
    {"croatian_d_with_stroke", "Đorđević", "\u00d0ordevic"},
    {"lithuanian", "Šimkūnas Jonė Ąžuolas", "Šimkunas Jone Ažuolas"},
    {"latvian", "Ķēniņš Ģirts", "Keninš Girts"},
    {"maltese", "Ħal Għargħur ċ", "Hal Gharghur c"},
    {"catalan_middle_dot_l", "Paraŀlel", "Parallel"},
    {"vietnamese_stacked_marks", "Trần Thị Ưng Ngọc Đặng", "Tran Thi Ung Ngoc \u00d0ang"},
    {"code_page_letters_stay", "Œdipe Žofie Ÿves Šárka ß Ø", "Œdipe Žofie Ÿves Šárka ß Ø"},
    {"decomposed_accent_composed", "Rene\u0301e Mu\u0308ller", "Renée Müller"},
    {"no_letter_is_a_question_mark", "Ωμέγα 😀 李", "????? ? ?"},
    {"lone_mark_is_a_question_mark", "\u0301ab", "?ab"},
};

enum class Entry { kTyped, kPasted };

class NameInAField : public LetterWindow,
                     public ::testing::WithParamInterface<std::tuple<NameCase, Entry>> {};

TEST_P(NameInAField, ShowsItsBestFitAtOnceAndSavesIt) {
    const auto& [name, entry] = GetParam();
    const QString given = QString::fromUtf8(name.given);
    const QString shown = QString::fromUtf8(name.shown);
    TForm2& f = Create();
    Show(f);
    QLineEdit* edit = f.ProLabelEdit2->Edit();
    edit->setFocus();
    if (entry == Entry::kTyped) {
        // One key a character, a surrogate pair included, as a keyboard or
        // an input method sends it.
        for (const char32_t ch : given.toUcs4()) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&ch, 1));
            QApplication::sendEvent(edit, &press);
        }
    } else {
        // The clipboard and the edit's paste shortcut deliver the whole name in one piece, unlike
        // the typed case's one event per character.
        QGuiApplication::clipboard()->setText(given);
        QTest::keySequence(edit, QKeySequence::Paste);
    }
    // The folded name must show at once, before any save, with the cursor at its end.
    EXPECT_EQ(f.ProLabelEdit2->Text(), shown);
    EXPECT_EQ(edit->cursorPosition(), shown.size());
    f.IAeverButton1Click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // The last name is the file's second line. Encoding with kFail and dereferencing expects the
    // shown name to be fully encodable.
    EXPECT_EQ(dir.Read("entete.txt"), "\r\n" +
                                          *kilovue::ToCp1252(shown, kilovue::Unmappable::kFail) +
                                          "\r\n\r\n\r\n\r\n\r\n\r\n");
}

// Every name runs both typed and pasted, named after its row plus _typed or _pasted.
INSTANTIATE_TEST_SUITE_P(LetterWindow, NameInAField,
                         ::testing::Combine(::testing::ValuesIn(kNames),
                                            ::testing::Values(Entry::kTyped, Entry::kPasted)),
                         [](const ::testing::TestParamInfo<NameInAField::ParamType>& info) {
                             return std::string(std::get<0>(info.param).row) +
                                    (std::get<1>(info.param) == Entry::kTyped ? "_typed"
                                                                              : "_pasted");
                         });

TEST_F(LetterWindow, TabFromEmptyLastNameShowsTheMessage) {
    TForm2& f = Create();
    Show(f);
    EXPECT_EQ(Focused(), f.ProLabelEdit7->Edit()) << "focus starts in the first name";
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), f.ProLabelEdit8->Edit());
    QTest::keyClick(Focused(), Qt::Key_Tab);
    // The message comes asynchronously, so the test waits up to five seconds for it. Afterwards
    // Imprimer stays disabled and the focus is back in the child's first name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
    EXPECT_EQ(messages, QStringList{kChildNameMissing});
    EXPECT_FALSE(f.IAeverButton2->isEnabled());
    EXPECT_EQ(Focused(), f.ProLabelEdit7->Edit());
}

// The message comes once the focus has arrived where it was going, and the
// focus then goes back to the first name last of all, so a screen reader
// following the focus ends on the first name.
TEST_F(LetterWindow, ChildNameMessageComesAfterTheFocusArrivedAndTheFirstNameIsLast) {
    TForm2& f = Create();
    Show(f);
    // Records each widget that gains the focus together with the number of messages shown so far,
    // so the order of focus moves and message can be compared.
    struct FocusLog : QObject {
        const QStringList* messages = nullptr;
        std::vector<std::pair<QObject*, qsizetype>> entries;  // who, messages shown by then
        bool eventFilter(QObject* target, QEvent* event) override {
            if (event->type() == QEvent::FocusIn && target->isWidgetType())
                entries.emplace_back(target, messages->size());
            return false;
        }
    } log;
    log.messages = &messages;
    // Installed on the application, so every widget's focus events pass through it. The filter
    // returns false and stops nothing.
    qApp->installEventFilter(&log);
    f.ProLabelEdit8->SetFocus();
    // Cleared after the programmatic focus change, so that only the moves caused by the Tab are
    // logged.
    log.entries.clear();
    QTest::keyClick(Focused(), Qt::Key_Tab);  // "Imprimer" is disabled: on to "Fermer"
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
    // Lets the focus move that follows the message arrive before the filter is removed.
    QApplication::processEvents();
    qApp->removeEventFilter(&log);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.front(),
              std::make_pair(static_cast<QObject*>(f.IAeverButton3), qsizetype{0}))
        << "the focus reached Fermer before the message";
    EXPECT_EQ(log.entries.back(),
              std::make_pair(static_cast<QObject*>(f.ProLabelEdit7->Edit()), qsizetype{1}));
    EXPECT_EQ(Focused(), f.ProLabelEdit7->Edit());
    EXPECT_FALSE(f.IAeverButton2->isEnabled());
}

TEST_F(LetterWindow, LastNameOfSpacesEnablesImprimerAndTabSkipsItWhileDisabled) {
    TForm2& f = Create();
    Show(f);
    f.ProLabelEdit8->SetFocus();
    // Two blanks count as a last name: no message appears and Imprimer turns enabled, so the check
    // is for an empty text, not a trimmed one.
    Type(f.ProLabelEdit8->Edit(), u"  "_s);
    // This Tab leaves the field while Imprimer is still disabled, so the focus skips it.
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
    // The text is cleared while the focus stays in the last name. The click on Imprimer must then
    // run the name check before composing: the message shows, the memo stays empty and no print
    // dialog opens.
    f.ProLabelEdit8->Edit()->clear();
    QTest::mouseClick(f.IAeverButton2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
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
    // With the focus in the empty last name, the first click on Fermer runs the check and the
    // window stays open. The second click closes it without another message.
    QTest::mouseClick(f.IAeverButton3, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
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

    // The header file is rewritten before the window is shown again. The fields keep the unsaved
    // edit and the memo keeps its letter, which shows that showing the window does not reload the
    // file.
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
    // Hiding keeps the same window object rather than making a new one.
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
    // The window keeps the callable, not a copy of the figures. Changes made after this call
    // therefore reach the letter, and grams turn into kilograms.
    f.SetFiguresSource([&] { return figures; });
    f.ProLabelEdit7->SetText(u"Lucie"_s);
    f.ProLabelEdit8->SetText(u"Bernard"_s);
    figures.gramsChecked = false;  // changed after the source was handed over
    figures.kilogramsChecked = true;

    f.IAeverButton2Click();
    const QStringList lines = f.Memo1->Lines();
    // Twenty-nine lines: row 7 holds the child, row 10 the body decoded from the code page, and
    // rows 13 and 14 the figures with their unit.
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines[7], u"              Enfant Lucie Bernard"_s);
    EXPECT_EQ(lines[10], QStringLiteral("Cher confrère,"));
    EXPECT_EQ(lines[13], u"Poids de base : 3500 Kg"_s);
    // The omega in the label becomes ?, and the missing value leaves two blanks before the unit.
    EXPECT_EQ(lines[14], u"Poids ? :  Kg"_s);
    EXPECT_EQ(kilovue::WeightUnitText(), "Kg");
}

TEST_F(LetterWindow, MissingFilesShowTheirMessages) {
    TForm2& f = Create();
    // Without a header file, the message asks for the doctor's details. Once the header exists,
    // the missing body file is reported instead. Neither case reports an error or opens the print
    // dialog.
    f.IAeverButton2Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Compléter les infos médecins avant")});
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
    // Pointing the program into a directory that does not exist, then recomputing the application
    // directory, makes the save fail. The error is reported, and the field and Enregistrer are
    // left as they were.
    exePath = dir.Dir() + "missing/kilovue";
    kilovue::ComputeAppDir();
    f.IAeverButton1Click();
    EXPECT_EQ(errors, QStringList{u"Nom de fichier incorrect."_s});
    EXPECT_EQ(f.ProLabelEdit1->Text(), u"Jean"_s);
    EXPECT_TRUE(f.IAeverButton1->isEnabled());
}

// The program's path: not found, or not a full path.
class UnknownProgramFolder : public LetterWindow,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(UnknownProgramFolder, IsSaidAndTheCurrentDirectoryNeverUsed) {
    // Valid files in the current directory that must never be read or rewritten while the
    // program's own folder is unknown.
    TempDir cwd;
    cwd.Write("entete.txt", kSevenLines);
    cwd.Write("courrier.txt", "x");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(cwd.Dir());
    const QString unknown = QStringLiteral("Dossier du programme introuvable.");
    exePath = GetParam();
    TForm2& f = Create();
    EXPECT_EQ(errors, QStringList{unknown});
    EXPECT_EQ(Fields(f), std::vector<QString>(7)) << "fields read from the current directory";
    f.ProLabelEdit1->SetText(u"Paul"_s);
    f.IAeverButton1Click();
    f.IAeverButton2Click();
    // Creating the window, saving and clicking Imprimer each report the same error once, and no
    // message box appears.
    EXPECT_EQ(errors, (QStringList{unknown, unknown, unknown}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(f.Memo1->Count(), 0);
    // The window is deleted before the current directory is restored. The directory must then
    // still hold only its two untouched files.
    delete Form2;
    Form2 = nullptr;
    std::filesystem::current_path(previous);
    EXPECT_EQ(cwd.Read("entete.txt"), kSevenLines);
    EXPECT_EQ(cwd.EntryCount(), 2u);
    EXPECT_EQ(printDialogs, 0);
}

INSTANTIATE_TEST_SUITE_P(LetterWindow, UnknownProgramFolder, ::testing::Values("", "kilovue"),
                         [](const auto& info) {
                             return std::string(*info.param ? "bare_name" : "not_found");
                         });

// A pipe or a device at the header's or at the body's name.
struct NotAFileCase {
    const char* name;
    const char* file;
    void (*make)(const std::string& path);
    friend void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }
};

// An ASSERT in a void helper returns only from the helper, so the test goes on after a failed
// mkfifo.
void MakePipe(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }
// /dev/zero is a device that never ends, placed here at the file's name through a symbolic link.
void MakeLinkToZero(const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }

class NotAFileAtEitherName : public LetterWindow,
                             public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileAtEitherName, NeitherHangsNorLoads) {
    const QString headerMissing = QStringLiteral("Compléter les infos médecins avant");
    const QString bodyMissing = u"Le fichier courrier.txt est introuvable"_s;
    const std::string name = GetParam().file;
    dir.Write("entete.txt", kSevenLines);
    dir.Write("courrier.txt", "x");
    // The regular file is removed first, because neither mkfifo nor create_symlink replaces an
    // existing entry.
    std::filesystem::remove(dir.File(name));
    GetParam().make(dir.File(name));
    const bool header = name == "entete.txt";
    TForm2& f = Create();
    // A pipe or a device at the header's name counts as no header: no error, empty fields, and
    // Enregistrer enabled. At the body's name, the header still loads.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(f.ProLabelEdit1->Text(), header ? QString() : u"Jean"_s);
    EXPECT_EQ(f.IAeverButton1->isEnabled(), header);
    f.IAeverButton2Click();
    // Imprimer then reports whichever file is not a regular one, and returns without waiting on
    // the pipe or reading the endless device.
    EXPECT_EQ(messages, QStringList{header ? headerMissing : bodyMissing});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(printDialogs, 0);
}

INSTANTIATE_TEST_SUITE_P(
    LetterWindow, NotAFileAtEitherName,
    ::testing::Values(NotAFileCase{"pipe_as_header", "entete.txt", MakePipe},
                      NotAFileCase{"pipe_as_body", "courrier.txt", MakePipe},
                      NotAFileCase{"dev_zero_as_header", "entete.txt", MakeLinkToZero},
                      NotAFileCase{"dev_zero_as_body", "courrier.txt", MakeLinkToZero}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LetterWindow, HundredThousandCharacterFieldsSaveAndReloadWhole) {
    QString longText(100000, u'a');
    // A single é in the middle checks that the code-page byte 0xE9 is written and read back far
    // into a long field.
    longText[50000] = QChar(0xe9);
    const std::string longBytes = std::string(50000, 'a') + "\xe9" + std::string(49999, 'a');
    {
        TForm2& f = Create();
        f.ProLabelEdit1->SetText(longText);
        f.ProLabelEdit9->SetText(longText);
        EXPECT_EQ(f.ProLabelEdit1->Text().size(), 100000);
        f.IAeverButton1Click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
        // Fields 1 and 9 are the first and seventh lines. The first line's ending plus the five
        // empty fields between them give six CRLF in a row.
        EXPECT_EQ(dir.Read("entete.txt"),
                  longBytes + "\r\n\r\n\r\n\r\n\r\n\r\n" + longBytes + "\r\n");
        // Deleting the window and creating a new one makes the fields come from the file again.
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
    // All 256 bytes decode to 256 characters. 0x80 becomes the euro sign, and 0x81 keeps its own
    // value, so every byte encodes back.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = kilovue::FromCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x81), QChar(0x81));
    using kilovue::Unmappable;
    EXPECT_EQ(kilovue::ToCp1252(text, Unmappable::kFail), all);
    // kFail gives nullopt for the whole text as soon as one character has no byte. kReplace gives
    // one ? per character, and the emoji's surrogate pair counts as one character.
    EXPECT_EQ(kilovue::ToCp1252(QStringLiteral("a\u03a9"), Unmappable::kFail), std::nullopt);
    EXPECT_EQ(kilovue::ToCp1252(QStringLiteral("a\u03a9\U0001F600b"), Unmappable::kReplace),
              "a??b");
}

TEST(Cp1252Text, ValidatorKeepsTheCursorAfterWhatStandsBeforeIt) {
    kilovue::Cp1252LineValidator validator;
    QString input = QStringLiteral("ab\r\n\u03a9cd\u0141");
    // Position 5 is after the omega. CR LF becoming one blank removes one character before it, so
    // the cursor moves to 4, still after the ?. The Ł at the end folds to L.
    int pos = 5;  // after the omega
    EXPECT_EQ(validator.validate(input, pos), QValidator::Acceptable);
    EXPECT_EQ(input, u"ab ?cdL"_s);
    EXPECT_EQ(pos, 4);
}

}  // namespace
