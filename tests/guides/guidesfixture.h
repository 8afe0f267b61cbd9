#pragma once
// Helpers shared by the guide-path tests: a model watched by QAbstractItemModelTester, points
// described compactly, and a check that no coordinate is anything but a finite number.
#include <QAbstractItemModelTester>
#include <QIdentityProxyModel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

#include "guides/curves.h"
#include "guides/mpathpoint.h"

namespace zvguides {

// The point roles are numbered from 0 by the program's own enumeration and so meet Qt's item
// roles whose values the tester checks by type: 6 (font), 7 (alignment), 8 (background),
// 10 (check state) and 13 (size hint). The tester watches through a pass-through proxy that
// hides only those; every insert, remove, reset and data change reaches it unchanged.
class TesterView : public QIdentityProxyModel
{
public:
    QVariant data(const QModelIndex &index, int role) const override
    {
        switch (role) {
        case Qt::FontRole:
        case Qt::TextAlignmentRole:
        case Qt::BackgroundRole:
        case Qt::CheckStateRole:
        case Qt::SizeHintRole: return {};
        default: return QIdentityProxyModel::data(index, role);
        }
    }
};

struct Fixture
{
    std::unique_ptr<Curves> model;
    std::unique_ptr<TesterView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // A loaded, empty model on a known canvas (the reference adopts it).
    explicit Fixture(double canvasW = 640, double canvasH = 360)
    {
        model = std::make_unique<Curves>();
        view = std::make_unique<TesterView>();
        view->setSourceModel(model.get());
        tester = std::make_unique<QAbstractItemModelTester>(
            view.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (canvasW > 0) {
            model->setCanvasWidth(canvasW);
            model->setCanvasHeight(canvasH);
        }
        model->resetForProject(); // loaded, empty, reference = canvas
    }
    ~Fixture()
    {
        tester.reset();
        view.reset();
        model.reset();
    }
    Curves *operator->() const { return model.get(); }

    // Waits until no background job runs and no view-size step is pending.
    bool settle(int timeoutMs = 10000) const
    {
        return QTest::qWaitFor([this] { return !model->operationRunning() && !model->busy(); },
                               timeoutMs);
    }
};

inline MPathPoint pointAt(const Curves &m, int row)
{
    const QVariantMap v = m.get(row);
    MPathPoint p;
    p.id = v.value(QStringLiteral("id")).toInt();
    p.guid = v.value(QStringLiteral("guid")).toInt();
    for (int i = 0; i < 6; ++i)
        p.v[size_t(i)] = v.value(QStringLiteral("v%1").arg(i + 1)).toDouble();
    p.x = v.value(QStringLiteral("x")).toDouble();
    p.y = v.value(QStringLiteral("y")).toDouble();
    p.ingroup = v.value(QStringLiteral("ingroup")).toBool();
    return p;
}

// "kind:v1,v2,v3,v4,v5,v6" per point, numbers in %g form: tables compare these.
inline QString describe(const MPathPoint &p)
{
    QStringList values;
    for (double c : p.v)
        values << QString::number(c, 'g', 6);
    return QString::number(p.id) + u':' + values.join(u',');
}

inline QStringList describe(const QList<MPathPoint> &points)
{
    QStringList out;
    for (const MPathPoint &p : points)
        out << describe(p);
    return out;
}

inline QStringList describe(const Curves &m)
{
    QStringList out;
    for (int row = 0; row < m.rowCount(); ++row)
        out << describe(pointAt(m, row));
    return out;
}

inline bool allFinite(const QList<MPathPoint> &points)
{
    for (const MPathPoint &p : points) {
        for (double c : p.v)
            if (!std::isfinite(c))
                return false;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    return true;
}

} // namespace zvguides
