#include <sys/mman.h>
#include <unistd.h>

#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/zeroed_blocks.h"

extern "C" {
#include <libavutil/mem.h>
}

using qlm::host::kMappedBlockBytes;
using qlm::host::zeroBlock;

namespace {

constexpr unsigned char kDirt = 0xA5;

std::size_t pageBytes() { return std::size_t(::sysconf(_SC_PAGESIZE)); }

/// Whole pages from malloc, every byte dirty, as a heap hands out memory used before.
struct DirtyMemory {
  explicit DirtyMemory(std::size_t atLeast)
      : size((atLeast + pageBytes() - 1) / pageBytes() * pageBytes()),
        bytes(static_cast<unsigned char*>(std::aligned_alloc(pageBytes(), size))) {
    std::memset(bytes, kDirt, size);
  }
  ~DirtyMemory() { std::free(bytes); }
  DirtyMemory(const DirtyMemory&) = delete;
  DirtyMemory& operator=(const DirtyMemory&) = delete;
  std::size_t size;
  unsigned char* bytes;
};

bool allAre(const unsigned char* from, std::size_t size, unsigned char value) {
  return std::all_of(from, from + size, [value](unsigned char b) { return b == value; });
}

/// The pages of [from, from + size) that are mapped in.
std::size_t residentPages(const unsigned char* from, std::size_t size) {
  const std::size_t page = pageBytes();
  std::vector<unsigned char> flags((size + page - 1) / page);
  if (::mincore(const_cast<unsigned char*>(from), size, flags.data()) != 0) return SIZE_MAX;
  return std::size_t(std::count_if(flags.begin(), flags.end(), [](unsigned char f) { return f & 1; }));
}

}  // namespace

class ZeroedBlocksTest : public QObject {
  Q_OBJECT
 private slots:
  void zeroesTheBlockAndNothingBesideIt_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("offset");  // of the block's start past a page's start
    const std::size_t page = pageBytes();
    const struct {
      const char* name;
      std::size_t size;
    } sizes[] = {{"empty", 0},
                 {"one byte", 1},
                 {"a page less one", page - 1},
                 {"three pages", 3 * page},
                 {"below the mapped size", kMappedBlockBytes - 1},
                 {"the mapped size", kMappedBlockBytes},
                 {"a probe buffer", 10 * kMappedBlockBytes + 64}};
    for (const auto& s : sizes)
      for (const std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{64}, page - 1})
        QTest::addRow("%s at +%zu", s.name, offset) << qsizetype(s.size) << qsizetype(offset);
  }
  void zeroesTheBlockAndNothingBesideIt() {
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, offset);
    const std::size_t guard = 2 * pageBytes();
    DirtyMemory memory(guard + std::size_t(offset) + std::size_t(size) + guard + pageBytes());
    unsigned char* const block = memory.bytes + guard + offset;

    zeroBlock(block, std::size_t(size));

    QVERIFY(allAre(block, std::size_t(size), 0));
    QVERIFY(allAre(memory.bytes, guard + std::size_t(offset), kDirt));
    unsigned char* const after = block + size;
    QVERIFY(allAre(after, memory.bytes + memory.size - after, kDirt));
  }

  // What it is for: the pages of a large block are not written, so they cost nothing until used,
  // and a block written before gives its pages back.
  void aLargeBlockLeavesItsWholePagesUnmapped() {
    const std::size_t page = pageBytes();
    const std::size_t size = 10 * kMappedBlockBytes + 64;
    DirtyMemory memory(size + 2 * page);
    unsigned char* const block = memory.bytes + 16;
    const std::size_t wholePages = size / page - 1;  // those inside the block, from the second page
    QCOMPARE(residentPages(memory.bytes + page, wholePages * page), wholePages);

    zeroBlock(block, size);

    QCOMPARE(residentPages(memory.bytes + page, wholePages * page), std::size_t{0});
    QVERIFY(allAre(block, size, 0));
    block[size / 2] = 7;  // written again, a page is the block's as before
    QCOMPARE(block[size / 2], 7);
  }

  // libmpv's and FFmpeg's zeroed blocks, small ones from memory freed dirty among them.
  void avMalloczHandsOutZeroedBlocks_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("small") << qsizetype(200);
    QTest::newRow("a probe buffer") << qsizetype(10 * kMappedBlockBytes + 64);
  }
  void avMalloczHandsOutZeroedBlocks() {
    QFETCH(qsizetype, size);
    void* used = av_malloc(std::size_t(size));
    std::memset(used, kDirt, std::size_t(size));
    av_free(used);

    auto* block = static_cast<unsigned char*>(av_mallocz(std::size_t(size)));

    QVERIFY(block);
    QVERIFY(allAre(block, std::size_t(size), 0));
    av_free(block);
  }
  void avMalloczRefusesWhatAvMallocRefuses() { QCOMPARE(av_mallocz(SIZE_MAX / 2), nullptr); }

  // The program's own av_mallocz reaches libmpv only when the program exports it.
  void theProgramExportsItsAvMallocz() {
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("--dynamic"), QStringLiteral("--defined-only"),
                                    QCoreApplication::applicationDirPath() + QStringLiteral("/quilmera")});
    QVERIFY(nm.waitForFinished(30000));
    QCOMPARE(nm.exitCode(), 0);
    const QList<QByteArray> symbols = nm.readAllStandardOutput().split('\n');
    QVERIFY(std::any_of(symbols.begin(), symbols.end(),
                        [](const QByteArray& line) { return line.endsWith(" T av_mallocz"); }));
  }
};

QTEST_GUILESS_MAIN(ZeroedBlocksTest)
#include "zeroed_blocks_test.moc"
