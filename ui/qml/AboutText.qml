import QtQuick

// The program's name, version and build, shared by the about dialog and the preferences.
Column {
    spacing: DefFontSizeMicro
    Text {
        width: parent.width
        color: activeColor
        font.pixelSize: DefFontSizeBigger
        text: MainWindow.appInfo.appName + " " + MainWindow.appInfo.appType
    }
    Text {
        objectName: "aboutVersion"
        width: parent.width
        wrapMode: Text.Wrap
        color: controlsTextColor
        font.pixelSize: DefFontSizeNormal
        // The whole version, as the title bar and --version say it.
        text: qsTr("Version %1, built %2").arg(MainWindow.appInfo.fullVersion)
              .arg(String(MainWindow.appInfo.buildDate).replace(/_/g, "."))
              + "\n" + qsTr("Qt %1, OpenCV %2").arg(MainWindow.appInfo.qtVersion).arg(MainWindow.appInfo.openCV)
              + "\n" + MainWindow.appInfo.vendorName
    }
}
