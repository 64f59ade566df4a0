/*
 * Supplies French for English texts of Qt's print dialog and of printer drivers, from one fixed
 * table. PrintDialogFrench looks a text up whole in that table, and every other part goes through
 * it. PrintDialogTranslator answers Qt's translation requests from the table, but only for the
 * contexts of Qt's print support classes, and InstallPrintDialogFrench registers one such
 * translator with the application. TranslateDriverTexts instead rewrites texts already set on a
 * built widget's labels, group titles and list items.
 */
#include "platform/printing/print_dialog_french.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QTranslator>

namespace kilovue {
namespace {

// English as Qt 6.4 and the drivers write it, then the French shown.
const QHash<QString, QString>& FrenchTexts() {
    // Built once, on the first call, as a function-local static. Keys match case-sensitively and
    // whole. Several keys share one French text (both "Duplex" and "Two-Sided" give "Recto
    // verso"), so the table cannot be read backwards. No French value is also a key with a
    // different French; "Monochrome" maps to itself. So translating a text twice leaves it as
    // after the first time.
    static const QHash<QString, QString> texts = {
        // Qt's print dialog and its properties dialog.
        {QStringLiteral("Printer Properties"), QStringLiteral("Propriétés de l'imprimante")},
        {QStringLiteral("Advanced"), QStringLiteral("Avancé")},
        {QStringLiteral("Job Options"), QStringLiteral("Options de la tâche")},
        {QStringLiteral("Double Sided Printing"), QStringLiteral("Impression recto verso")},
        {QStringLiteral("Off"), QStringLiteral("Non")},
        {QStringLiteral("Long side binding"), QStringLiteral("Reliure bord long")},
        {QStringLiteral("Short side binding"), QStringLiteral("Reliure bord court")},
        {QStringLiteral("Page Setup Conflicts"), QStringLiteral("Conflits de mise en page")},
        {QStringLiteral("There are conflicts in page setup options. Do you want to fix them?"),
         QStringLiteral("Des options de mise en page sont en conflit. Voulez-vous les corriger ?")},
        {QStringLiteral("Advanced Option Conflicts"),
         QStringLiteral("Conflits d'options avancées")},
        {QStringLiteral("There are conflicts in some advanced options. Do you want to fix them?"),
         QStringLiteral("Des options avancées sont en conflit. Voulez-vous les corriger ?")},
        {QStringLiteral("Conflicts"), QStringLiteral("Conflits")},
        {QStringLiteral("There are conflicts in some options. Please fix them."),
         QStringLiteral("Des options sont en conflit. Veuillez les corriger.")},
        // The drivers' options, choices and groups.
        {QStringLiteral("General"), QStringLiteral("Général")},
        {QStringLiteral("Options Installed"), QStringLiteral("Options installées")},
        {QStringLiteral("2-Sided Printing"), QStringLiteral("Impression recto verso")},
        {QStringLiteral("Two-Sided"), QStringLiteral("Recto verso")},
        {QStringLiteral("Duplex"), QStringLiteral("Recto verso")},
        {QStringLiteral("Long Edge"), QStringLiteral("Bord long")},
        {QStringLiteral("Short Edge"), QStringLiteral("Bord court")},
        {QStringLiteral("Off (1-Sided)"), QStringLiteral("Non (recto seul)")},
        {QStringLiteral("Long-Edge (Portrait)"), QStringLiteral("Bord long (portrait)")},
        {QStringLiteral("Short-Edge (Landscape)"), QStringLiteral("Bord court (paysage)")},
        {QStringLiteral("Print Quality"), QStringLiteral("Qualité d'impression")},
        {QStringLiteral("Quality"), QStringLiteral("Qualité")},
        {QStringLiteral("Draft"), QStringLiteral("Brouillon")},
        {QStringLiteral("Normal"), QStringLiteral("Normale")},
        {QStringLiteral("High"), QStringLiteral("Haute")},
        {QStringLiteral("Best"), QStringLiteral("Optimale")},
        {QStringLiteral("Resolution"), QStringLiteral("Résolution")},
        {QStringLiteral("Output Resolution"), QStringLiteral("Résolution")},
        {QStringLiteral("Color Mode"), QStringLiteral("Mode couleur")},
        {QStringLiteral("Color Model"), QStringLiteral("Mode couleur")},
        {QStringLiteral("Color"), QStringLiteral("Couleur")},
        {QStringLiteral("Grayscale"), QStringLiteral("Niveaux de gris")},
        {QStringLiteral("Gray"), QStringLiteral("Niveaux de gris")},
        {QStringLiteral("Fast Grayscale"), QStringLiteral("Niveaux de gris rapides")},
        {QStringLiteral("Black and White"), QStringLiteral("Noir et blanc")},
        {QStringLiteral("Monochrome"), QStringLiteral("Monochrome")},
        {QStringLiteral("Media Size"), QStringLiteral("Format du papier")},
        {QStringLiteral("Page Size"), QStringLiteral("Format du papier")},
        {QStringLiteral("Paper Size"), QStringLiteral("Format du papier")},
        {QStringLiteral("Media Source"), QStringLiteral("Alimentation")},
        {QStringLiteral("Paper Source"), QStringLiteral("Alimentation")},
        {QStringLiteral("Media Type"), QStringLiteral("Type de papier")},
        {QStringLiteral("Paper Type"), QStringLiteral("Type de papier")},
        {QStringLiteral("Output Bin"), QStringLiteral("Bac de sortie")},
        {QStringLiteral("Output Order"), QStringLiteral("Ordre de sortie")},
        {QStringLiteral("Automatic"), QStringLiteral("Automatique")},
        {QStringLiteral("Auto"), QStringLiteral("Automatique")},
        {QStringLiteral("Default"), QStringLiteral("Par défaut")},
        {QStringLiteral("Plain Paper"), QStringLiteral("Papier ordinaire")},
        {QStringLiteral("Stationery"), QStringLiteral("Papier ordinaire")},
        {QStringLiteral("Main"), QStringLiteral("Bac principal")},
        {QStringLiteral("Main Tray"), QStringLiteral("Bac principal")},
        {QStringLiteral("Manual"), QStringLiteral("Manuelle")},
        {QStringLiteral("Manual Feed"), QStringLiteral("Alimentation manuelle")},
        {QStringLiteral("By-pass Tray"), QStringLiteral("Bac d'alimentation manuelle")},
        {QStringLiteral("Multipurpose Tray"), QStringLiteral("Bac multifonction")},
        {QStringLiteral("Face Down"), QStringLiteral("Face imprimée dessous")},
        {QStringLiteral("Face Up"), QStringLiteral("Face imprimée dessus")},
        {QStringLiteral("Envelope"), QStringLiteral("Enveloppe")},
        {QStringLiteral("Letter"), QStringLiteral("Lettre US")},
        {QStringLiteral("Legal"), QStringLiteral("Légal US")},
        {QStringLiteral("Custom"), QStringLiteral("Personnalisé")},
    };
    return texts;
}

// Qt's print support classes, by their translation contexts.
bool IsPrintDialogContext(const char* context) {
    // A null context is read as empty, which matches no prefix, so the translator stays out of it.
    const QByteArrayView name(context ? context : "");
    // This is a prefix test, so each class name that starts this way qualifies:
    // "QPrintPropertiesDialog" as well as "QPrintDialog", and "QCupsJobWidget" through "QCups".
    return name.startsWith("QPrint") || name.startsWith("QPageSetup") || name.startsWith("QCups") ||
           name.startsWith("QUnixPrint") || name.startsWith("QPPD");
}

// Has no catalogue file loaded; isEmpty is overridden to false because its answers come from
// FrenchTexts rather than from a loaded file.
class PrintDialogTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The disambiguation and the plural count are ignored, so a source text gets the same French
    // everywhere in these contexts. A null QString means this translator has no answer, and Qt
    // then tries its other translators or shows the source text.
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (!sourceText || !IsPrintDialogContext(context)) return QString();
        // Qt hands source texts as UTF-8 bytes; they are decoded before the lookup.
        return PrintDialogFrench(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

// The view is copied into a QString for the hash lookup. A text that is missing gives a null
// QString, which callers test with isNull. For example, "Duplex" gives "Recto verso", while
// "duplex" and "&Duplex" give null.
QString PrintDialogFrench(QStringView english) {
    const auto found = FrenchTexts().constFind(english.toString());
    return found == FrenchTexts().constEnd() ? QString() : *found;
}

void InstallPrintDialogFrench() {
    // The flag is set only after an installation. A call made before the application exists does
    // nothing and leaves the flag unset, so a later call still installs. The translator is a child
    // of the application, which therefore owns and deletes it.
    static bool installed = false;
    if (installed || !QCoreApplication::instance()) return;
    QCoreApplication::installTranslator(new PrintDialogTranslator(QCoreApplication::instance()));
    installed = true;
}

// Only children that exist at the time of the call are reached (findChildren searches
// recursively), so widgets created later keep their English. Calling it again on the same widget
// changes nothing further.
void TranslateDriverTexts(QWidget& widget) {
    for (QLabel* label : widget.findChildren<QLabel*>()) {
        if (const QString french = PrintDialogFrench(label->text()); !french.isNull())
            label->setText(french);
    }
    for (QGroupBox* group : widget.findChildren<QGroupBox*>()) {
        if (const QString french = PrintDialogFrench(group->title()); !french.isNull())
            group->setTitle(french);
    }
    // Only the shown item texts change. The items' data and the current index stay as they were.
    for (QComboBox* choices : widget.findChildren<QComboBox*>()) {
        for (int i = 0; i < choices->count(); ++i) {
            if (const QString french = PrintDialogFrench(choices->itemText(i)); !french.isNull())
                choices->setItemText(i, french);
        }
    }
}

}  // namespace kilovue
