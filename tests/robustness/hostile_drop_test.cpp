/*
 * Drops awkward paths and files on the document through `LoadDroppedFiles` and checks what the
 * user would see afterwards. Paths that cannot be opened must pass in silence, files with bad
 * contents give one message each, and a good picture replaces the one shown. Every drop runs under
 * a watchdog thread, since a blocked open could not be reported by an ordinary assertion. The
 * tests load the known picture first and compare titles, surfaces and allocation counts against
 * that state.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/command_ids.h"
#include "imaging/geometry.h"
#include "robustness/robustness_fixture.h"

namespace {

// Ends the process when a drop has not come back in time: a drop that
// blocks (a FIFO opened for reading waits for a writer forever) would
// otherwise hang the suite instead of failing it.
class Watchdog {
   public:
    // The predicate is tested before sleeping as well as on each wake-up, so a drop that ends
    // before the thread reaches its wait is still noticed, and a spurious wake-up does not end the
    // wait early.
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_finished.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fputs("a drop did not come back: it blocks\n", stderr);
                  // The stuck call sits on the main thread, where nothing could unwind it, so the
                  // whole process is ended.
                  std::abort();
              }
          }) {}
    // The thread holds `this`, so the object must stay where it was built.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    // Sets the flag under the lock, then joins, so the thread is gone before the mutex and
    // condition it uses are destroyed. The lock is released before the join, as the thread needs
    // it to leave its wait.
    ~Watchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_one();
        m_thread.join();
    }

   private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;  // last: it starts once the rest exists
};

void DropWithWatchdog(CTessiloDoc& doc, const std::vector<std::string>& paths) {
    // Needs a name: a temporary would be destroyed before the drop began. The 20 seconds cover the
    // whole drop, not each file in it.
    const Watchdog watchdog(std::chrono::seconds(20));
    LoadDroppedFiles(doc, paths);
}

// A listening UNIX socket bound at a path, for as long as the object lives.
class BoundSocket {
   public:
    explicit BoundSocket(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less, to leave room for the terminating null. The zeroed address and the
        // bounded copy below keep the string terminated even when this check fails.
        EXPECT_LT(path.size(), sizeof address.sun_path);
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
            << std::strerror(errno);
        EXPECT_EQ(::listen(m_fd, 1), 0);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    // Closing leaves the socket's name in the directory; `TempDir` removes it with the rest.
    ~BoundSocket() { ::close(m_fd); }

   private:
    int m_fd;
};

std::string Fifo(const TempDir& dir, const std::string& name) {
    const std::string path = dir.Path(name);
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

// Returns the link, not its target. The target is stored as text and need not exist, which the
// dangling and looping cases rely on.
std::string Symlink(const TempDir& dir, const std::string& target, const std::string& name) {
    const std::string path = dir.Path(name);
    EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    return path;
}

using MakePaths = std::vector<std::string> (*)(const TempDir&);

// `make` is a plain function pointer, so the lambdas capture nothing and get the directory as an
// argument once the test has one.
struct Unopenable {
    const char* name;
    MakePaths make;
};

// Paths that name no regular file the loader can open: none shows a message.
const Unopenable kUnopenable[] = {
    {"directory",
     [](const TempDir& d) {
         const std::string path = d.Path("folder.bmp");
         EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
         return std::vector<std::string>{path};
     }},
    {"FIFO with no writer",
     [](const TempDir& d) { return std::vector<std::string>{Fifo(d, "pipe.bmp")}; }},
    {"symbolic link to a FIFO",
     [](const TempDir& d) {
         return std::vector<std::string>{Symlink(d, Fifo(d, "pipe2.bmp"), "to-pipe.bmp")};
     }},
    {"dangling symbolic link",
     [](const TempDir& d) {
         return std::vector<std::string>{Symlink(d, d.Path("gone.bmp"), "dangling.bmp")};
     }},
    {"symbolic link loop",
     [](const TempDir& d) {
         // Points at `loop-b.bmp` before that exists; the next link closes the circle.
         Symlink(d, d.Path("loop-b.bmp"), "loop-a.bmp");
         return std::vector<std::string>{Symlink(d, d.Path("loop-a.bmp"), "loop-b.bmp")};
     }},
    {"parent is a regular file",
     [](const TempDir& d) {
         // The parent is a valid picture, so a loader that fell back to opening it would change
         // the image and be caught.
         const std::string parent = d.Write("plain", BottomUpBmp(DistinctPicture(2, 2)));
         return std::vector<std::string>{parent + "/picture.bmp"};
     }},
    {"name longer than NAME_MAX",
     [](const TempDir& d) {
         // The stem and the 4 characters of the extension make NAME_MAX + 1: with a limit of 255,
         // 252 + 4 = 256.
         return std::vector<std::string>{d.Path(std::string(NAME_MAX - 3, 'n') + ".bmp")};
     }},
    {"path longer than PATH_MAX",
     [](const TempDir& d) {
         // An empty name leaves the directory with a trailing separator, so the pieces added below
         // become components of their own. None of them is created.
         std::string path = d.Path("");
         while (path.size() <= PATH_MAX) path += "deep/";
         return std::vector<std::string>{path + "picture.bmp"};
     }},
    {"empty path", [](const TempDir&) { return std::vector<std::string>{""}; }},
    {"device", [](const TempDir&) { return std::vector<std::string>{"/dev/zero"}; }},
};

// Each path alone, then all of them in one drop: nothing shown, nothing
// changed, the image shown before still processable.
TEST_F(RobustnessTest, DropOfWhatCannotBeOpenedKeepsTheImageShown) {
    // Declared outside the loop so that it is still listening during every drop.
    const BoundSocket socket(dir.Path("socket.bmp"));
    std::vector<std::string> everything{dir.Path("socket.bmp")};
    std::vector<std::pair<std::string, std::vector<std::string>>> drops{
        {"UNIX socket", {dir.Path("socket.bmp")}}};
    for (const Unopenable& c : kUnopenable) {
        // Called once per entry and the paths reused for the combined drop, because making the
        // same directory, FIFO or link twice would fail.
        drops.emplace_back(c.name, c.make(dir));
        everything.insert(everything.end(), drops.back().second.begin(), drops.back().second.end());
    }
    drops.emplace_back("all of them", everything);

    for (const auto& [name, paths] : drops) {
        SCOPED_TRACE(name);
        const std::string before = LoadPrevious();
        // Taken after `LoadPrevious`, so the right pane holds the thinned picture and not a blank
        // one.
        const std::vector<std::uint32_t> left = SurfaceContent(LeftSurface);
        const std::vector<std::uint32_t> right = SurfaceContent(RightSurface);
        const std::int32_t redraws = host.updateAllViewsCount;
        const std::int32_t allocations = allocator.allocations;

        DropWithWatchdog(doc, paths);

        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(host.titles.back(), before);
        EXPECT_EQ(SurfaceContent(LeftSurface), left);
        EXPECT_EQ(SurfaceContent(RightSurface), right);
        // Catches a needless redraw, which comparing the surfaces could not show.
        EXPECT_EQ(host.updateAllViewsCount, redraws);
        EXPECT_EQ(allocator.allocations, allocations);
        EXPECT_TRUE(host.popupsShown[POPUP_PROCESS]);
        // Comes last, because it runs commands that change the right pane checked above.
        ExpectProcessable(previous);
    }
}

TEST_F(RobustnessTest, DropOfOddlyNamedPicturesLoadsThem) {
    // 3 x 4, unlike the 6 x 5 picture loaded before, so a leftover image cannot pass for this one.
    const TestPlane picture = DistinctPicture(3, 4);
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"spaces, newlines and Japanese",
         dir.Write(" 画像 ファイル\nsecond line\n.bmp", BottomUpBmp(picture))},
        {"symbolic link to a picture",
         Symlink(dir, dir.Write("target.bmp", BottomUpBmp(picture)), "リンク.bmp")},
        {"leading dash, no extension", dir.Write("-picture", BottomUpBmp(picture))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPrevious();

        DropWithWatchdog(doc, {c.path});

        EXPECT_TRUE(host.messages.empty());
        // The path must come through byte for byte, newlines included; for the link it is the
        // link's own name.
        EXPECT_EQ(host.titles.back(), c.path);
        EXPECT_TRUE(PlanesEqual(picture, doc.m_pOriginal));
        EXPECT_EQ(SurfaceContent(LeftSurface), SurfacePixels(picture.data(), 3, 4));
        ExpectProcessable(picture);
    }
}

struct Garbage {
    Bytes bytes;
    const char* message;  // empty: none
};

// Files that other programs leave lying around, each with what it gets.
std::vector<Garbage> GarbageKinds() {
    const Bytes picture = BottomUpBmp(DistinctPicture(2, 2));
    Bytes eightBits = picture;
    // Everything else stays valid, so only the check of this field can refuse the file.
    PutU16(eightBits, kBiBitCount, 8);
    Bytes wrongSecond = picture;
    wrongSecond[1] = 'A';
    const std::string text = "Dear Sir,\nplease find the picture attached.\n";
    // The text has 44 bytes, enough for the 14-byte file header, so it fails on its first letter
    // and not on its length. The 40-byte cut has a whole file header but only 26 bytes of the next
    // one.
    return {
        {Bytes(text.begin(), text.end()), "BMP File Header異常 3"},
        {Bytes(5, 'B'), "BMP File Header異常 1"},
        {wrongSecond, "BMP File Header異常 4"},
        {Bytes(picture.begin(), picture.begin() + 40), "BMP Inf. Header異常 1"},
        {eightBits, "BMP Inf. Header biBitCount 異常"},
        {HeaderOnlyBmp(-2, 2), "BMP Inf. Header画像サイズ異常"},
        {Bytes{}, "BMP File Header異常 1"},
    };
}

struct GarbageDrop {
    std::vector<std::string> paths;
    std::vector<std::string> messages;  // one for each file, in order
};

// `count` files of the kinds above in turn.
GarbageDrop WriteGarbage(const TempDir& dir, int count) {
    const std::vector<Garbage> kinds = GarbageKinds();
    GarbageDrop drop;
    for (int i = 0; i < count; ++i) {
        // With seven kinds, 999 files end on index 998 % 7 = 4, the 8-bit picture.
        const Garbage& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
        drop.paths.push_back(dir.Write("file" + std::to_string(i) + ".bmp", kind.bytes));
        drop.messages.push_back(kind.message);
    }
    return drop;
}

TEST_F(RobustnessTest, DropOfAThousandFilesLoadsOnlyTheLast) {
    LoadPrevious();
    GarbageDrop drop = WriteGarbage(dir, 999);
    const TestPlane last = DistinctPicture(7, 2);
    drop.paths.push_back(dir.Write("last.bmp", TopDownBmp(last)));
    const std::int32_t allocations = allocator.allocations;

    DropWithWatchdog(doc, drop.paths);

    EXPECT_EQ(host.messages, drop.messages);
    EXPECT_EQ(host.titles.back(), drop.paths.back());
    // One title from `LoadPrevious` and one from the last file: the 999 refusals set none.
    EXPECT_EQ(host.titles.size(), 2u);
    // The four planes of the last picture; refused files ask for no memory.
    EXPECT_EQ(allocator.allocations, allocations + 4);
    EXPECT_TRUE(PlanesEqual(last, doc.m_pOriginal));
    EXPECT_EQ(SurfaceContent(LeftSurface), SurfacePixels(last.data(), 7, 2));
    // 7 * 2 = 14 white pixels: a fresh load clears the earlier result from the right pane.
    EXPECT_EQ(SurfaceContent(RightSurface), std::vector<std::uint32_t>(14, 0xffffffff));
    EXPECT_EQ(host.popupsShown, (std::array<bool, 6>{true, true, false, false, true, false}));
    EXPECT_EQ(host.waitDepth, 0);
    ExpectProcessable(last);
}

// The same files with the picture left out: every message in order, and the
// image shown before stays.
TEST_F(RobustnessTest, DropOfAThousandRefusedFilesKeepsTheImageShown) {
    const std::string before = LoadPrevious();
    const GarbageDrop drop = WriteGarbage(dir, 1000);

    DropWithWatchdog(doc, drop.paths);

    // Comparing whole lists also proves that a refusal does not stop the files after it.
    EXPECT_EQ(host.messages, drop.messages);
    EXPECT_EQ(host.titles.back(), before);
    EXPECT_TRUE(PlanesEqual(previous, doc.m_pOriginal));
    ExpectProcessable(previous);
}

}  // namespace
