import QtQuick
import QtTest
import OsSpecific 1.0

// Loaded by the install test from the installed plug-in folder only.
TestCase {
    name: "InstalledModule"
    function test_deviceListLoads() {
        var watcher = Qt.createQmlObject("import OsSpecific 1.0; OsSpecific {}", this, "installed")
        verify(watcher !== null)
        watcher.destroy()
    }
}
