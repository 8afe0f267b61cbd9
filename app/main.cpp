#include "core/appidentity.h"
#include "core/commandline.h"
#include "app/commandlineexport.h"
#include "core/ov.h"
#include "core/settingsfilecheck.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/terminationsignals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPixmap>
#include <QSettings>
#include <QSplashScreen>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QElapsedTimer startClock;
    startClock.start();

    // Help and version need no display: answer them before any window system is touched.
    QStringList rawArgs;
    for (int i = 0; i < argc; ++i)
        rawArgs.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine early = CommandLine::parse(rawArgs);
    if (early.action == CommandLine::Action::ShowHelp) {
        std::fputs(qPrintable(CommandLine::helpText()), stdout);
        return 0;
    }
    if (early.action == CommandLine::Action::ShowVersion) {
        std::printf("%s\n", qPrintable(CommandLine::versionText()));
        return 0;
    }
    // The exports run without a window and need no display, so their mistakes are told here
    // too (other mistakes wait until Qt has taken its own options, such as --platform).
    const bool exportAsked = rawArgs.contains(QStringLiteral("--export-webp"))
                             || rawArgs.contains(QStringLiteral("--export-sequence"))
                             || rawArgs.contains(QStringLiteral("--export-video"));
    if (early.action == CommandLine::Action::Error && exportAsked) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(early.error), qPrintable(CommandLine::helpText()));
        return 2;
    }
    if (early.action == CommandLine::Action::ExportWebp
        || early.action == CommandLine::Action::ExportSequence
        || early.action == CommandLine::Action::ExportVideo)
        return CommandLineExport::main(argc, argv, early);

    // Before the first thread and the first settings read: a settings file that would end the
    // program while it is read is moved aside, and the program starts with defaults.
    const QList<SettingsFileCheck::Rescue> rescued = SettingsFileCheck::rescue(
        SettingsFileCheck::userSettingsFiles(QLatin1String(AppIdentity::OrganisationName),
                                             QLatin1String(AppIdentity::ApplicationName)));
    for (const SettingsFileCheck::Rescue &r : rescued)
        std::fprintf(stderr, "%s\n", qPrintable(SettingsFileCheck::describe(r)));

    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        Startup::quietDebugLogging();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);
    app.setOrganizationName(QLatin1String(AppIdentity::OrganisationName));
    app.setApplicationName(QLatin1String(AppIdentity::ApplicationName));
    app.setApplicationVersion(CommandLine::versionText());
    app.setStyle(QStringLiteral("Fusion"));
    Startup::applyDialogLook(&app);

    const CommandLine cl = CommandLine::parse(app.arguments());
    if (cl.action == CommandLine::Action::Error) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(cl.error), qPrintable(CommandLine::helpText()));
        return 2;
    }
    CommandLine::setActiveCameraSource(cl.cameraSource);

    QSettings settings(QLatin1String(AppIdentity::OrganisationName),
                       QLatin1String(AppIdentity::ApplicationName));
    const QString locale =
        Startup::chooseLocale(QLocale::system().name(), settings.value(QStringLiteral("localename")));

    Startup::registerQmlTypes();

    const int dpiClass = screenDpiClass();
    QSplashScreen splash(QPixmap(Startup::splashPicturePath(dpiClass)), Qt::WindowStaysOnTopHint);
    if (!cl.quitAfterFirstFrame) {
        splash.show();
        app.processEvents();
    }

    // Adding (not replacing) keeps Qt's own plug-in folders with the image-format plug-ins.
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    app.processEvents();

    Startup::setInterfaceLanguage(&app, locale);

    int rc = 0;
    {
        MainWindow window(nullptr, cl.windowArguments(app.arguments().value(0)));
        for (const SettingsFileCheck::Rescue &r : rescued)
            emit window.appendMessage(Ov::FileMessage, Ov::Warning, SettingsFileCheck::describe(r));
        if (cl.quitAfterFirstFrame) {
            // A project named on the command line may still be loading at the first frame; the
            // window refuses to close while it loads, so the quit waits for the load to end.
            auto quitWhenIdle = [&window] {
                if (window.progressTotal() == 0)
                    window.quit(true);
            };
            QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&, quitWhenIdle] {
                std::printf("first-frame-ms %lld\n", static_cast<long long>(startClock.elapsed()));
                std::fflush(stdout);
                QObject::connect(&window, &MainWindow::progressTotalChanged, &app, quitWhenIdle);
                quitWhenIdle();
            }, Qt::SingleShotConnection);
        }
        // A polite kill ends the program as a forced quit does (a running export stops and
        // leaves nothing behind); should the window still refuse to close, the program ends.
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::received, &app, [&window](int) {
            window.quit(true);
            QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(1); });
        });
        window.show();
        QTimer::singleShot(1500, &splash, &QWidget::close);
        rc = app.exec();
    }
    return rc;
}
