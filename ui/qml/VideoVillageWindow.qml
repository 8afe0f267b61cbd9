import QtQuick

// Additional window; its working content arrives with the part that owns it.
Rectangle {
    color: GlobalDarkColor
    width: 1024
    height: 600
}
