/*
 * Wraps the widget file and print dialogs and builds the translated filter strings and dialog
 * specifications that the program asks for by filter type. The dialog methods open without a
 * parent and give an empty result when the user cancels; saveFileName also accepts a file as its
 * start and selects it. The filter helpers build entries of the form label (patterns);; so that
 * several can be joined. specFor then picks the caption, filter, start-folder rule and, for some
 * types, a key string for an Ov filter type.
 */
#include "app/filedialogs.h"

#include "core/appidentity.h"
#include "core/ov.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

QString WidgetFileDialogs::openFileName(const QString &caption, const QString &startDir,
                                        const QString &filter)
{
    return QFileDialog::getOpenFileName(nullptr, caption, startDir, filter);
}

QString WidgetFileDialogs::existingDirectory(const QString &caption, const QString &startDir)
{
    // ShowDirsOnly hides files, and DontResolveSymlinks keeps a linked folder's path as it was
    // chosen rather than its target.
    return QFileDialog::getExistingDirectory(
        nullptr, caption, startDir, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QStringList WidgetFileDialogs::openFileNames(const QString &caption, const QString &startDir,
                                             const QString &filter)
{
    return QFileDialog::getOpenFileNames(nullptr, caption, startDir, filter);
}

QString WidgetFileDialogs::saveFileName(const QString &caption, const QString &startDir,
                                        const QString &filter, const QString &defaultSuffix)
{
    // The start may name a file (the last one written): open its folder with it selected.
    const QFileInfo start(startDir);
    // For example, a start of /home/u/out/film.mp4 is no folder, so the dialog opens in
    // /home/u/out with film.mp4 selected; an empty start or an existing folder is used as it
    // stands.
    const bool folder = startDir.isEmpty() || start.isDir();
    QFileDialog dialog(nullptr, caption, folder ? startDir : start.absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!folder)
        dialog.selectFile(start.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool WidgetFileDialogs::choosePrinter(QPrinter &printer, const QString &caption)
{
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(caption);
    return dialog.exec() == QDialog::Accepted;
}

namespace FileFilters
{

namespace
{

QString ov(const char *text)
{
    return QCoreApplication::translate("Ov", text);
}

// Captions are translated in the MainWindow context and filter labels in the Ov context, matching
// the contexts their QT_TRANSLATE_NOOP markers record for extraction.
QString caption(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString entry(const QString &label, const QString &patterns)
{
    // Each entry ends in the ";;" separator so that entries can be appended one after another; an
    // All Files part appended last carries none.
    return label + QStringLiteral(" (") + patterns + QStringLiteral(");;");
}

} // namespace

QString projectFiles(bool withAllFiles)
{
    // With withAllFiles the .zox suffix is offered beside .zoxx, and an All Files choice follows.
    const QString patterns =
        withAllFiles ? QStringLiteral("*.zoxx *.zox") : QStringLiteral("*.zoxx");
    QString f = entry(QLatin1String(AppIdentity::ProductName) + QLatin1Char(' ') +
                          ov(QT_TRANSLATE_NOOP("Ov", "project files")),
                      patterns);
    if (withAllFiles)
        f += ov(QT_TRANSLATE_NOOP("Ov", "All Files")) + QStringLiteral(" (*)");
    return f;
}

QString videoFiles()
{
    return entry(ov(QT_TRANSLATE_NOOP("Ov", "Video files")),
                 QStringLiteral(" *.avi *.ogg *.ogv *.webm *.mp4 *.mpeg *.mov *.wmv *.mp4 *.mkv")) +
           entry(ov(QT_TRANSLATE_NOOP("Ov", "Audio files")), QStringLiteral("*.mp3"));
}

QString iccProfiles()
{
    return entry(ov(QT_TRANSLATE_NOOP("Ov", "ICC profiles")), QStringLiteral("*.icc *.icm"));
}

QString expoImages()
{
    return entry(ov(QT_TRANSLATE_NOOP("Ov", "Images")),
                 QStringLiteral("*.png *.jpg *.webp *.tiff"));
}

QString importImages()
{
    return entry(ov(QT_TRANSLATE_NOOP("Ov", "Images")),
                 QStringLiteral(" *.png *.jpg *.jpeg *.webp *.crw *.cr2 *.jfif"));
}

QString soundFiles()
{
    return entry(ov(QT_TRANSLATE_NOOP("Ov", "Sound files")),
                 QStringLiteral("*.wav *.flac *.mp3 *.ogg *.opus *.oga *.m4a *.aac")) +
           ov(QT_TRANSLATE_NOOP("Ov", "All Files")) + QStringLiteral(" (*)");
}

QString pdfFiles()
{
    return entry(ov(QT_TRANSLATE_NOOP("Ov", "PDF files")), QStringLiteral("*.pdf"));
}

FileDialogSpec specFor(int filterType)
{
    // The caption is built once because three cases share it; an unknown filter type falls back to
    // the project dialog with ProjectFolder as its start rule instead of ProjectFolderOrLast.
    const QString openProject = caption(QT_TRANSLATE_NOOP("MainWindow", "Open Project..."));
    switch (filterType) {
    case Ov::ProjectFilesFilter:
        return {openProject, projectFiles(true), FileDialogSpec::ProjectFolderOrLast, {}};
    case Ov::NewProjectFilesFilter:
        return {openProject, projectFiles(false), FileDialogSpec::ProjectFolderOrLast, {}};
    case Ov::VideoFilesFilter:
        return {caption(QT_TRANSLATE_NOOP("MainWindow", "Open Video...")), videoFiles(),
                FileDialogSpec::RememberedFile, QStringLiteral("lastvideodir")};
    case Ov::IccProfilesFilter:
        return {caption(QT_TRANSLATE_NOOP("MainWindow", "Open ICC Profile...")), iccProfiles(),
                FileDialogSpec::RememberedFile, QStringLiteral("lasticcpath")};
    case Ov::ExecudablesFilter:
        // No filter is given, so every file is listed for choosing the editor program, and neither
        // a start folder nor a key string is kept.
        return {caption(QT_TRANSLATE_NOOP("MainWindow", "Choose an external editor...")),
                QString(),
                FileDialogSpec::NoStartFolder,
                {}};
    case Ov::SoundFilesFilter:
        return {caption(QT_TRANSLATE_NOOP("MainWindow", "Import Sound...")), soundFiles(),
                FileDialogSpec::RememberedFile, QStringLiteral("lastsoundpath")};
    case Ov::ExpoImagesFilter:
        return {caption(QT_TRANSLATE_NOOP("MainWindow", "Open file...")), expoImages(),
                FileDialogSpec::RememberedFile, QStringLiteral("lastbackgrounddir")};
    default:
        return {openProject, projectFiles(true), FileDialogSpec::ProjectFolder, {}};
    }
}

} // namespace FileFilters
