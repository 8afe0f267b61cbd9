#pragma once
#include <QList>
#include <QString>

#include "project/projectfile.h"

class FramesModel;
class QObject;
class WebcamGlobal;

// The project file's settings and frames mapped onto the program's objects: the global state,
// the frames model and the main window (each field names its owner and property). The main
// window's project host and the command-line exports share it, so a project means the same
// with or without a window. `window` may be null: its fields are then skipped.
namespace ProjectBinding
{

// Current values into `s`, so that what a file leaves out keeps its current value.
void collectSettings(ProjectFile::Settings &s, WebcamGlobal *global, FramesModel *frames,
                     QObject *window);
void applySettings(const ProjectFile::Document &doc, WebcamGlobal *global, FramesModel *frames,
                   QObject *window);
void applyProjectInfo(const ProjectFile::Settings &s, WebcamGlobal *global, FramesModel *frames,
                      QObject *window);
void appendFrames(FramesModel *model, const QList<ProjectFile::Frame> &frames, int from, int to);

// The file name of the project's animation: `stored` when the user chose one, otherwise the
// project's own name (from the project file's path), made safe for a file name.
QString animationName(const QString &stored, const QString &projectPath);

} // namespace ProjectBinding
