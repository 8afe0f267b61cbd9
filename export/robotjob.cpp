/*
 * Maps each job kind that has a label to its translated progress-bar text; any other kind yields
 * an empty string.
 */
#include "export/robotjob.h"

#include "core/trcontexts.h"

QString RobotJob::label(int kind)
{
    switch (kind) {
    case Ov::RenderVideo:
        return MovaRobotTr::tr("Encoding");
    case Ov::GenThumbnails:
        return MovaRobotTr::tr("Import images");
    case Ov::ExportFrames:
        return MovaRobotTr::tr("Export images");
    case Ov::UpdateFromRAWs:
        return MovaRobotTr::tr("Update images");
    case Ov::ExportVideo:
        return MovaRobotTr::tr("Export video");
    default:
        return {};
    }
}
