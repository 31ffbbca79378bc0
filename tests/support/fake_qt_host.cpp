/*
 * Stands in for the user and the desktop in window tests: dialogs are recorded and answered at
 * once, files are written to a temporary directory, and drops and grabs go straight to a pane's
 * viewport. A test sets `fileToChoose` before it triggers an open command and reads `runs`
 * afterwards. Both file writers share WriteBytes, and both pane checks end in PaneShows, which
 * compares a grabbed image with a plane pixel by pixel.
 */
#include "support/fake_qt_host.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QWidget>

#include "document/bmp_writer.h"
#include "views/tessilo_view.h"

// A dialog that is neither a message box nor a file dialog is recorded by class and title only and
// counts as Rejected.
int FakeQtHost::RunModal(QDialog& dialog) {
    ModalRun run;
    run.className = QString::fromLatin1(dialog.metaObject()->className());
    run.title = dialog.windowTitle();
    int result = QDialog::Rejected;
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        run.text = box->text();
        run.icon = box->icon();
        run.buttons = box->standardButtons();
        result = QMessageBox::Ok;
    } else if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        run.nameFilters = files->nameFilters();
        run.selectedNameFilter = files->selectedNameFilter();
        run.defaultSuffix = files->defaultSuffix();
        // Read before selectFile below, so the record holds the selection the caller made and not
        // the test's answer.
        run.initialSelection = files->selectedFiles();
        if (fileToChoose) {
            // The path goes into the dialog itself, because the return value carries only the
            // result code.
            files->selectFile(*fileToChoose);
            result = QDialog::Accepted;
        }
    }
    runs.push_back(run);
    return result;
}

namespace {

std::string WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT_TRUE records a failed open but does not stop the test, so the path is returned either
    // way.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return QFile::encodeName(path).toStdString();
}

QRgb PlanePixel(const std::uint8_t* plane, std::int32_t width, std::int32_t x, std::int32_t y) {
    // Rows have no padding: in a plane 3 pixels wide, pixel (1, 1) starts at byte (1 * 3 + 1) * 3
    // = 12. The bytes run blue, green, red, hence the reversed order in qRgb.
    const std::uint8_t* pixel = plane + (static_cast<std::size_t>(y) * width + x) * 3;
    return qRgb(pixel[2], pixel[1], pixel[0]);
}

}  // namespace

std::string WriteBmp(const QTemporaryDir& dir, const QString& name, const TestPlane& plane) {
    const std::vector<std::uint8_t> bytes = EncodeBmp24(plane.data(), plane.width, plane.height);
    return WriteBytes(dir, name,
                      QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size())));
}

std::string WriteText(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    return WriteBytes(dir, name, text);
}

bool DropOnto(CTessiloView& pane, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so both events carry the pane's answer when it returns.
    QCoreApplication::sendEvent(pane.viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.viewport(), &drop);
    return enter.isAccepted() && drop.isAccepted();
}

bool WaitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

QUrl FileUrl(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

QImage GrabPane(CTessiloView& view) {
    // RGB32 pixels read back with alpha 0xff, as qRgb makes them, so whole values can be compared.
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

::testing::AssertionResult PaneShows(CTessiloView& view, const std::uint8_t* plane,
                                     std::int32_t width, std::int32_t height) {
    const QImage shown = GrabPane(view);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Outside the picture the plane is not read, which lets PaneIsEmpty pass a null plane
            // of size 0 x 0. Picture pixels beyond the viewport are not compared.
            const bool inside = x < width && y < height;
            const QRgb expected = inside ? PlanePixel(plane, width, x, y) : kTestWindowColour.rgb();
            const QRgb actual = shown.pixel(x, y);
            if (actual != expected) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") "
                       << (inside ? "of the picture" : "outside it") << ": expected #" << std::hex
                       << (expected & 0xffffff) << ", shown #" << (actual & 0xffffff);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PaneIsEmpty(CTessiloView& view) {
    return PaneShows(view, nullptr, 0, 0);
}
