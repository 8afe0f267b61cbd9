import QtQuick
import QtQuick.Controls as C
import UserGuide 1.0

// The user guide window: the table of contents on the left, the guide on the right and a search
// field above them. The guide, its sections and the matches come from UserGuide; this document
// only places them and scrolls the text to what was chosen. Esc closes the window (SubWindow).
Rectangle {
    id: docs
    objectName: "docsWindow"
    color: GlobalDarkestColor
    width: 1024
    height: 600

    // Shows `position` of the guide's text: a heading at the top of the page, a match wherever
    // it is already in view, otherwise a third of the way down.
    function showPosition(position, atTop) {
        var r = guideText.positionToRectangle(position)
        var y = r.y + guideText.y
        var top = page.contentY
        if (!atTop && y >= top && y + r.height <= top + page.height)
            return
        var wanted = atTop ? y - DefFontSizeMicro : y - page.height / 3
        page.contentY = Math.max(0, Math.min(wanted, page.contentHeight - page.height))
    }

    UserGuide {
        id: guide
        objectName: "userGuide"
        localeName: MainWindow.localeName
        onCurrentMatchChanged: {
            if (guide.currentMatch < 0) {
                guideText.deselect()
                return
            }
            guideText.select(guide.matchStart, guide.matchEnd)
            docs.showPosition(guide.matchStart, false)
        }
    }

    Shortcut {
        sequences: [StandardKey.Find]
        onActivated: {
            findInput.forceActiveFocus()
            findInput.selectAll()
        }
    }

    Rectangle {
        id: bar
        objectName: "docsBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: DefFontSizeNormal_x3
        color: GlobalDarkerColor
        Row {
            anchors { left: parent.left; leftMargin: DefFontSizeNormal; verticalCenter: parent.verticalCenter }
            spacing: DefFontSizeNormal
            Text {
                objectName: "docsTitle"
                anchors.verticalCenter: parent.verticalCenter
                color: controlsTextColor
                font.pixelSize: DefFontSizeBigger
                text: qsTr("User guide")
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: DefFontSizeNormal_x8 * 2
                height: DefFontSizeNormal_x2
                color: GlobalDarkestColor
                radius: 3
                border.color: findInput.activeFocus ? activeColor : GlobalDarkestColor
                TextInput {
                    id: findInput
                    objectName: "docsFind"
                    anchors { fill: parent; leftMargin: DefFontSizeMicro; rightMargin: DefFontSizeMicro }
                    verticalAlignment: TextInput.AlignVCenter
                    clip: true
                    color: activeColor
                    font.pixelSize: DefFontSizeNormal
                    selectByMouse: true
                    maximumLength: 200
                    onTextChanged: guide.query = text
                    Keys.onReturnPressed: (event) => {
                        if (event.modifiers & Qt.ShiftModifier)
                            guide.findPrevious()
                        else
                            guide.findNext()
                    }
                    Keys.onEnterPressed: (event) => {
                        if (event.modifiers & Qt.ShiftModifier)
                            guide.findPrevious()
                        else
                            guide.findNext()
                    }
                    KeyNavigation.tab: contents
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !findInput.text
                        color: defaultGrayColor
                        font.pixelSize: DefFontSizeNormal
                        text: qsTr("Find [Ctrl+F]")
                    }
                }
            }
            Text {
                objectName: "docsFindStatus"
                anchors.verticalCenter: parent.verticalCenter
                color: guide.query.trim() !== "" && guide.matchCount === 0 ? activeColor : controlsTextColor
                font.pixelSize: DefFontSizeSmaler
                text: guide.query.trim() === ""
                      ? qsTr("Return: next match, Shift+Return: previous")
                      : guide.matchCount === 0
                        ? qsTr("Not found")
                        : qsTr("Match %1 of %2").arg(guide.currentMatch + 1).arg(guide.matchCount)
            }
        }
    }

    ListView {
        id: contents
        objectName: "docsContents"
        anchors { left: parent.left; top: bar.bottom; bottom: parent.bottom
                  topMargin: DefFontSizeMicro; bottomMargin: DefFontSizeMicro }
        width: Math.max(DefFontSizeNormal * 16, docs.width / 4)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: guide.sections
        // The section whose text is at the top of the page, marked in the list.
        readonly property int shownSection:
            guide.sectionAt(guideText.positionAt(DefFontSizeNormal, page.contentY + DefFontSizeNormal))
        readonly property var matching: guide.matchingSections
        keyNavigationWraps: false
        KeyNavigation.tab: guideText
        Keys.onReturnPressed: docs.showPosition(guide.sections[currentIndex].position, true)
        Keys.onEnterPressed: docs.showPosition(guide.sections[currentIndex].position, true)
        C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
        delegate: Rectangle {
            required property var modelData
            required property int index
            objectName: "docsSection" + index
            width: contents.width - DefFontSizeMicro
            height: entry.height + DefFontSizeMicro
            color: contents.activeFocus && contents.currentIndex === index ? GlobalDarkerColor : "transparent"
            Text {
                id: entry
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                          leftMargin: DefFontSizeMicro + Math.max(0, modelData.level - 1) * DefFontSizeNormal
                          rightMargin: DefFontSizeMicro }
                wrapMode: Text.Wrap
                font.pixelSize: modelData.level <= 2 ? DefFontSizeNormal : DefFontSizeSmaler
                font.bold: modelData.level <= 2
                color: index === contents.shownSection ? activeColor
                       : contents.matching.indexOf(index) >= 0 ? LinkColor : controlsTextColor
                text: modelData.title
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    contents.currentIndex = index
                    docs.showPosition(modelData.position, true)
                }
            }
        }
    }

    Flickable {
        id: page
        objectName: "docsPage"
        anchors { left: contents.right; right: parent.right; top: bar.bottom; bottom: parent.bottom
                  leftMargin: DefFontSizeMicro }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: Math.max(width, guideText.contentWidth + guideText.leftPadding + guideText.rightPadding)
        contentHeight: guideText.height
        C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
        C.ScrollBar.horizontal: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
        TextEdit {
            id: guideText
            objectName: "docsText"
            width: page.width
            padding: DefFontSizeNormal
            rightPadding: DefFontSizeNormal_x2
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            persistentSelection: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.MarkdownText
            color: "#d0d0d0"
            selectionColor: activeColor
            selectedTextColor: "#000000"
            font.pixelSize: DefFontSizeNormal
            text: guide.markdown
            onTextChanged: guide.spaceParagraphs(textDocument, DefFontSizeNormal)
            Component.onCompleted: guide.spaceParagraphs(textDocument, DefFontSizeNormal)
            KeyNavigation.tab: findInput
            Keys.onPressed: (event) => {
                var step = DefFontSizeNormal_x3
                if (event.key === Qt.Key_Down || event.key === Qt.Key_Up
                        || event.key === Qt.Key_PageDown || event.key === Qt.Key_PageUp) {
                    var by = event.key === Qt.Key_Down ? step : event.key === Qt.Key_Up ? -step
                           : event.key === Qt.Key_PageDown ? page.height - step : step - page.height
                    page.contentY = Math.max(0, Math.min(page.contentY + by, page.contentHeight - page.height))
                    event.accepted = true
                }
            }
        }
    }
}
