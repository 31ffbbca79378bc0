/*
 * Carries out the document's window requests with Qt widgets, reached through one frame pointer
 * that is null until AttachFrame. Work on the menu bar, the caption and the panes checks that
 * pointer first, while dialogs take it as their parent. Dialogs are built on the stack and passed
 * to RunModal, so they are gone once the request returns.
 */
#include "views/qt_host.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringList>

#include "views/graph/tessilo_graph.h"
#include "views/main_frame.h"
#include "views/tessilo_view.h"

namespace {

// The caption of every message box and the end of the frame's caption.
constexpr const char* kAppTitle = "Tessilo";

// Qt reads a filter's patterns from the parentheses at the end of its name.
QString NameFilter(const FileDialogFilter& filter) {
    const QString name = QString::fromStdString(filter.name);
    const QString pattern = QString::fromStdString(filter.pattern);
    // With the pattern "*.bmp", a name "Bitmap (*.bmp)" stays as it is and a plain "Bitmap"
    // becomes "Bitmap (*.bmp)", so the pattern is not added twice.
    if (name.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return name;
    return name + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

}  // namespace

// SetTitle may have run before there was a frame, so the kept title is shown at once.
void CQtHost::AttachFrame(CMainFrame* frame) {
    m_pFrame = frame;
    ShowCaption();
}

int CQtHost::RunModal(QDialog& dialog) { return dialog.exec(); }

void CQtHost::MessageBox(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kAppTitle),
                    QString::fromStdString(text), QMessageBox::Ok, m_pFrame);
    RunModal(box);
}

// Qt stacks override cursors, so each call needs its own EndWaitCursor.
void CQtHost::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CQtHost::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

void CQtHost::EnableMenuPopup(std::int32_t position, bool enabled) {
    if (m_pFrame == nullptr) return;
    const QList<QAction*> popups = m_pFrame->menuBar()->actions();
    // Positions count the menu bar's actions from 0; one outside the list changes nothing.
    if (position < 0 || position >= popups.size()) return;
    popups[position]->setEnabled(enabled);
}

void CQtHost::DrawMenuBar() {
    if (m_pFrame != nullptr) m_pFrame->menuBar()->update();
}

void CQtHost::SetTitle(const std::string& title) {
    m_title = title;
    ShowCaption();
}

void CQtHost::ShowCaption() {
    if (m_pFrame == nullptr) return;
    m_pFrame->setWindowTitle(QString::fromStdString(m_title) + QStringLiteral(" - ") +
                             QString::fromUtf8(kAppTitle));
}

void CQtHost::UpdateAllViews() {
    if (m_pFrame != nullptr) m_pFrame->UpdateAllViews();
}

std::optional<std::string> CQtHost::RunOpenFileDialog(const OpenFileDialogSettings& settings) {
    QFileDialog dialog(m_pFrame);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(settings.defaultExtension));
    QStringList filters;
    for (const FileDialogFilter& filter : settings.filters) filters.append(NameFilter(filter));
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
    dialog.selectFile(QString::fromStdString(settings.initialFileName));
    if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // encodeName gives the path in the bytes the file system uses, which need not be UTF-8.
    return QFile::encodeName(chosen.front()).toStdString();
}

void CQtHost::RunHistogramDialog() {
    CTessiloGraph dialog(m_pFrame);
    RunModal(dialog);
}

CSurfaceView* CQtHost::GetActiveView() {
    return m_pFrame == nullptr ? nullptr : m_pFrame->GetActiveView();
}
