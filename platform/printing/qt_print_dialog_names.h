#pragma once
// The widgets inside Qt's own print dialog (QPrintDialog on Unix) that the
// program and its tests reach: by the object names that Qt's designer files
// give them (qprintwidget.ui, qprintsettingsoutput.ui) and, for the options
// button, which has none, by its text. None of this is Qt's API: Qt may
// rename them in any release. Checked against Qt 6.4.2 as Debian 12 ships
// it (libqt6printsupport6 6.4.2+dfsg); a test of the real dialog
// (tests/platform/printing/print_dialog_test.cpp) fails when one is
// missing. Every look-up of them goes through this header.

#include <QObject>
#include <QString>

namespace kilovue::qt_print_dialog {

// QComboBox: the print queues, then the "print to file" entry, last.
inline constexpr char kPrinters[] = "printers";
// QGroupBox: the page range (all pages, a range, the current page, the
// selection) and the page set.
inline constexpr char kPrintRange[] = "gbPrintRange";
// The page range's own controls inside it.
inline constexpr const char* kPageRangeControls[] = {
    "printAll", "printRange", "pagesRadioButton", "printSelection", "printCurrentPage",
    "from",     "to",         "pagesLineEdit",    "pageSetCombo"};
// QSpinBox: the number of copies.
inline constexpr char kCopies[] = "copies";
// QCheckBox: printing the last page first.
inline constexpr char kReverse[] = "reverse";
// QGroupBox: colour or grey, shown by Qt for printing to a file only (a
// queue's colour is its driver's option, on the properties dialog's
// advanced page).
inline constexpr char kColorGroup[] = "colorMode";
// QRadioButton: grey, inside it.
inline constexpr char kGrayscale[] = "grayscale";
// QRadioButton: two-sided printing on the long edge.
inline constexpr char kDuplexLong[] = "duplexLong";
// QPushButton: opens the printer properties dialog.
inline constexpr char kProperties[] = "properties";
// QDialog class of the printer properties dialog (the "Properties"
// button's: paper, job options and the driver's options), made when it is
// first opened, as a child of the print dialog.
inline constexpr char kPropertiesDialogClass[] = "QPrintPropertiesDialog";
// QDoubleSpinBox inside it (qpagesetupwidget.ui): the page margins, each
// in the group box that holds them.
inline constexpr const char* kMarginBoxes[] = {"topMargin", "bottomMargin", "leftMargin",
                                               "rightMargin"};
// The QPushButton that opens the settings part of the dialog, by the text
// it shows while that part is closed ("&Options >>" without its mnemonic).
inline constexpr char kOptionsButtonText[] = "Options >>";

// The widget of that name and type inside the dialog, or null.
template <typename Widget>
Widget* Find(const QObject& dialog, const char* name) {
    return dialog.findChild<Widget*>(QString::fromLatin1(name));
}

}  // namespace kilovue::qt_print_dialog
