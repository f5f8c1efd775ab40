#include "startup.h"

#include "account/csavedpassword.h"
#include "account/csecretservicevalues.h"
#include "app/cmainwindow.h"
#include "automated_tests/catm.h"
#include "camera/cdevicedescription.h"
#include "core/buildconstants.h"
#include "core/cgivenupthreads.h"
#include "core/clogger.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "core/csignalhelper.h"
#include "core/csingleapplication.h"
#include "core/cxerrorhandler.h"
#include "core/czirko.h"
#include "core/startuphelpers.h"
#include "core/trace.h"
#include "network/contract.h"
#include "network/cteam.h"
#include "network/ctask.h"
#include "network/sessionid.h"
#include "notifications/cabstractreminder.h"
#include "notifications/cresourcemanager.h"
#include "screensnap/cscreensnap.h"
#include "shared/ccaretrest.h"
#include "tasks/cpreviousmemosmodel.h"
#include "teamroom/cmessageedit.h"
#include "teamroom/crosternotification.h"
#include "teamroom/quickrendering.h"
#include "xmpp/xmppmetatypes.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QTextCodec>
#include <csignal>

void registerMetaTypes()
{
    qRegisterMetaTypeStreamOperators<CAbstractReminder::ReminderType>("CAbstractReminder::ReminderType");
    CPreviousMemosModel::registerMetaType();
    qRegisterMetaTypeStreamOperators<CTask>("CTask");
    qRegisterMetaTypeStreamOperators<CTeam>("CTeam");
    qRegisterMetaTypeStreamOperators<CDeviceDescription>("CDeviceDescription");
    qRegisterMetaTypeStreamOperators<CRosterNotificationPair>("QPair<QString,CRosterNotification>");
    qRegisterMetaTypeStreamOperators<Contract>("Contract");
    SessionId::registerMetaType();
    Xmpp::registerMetaTypes();
    CScreensnap::registerMetaTypes();
    CMessageEdit::registerMetaType();
}

// The beta flag always follows the embedded defaults: the view stores it, and
// the store then keeps it out of the user's file because it equals the default.
static void copyBetaFlag()
{
    QSettings defaults(ConfigV2::defaultsFileName(), QSettings::IniFormat);
    const bool isBeta = defaults.value(QStringLiteral("Zirko/isBeta")).toBool();
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    settings.setValue(QStringLiteral("isBeta"), isBeta);
    settings.endGroup();
}

// The start-up line reaches the log file even when logging is off.
static void writeStartupLine(CLogger *logger)
{
    const int oldType = logger->type();
    const QString line = Startup::startupLine(oldType);
    if (oldType != 0)
        logger->setType(0);
    qDebug() << qPrintable(line);
    if (oldType != 0)
        logger->setType(oldType);
    logger->updateSizes(true);
}

// The toolkit takes "--style" and its value out of the arguments it keeps,
// so the value is read from the command line as given.
static QString styleOption(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--style") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return QString();
}

// A start that ends early: nothing of ours is left to wait for, only the
// toolkit's as the application object goes (a host lookup that gets no
// answer), which may take the end only a moment past its bound; the process
// then ends with exitCode.
static void endWithinBound(int exitCode)
{
    CGivenUpThreads::beginEnd(exitCode);
    CGivenUpThreads::enforceEnd();
}

int submain(int argc, char **argv)
{
    // Until the log takes over, the terminal shows only warnings and errors.
    CLogger::holdEarlyMessages();
    const QString style = styleOption(argc, argv);
    // With the tile's scenes drawn in software nothing draws with OpenGL:
    // the windows then need no OpenGL set-up, which is most of the start-up
    // where OpenGL is Mesa's software driver.
    const bool withoutOpenGl =
        QuickRendering::chooseSoftwareScenes() && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (withoutOpenGl)
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    CSingleApplication app(argc, argv);
    // The automation runner of "--automated-test"; the application owns it.
    new CATM(app.automatedTestScript(), &app);
    QApplication::setAttribute(Qt::AA_NativeWindows);
    registerMetaTypes();

    const QStringList arguments = QCoreApplication::arguments();
    CLogger *logger = CLogger::instance();
    const QString configFolder = optionValue(arguments, QStringLiteral("--config"));
    // The store reads its folder once, on the first view.
    if (!configFolder.isEmpty())
        ConfigV2::set_path2files(configFolder);
    logger->readSettings(optionValue(arguments, QStringLiteral("--log")));
    logger->grabStdStreams();

    // Errors of X requests are logged, never fatal.
    auto *xErrorHandler = new CXerrorHandler();
    xErrorHandler->setHandleXErrors(true);

    CSignalHelper *signalHelper = CSignalHelper::instance();
    for (int sig : {SIGSEGV, SIGABRT, SIGQUIT, SIGHUP})
        signalHelper->installHandler(sig);
    const bool sigpipeIgnored = signalHelper->ignoreSignal(SIGPIPE);
    qDebug() << Z_FUNC << ": ignore SIGPIPE = " << sigpipeIgnored;
    qDebug() << Z_FUNC << ": args =" << arguments;

    if (!arguments.contains(QStringLiteral("--disable-singleton"))) {
        switch (app.becomeInstanceOrHandOver(QStringLiteral("Hello, i am Zirko Team"))) {
        case CSingleApplication::HandedOver:
            endWithinBound(0);
            delete xErrorHandler;
            return 0;
        case CSingleApplication::NoAnswer:
            // A second tracker on the same account is worse than no start.
            qWarning() << Z_FUNC << ": the running instance does not answer, this start ends";
            endWithinBound(1);
            delete xErrorHandler;
            return 1;
        case CSingleApplication::Instance:
            app.initialize();
            break;
        }
    }

    registerEventTypes();

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QCoreApplication::setApplicationName(QStringLiteral("Zirko Team"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zirko"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zirko.example.com"));
    QCoreApplication::setApplicationVersion(BuildConstants::applicationVersion());
    QApplication::setQuitOnLastWindowClosed(false);

    CZirko::createLocations();
    copyBetaFlag();
    // A network block of a scripted run that was killed would break every
    // request of this ordinary run.
    if (app.automatedTestScript().isEmpty())
        CATM::clearLeftoverNetworkBlock();
    writeStartupLine(logger);

    qDebug() << "submain: checkConfig(" << configFolder << ");";
    CZirko::checkConfig(configFolder);
    auto *mainWindow = new CMainWindow;
    app.setActivationWindow(mainWindow);
    // SIGQUIT ends the program through the ordinary exit path.
    QObject::connect(signalHelper, &CSignalHelper::bang_exit, mainWindow, qOverload<>(&CMainWindow::exit));
    qDebug() << Z_FUNC << ": args =" << arguments;
    CMainWindow::setupApplicationStyle(style);
    new CCaretRest(CCaretRest::DefaultRestMs, &app);
    const bool shown = !mainWindow->startMinimized();
    if (shown)
        mainWindow->show();
    // Read with the first window, made by now; the programs we start (the
    // browser, the mail client) get the user's own environment.
    if (withoutOpenGl)
        qunsetenv("QT_XCB_GL_INTEGRATION");
    // Nothing below is needed for the first window: it waits until that
    // window is on the screen.
    afterFirstExpose(shown ? mainWindow : nullptr, [window = QPointer<CMainWindow>(mainWindow)] {
        if (window)
            window->startUpdateChecks();
        // Asked once, after the import above may have brought a stored password.
        CSavedPassword::instance()->load();
        CSecretServiceValues::install();
        CResourceManager::installSounds();
    });

    const int result = QApplication::exec();

    qDebug() << Z_FUNC << ": at [1] event loop ended with" << result;
    // From here one bound holds for every wait of the end.
    CGivenUpThreads::beginEnd(result);
    delete mainWindow;
    qDebug() << Z_FUNC << ": at [2] main window deleted";
    // Threads the windows gave up may still read the settings and the
    // application object: they end first, under the end's one bound. One
    // that does not is left to the process's end: nothing it may read is
    // destroyed under it.
    if (!CGivenUpThreads::awaitEnd())
        CGivenUpThreads::endNow(result);
    qDebug() << Z_FUNC << ": at [3] given-up threads awaited";
    delete xErrorHandler;
    qDebug() << Z_FUNC << ": at [4] X error handler deleted";
    // Our own end is done, in order; the toolkit's waits as the application
    // object goes get a moment past the bound.
    CGivenUpThreads::enforceEnd();
    return result;
}
