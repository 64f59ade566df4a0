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

#include <QWidget>
#include <memory>

class QCloseEvent;
class QShowEvent;
class TIAeverButton;
class TMemo;
class TProBorder;
class TProLabel;
class TProLabelEdit;
class TPrintDialog;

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
    TProLabelEdit* ProLabelEdit1;  // "Prénom", prescriber (line 1 of the file)
    TProLabelEdit* ProLabelEdit2;  // "Nom" (line 2)
    TProLabelEdit* ProLabelEdit3;  // "Adresse" (line 3)
    TProBorder* ProBorder1;
    TProBorder* ProBorder2;
    TProLabelEdit* ProLabelEdit4;  // "CP" (line 4)
    TProLabelEdit* ProLabelEdit5;  // "Ville" (line 5)
    TProLabelEdit* ProLabelEdit6;  // "ADELI" (line 6)
    TProLabel* ProLabel1;          // "Infos médecin :"
    TProLabel* ProLabel2;          // "Enfant :"
    TProLabelEdit* ProLabelEdit7;  // child's first name
    TProLabelEdit* ProLabelEdit8;  // child's last name
    TIAeverButton* IAeverButton1;  // "Enregistrer"
    TIAeverButton* IAeverButton2;  // "Imprimer"
    TIAeverButton* IAeverButton3;  // "Fermer"
    TProLabelEdit* ProLabelEdit9;  // "N° de téléphone" (line 7)
    TMemo* Memo1;                  // the letter, never shown
    std::unique_ptr<TPrintDialog> PrintDialog1;

    // Handlers, named after control and event.
    void IAeverButton3Click();  // "Fermer": hides the window
    void IAeverButton1Click();  // "Enregistrer": saves the seven fields
    void IAeverButton2Click();  // "Imprimer": composes the letter, prints it
    void FormCreate();
    void ProLabelEditChange();  // any prescriber field changed
    void ProLabelEdit8Exit();   // the child-name check

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    // The seven prescriber fields in the order of the file's lines.
    TProLabelEdit* HeaderField(int line) const;

    bool shownBefore_ = false;
};

extern TForm2* Form2;
