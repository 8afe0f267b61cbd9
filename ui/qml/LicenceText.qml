import QtQuick

// The program's licence and every library it is linked with, each with its licence.
Column {
    id: licences
    spacing: DefFontSizeNano
    Text {
        objectName: "programLicence"
        width: licences.width
        wrapMode: Text.Wrap
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("%1 is free software under the GNU General Public License, version 3 or later (%2).")
              .arg(MainWindow.appInfo.appName + " " + MainWindow.appInfo.appType)
              .arg(MainWindow.appInfo.licence)
    }
    Text {
        width: licences.width
        wrapMode: Text.Wrap
        color: controlsTextColor
        font.pixelSize: DefFontSizeSmaler
        text: qsTr("It is linked with these libraries, each under its own licence; the licence texts are installed with them:")
    }
    Repeater {
        objectName: "libraryList"
        model: MainWindow.appInfo.libraries
        delegate: Text {
            required property var modelData
            objectName: "library_" + modelData.name
            width: licences.width
            wrapMode: Text.Wrap
            color: controlsTextColor
            font.pixelSize: DefFontSizeSmaler
            text: "\u2022 " + modelData.name + (modelData.parts !== "" ? " (" + modelData.parts + ")" : "")
                  + " \u2014 " + modelData.licence
        }
    }
}
