#include "document/tessilo_doc.h"
#include "imaging/geometry.h"
#include "imaging/kept_bits.h"
#include "platform/large_block.h"

namespace {

class CHeapPlaneAllocator final : public CPlaneAllocator {
   public:
    // A distinct block even for 0 bytes, so an empty image still counts as
    // allocated; huge pages where the system has them, so the first command
    // after a load does not pay a page fault per 4 KiB.
    std::uint8_t* Allocate(std::size_t size) override { return AllocateLargeBlock(size); }
    void Free(std::uint8_t* block) override { FreeLargeBlock(block); }
};

}  // namespace

CPlaneAllocator& DefaultPlaneAllocator() {
    static CHeapPlaneAllocator allocator;
    return allocator;
}

CTessiloDoc::CTessiloDoc(CDocumentHost& host, CPlaneAllocator& allocator)
    : m_host(host), m_allocator(allocator) {
    g_imageLoaded = 0;
    g_geometry = ImageGeometry{};
    g_pGrey = nullptr;
}

CTessiloDoc::~CTessiloDoc() { FreePlanes(); }

std::int32_t CTessiloDoc::AllocatePlanes() {
    FreePlanes();
    // The loader only sets geometries whose plane size is not negative.
    const auto size = static_cast<std::size_t>(g_geometry.planeSize);
    for (std::uint8_t** plane : {&m_pOriginal, &g_pGrey, &m_pBinary, &m_pWork}) {
        *plane = m_allocator.Allocate(size);
        if (*plane == nullptr) {
            m_host.MessageBox("空きメモリ不足");
            return 0;
        }
    }
    return -1;
}

void CTessiloDoc::FreePlanes() {
    for (std::uint8_t** plane :
         {&m_pOriginal, &g_pGrey, &m_pBinary, &m_pWork, &m_greyLevels.levels}) {
        if (*plane != nullptr) {
            m_allocator.Free(*plane);
            *plane = nullptr;
        }
    }
    m_greyLevels.filled = false;
    for (std::uint64_t** block : {&m_blackBits.words, &m_blackBits.spare}) {
        if (*block != nullptr) {
            m_allocator.Free(reinterpret_cast<std::uint8_t*>(*block));
            *block = nullptr;
        }
    }
    m_blackBits.filled = false;
    m_mono2Span = {};
    m_hls2Span = {};
}

std::uint64_t* CTessiloDoc::AllocateBits() {
    const std::size_t words = KeptBitWords(g_geometry);
    if (words == 0) return nullptr;
    return reinterpret_cast<std::uint64_t*>(m_allocator.Allocate(words * sizeof(std::uint64_t)));
}

bool CTessiloDoc::OnNewDocument() { return true; }
