#pragma once

#include <QCoreApplication>

// Code that is not a member of the class whose texts it writes still translates them in that
// class's context, where the installed translators look for them. These holders carry the
// context in a form lupdate reads, so `MainWindowTr::tr("...")` is filed under "MainWindow"
// (a free helper around QCoreApplication::translate would hide the text from lupdate).
struct MainWindowTr {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

struct MovaRobotTr {
    Q_DECLARE_TR_FUNCTIONS(MovaRobot)
};

struct WebCamLiveViewThreadTr {
    Q_DECLARE_TR_FUNCTIONS(WebCamLiveViewThread)
};
