#pragma once
// Small picture files checked in under tests/imaging/fixtures/ (written once by the
// make_fixtures.sh beside them): headers that declare far larger pictures than their data,
// and JPEGs stored in CMYK and YCCK.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace zvtest
{

inline QString pictureFixture(const QString &name)
{
    // The test run names the tests' source folder; run by hand, the header's own folder does.
    QString root = qEnvironmentVariable("ZV_TEST_DATA_DIR");
    if (root.isEmpty())
        root = QFileInfo(QStringLiteral(__FILE__)).absolutePath();
    return root + QStringLiteral("/imaging/fixtures/") + name;
}

inline QByteArray pictureFixtureBytes(const QString &name)
{
    QFile f(pictureFixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace zvtest
