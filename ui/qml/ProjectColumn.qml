import QtQuick
import QtQuick.Controls.Basic as C
import Ov 1.0
import "controls"

// The main control column: project commands. Save is offered only for a changed project. Where
// the window is too low for all of them (its smallest size), the column scrolls, so every command
// stays within reach.
Rectangle {
    id: column
    // The width the widest label needs, so no command is cut in any language.
    readonly property real neededWidth: {
        var widest = 0
        for (var i = 0; i < commands.children.length; ++i)
            widest = Math.max(widest, commands.children[i].implicitWidth)
        return widest + DefFontSizeMicro * 2
    }
    color: GlobalDarkerColor
    clip: true
    Flickable {
        objectName: "projectColumnFlick"
        anchors { fill: parent; margins: DefFontSizeMicro }
        contentHeight: commands.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
        Column {
            id: commands
            width: parent.width
            spacing: DefFontSizeMicro
            ZButton {
                objectName: "newProjectButton"
                width: parent.width
                text: qsTr("New")
                toolTip: qsTr("New project [Ctrl+N]")
                onClicked: root.newProject()
            }
            ZButton {
                objectName: "openProjectButton"
                width: parent.width
                text: qsTr("Open")
                toolTip: qsTr("Open project [Ctrl+O]")
                onClicked: root.openProject("")
            }
            ZButton {
                objectName: "saveProjectButton"
                width: parent.width
                text: qsTr("Save")
                toolTip: qsTr("Save project [Ctrl+S]")
                enabled: MainWindow.projectLoaded && WebcamGlobal.projectChanged
                onClicked: root.saveProject(Ov.SaveProject)
            }
            ZButton {
                width: parent.width
                text: qsTr("Save as")
                toolTip: qsTr("Save project as")
                enabled: MainWindow.projectLoaded
                onClicked: root.saveProjectAs()
            }
            ZButton {
                objectName: "cleanupProjectButton"
                width: parent.width
                text: qsTr("Clean up")
                toolTip: qsTr("Save the project and remove the pictures no frame uses")
                enabled: MainWindow.projectLoaded && MainWindow.currentThreadOperation === Ov.ONoOperation
                onClicked: root.openDialog("CleanupConfirmDialog.qml")
            }
            ZButton {
                width: parent.width
                text: qsTr("Recent")
                toolTip: qsTr("Recent projects [F3]")
                onClicked: root.openDialog("LastProjects.qml")
            }
            ZButton {
                width: parent.width
                text: qsTr("Browse")
                toolTip: qsTr("Project folder")
                enabled: MainWindow.projectLoaded
                onClicked: root.openDialog("ProjectBrowser.qml")
            }
            ZButton {
                objectName: "columnExposureSheet"
                width: parent.width
                text: qsTr("Exposure sheet")
                toolTip: qsTr("Save the exposure sheet as PDF")
                enabled: MainWindow.projectLoaded && FramesModel.framesCount > 0
                onClicked: root.writeExposureSheet()
            }
            ZButton {
                objectName: "columnPrintSheet"
                width: parent.width
                text: qsTr("Print sheet")
                toolTip: qsTr("Print the exposure sheet")
                enabled: MainWindow.projectLoaded && FramesModel.framesCount > 0
                onClicked: root.printExposureSheet()
            }
            ZButton {
                width: parent.width
                text: qsTr("Frame size")
                toolTip: qsTr("Project presets")
                enabled: MainWindow.projectLoaded
                onClicked: WebcamGlobal.showProjectPresets()
            }
            ZButton {
                width: parent.width
                text: qsTr("Settings")
                toolTip: qsTr("Preferences [P, F12]")
                onClicked: root.openDialog("PropertiesDialog.qml")
            }
            ZButton {
                objectName: "aboutButton"
                width: parent.width
                text: qsTr("About")
                onClicked: root.openDialog("About.qml")
            }
        }
    }
}
