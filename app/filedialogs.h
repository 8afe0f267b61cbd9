#pragma once
#include <QString>
#include <QStringList>

class QPrinter;

// The file dialogs (and the print dialog) the main window shows, behind one small interface so
// that tests (and any other caller without a user) can answer them instead of a modal dialog.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // The chosen file, or the empty text when the user cancels.
    virtual QString openFileName(const QString &caption, const QString &startDir,
                                 const QString &filter) = 0;
    // The chosen folder (symbolic links not resolved), or the empty text.
    virtual QString existingDirectory(const QString &caption, const QString &startDir) = 0;
    // Several files to open, or the empty list. A caller without a user chooses nothing.
    virtual QStringList openFileNames(const QString &caption, const QString &startDir,
                                      const QString &filter)
    {
        Q_UNUSED(caption) Q_UNUSED(startDir) Q_UNUSED(filter)
        return {};
    }
    // A file to write (`defaultSuffix` added to a name typed without one), or the empty text.
    virtual QString saveFileName(const QString &caption, const QString &startDir,
                                 const QString &filter, const QString &defaultSuffix)
    {
        Q_UNUSED(caption) Q_UNUSED(startDir) Q_UNUSED(filter) Q_UNUSED(defaultSuffix)
        return {};
    }
    // Lets the user choose and set up `printer` (set up by the caller with the paper size);
    // false when the user cancels. A caller without a user prints nothing.
    virtual bool choosePrinter(QPrinter &printer, const QString &caption)
    {
        Q_UNUSED(printer)
        Q_UNUSED(caption)
        return false;
    }
};

// The platform's own dialogs.
class WidgetFileDialogs : public FileDialogs
{
public:
    QString openFileName(const QString &caption, const QString &startDir,
                         const QString &filter) override;
    QString existingDirectory(const QString &caption, const QString &startDir) override;
    QStringList openFileNames(const QString &caption, const QString &startDir,
                              const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &startDir, const QString &filter,
                         const QString &defaultSuffix) override;
    bool choosePrinter(QPrinter &printer, const QString &caption) override;
};

// What an open-file dialog of one `Ov::FilesFilterTypes` looks like.
struct FileDialogSpec {
    enum StartFolder {
        ProjectFolderOrLast, // projDirPath, else the "lastprojdirpath" setting, else home + "/"
        ProjectFolder,       // projDirPath as it is
        RememberedFile,      // the setting under rememberKey (empty by default)
        NoStartFolder,
    };
    QString caption;
    QString filter;
    StartFolder start = ProjectFolderOrLast;
    // Setting that keeps the last chosen file of this type (empty: not remembered).
    QString rememberKey;
};

namespace FileFilters
{
// Filter texts: "label (patterns);;" per entry, labels translated in the context "Ov".
QString projectFiles(bool withAllFiles);
QString videoFiles();
QString iccProfiles();
QString expoImages();
QString importImages();
QString pdfFiles();
QString soundFiles();

FileDialogSpec specFor(int filterType);
} // namespace FileFilters
