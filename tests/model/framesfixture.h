#pragma once
// Helpers shared by the frames model tests: a loaded model with named frames, every model
// watched by QAbstractItemModelTester, and compact descriptions of the timeline to compare.
#include <QAbstractItemModelTester>
#include <QIdentityProxyModel>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <memory>

#include "core/ov.h"
#include "model/framesmodel.h"

namespace zvframes
{

// The frame roles are numbered by the program's own enumeration, and role 13 (the phase number,
// an int) is also Qt's SizeHintRole, whose value the tester requires to be a QSize. The tester
// therefore watches the model through a pass-through proxy that hides only that one role; every
// row insert, remove, move and data change still reaches it unchanged.
class TesterView : public QIdentityProxyModel
{
public:
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::SizeHintRole ? QVariant() : QIdentityProxyModel::data(index, role);
    }
};

struct Fixture {
    std::unique_ptr<FramesModel> model;
    std::unique_ptr<TesterView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // With `watchFilling` false the tester is attached once the frames are in: it walks the
    // whole model after every inserted row, so thousands of frames would take minutes.
    explicit Fixture(int frames = 0, bool loaded = true, bool watchFilling = true)
    {
        model = std::make_unique<FramesModel>();
        if (!watchFilling)
            fill(frames);
        view = std::make_unique<TesterView>();
        view->setSourceModel(model.get());
        tester = std::make_unique<QAbstractItemModelTester>(
            view.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (watchFilling)
            fill(frames);
        if (loaded)
            model->setLoaded(true);
    }
    ~Fixture()
    {
        tester.reset();
        view.reset();
        model.reset();
    }

    // Frames named "0".."n-1" in capFull, as a project reader would put them in.
    void fill(int n)
    {
        for (int i = 0; i < n; ++i) {
            const QString name = QString::number(model->framesCount());
            model->appendFrame({{QStringLiteral("capFull"), name},
                                {QStringLiteral("capTumb"), QStringLiteral("t") + name}},
                               false, model->framesCount(), false);
        }
    }
    FramesModel *operator->() const { return model.get(); }
};

inline QString capAt(const FramesModel &m, int row)
{
    return m.data(m.index(row), Ov::CapFull).toString();
}

// "0 1 2 ..." : the capFull names in order, the easiest way to state a timeline in a table.
inline QString names(const FramesModel &m)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << capAt(m, i);
    return out.join(QLatin1Char(' '));
}

inline QList<int> guids(const FramesModel &m)
{
    QList<int> out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.data(m.index(i), Ov::GUID).toInt();
    return out;
}

// Everything undo restores: order, identity and contents of every frame.
inline QStringList state(const FramesModel &m)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) {
        const QModelIndex at = m.index(i);
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(m.data(at, Ov::GUID).toInt())
                   .arg(m.data(at, Ov::CapFull).toString(), m.data(at, Ov::CapTumb).toString(),
                        m.data(at, Ov::RefFull).toString(), m.data(at, Ov::RefTumb).toString())
                   .arg(m.data(at, Ov::Mirrored).toBool())
                   .arg(m.data(at, Ov::PhaseNumber).toInt());
    }
    return out;
}

inline QList<int> selectedRows(const FramesModel &m)
{
    QList<int> out;
    for (int i = 0; i < m.rowCount(); ++i)
        if (m.data(m.index(i), Ov::Ingroup).toBool())
            out << i;
    return out;
}

// Waits until the running action (if any) has finished.
inline bool waitIdle(FramesModel &m, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&] { return m.currentAction() == Ov::ActNoAction; }, timeoutMs);
}

} // namespace zvframes
