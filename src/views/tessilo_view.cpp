#include "views/tessilo_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <string>
#include <vector>

#include "document/tessilo_doc.h"
#include "views/page_scroll_bar.h"

namespace {

// A file manager offers files as local URLs; anything else is not a file we
// could open.
bool OffersFiles(const QMimeData* mime) {
    if (mime == nullptr) return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

std::vector<std::string> LocalPaths(const QMimeData& mime) {
    std::vector<std::string> paths;
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

}  // namespace

CTessiloView::CTessiloView(CTessiloDoc* document, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_pDocument(document),
      m_pHorizontalBar(new CPageScrollBar(Qt::Horizontal)),
      m_pVerticalBar(new CPageScrollBar(Qt::Vertical)) {
    setHorizontalScrollBar(m_pHorizontalBar);
    setVerticalScrollBar(m_pVerticalBar);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The surface covers its part of the viewport and the window colour the
    // rest, so nothing needs erasing first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    UpdateScrollBars();
}

CTessiloView::~CTessiloView() { ReleaseSurface(LeftSurface); }

void CTessiloView::SetScrollSizes(std::int32_t width, std::int32_t height) {
    const QSize total(width, height);
    if (total == m_totalSize) return;
    m_totalSize = total;
    UpdateScrollBars();
    emit ScrollAreaChanged();
    viewport()->update();
}

const CSurface& CTessiloView::Surface() const { return LeftSurface; }

bool CTessiloView::ShowsSurface() const { return m_pDocument != nullptr && LeftSurface.Exists(); }

QRect CTessiloView::DrawSurface(QPainter& painter) {
    if (!ShowsSurface()) return {};
    const std::int32_t width = g_surfaceGeometry.width;
    const std::int32_t height = g_surfaceGeometry.height;
    SetScrollSizes(width, height);
    const std::uint32_t* bits = Surface().Bits();
    if (bits == nullptr) return {};
    // The document's pixels, shown in place.
    const QImage image(reinterpret_cast<const uchar*>(bits), width, height,
                       static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
    if (image.isNull()) return {};
    const QPoint origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    painter.drawImage(origin, image);
    return QRect(origin, image.size());
}

void CTessiloView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect covered = DrawSurface(painter);
    const QColor window = palette().color(QPalette::Base);
    for (const QRect& rect : QRegion(event->rect()).subtracted(covered)) {
        painter.fillRect(rect, window);
    }
}

void CTessiloView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    emit ScrollAreaChanged();
}

void CTessiloView::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

int CTessiloView::RowRangeNeeded() const {
    return std::max(0, m_totalSize.height() - viewport()->height());
}

void CTessiloView::ShareRowRange(int maximum) {
    m_rowRange = maximum;
    UpdateScrollBars();
}

void CTessiloView::UpdateScrollBars() {
    const QSize visible = viewport()->size();
    m_pHorizontalBar->SetScrollArea(m_totalSize.width(), visible.width(),
                                    m_totalSize.width() - visible.width());
    m_pVerticalBar->SetScrollArea(m_totalSize.height(), visible.height(),
                                  m_rowRange >= 0 ? m_rowRange : RowRangeNeeded());
}

void CTessiloView::dragEnterEvent(QDragEnterEvent* event) {
    if (OffersFiles(event->mimeData())) event->acceptProposedAction();
}

void CTessiloView::dragMoveEvent(QDragMoveEvent* event) {
    if (OffersFiles(event->mimeData())) event->acceptProposedAction();
}

void CTessiloView::dropEvent(QDropEvent* event) {
    if (!OffersFiles(event->mimeData())) return;
    event->acceptProposedAction();
    // To the front first, so that a refusal's message box shows over it.
    window()->raise();
    window()->activateWindow();
    if (m_pDocument == nullptr) return;
    // The drag source waits until this handler returns, so the files are
    // loaded from a message posted to the window's own queue, handled to its
    // end like any other: a message box no longer holds the drag.
    QMetaObject::invokeMethod(
        this,
        [document = m_pDocument, paths = LocalPaths(*event->mimeData())] {
            LoadDroppedFiles(*document, paths);
        },
        Qt::QueuedConnection);
}

CTessiloView2::CTessiloView2(CTessiloDoc* document, QWidget* parent)
    : CTessiloView(document, parent) {}

CTessiloView2::~CTessiloView2() { ReleaseSurface(RightSurface); }

const CSurface& CTessiloView2::Surface() const { return RightSurface; }

bool CTessiloView2::ShowsSurface() const { return RightSurface.Exists(); }
