#pragma once
// The letter window, Form2 (module Imprime): the prescriber's details kept
// in "entete.txt", the child's names, and the buttons that save the details
// and print the letter. Created hidden at start-up, it lives until the
// program ends; closing it only hides it and keeps everything it holds.
//
// Sizes and positions are logical pixels (96 dpi). The outer size is
// 618 x 304 with the frame; the client area is taken as 610 x 277, the
// frame of a sizeable window with a caption being 4 pixels on each side and
// the caption bar 19 pixels high.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "letter/core/composition.h"

class QCloseEvent;
class QShowEvent;
class TIAeverButton;
class TMemo;
class TProBorder;
class TProLabel;
class TProLabelEdit;
class TPrintDialog;

namespace kilovue {
// The main window's figures as its controls show them.
using MainWindowFigures = MainWindowTextsOf<QString>;
}  // namespace kilovue

class TForm2 : public QWidget {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 610;
    static constexpr int kClientHeight = 277;

    // Builds the controls from the window's description, then runs
    // FormCreate (which reads "entete.txt" beside the program).
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // Components, in declaration order.
    TProLabelEdit* ProLabelEdit1 = nullptr;  // "Prénom", prescriber (line 1 of the file)
    TProLabelEdit* ProLabelEdit2 = nullptr;  // "Nom" (line 2)
    TProLabelEdit* ProLabelEdit3 = nullptr;  // "Adresse" (line 3)
    TProBorder* ProBorder1 = nullptr;
    TProBorder* ProBorder2 = nullptr;
    TProLabelEdit* ProLabelEdit4 = nullptr;  // "CP" (line 4)
    TProLabelEdit* ProLabelEdit5 = nullptr;  // "Ville" (line 5)
    TProLabelEdit* ProLabelEdit6 = nullptr;  // "ADELI" (line 6)
    TProLabel* ProLabel1 = nullptr;          // "Infos médecin :"
    TProLabel* ProLabel2 = nullptr;          // "Enfant :"
    TProLabelEdit* ProLabelEdit7 = nullptr;  // child's first name
    TProLabelEdit* ProLabelEdit8 = nullptr;  // child's last name
    TIAeverButton* IAeverButton1 = nullptr;  // "Enregistrer"
    TIAeverButton* IAeverButton2 = nullptr;  // "Imprimer"
    TIAeverButton* IAeverButton3 = nullptr;  // "Fermer"
    TProLabelEdit* ProLabelEdit9 = nullptr;  // "N° de téléphone" (line 7)
    TMemo* Memo1 = nullptr;                  // the letter, never shown
    std::unique_ptr<TPrintDialog> PrintDialog1;

    // Where "Imprimer" finds the main window's figures, read at the moment
    // of composition and put in the letter's code page, "?" standing for a
    // character it cannot hold. Set once at start-up by app/; without a
    // source the letter carries empty figures.
    using FiguresSource = std::function<kilovue::MainWindowFigures()>;
    void SetFiguresSource(FiguresSource source);

    // Handlers, named after control and event.
    void IAeverButton3Click();  // "Fermer": hides the window
    void IAeverButton1Click();  // "Enregistrer": saves the seven fields
    void IAeverButton2Click();  // "Imprimer": composes, shows the print dialog, prints
    void FormCreate();
    void ProLabelEditChange();  // any prescriber field changed
    // The child-name check. An empty name is reported once the focus has
    // reached the control it was moving to, so that a screen reader
    // follows the focus there before the message and back into the first
    // name after it; until then no button of the window counts a press.
    void ProLabelEdit8Exit();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void SetUpTabOrder();
    void ConnectHandlers();
    // The seven prescriber fields in the order of the file's lines.
    TProLabelEdit* HeaderField(int line) const;
    kilovue::MainWindowTexts Figures() const;
    void ChildNameMissing();
    // Runs a button's handler unless a child-name check is waiting.
    void ConnectClick(TIAeverButton* button, void (TForm2::*handler)());

    FiguresSource figuresSource_;

    bool shownBefore_ = false;
    bool childNameCheckPending_ = false;
};

extern TForm2* Form2;
