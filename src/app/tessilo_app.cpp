#include "app/tessilo_app.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <iostream>
#include <optional>
#include <string>

#include "app/about/about_dlg.h"
#include "app/menu_bar.h"
#include "app/resource_tables.h"
#include "app/resources/app_icons.h"
#include "document/regular_file.h"
#include "document/tessilo_doc.h"
#include "framework/command_ids.h"
#include "views/main_frame.h"
#include "views/qt_host.h"

namespace {

// One reverse-DNS id: desktop file, icons and metainfo use it too.
constexpr const char* kDesktopFileName = "org.tessilo.Tessilo";

QString LoadQString(std::int32_t id) {
    const char* text = LoadString(id);
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

}  // namespace

CTessiloApp::CTessiloApp(CQtHost& host) : m_host(host) {}

CTessiloApp::~CTessiloApp() = default;

std::span<const CCommandEntry<CTessiloApp>> CTessiloApp::CommandMap() {
    static constexpr CCommandEntry<CTessiloApp> entries[] = {
        {ID_APP_ABOUT, &CTessiloApp::ShowAboutBox, nullptr},
        {ID_APP_EXIT, &CTessiloApp::OnAppExit, nullptr},
    };
    return entries;
}

bool CTessiloApp::InitInstance(const QStringList& arguments) {
    QCoreApplication::setApplicationName(LoadQString(AFX_IDS_APP_TITLE));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopFileName));
    QGuiApplication::setWindowIcon(TessiloAppIcon());
    LoadQtTranslations();

    m_pDocument = std::make_unique<CTessiloDoc>(m_host);
    if (!m_pDocument->OnNewDocument()) return false;
    m_pMainFrame = std::make_unique<CMainFrame>(*m_pDocument, LoadQString);
    m_pMainFrame->SetApplicationTarget(this);
    BuildMenuBar(*m_pMainFrame, MainMenu());
    InstallAccelerators(*m_pMainFrame, Accelerators());
    m_host.AttachFrame(m_pMainFrame.get());
    m_pMainFrame->show();
    // Opened once the window is up, so that a refusal's message has a parent.
    if (arguments.size() > 1) OpenCommandLineFile(arguments.at(1));
    return true;
}

void CTessiloApp::LoadQtTranslations() {
    // Every text of the program is Japanese, so Qt's own are too, whatever
    // the user's locale. Without Debian's qt6-translations-l10n they stay
    // English.
    m_pQtTranslator = std::make_unique<QTranslator>();
    if (m_pQtTranslator->load(QStringLiteral("qtbase_ja"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(m_pQtTranslator.get());
    }
}

void CTessiloApp::OpenCommandLineFile(const QString& argument) {
    const std::string path =
        QFile::encodeName(QFileInfo(argument).absoluteFilePath()).toStdString();
    if (m_pDocument->LoadBmpFile(path) == 1) {
        m_pDocument->ShowLoadedImage(path);
        return;
    }
    // The loader refuses a file it cannot open without a word; whoever named
    // it on the command line hears why, the window stays as it is.
    if (const std::optional<OpenRefusal> refusal = WhyCannotOpen(path)) {
        std::cerr << "tessilo: cannot open " << QFile::encodeName(argument).toStdString() << ": "
                  << refusal->reason << '\n';
    }
}

bool CTessiloApp::OnCmdMsg(std::int32_t id, CCmdUI* update) {
    return DispatchCmdMsg(*this, CommandMap(), id, update);
}

void CTessiloApp::ShowAboutBox() {
    CAboutDlg dialog(m_pMainFrame.get());
    m_host.RunModal(dialog);
}

void CTessiloApp::OnAppExit() { m_pMainFrame->close(); }
