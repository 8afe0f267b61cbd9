#include "app/exportreport.h"

#include "core/ov.h"
#include "core/trcontexts.h"

#include <QDir>

bool ExportReport::reports(int kind)
{
    return kind == Ov::RenderVideo || kind == Ov::ExportFrames || kind == Ov::ExportVideo;
}

ExportReport::Said ExportReport::describe(const Job &job)
{
    Said said;
    const QString where = QDir::toNativeSeparators(job.where);
    if (job.succeeded && job.written > 0 && !job.where.isEmpty()) {
        said.ok = true;
        said.level = Ov::Info;
        said.path = job.where;
        switch (job.kind) {
        case Ov::RenderVideo:
            said.text = MainWindowTr::tr("Animation of %1 frames written to %2")
                            .arg(job.written)
                            .arg(where);
            break;
        case Ov::ExportVideo:
            said.text =
                MainWindowTr::tr("Video of %1 frames written to %2").arg(job.written).arg(where);
            break;
        default:
            said.text = MainWindowTr::tr("%1 frames exported to %2").arg(job.written).arg(where);
            break;
        }
        return said;
    }
    if (job.succeeded && job.written == 0) {
        // A job that found nothing to do is no failure, but it must not look like one that
        // worked.
        said.level = Ov::Warning;
        said.text = MainWindowTr::tr("Nothing was exported: the range holds no frame to export");
        return said;
    }
    said.level = Ov::Error;
    // The job's own last error says why; it is a whole sentence already.
    if (!job.why.isEmpty())
        said.text = job.why;
    else if (job.kind == Ov::RenderVideo)
        said.text = MainWindowTr::tr("The animation was not made");
    else if (job.kind == Ov::ExportVideo)
        said.text = MainWindowTr::tr("The video was not made");
    else
        said.text = MainWindowTr::tr("The frames were not exported");
    // Pictures that did reach the folder before a failure are still there to be seen.
    if (job.kind == Ov::ExportFrames && job.written > 0 && !job.where.isEmpty()) {
        said.path = job.where;
        said.text = MainWindowTr::tr("%1 frames exported to %2, not all: %3")
                        .arg(job.written)
                        .arg(where, said.text);
    }
    return said;
}
