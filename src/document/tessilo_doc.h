// CTessiloDoc: the one document. It owns the four image planes (the grey one
// through g_pGrey), reads BMP files into them, runs the processing commands,
// keeping the grey plane's levels for the binarizations, and decides the menu
// states. It reaches the window system only through its CDocumentHost.
//
// Split by concern: doc_store.cpp (planes), doc_loader.cpp (BMP reading),
// doc_commands.cpp (processing commands and their update handlers),
// doc_opening.cpp (open command, drops, showing a loaded image).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/bmp_headers.h"
#include "document/modes.h"
#include "framework/cmd_ui.h"
#include "framework/command_map.h"
#include "framework/host.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"
#include "imaging/shape.h"

// Where the planes come from. Tests substitute one that fails on demand.
class CPlaneAllocator {
   public:
    virtual ~CPlaneAllocator() = default;
    // `size` bytes, uninitialised; null when they cannot be had.
    virtual std::uint8_t* Allocate(std::size_t size) = 0;
    virtual void Free(std::uint8_t* block) = 0;
};

// The general heap.
CPlaneAllocator& DefaultPlaneAllocator();

class CTessiloDoc {
   public:
    explicit CTessiloDoc(CDocumentHost& host, CPlaneAllocator& allocator = DefaultPlaneAllocator());
    CTessiloDoc(const CTessiloDoc&) = delete;
    CTessiloDoc& operator=(const CTessiloDoc&) = delete;
    ~CTessiloDoc();

    // Image store.
    std::int32_t AllocatePlanes();  // -1 when all four exist, 0 after the message
    void FreePlanes();
    bool OnNewDocument();  // changes nothing of the image; true

    // BMP loader: 1 when loaded, 0 when refused (its message shown, if any).
    std::int32_t LoadBmpFile(const std::string& path);

    // Opening files.
    void OnFileOpen();
    void ShowLoadedImage(const std::string& path);

    // Processing commands.
    void OnMono();
    void OnMono2();
    void OnHls();
    void OnHls2();
    void OnGraph();
    void OnBinBatch();
    void OnBinLocal();
    void OnBinHysteresis();
    void OnThin();
    void OnThin2();
    void OnShrink();
    void OnExpand();
    void OnDenoise();

    // Update handlers: check marks of the grey and binarization items, and
    // the enabling of "Graph(&G)".
    void OnUpdateMono(CCmdUI& ui);
    void OnUpdateMono2(CCmdUI& ui);
    void OnUpdateHls(CCmdUI& ui);
    void OnUpdateHls2(CCmdUI& ui);
    void OnUpdateGraph(CCmdUI& ui);
    void OnUpdateBinBatch(CCmdUI& ui);
    void OnUpdateBinLocal(CCmdUI& ui);
    void OnUpdateBinHysteresis(CCmdUI& ui);

    // The menus after a new grey or binary plane, which the right pane
    // already shows.
    void ShowGreyResult();
    void ShowBinaryResult();

    // ID_FILE_OPEN, then each processing command, in menu order.
    static std::span<const CCommandEntry<CTessiloDoc>> CommandMap();

    // The loader's working data; nothing outside the loader relies on it.
    BitmapFileHeader m_fileHeader;
    BitmapInfoHeader m_infoHeader;
    std::int32_t m_offBits = 0;
    std::int32_t m_fileRowBytes = 0;
    std::int32_t m_fileHeight = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;

    // The planes (the grey one is g_pGrey), each g_geometry.planeSize bytes.
    std::uint8_t* m_pOriginal = nullptr;
    std::uint8_t* m_pBinary = nullptr;
    std::uint8_t* m_pWork = nullptr;

    std::int32_t m_greyMode = GREY_NONE;  // GreyMode run last; none since the last load
    std::int32_t m_binMode = BIN_NONE;    // BinMode run last; none since the last load or grey

   private:
    // The steps every command of a kind shares. The grey command's `run` is
    // called as a planes form of a grey conversion: given the right surface's
    // pixels, it paints its result there in the pass that writes it.
    template <class Operation>
    void RunGreyCommand(std::int32_t mode, Operation run);
    void RunBinaryCommand(std::int32_t mode, planes::Binarization method);
    // One sweep of thinning, or sweeps until one removes nothing.
    void RunThinning(bool untilStable);
    void RunNeighbourCommand(NeighbourOperation operation);
    // A block for the black bits of a plane under g_geometry; null when it
    // cannot be had or the geometry keeps none.
    std::uint64_t* AllocateBits();

    // After a failed plane allocation: no planes, geometry 0, popups 1 to 3
    // grayed, no surfaces, the untitled caption, as at start-up, so nothing
    // reads a missing plane.
    void ReturnToStartUpState();

    CDocumentHost& m_host;
    CPlaneAllocator& m_allocator;
    // The grey plane's levels a byte a pixel, which the first binarization of
    // a grey image writes and the next ones read in its place (binarize.h);
    // allocated by the first binarization of an image, freed with the planes.
    // `filled` is false whenever there is no block.
    KeptLevels m_greyLevels;
    // The binary plane's black pixels as bits (kept_bits.h), which each
    // binarization, each shape command and each thinning leave for the next
    // shape command. Allocated by the first binarization of an image, freed
    // with the planes.
    KeptBits m_blackBits;
    // The spans that Mono2 and HLS2 stretch, measured by the first of each
    // on an image and kept until the next image replaces the original.
    StretchSpan m_mono2Span;
    StretchSpan m_hls2Span;
};

// Tries the dropped files in order until one loads, and shows it.
void LoadDroppedFiles(CTessiloDoc& document, const std::vector<std::string>& paths);
