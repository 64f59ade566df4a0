#pragma once
// The letter: the prescriber header, the child's names, the body from
// "courrier.txt" and the main window's figures, as the lines of a letter
// before word wrap. Texts are Windows-1252 bytes.
//
// The lines, with n >= 1 body lines and U the unit word:
//   1  "Dr. " H1 " " H2        2  H3        3  H4 " " H5
//   4  "     " H6               5  "Tél: " H7
//   6, 7 empty                  8  "              Enfant " C1 " " C2
//   9, 10 empty                 11 .. 10+n the body
//   11+n, 12+n empty            13+n Label1 " " editpb " " U
//   14+n Label2 " " editpa " " U
//   15+n "Soit, " StaticText1 " " U " de perdu."
//   16+n "Ce qui équivaut à " labpour " de son poids de base."
//   17+n, 18+n empty            19+n .. 28+n "  k% -----> " lk " " U

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "letter/core/header_file.h"

namespace kilovue {

inline constexpr char kBodyFileName[] = "courrier.txt";

struct ChildNames {
    std::string first;
    std::string last;
};

// What the main window shows at the moment of composition, as it stands,
// in the strings of whoever holds it: the window's own on the window side,
// Windows-1252 bytes (MainWindowTexts) for the composition.
template <class Text>
struct MainWindowTextsOf {
    Text label1;                      // caption of Label1
    Text editpb;                      // base weight as typed
    Text label2;                      // caption of Label2
    Text editpa;                      // measured weight as typed
    Text staticText1;                 // weight lost
    Text labpour;                     // percentage with " %"
    std::array<Text, 10> thresholds;  // l1 .. l10
    bool gramsChecked = true;         // RadioButton1 "g."
    bool kilogramsChecked = false;    // RadioButton2 "Kg"
};
using MainWindowTexts = MainWindowTextsOf<std::string>;

enum class CompositionOutcome {
    kComposed,
    kHeaderMissing,  // "entete.txt" cannot be opened: no lines
    kBodyMissing,    // "courrier.txt" cannot be opened: lines 1 to 10 only
};

struct Composition {
    CompositionOutcome outcome = CompositionOutcome::kComposed;
    std::vector<std::string> lines;
};

// The one composition of the letter, from the files in dir: the header
// re-read from "entete.txt" (the seven lines, through LineBuffer and
// HeaderText of the letter module), the body read from
// "courrier.txt" until its end or a byte 26 at the start of a line (at
// least one line, so an empty file gives one empty line). Each line goes to
// onLine as soon as it is made, so that a long body is held once, by the
// receiver. A file that is no regular file (a named pipe, a device) cannot
// be opened. Uses and updates WeightUnitText. Throws kilovue::Error on a
// read error after a file opened (a body beyond kReadLimit included) and
// when dir is not a known program directory.
CompositionOutcome ComposeLetter(const std::string& dir, const ChildNames& child,
                                 const MainWindowTexts& figures,
                                 const std::function<void(std::string_view line)>& onLine);

// The same, with the lines collected.
Composition ComposeLetter(const std::string& dir, const ChildNames& child,
                          const MainWindowTexts& figures);

}  // namespace kilovue
