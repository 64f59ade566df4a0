#pragma once
// The assessment window, Form1: entry of the two weights and the unit, and
// the display of every result of the assessment. Its controls are also what
// the letter copies: app/ hands the letter window a source that reads them
// at the moment of composition; the letter never reaches this window itself.
//
// All sizes and positions are logical pixels (96 dpi); Qt's device pixel
// ratio scales the whole window on denser screens.

#include <QPointer>
#include <QWidget>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QShowEvent;
class TAnnouncer;
class TClignoteLabel;
class TGauge;
class TIAeverButton;
class TImage;
class TProBorder;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds every control from the window's description, then runs
    // FormCreate (which forces "." as the process decimal separator).
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, back to front. The labels are TLabel (the text cell's top
    // at the label's top) and their captions plain text; the result labels'
    // accessible names follow the text they show (a threshold weight's with
    // its percentage, "3 % : 3395"). The picture and the frame are
    // decoration and have no accessible name.
    TImage* Image1 = nullptr;
    QLabel* Label1 = nullptr;  // "Poids de base :"
    QLabel* Label2 = nullptr;  // "Poids mesuré :"
    TGauge* Gauge1 = nullptr;  // 0..100, in tenths of a percent of loss
    // "1%" .. "10%" above the gauge
    QLabel *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr,
           *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
           *Label11 = nullptr, *Label12 = nullptr;
    // the threshold weights
    QLabel *l1 = nullptr, *l2 = nullptr, *l3 = nullptr, *l4 = nullptr, *l5 = nullptr, *l6 = nullptr,
           *l7 = nullptr, *l8 = nullptr, *l9 = nullptr, *l10 = nullptr;
    QLabel* Label23 = nullptr;  // "Perte de poids calculée :"
    QLabel* labpour = nullptr;  // the percentage, white, over the gauge
    TProBorder* ProBorder2 = nullptr;
    // care levels 1..3
    TClignoteLabel *ClignoteLabel1 = nullptr, *ClignoteLabel2 = nullptr, *ClignoteLabel3 = nullptr;
    QLineEdit* editpb = nullptr;             // base weight
    QLineEdit* editpa = nullptr;             // measured weight
    QLabel* StaticText1 = nullptr;           // weight lost; grows with its text
    TIAeverButton* IAeverButton1 = nullptr;  // "Impression..."
    TIAeverButton* IAeverButton2 = nullptr;  // "Calculer"
    TIAeverButton* IAeverButton3 = nullptr;  // "Effacer"
    TIAeverButton* IAeverButton4 = nullptr;  // "Quitter"
    QRadioButton* RadioButton1 = nullptr;    // "g." (a TRadioButton)
    QRadioButton* RadioButton2 = nullptr;    // "Kg"
    // Not on screen: after each "Calculer" that ends, it tells a screen
    // reader the whole result at once: the percentage, the weight lost and
    // the care level, or that there is none.
    TAnnouncer* Announcer = nullptr;

    // l1 .. l10 for k = 1 .. 10; nullptr outside that range.
    QLabel* ThresholdLabel(int k) const;
    // The caption of care level 1 .. 3; nullptr outside that range.
    TClignoteLabel* CareCaption(int level) const;

    // The letter window, which "Impression..." shows. Set once at start-up;
    // the main window never creates it.
    void SetLetterWindow(QWidget* form2);

    // Handlers, named after control and event.
    void FormCreate();
    void IAeverButton1Click();  // shows the letter window, non-modal
    void IAeverButton1MouseEnter();
    void IAeverButton1MouseExit();
    void IAeverButton2Click();  // "Calculer": runs the assessment
    void IAeverButton3Click();  // "Effacer"
    void IAeverButton4Click();  // "Quitter": restores the separator, quits
    void IAeverButton4MouseEnter();
    void IAeverButton4MouseExit();

protected:
    // Closing the window other than by "Quitter" also ends the program,
    // without restoring the separator.
    void closeEvent(QCloseEvent* event) override;
    // The first show fits the designed position to the screen.
    void showEvent(QShowEvent* event) override;

private:
    class ResultReceiver;

    void BuildControls();
    void SetUpWindow();
    void BuildPicture();
    void BuildWeightCaptions();
    void BuildGaugeAndScale();
    void BuildResultCaptions();
    void BuildCareCaptions();
    void BuildEntries();
    void BuildButtons();
    void BuildUnitChoice();
    void SetUpTabOrder();
    void ConnectHandlers();
    void ClearCareLevel();
    void ShowCareLevel(int level, unsigned colorBgr);
    void SetPercentText(const QString& text);
    void AnnounceResult(int level);

    QPointer<QWidget> letterWindow_;
    bool placed_ = false;
};

// The program's main window: set by app/ at start-up, nullptr before that
// and again once the window is destroyed.
extern TForm1* Form1;
