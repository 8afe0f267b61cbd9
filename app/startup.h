#pragma once
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

class QApplication;
class QCoreApplication;
class QPalette;

// Start-up decisions that do not need a window: density class, interface locale, translators
// and the registration of the declarative types. main() runs them in order.
namespace Startup {

// Density class for a logical horizontal density: the largest candidate strictly below
// v = trunc(dpi / 96 * dpi), or 96.
int dpiClassForDensity(double logicalDpi);

// The interface locale: the stored "localename" when it is one of the supported locales,
// otherwise the system locale's name.
QString chooseLocale(const QString &systemLocaleName, const QVariant &storedLocaleName);

// Translation contexts in the order their translators are installed.
const QStringList &translationContexts();

// Installs one translator per context from ":/translation" whether or not its file exists;
// returns how many files were found.
int installTranslators(QCoreApplication *app, const QString &localeName);

// The locale whose words and formats match the interface: `localeName` when the program
// speaks its language (a translation was found, or the language is English, the language of
// the source texts, or the neutral "C"); otherwise English with the locale's territory, so that
// dates and numbers never mix a second language into an English interface.
QLocale interfaceLocale(const QString &localeName, bool translationFound);

// What start-up does for the interface language: installs the program's translators and Qt's
// own (dialog buttons, file dialogs) for `localeName`, and makes interfaceLocale() the default
// locale, so dates and numbers formatted through QLocale or Qt.locale() follow the language
// of the texts. Returns installTranslators()'s count.
int setInterfaceLanguage(QCoreApplication *app, const QString &localeName);

// Registers the enumeration holder, every item type and the meta-types the documents use.
// Safe to call more than once.
void registerQmlTypes();

QString splashPicturePath(int dpiClass);

// The program's own diagnostics (the "zv.*" logging categories) stay quiet in normal use; the
// rules of QT_LOGGING_RULES, which Qt applies after these, still turn them on.
void quietDebugLogging();

// The colours of the main window for the widget dialogs (file, message and print dialogs).
QPalette dialogPalette();

// Gives every widget dialog the window's dark palette and uses Qt's own dialogs, so that no
// light desktop dialog opens over the dark window. Call once the application object exists.
void applyDialogLook(QApplication *app);

} // namespace Startup

// Density class of the primary screen (96, 120, 144, 192, 240, 288, 384 or 480).
int screenDpiClass();
