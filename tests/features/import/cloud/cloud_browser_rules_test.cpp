// The cloud browser's list rules: order and search, what each row shows for its download and the
// library, percentages in the interface language, short crumbs, and the stored sort choice.

#include <QTemporaryDir>
#include <QtTest>

#include "core/l10n/l10n.h"
#include "features/import/cloud/cloud_download_item.h"
#include "features/import/cloud/cloud_listed_entry.h"
#include "features/import/cloud/cloud_row_look.h"
#include "features/import/cloud/cloud_sort.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// The id is the name behind a slash, so ids stay distinct as long as names do. A folder carries
// size 0.
CloudEntry folder(const QString& name) { return CloudEntry{"/" + name, name, true, 0}; }
CloudEntry file(const QString& name, qint64 size) { return CloudEntry{"/" + name, name, false, size}; }

// A folder in the order a drive might give it.
const QList<CloudEntry> kFolder{file("b 10.mp3", 300), folder("rock"),       file("a.flac", 900),
                                folder("Jazz"),        file("b 9.mp3", 300), folder("ambient 2"),
                                file("c.ogg", 100)};

// The order holds positions in entries, not entries, so it must come from the same list that is
// passed here.
QStringList namesIn(const QList<CloudEntry>& entries, const QList<int>& order) {
  QStringList names;
  for (int i : order) names.append(entries[i].name);
  return names;
}

// Runs the whole path of a listing: keys are worked out for each entry, the filter picks
// positions, the sort orders those positions, and they are turned back into names that a test can
// compare.
QStringList arranged(const QList<CloudEntry>& entries, const QString& query, CloudSort sort) {
  const QList<CloudListedEntry> listed = listedEntries(CloudDriveId::box, entries);
  return namesIn(entries, sortCloudEntries(listed, filterCloudEntries(listed, query), sort));
}

// The drive and file are fillers, since the row rules under test read the phase and progress. Left
// out, progress is empty rather than 0.
CloudDownloadItem item(CloudDownloadPhase phase, std::optional<double> progress = {}) {
  return CloudDownloadItem{CloudDriveId::box, file("x.mp3", 1), phase, progress};
}

}  // namespace

class CloudBrowserRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Natural order puts "b 9.mp3" before "b 10.mp3" because 9 is less than 10, while plain text
  // order would compare '9' with '1' and swap them. "Jazz" between "ambient 2" and "rock" shows
  // that case is ignored.
  void foldersComeFirstAndFilesFollowTheChosenOrder_data() {
    QTest::addColumn<bool>("bySize");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name ascending") << false << true << QStringList{"ambient 2", "Jazz",     "rock", "a.flac",
                                                                    "b 9.mp3",   "b 10.mp3", "c.ogg"};
    // Each group is reversed on its own; reversing the whole list would put the files ahead of the
    // folders.
    QTest::newRow("name descending") << false << false
                                     << QStringList{"rock",     "Jazz",    "ambient 2", "c.ogg",
                                                    "b 10.mp3", "b 9.mp3", "a.flac"};
    // Ties of size fall back to the natural order of the names.
    QTest::newRow("size ascending") << true << true << QStringList{"ambient 2", "Jazz",     "rock",  "c.ogg",
                                                                   "b 9.mp3",   "b 10.mp3", "a.flac"};
    // By size, folders stay A to Z whatever the direction.
    QTest::newRow("size descending") << true << false << QStringList{"ambient 2", "Jazz",    "rock", "a.flac",
                                                                     "b 10.mp3",  "b 9.mp3", "c.ogg"};
  }
  void foldersComeFirstAndFilesFollowTheChosenOrder() {
    QFETCH(bool, bySize);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);
    QCOMPARE(arranged(kFolder, QString(), CloudSort{bySize, ascending}), expected);
  }

  void searchKeepsFoldersAndFilesWhoseNameHoldsTheQuery() {
    // The query is trimmed and compared without case, so it becomes "b". That also finds "ambient
    // 2", which has the letter in its middle, and the folder still leads the result.
    QCOMPARE(arranged(kFolder, "  B ", CloudSort{}), QStringList({"ambient 2", "b 9.mp3", "b 10.mp3"}));
    QCOMPARE(arranged(kFolder, "JAZ", CloudSort{}), QStringList({"Jazz"}));
    QCOMPARE(arranged(kFolder, "zzz", CloudSort{}), QStringList());
    // A query of blanks counts as no query and keeps all seven entries, instead of looking for
    // names with three blanks in them.
    QCOMPARE(arranged(kFolder, "   ", CloudSort{}).size(), kFolder.size());
  }

  // A further page reuses what was worked out for the entries before it; a listing that differs
  // from what was known (a refresh of a changed folder) is worked out anew.
  void furtherPagesExtendWhatIsKnown_data() {
    QTest::addColumn<QList<CloudEntry>>("known");
    QTest::addColumn<QList<CloudEntry>>("listed");
    // The first three of the seven entries stand for a page that was already loaded; the full list
    // is what the drive has given after the next page.
    const QList<CloudEntry> firstPage = kFolder.mid(0, 3);
    QList<CloudEntry> renamed = kFolder;
    // Only the name changes and the id stays "/rock", so a check that compared ids or the number
    // of entries would wrongly keep the old keys.
    renamed[1].name = "Rock Classics";
    QTest::newRow("next page") << firstPage << kFolder;
    QTest::newRow("same listing") << kFolder << kFolder;
    QTest::newRow("an entry renamed") << kFolder << renamed;
    // Here more is known than is listed, so the surplus must be dropped and not carried into the
    // result.
    QTest::newRow("fewer entries") << kFolder << firstPage;
    QTest::newRow("nothing known") << QList<CloudEntry>() << kFolder;
  }
  void furtherPagesExtendWhatIsKnown() {
    QFETCH(QList<CloudEntry>, known);
    QFETCH(QList<CloudEntry>, listed);
    // Working everything out from nothing gives the yardstick: reuse may save work but must not
    // change a single field.
    const QList<CloudListedEntry> fresh = listedEntries(CloudDriveId::box, listed);
    const QList<CloudListedEntry> extended =
        extendedEntries(CloudDriveId::box, listedEntries(CloudDriveId::box, known), listed);
    // QCOMPARE leaves the test on a mismatch, so the loop below cannot index past the end of the
    // shorter list.
    QCOMPARE(extended.size(), fresh.size());
    for (qsizetype i = 0; i < fresh.size(); ++i) {
      QCOMPARE(extended[i].entry, fresh[i].entry);
      QCOMPARE(extended[i].lowerName, fresh[i].lowerName);
      QCOMPARE(extended[i].libraryName, fresh[i].libraryName);
      QCOMPARE(extended[i].downloadKey, fresh[i].downloadKey);
      // The sort keys are compared through their order alone: two keys count as equal when neither
      // comes before the other.
      QVERIFY(!(extended[i].nameKey < fresh[i].nameKey) && !(fresh[i].nameKey < extended[i].nameKey));
    }
  }

  // Enums travel through the table as ints. The rows set up conflicts on purpose, so that they pin
  // the order of the rules and not just each rule alone.
  void rowKindFollowsTheFirstRuleThatFits_data() {
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<int>("phase");        // -1: no download item
    QTest::addColumn<double>("progress");  // -1: none
    QTest::addColumn<bool>("inLibrary");
    QTest::addColumn<int>("kind");
    const int none = -1;
    QTest::newRow("folder") << true << none << -1.0 << false << int(CloudRowKind::folder);
    // A queued file shows as waiting even when the library already holds its name, so the download
    // item outranks the library.
    QTest::newRow("queued") << false << int(CloudDownloadPhase::queued) << -1.0 << true
                            << int(CloudRowKind::waiting);
    QTest::newRow("downloading, no progress yet")
        << false << int(CloudDownloadPhase::downloading) << -1.0 << false << int(CloudRowKind::waiting);
    QTest::newRow("downloading") << false << int(CloudDownloadPhase::downloading) << 0.42 << false
                                 << int(CloudRowKind::downloading);
    QTest::newRow("failed, though in library")
        << false << int(CloudDownloadPhase::failed) << -1.0 << true << int(CloudRowKind::failed);
    // A finished download reads as in the library although the library does not list it yet, so
    // the row does not fall back to available in between.
    QTest::newRow("finished") << false << int(CloudDownloadPhase::finished) << -1.0 << false
                              << int(CloudRowKind::inLibrary);
    QTest::newRow("in library by name") << false << none << -1.0 << true << int(CloudRowKind::inLibrary);
    QTest::newRow("anything else") << false << none << -1.0 << false << int(CloudRowKind::available);
  }
  void rowKindFollowsTheFirstRuleThatFits() {
    QFETCH(bool, isFolder);
    QFETCH(int, phase);
    QFETCH(double, progress);
    QFETCH(bool, inLibrary);
    QFETCH(int, kind);
    const CloudEntry entry = isFolder ? folder("f") : file("f.mp3", 10);
    const std::optional<double> fraction = progress < 0 ? std::nullopt : std::optional(progress);
    // With phase -1 the cast gets 0, a real phase, and the item is then ignored because the call
    // below passes a null pointer.
    const CloudDownloadItem download = item(CloudDownloadPhase(std::max(phase, 0)), fraction);
    QCOMPARE(int(cloudRowKind(entry, phase < 0 ? nullptr : &download, inLibrary)), kind);
  }

  void subtitlesSayWhatTheRowShows() {
    QCOMPARE(cloudRowSubtitle(folder("f"), CloudRowKind::folder, {}, "en"), QString("Folder"));
    // Waiting uses the same word as downloading but has no percentage, as there is no fraction to
    // show.
    QCOMPARE(cloudRowSubtitle(file("a.mp3", 1), CloudRowKind::waiting, {}, "en"), QString("Downloading"));
    QCOMPARE(cloudRowSubtitle(file("a.mp3", 1), CloudRowKind::downloading, 0.07, "en"),
             QString("Downloading 7%"));
    QCOMPARE(cloudRowSubtitle(file("a.mp3", 1), CloudRowKind::failed, {}, "en"), QString("Tap to retry"));
    QCOMPARE(cloudRowSubtitle(file("a.mp3", 1), CloudRowKind::inLibrary, {}, "en"), QString("In library"));
    // Units step by 1024: 1536 / 1024 = 1.5.
    QCOMPARE(cloudRowSubtitle(file("a.mp3", 1536), CloudRowKind::available, {}, "en"), QString("1.5 KB"));
    // A file without a size shows its kind.
    QCOMPARE(cloudRowSubtitle(file("Song.flac", 0), CloudRowKind::available, {}, "en"), QString("FLAC"));
  }

  // The word stays English in each row; only the percentage, and the blank between it and the
  // word, follow the locale.
  void percentagesFollowTheLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en") << "en"
                        << "Downloading 42%";
    // The blank before the sign is a no-break space (U+00A0), so a comparison with an ordinary
    // space would fail.
    QTest::newRow("de: a blank inside") << "de" << QString::fromUtf8("Downloading 42\u00a0%");
    QTest::newRow("tr: the sign first") << "tr" << QString::fromUtf8("Downloading %42");
    QTest::newRow("zh_CN: no blank before") << "zh_CN"
                                            << "Downloading42%";
    QTest::newRow("ja: no blank before") << "ja"
                                         << "Downloading42%";
    // The escapes are the Arabic digits four and two, the Arabic percent sign and the invisible
    // Arabic letter mark, which must be matched as well.
    QTest::newRow("ar: Arabic digits") << "ar" << QString::fromUtf8("Downloading \u0664\u0662\u066a\u061c");
  }
  void percentagesFollowTheLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(cloudRowSubtitle(file("a.mp3", 1), CloudRowKind::downloading, 0.42, locale), expected);
  }

  void longCrumbsKeepTheirEnds() {
    QCOMPARE(shortCrumb("Summer 2019"), QString("Summer 2019"));
    // Twenty-six characters is the longest crumb that is kept whole. Longer ones become the first
    // 12, an ellipsis and the last 12, which makes 25; the 37 characters below lose the 13 in
    // their middle.
    QCOMPARE(shortCrumb(QString(26, 'x')), QString(26, 'x'));
    QCOMPARE(shortCrumb("ABCDEFGHIJKL_middle_part_MNOPQRSTUVWX"),
             QString::fromUtf8("ABCDEFGHIJKL…MNOPQRSTUVWX"));
    // Thirty user-perceived characters, each a letter with a combining accent (two code units).
    QString accented;
    for (int i = 0; i < 30; ++i) accented += QString(QChar('a' + i % 26)) + QChar(0x0301);
    // The cut counts whole characters, not code units: 12 accented letters are 24 units, hence
    // left(24) and right(24). Counting units would keep just six letters at each end.
    const QString shortened = shortCrumb(accented);
    QCOMPARE(shortened, accented.left(24) + QString::fromUtf8("…") + accented.right(24));
  }

  void theSortChoiceIsReadAndStoredAtOnce() {
    QTemporaryDir dir;
    const QString file = dir.filePath("preferences.json");
    {
      // The store and the controller live in this block only, so the check after it reads from the
      // file and not from their memory.
      auto prefs = PreferenceStore::open(file);
      CloudSortController sort(prefs);
      QCOMPARE(sort.state(), (CloudSort{false, true}));  // nothing stored: by name, ascending
      QSignalSpy changed(&sort, &CloudSortController::stateChanged);
      sort.choose("size");
      sort.choose("descending");
      // An empty choice changes neither the state nor the signal count, which stays at the two
      // real choices. Each of those sets one half and leaves the other as it was.
      sort.choose(QVariant());  // a dismissed menu
      QCOMPARE(sort.state(), (CloudSort{true, false}));
      QCOMPARE(changed.count(), 2);
      QCOMPARE(prefs->getString("cloud_sort_field"), QString("size"));
      QCOMPARE(prefs->getBool("cloud_sort_ascending"), false);
      test::runTask(prefs->set("unrelated", true));  // the writes before it are on disk
    }
    auto reopened = PreferenceStore::open(file);
    QCOMPARE(CloudSortController(reopened).state(), (CloudSort{true, false}));
    // An unknown field name falls back to sorting by name, while the stored direction is still
    // honoured, so the result is name descending and not the default.
    test::runTask(reopened->setString("cloud_sort_field", "duration"));
    QCOMPARE(CloudSortController(reopened).state(), (CloudSort{false, false}));
  }

  // Field and direction are separate groups on either side of the divider, each with its own tick.
  // The star marks a checked entry.
  void theSortMenuTicksTheChoice() {
    QTemporaryDir dir;
    CloudSortController sort(PreferenceStore::open(dir.filePath("p.json")));
    sort.setBySize(true);
    QStringList shown;
    for (const MenuEntry& e : sort.menuEntries())
      shown << (e.divider ? QString("--") : e.value.toString() + (e.checked ? "*" : ""));
    QCOMPARE(shown, QStringList({"name", "size*", "--", "ascending*", "descending"}));
  }
};

// The test class is declared in a .cpp, so the generated .moc must be included at the end for its
// meta-object code to be built.
QTEST_GUILESS_MAIN(CloudBrowserRulesTest)
#include "cloud_browser_rules_test.moc"
