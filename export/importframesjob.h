#pragma once
#include <QVariantMap>

#include <functional>

#include "import/pictureimportjob.h"
#include "export/robotjob.h"

// The import job kinds of the worker: pictures brought in as frames (Ov::GenThumbnails), and
// frames developed again from their RAW files (Ov::UpdateFromRAWs). The per-file work is
// PictureImportJob's; this class fits it into the job protocol (start, progress, stop,
// messages). The frames leave through `sink`, on the job's thread.
class ImportFramesJob : public RobotJob
{
public:
    using FrameSink = std::function<void(const QVariantMap &record, int index, bool inProject)>;

    ImportFramesJob(const PictureImportJob::Request &request, int kind, FrameSink sink);

    void run(JobSession &session) override;

private:
    PictureImportJob::Request m_request;
    int m_kind;
    FrameSink m_sink;
};
