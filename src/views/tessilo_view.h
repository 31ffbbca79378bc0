// The two image panes. CTessiloView (left) shows LeftSurface and
// CTessiloView2 (right) shows RightSurface: the surface at the top left of the
// scroll area, one image pixel to one device pixel, the window colour
// everywhere else. Until a surface exists a pane shows the window colour
// only and its scroll area is 100 x 100.
//
// A pane takes its scroll area from its surface whenever it paints, and from
// the rebuilds when it is the active view. Its bars step a tenth of the
// scroll area a page and a hundredth a line. Inside the frame the pane's
// vertical range is the row's (ShareRowRange), which the splitter's one
// vertical bar scrolls.
//
// A drop of files onto either pane is accepted at once and brings the window
// to the front; LoadDroppedFiles runs right after, from the event loop, so
// the drag source is free before any message box shows.
// Destroying a pane releases its surface (the right pane both surfaces); the
// exists flags make a second release a no-op.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QSize>
#include <cstdint>

#include "document/surface.h"

class CPageScrollBar;
class CTessiloDoc;
class QPainter;

class CTessiloView : public QAbstractScrollArea, public CSurfaceView {
    Q_OBJECT

   public:
    explicit CTessiloView(CTessiloDoc* document, QWidget* parent = nullptr);
    ~CTessiloView() override;

    CTessiloDoc* GetDocument() const { return m_pDocument; }

    void SetScrollSizes(std::int32_t width, std::int32_t height) override;
    QSize GetTotalSize() const { return m_totalSize; }

    // The vertical range this pane alone needs to bring its last row into
    // view.
    int RowRangeNeeded() const;
    // Makes the vertical range run from 0 to `maximum`; a negative `maximum`
    // gives the pane back its own range.
    void ShareRowRange(int maximum);

   signals:
    // The scroll area or the part of the pane in view changed, and with them
    // maybe RowRangeNeeded().
    void ScrollAreaChanged();

   protected:
    // The surface this pane shows, and whether it shows it now.
    virtual const CSurface& Surface() const;
    virtual bool ShowsSurface() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

   private:
    // Draws the surface; the part of the viewport it covers, empty when none.
    QRect DrawSurface(QPainter& painter);
    void UpdateScrollBars();

    CTessiloDoc* m_pDocument;
    CPageScrollBar* m_pHorizontalBar;
    CPageScrollBar* m_pVerticalBar;
    QSize m_totalSize{100, 100};
    int m_rowRange = -1;  // negative: the pane's own
};

class CTessiloView2 : public CTessiloView {
    Q_OBJECT

   public:
    explicit CTessiloView2(CTessiloDoc* document, QWidget* parent = nullptr);
    ~CTessiloView2() override;

   protected:
    const CSurface& Surface() const override;
    // The right pane draws whenever its surface exists, document or not.
    bool ShowsSurface() const override;
};
