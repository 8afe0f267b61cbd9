#pragma once
#include <QString>

// The open project's folders, readable from any thread by parts that have no main window at
// hand (preview loader, filters, job worker). The project layer writes them on the GUI thread
// whenever the project folder changes; readers get a consistent copy.
namespace CurrentProject {

struct Folders
{
    QString content, captured, reference, background, extracted;
};

Folders folders();
void setFolders(const Folders &folders);

inline QString contentDir() { return folders().content; }
inline QString capturedDir() { return folders().captured; }
inline QString referenceDir() { return folders().reference; }
inline QString backgroundDir() { return folders().background; }
inline QString extractedDir() { return folders().extracted; }

} // namespace CurrentProject
