import QtQuick

// Shown while the main window is torn down, so no binding outlives the objects it reads.
Item {}
