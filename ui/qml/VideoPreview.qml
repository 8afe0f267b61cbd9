import QtQuick

// The video tab's player surface; the video tab is not offered in this edition.
Rectangle {
    color: GlobalDarkestColor
}
