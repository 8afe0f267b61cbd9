#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The size steps and the constants published to the interface documents. Pure functions, so
// the tables can be checked without a window.
namespace UiConstants {

struct SizeStep {
    int step = 1;
    int normal = 13; // E: base size from which every size constant derives
    int small = 11;  // S
};

SizeStep sizeStep(int step);

// The automatic step for a density class (used when no usable "fontsize" is stored).
int stepForDpiClass(int dpiClass);

// A stored "fontsize" is usable when it reads as a whole number from 0 to 8. INI settings hand
// every value back as text, so this converts and validates rather than testing the type.
bool parseStoredFontSize(const QVariant &stored, int *step);

enum class Scope { MainWindow, SubWindow };

using NamedValues = QList<QPair<QString, QVariant>>;

// Every constant that a window publishes to its documents, in publishing order. The main
// window gets the whole set; additional windows the subset they use, with DialogWidth 520.
NamedValues constants(const SizeStep &size, Scope scope, int timelineScale = 100, int winId = 0,
                      bool soundsAvailable = true);

double dpiScale(const SizeStep &size);

} // namespace UiConstants
