// The main window's door to the settings and the file system: each invokable hands over to the
// unit that does the work (settingsstore, fileutils, textutils, filedialogs, shellintegration,
// externaleditor), which worker threads call directly.
#include "app/mainwindow.h"

#include "app/externaleditor.h"
#include "app/shellintegration.h"
#include "core/fileutils.h"
#include "core/ov.h"
#include "core/settingsstore.h"
#include "core/textutils.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QUrl>

// Debug output of this file goes under this category: a failed search for a default editor, or a
// configured editor that cannot be found.
Q_LOGGING_CATEGORY(lcMainSettings, "zv.mainwindow.settings")

// ---- settings ----

// The documents write often (the recent-projects entry after every shot): their writes go to the
// settings writer, whose disk syncs never hold the window. Reads wait for the queued writes.

QVariant MainWindow::getSetting(const QString &param, const QVariant &defval)
{
    // Reads run at once through settings() on the calling thread, while every change below is
    // handed to m_settingsWriter as a lambda.
    return SettingsStore::getSetting(settings(), param, defval);
}

void MainWindow::addSetting(const QString &param, const QVariant &value)
{
    // The value is converted by plainValue before capture, on the calling thread, and param and
    // value are captured by value, because the lambda runs later, when the caller's references may
    // be gone.
    m_settingsWriter->write([param, value = SettingsStore::plainValue(value)](QSettings &s) {
        SettingsStore::addSetting(s, param, value);
    });
}

void MainWindow::setGroupSetting(const QString &groupName, const QString &mykey,
                                 const QVariant &value)
{
    // Same pattern as addSetting: group, key and converted value are all captured by value for the
    // deferred write.
    m_settingsWriter->write(
        [groupName, mykey, value = SettingsStore::plainValue(value)](QSettings &s) {
            SettingsStore::setGroupSetting(s, groupName, mykey, value);
        });
}

void MainWindow::clearGroupSetting(const QString &groupName)
{
    m_settingsWriter->write(
        [groupName](QSettings &s) { SettingsStore::clearGroupSetting(s, groupName); });
}

QVariantMap MainWindow::getGroupSetting(const QString &groupName)
{
    // Group reads, like getSetting, go straight to settings() rather than through the writer.
    return SettingsStore::getGroupSetting(settings(), groupName);
}

void MainWindow::clearSetting(const QString &mykey)
{
    m_settingsWriter->write([mykey](QSettings &s) { SettingsStore::clearSetting(s, mykey); });
}

void MainWindow::clearSettings()
{
    // Even clearing everything goes through the writer like every other change, never directly to
    // settings().
    m_settingsWriter->write([](QSettings &s) { SettingsStore::clearSettings(s); });
}

// ---- dialogs ----

void MainWindow::setFileDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    // A null argument installs the widget-based dialogs, so this setter never leaves m_fileDialogs
    // null, and the dialog methods below call it without a check.
    m_fileDialogs = dialogs ? std::move(dialogs) : std::make_unique<WidgetFileDialogs>();
}

QString MainWindow::openFileDialog(int filterType)
{
    // The filter type alone decides caption, filter, the starting-folder rule and an optional
    // remember key.
    const FileDialogSpec dialog = FileFilters::specFor(filterType);
    QString startDir;
    // With ProjectFolderOrLast and no project open, the start is lastprojdirpath when it holds a
    // non-empty string; a missing, empty or non-string value gives the home folder with a trailing
    // slash.
    switch (dialog.start) {
    case FileDialogSpec::ProjectFolderOrLast:
        startDir = m_projDirPath;
        if (startDir.isEmpty()) {
            const QVariant last = settings().value(QStringLiteral("lastprojdirpath"));
            startDir = last.typeId() == QMetaType::QString && !last.toString().isEmpty()
                           ? last.toString()
                           : QDir::homePath() + QLatin1Char('/');
        }
        break;
    case FileDialogSpec::ProjectFolder:
        startDir = m_projDirPath;
        break;
    // The start is whatever path was stored under the spec's own key, which is written after each
    // successful choice below; a missing key gives an empty start.
    case FileDialogSpec::RememberedFile:
        startDir = settings().value(dialog.rememberKey).toString();
        break;
    // startDir stays empty and is passed on as is.
    case FileDialogSpec::NoStartFolder:
        break;
    }

    const QString chosen = m_fileDialogs->openFileName(dialog.caption, startDir, dialog.filter);
    // An empty result is a cancel: any pending after-confirm action is cleared with it, and
    // m_global is checked first because it may be null.
    if (chosen.isEmpty()) {
        if (m_global && m_global->afterConfirmAction() != Ov::NoAfterConfirmAction)
            m_global->setAfterConfirmAction(Ov::NoAfterConfirmAction);
        return QString();
    }
    // Only specs with a remember key store the chosen file's absolute path; a RememberedFile spec
    // opens there next time.
    if (!dialog.rememberKey.isEmpty())
        settings().setValue(dialog.rememberKey, QFileInfo(chosen).absoluteFilePath());
    return chosen;
}

void MainWindow::selectFolderDialog()
{
    // The export folder belongs to the shared state; it is reached by property name so this
    // file does not depend on that object's header beyond QObject.
    QString start = m_global ? m_global->property("exportPath").toString() : QString();
    // With no export folder set, or without m_global, the dialog opens in the user's documents
    // folder.
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString folder = m_fileDialogs->existingDirectory(tr("Select output folder"), start);
    if (folder.isEmpty())
        return;
    // cleanPath drops a trailing slash except on the root, so exactly one is added back:
    // "/home/u/out/../clips" becomes "/home/u/clips/", and "/" stays "/" rather than "//".
    folder = QDir::cleanPath(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (m_global)
        m_global->setProperty("exportPath", folder);
}

// ---- information ----

QVariantMap MainWindow::fileInfo(const QString &path, bool isImage)
{
    return FileUtils::fileInfo(path, isImage);
}

QVariantMap MainWindow::urlInfo(const QString &path)
{
    return FileUtils::urlInfo(path);
}

QVariantMap MainWindow::projectDirInfo(const QString &takeThisProjectPath)
{
    // An empty argument means the open project's content folder; any other path goes through
    // FileUtils::localPath first. m_projPath is passed in both cases.
    const QString root = takeThisProjectPath.isEmpty() ? m_projContntDirPath
                                                       : FileUtils::localPath(takeThisProjectPath);
    return FileUtils::projectDirInfo(root, m_projPath);
}

QVariantList MainWindow::listDir(const QString &path, int ftype)
{
    return FileUtils::listDir(path, ftype);
}

bool MainWindow::fileExists(const QString &path)
{
    return FileUtils::fileExists(path);
}

// ---- texts ----

QString MainWindow::cleanStr(const QString &str, bool isFilename, bool removeSeparators)
{
    return TextUtils::cleanStr(str, isFilename, removeSeparators);
}

QString MainWindow::formatNumber(int value, int size)
{
    return TextUtils::formatNumber(value, size);
}

QString MainWindow::formatSetOfNumbers(const QVariantList &vlist, const QString &separator,
                                       int size)
{
    return TextUtils::formatSetOfNumbers(vlist, separator, size);
}

bool MainWindow::strContains(const QString &string, const QString &subString)
{
    return TextUtils::strContains(string, subString);
}

bool MainWindow::stringEndsWith(const QString &str, const QString &substr)
{
    return TextUtils::stringEndsWith(str, substr);
}

// ---- files and shell ----

void MainWindow::deleteFile(const QString &path)
{
    // The path goes through localPath before removal, as in startWithExternalEditor.
    FileUtils::removeFile(FileUtils::localPath(path));
}

void MainWindow::showInGraphicalShell(const QString &pathIn)
{
    ShellIntegration::showInGraphicalShell(pathIn, this);
}

bool MainWindow::openUrlExternally(const QString &str)
{
    return ShellIntegration::openUrlExternally(str);
}

void MainWindow::openInDefaultBrowser(const QString &path)
{
    ShellIntegration::openInDefaultBrowser(path);
}

// ---- external editor ----

QString MainWindow::externalEditorName() const
{
    const QString name = ExternalEditor::displayName(m_externalEditor);
    // An unset or unnamed editor falls back to a translated generic phrase, so the interface
    // always has a name to show.
    return name.isEmpty() ? tr("a default external editor") : name;
}

bool MainWindow::acceptExternalEditor(const QString &path)
{
    // The current editor is rejected too, so choosing the same program again writes nothing and
    // emits no change signal.
    if (!ExternalEditor::isUsableProgram(path) || path == m_externalEditor)
        return false;
    // Member, stored setting and both notify signals change together; removeExternalEditor keeps
    // the same order.
    m_externalEditor = path;
    settings().setValue(QStringLiteral("exteditorpath"), path);
    emit externalEditorChanged();
    emit externalEditorNameChanged();
    return true;
}

void MainWindow::setExternalEditor()
{
    // A cancelled dialog gives an empty string, which acceptExternalEditor judges like any other
    // path.
    acceptExternalEditor(openFileDialog(Ov::ExecudablesFilter));
}

void MainWindow::setDefExternalEditor()
{
    const QString editor = ExternalEditor::findDefaultEditor();
    if (editor.isEmpty()) {
        qCDebug(lcMainSettings) << "No default external editor found among"
                                << ExternalEditor::defaultCandidates();
        return;
    }
    acceptExternalEditor(editor);
}

void MainWindow::removeExternalEditor()
{
    // With no editor set, nothing is written and no signal fires.
    if (m_externalEditor.isEmpty())
        return;
    m_externalEditor.clear();
    // An empty string is stored rather than the key being removed, so later reads of exteditorpath
    // give an empty editor path.
    settings().setValue(QStringLiteral("exteditorpath"), QString());
    emit externalEditorChanged();
    emit externalEditorNameChanged();
}

void MainWindow::startWithExternalEditor(const QString &pathIn)
{
    const QString path = FileUtils::localPath(pathIn);
    // The editor comes from the stored setting, not from m_externalEditor; acceptExternalEditor
    // and removeExternalEditor always change both together.
    const QString editor = settings().value(QStringLiteral("exteditorpath")).toString();
    // Each of the three failures is reported through setErrorString with level 1; only NoEditor
    // has a fallback.
    switch (ExternalEditor::start(editor, path)) {
    case ExternalEditor::Started:
        return;
    case ExternalEditor::FileMissing:
        setErrorString(tr("Cannot find file to open %1").arg(path), 1);
        return;
    case ExternalEditor::FileUnreadable:
        setErrorString(tr("File is not readable %1").arg(path), 1);
        return;
    case ExternalEditor::StartFailed:
        setErrorString(tr("Unable to start %1").arg(editor), 1);
        return;
    case ExternalEditor::NoEditor:
        qCDebug(lcMainSettings).noquote()
            << QStringLiteral("External programm not found %1").arg(editor);
        // Without an editor, the file is opened with the system's default handler instead, but
        // only when a path was given.
        if (!path.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        return;
    }
}
